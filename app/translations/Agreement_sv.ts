<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Licensavtal</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Godkänn</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>Licensavtalet för slutanvändare kan inte läsas, och programmet körs inte utan det. Installera programmet igen.

%1: %2</translation>
    </message>
</context>
</TS>
