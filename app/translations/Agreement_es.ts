<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Acuerdo de licencia</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aceptar</translation>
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
        <translation>No se puede leer el contrato de licencia de usuario final y el programa no se ejecuta sin él. Vuelva a instalar el programa.

%1: %2</translation>
    </message>
</context>
</TS>
