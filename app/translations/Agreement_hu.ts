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
</TS>
