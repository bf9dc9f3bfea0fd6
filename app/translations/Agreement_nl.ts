<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Licentieovereenkomst</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepteren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>De licentieovereenkomst voor eindgebruikers kan niet worden gelezen en zonder deze werkt het programma niet. Installeer het programma opnieuw.

%1: %2</translation>
    </message>
</context>
</TS>
