<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>授權合約</translation>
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
        <translation>無法讀取終端使用者授權合約，沒有它程式無法執行。請重新安裝程式。

%1: %2</translation>
    </message>
</context>
</TS>
