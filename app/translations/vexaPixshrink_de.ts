<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ControlPanel</name>
    <message>
        <source>Send Feedback</source>
        <translation>Feedback senden</translation>
    </message>
</context>
<context>
    <name>GeneralSettings</name>
    <message>
        <source>Save To</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>Die Sprache wird nach einem Neustart der Anwendung geändert.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Bitte beenden Sie die Anwendung und öffnen Sie sie erneut.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Jetzt beenden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Ausgabeordner</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Betaversionen installieren</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>Betaversionen können weniger stabil sein als offizielle Versionen, bieten aber schon vor der Veröffentlichung Zugang zu neuen Funktionen. Bitte melden Sie Fehler und andere Probleme – Ihr Feedback hilft uns, die Anwendung zu verbessern.</translation>
    </message>
</context>
<context>
    <name>LosslessCompressionSettingsRow</name>
    <message>
        <source>Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.</source>
        <translation>Verlustbehaftete Komprimierung verkleinert Dateien stärker als verlustfreie, kann aber die Bildqualität mindern.</translation>
    </message>
    <message>
        <source>%1 Quality</source>
        <translation>%1-Qualität</translation>
    </message>
    <message>
        <source>Enable lossy compression</source>
        <translation>Verlustbehaftete Komprimierung aktivieren</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>Möchten Sie die Anwendung wirklich beenden?</translation>
    </message>
    <message>
        <source>Some compressions are not finished yet.</source>
        <translation>Einige Komprimierungen sind noch nicht abgeschlossen.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Compress Images</source>
        <translation>Bilder komprimieren</translation>
    </message>
    <message>
        <source>Paste Images</source>
        <translation>Bilder einfügen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Kontrollzentrum</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Hilfe-Center</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Click &quot;Compress&quot; or drop image files here and the compression will start instantly.</source>
        <translation>Klicken Sie auf „Komprimieren“ oder ziehen Sie Bilddateien hierher – die Komprimierung beginnt sofort.</translation>
    </message>
    <message>
        <source>No items match your search</source>
        <translation>Keine Elemente entsprechen Ihrer Suche</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>Komprimieren</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file</source>
        <translation>Kein Zugriff auf die Eingabedatei</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file</source>
        <translation>Kein Zugriff auf die Ausgabedatei</translation>
    </message>
    <message>
        <source>Image to PDF conversion is not supported</source>
        <translation>Die Umwandlung von Bildern in PDF wird nicht unterstützt</translation>
    </message>
    <message>
        <source>PDF to image conversion is not supported</source>
        <translation>Die Umwandlung von PDF in Bilder wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Unsupported input format</source>
        <translation>Nicht unterstütztes Eingabeformat</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences</source>
        <translation>Kein Zugriff auf den Ausgabeordner. Bitte prüfen Sie die Einstellungen</translation>
    </message>
    <message>
        <source>Impossible to compress to the selected size</source>
        <translation>Komprimierung auf die gewählte Größe nicht möglich</translation>
    </message>
    <message>
        <source>Format does not support lossless compression</source>
        <translation>Das Format unterstützt keine verlustfreie Komprimierung</translation>
    </message>
    <message>
        <source>Format does not support file size compression</source>
        <translation>Das Format unterstützt keine Komprimierung auf eine Dateigröße</translation>
    </message>
    <message>
        <source>Animated pictures can only be converted to another format</source>
        <translation>Animierte Bilder können nur in ein anderes Format umgewandelt werden</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>compressing</source>
        <translation>wird komprimiert</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n % Speicherplatz gespart</numerusform>
            <numerusform>%n % Speicherplatz gespart</numerusform>
        </translation>
    </message>
    <message>
        <source>Suboptimal result. Try using different compression settings</source>
        <translation>Kein optimales Ergebnis. Versuchen Sie andere Komprimierungseinstellungen</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>Möchten Sie diese Datei wirklich endgültig löschen?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>Dieser Vorgang kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Supported input formats: %1</source>
        <translation>Unterstützte Eingabeformate: %1</translation>
    </message>
    <message>
        <source>Supported output formats: %1</source>
        <translation>Unterstützte Ausgabeformate: %1</translation>
    </message>
    <message>
        <source>Show Comparison</source>
        <translation>Vergleich anzeigen</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Im Finder zeigen</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Compare with Original</source>
        <translation>Mit Original vergleichen</translation>
    </message>
    <message>
        <source>Show Result</source>
        <translation>Ergebnis anzeigen</translation>
    </message>
    <message>
        <source>Show Original</source>
        <translation>Original anzeigen</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Bild komprimieren</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Datei löschen</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alle entfernen</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>Image Files</source>
        <translation>Bilddateien</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>Möchten Sie wirklich alle Elemente aus der Liste entfernen?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>Sie können die Dateien auch endgültig löschen.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Dateien löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Bild komprimieren</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alle entfernen</translation>
    </message>
</context>
<context>
    <name>OptimizationSettings</name>
    <message>
        <source>These settings apply when you select &quot;Auto&quot; in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.</source>
        <translation>Diese Einstellungen gelten, wenn Sie in der Symbolleiste unter „Optimierung“ die Option „Automatisch“ wählen. Sie können eine der Vorgaben unten wählen oder die Einstellungen manuell ändern.</translation>
    </message>
    <message>
        <source>Only lossy compression is available</source>
        <translation>Nur verlustbehaftete Komprimierung verfügbar</translation>
    </message>
</context>
<context>
    <name>PostViewWindow</name>
    <message>
        <source>Fit</source>
        <translation>Einpassen</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n % Speicherplatz gespart</numerusform>
            <numerusform>%n % Speicherplatz gespart</numerusform>
        </translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Geteilte Ansicht</translation>
    </message>
    <message>
        <source>Slider View</source>
        <translation>Schieberegleransicht</translation>
    </message>
    <message>
        <source>Side-By-Side View</source>
        <translation>Nebeneinander</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Exit Full-Screen Mode</source>
        <translation>Vollbildmodus beenden</translation>
    </message>
    <message>
        <source>Full-Screen Mode</source>
        <translation>Vollbildmodus</translation>
    </message>
    <message>
        <source>This picture cannot be shown</source>
        <translation>Dieses Bild kann nicht angezeigt werden</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Same as Input</source>
        <translation>Wie Original</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Verlustfrei</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Dateigröße</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <extracomment>At most 17 characters.</extracomment>
        <translation>Auto-Optimierung</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Compress</source>
        <translation>Komprimieren</translation>
    </message>
</context>
<context>
    <name>ToolBarOptimizationSettings</name>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Optimization</source>
        <translation>Optimierung</translation>
    </message>
    <message>
        <source>Size in</source>
        <translation>Größe in</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <translation>Auto-Optimierung</translation>
    </message>
</context>
<context>
    <name>ViewModel::AdvancedCompressingSettings</name>
    <message>
        <source>Coming Soon</source>
        <translation>Demnächst verfügbar</translation>
    </message>
    <message>
        <source>Sorry, we don&apos;t support %1 yet but we will add it in the future.</source>
        <translation>%1 wird leider noch nicht unterstützt, wir fügen es aber in Zukunft hinzu.</translation>
    </message>
</context>
<context>
    <name>ViewModel::Settings</name>
    <message>
        <source>Soft</source>
        <translation>Sanft</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Stark</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
</context>
</TS>
