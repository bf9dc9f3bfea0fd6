<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs">
<context>
    <name>DebugToolBar</name>
    <message>
        <source>Debug
Focus</source>
        <translation>Ladění
fokusu</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Žádný</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Check for Updates...</source>
        <translation>Zkontrolovat aktualizace...</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Předvolby...</translation>
    </message>
    <message>
        <source>Leave Feedback...</source>
        <translation>Odeslat zpětnou vazbu...</translation>
    </message>
    <message>
        <source>Ask a Question...</source>
        <translation>Položit otázku...</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>O aplikaci %1</translation>
    </message>
</context>
<context>
    <name>MediaPlayerControls</name>
    <message>
        <source>Previous</source>
        <translation>Předchozí</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pozastavit</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Přehrát</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Další</translation>
    </message>
</context>
</TS>
