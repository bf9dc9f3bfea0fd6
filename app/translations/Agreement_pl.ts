<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Umowa licencyjna</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Akceptuję</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>Nie można odczytać umowy licencyjnej użytkownika końcowego, a bez niej program nie działa. Zainstaluj program ponownie.

%1: %2</translation>
    </message>
</context>
</TS>
