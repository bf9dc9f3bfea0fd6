<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Licenční smlouva</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Přijmout</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>Licenční smlouvu s koncovým uživatelem nelze přečíst a bez ní program nelze spustit. Nainstalujte program znovu.

%1: %2</translation>
    </message>
</context>
</TS>
