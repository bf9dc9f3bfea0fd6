<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Lib</name>
    <message>
        <source>which</source>
        <translation>Lib_de</translation>
    </message>
</context>
</TS>
