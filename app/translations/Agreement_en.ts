<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Agreement</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</translation>
    </message>
</context>
</TS>
