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
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>최종 사용자 사용권 계약을 읽을 수 없으며, 이것 없이는 프로그램이 실행되지 않습니다. 프로그램을 다시 설치하십시오.

%1: %2</translation>
    </message>
</context>
</TS>
