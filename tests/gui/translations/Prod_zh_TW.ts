<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>Prod</name>
    <message>
        <source>which</source>
        <translation>Prod_zh_TW</translation>
    </message>
</context>
</TS>
