<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>Prod</name>
    <message>
        <source>which</source>
        <translation>Prod_pt</translation>
    </message>
</context>
</TS>
