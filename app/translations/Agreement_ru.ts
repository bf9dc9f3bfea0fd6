<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Лицензионное соглашение</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Принять</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>Manager</name>
    <message>
        <source>The end-user agreement cannot be read, and the program does not run without it. Install the program again.

%1: %2</source>
        <translation>Не удаётся прочитать лицензионное соглашение с конечным пользователем, а без него программа не работает. Установите программу заново.

%1: %2</translation>
    </message>
</context>
</TS>
