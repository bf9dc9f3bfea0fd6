<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Contrat de licence</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>Le contrat de licence utilisateur final ne peut pas être lu, et le programme ne fonctionne pas sans lui. Réinstallez le programme.

%1: %2</translation>
    </message>
</context>
</TS>
