<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Käyttöoikeussopimus</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Hyväksy</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>Käyttöoikeussopimusta ei voi lukea, eikä ohjelma toimi ilman sitä. Asenna ohjelma uudelleen.

%1: %2</translation>
    </message>
</context>
</TS>
