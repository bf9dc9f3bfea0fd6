<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Lizenzvereinbarung</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Akzeptieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>Die Endbenutzer-Lizenzvereinbarung kann nicht gelesen werden, und ohne sie läuft das Programm nicht. Installieren Sie das Programm erneut.

%1: %2</translation>
    </message>
</context>
</TS>
