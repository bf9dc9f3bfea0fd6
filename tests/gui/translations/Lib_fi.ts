<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi">
<context>
    <name>Lib</name>
    <message>
        <source>which</source>
        <translation>Lib_fi</translation>
    </message>
</context>
</TS>
