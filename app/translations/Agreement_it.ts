<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Contratto di licenza</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accetta</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>Impossibile leggere il contratto di licenza con l&apos;utente finale e il programma non funziona senza di esso. Reinstallare il programma.

%1: %2</translation>
    </message>
</context>
</TS>
