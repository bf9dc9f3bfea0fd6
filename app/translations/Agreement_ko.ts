<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>사용권 계약</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>동의</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
</TS>
