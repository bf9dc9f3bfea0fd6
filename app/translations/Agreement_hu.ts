<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Licencszerződés</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Elfogadom</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Mégse</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>A végfelhasználói licencszerződés nem olvasható, és a program nem fut nélküle. Telepítse újra a programot.

%1: %2</translation>
    </message>
</context>
</TS>
