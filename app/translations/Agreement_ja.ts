<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>使用許諾契約</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>同意する</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>使用許諾契約書を読み込めません。これがないとプログラムは実行できません。プログラムを再インストールしてください。

%1: %2</translation>
    </message>
</context>
</TS>
