<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu">
<context>
    <name>DebugToolBar</name>
    <message>
        <source>Debug
Focus</source>
        <translation>Fókusz
hibakeresés</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nincs</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Check for Updates...</source>
        <translation>Frissítések keresése...</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Beállítások...</translation>
    </message>
    <message>
        <source>Leave Feedback...</source>
        <translation>Visszajelzés küldése...</translation>
    </message>
    <message>
        <source>Ask a Question...</source>
        <translation>Kérdés feltevése...</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>%1 névjegye</translation>
    </message>
</context>
<context>
    <name>MediaPlayerControls</name>
    <message>
        <source>Previous</source>
        <translation>Előző</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Szünet</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lejátszás</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Következő</translation>
    </message>
</context>
</TS>
