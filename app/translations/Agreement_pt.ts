<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Contrato de licença</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aceitar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>Não é possível ler o contrato de licença do usuário final, e o programa não funciona sem ele. Instale o programa novamente.

%1: %2</translation>
    </message>
</context>
</TS>
