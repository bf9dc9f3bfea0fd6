<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>许可协议</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>接受</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>无法读取最终用户许可协议，没有它程序无法运行。请重新安装程序。

%1: %2</translation>
    </message>
</context>
</TS>
