<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>ControlPanel</name>
    <message>
        <source>Send Feedback</source>
        <translation>Feedback versturen</translation>
    </message>
</context>
<context>
    <name>GeneralSettings</name>
    <message>
        <source>Save To</source>
        <translation>Opslaan in</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>De taal wordt gewijzigd nadat de toepassing opnieuw is gestart.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Sluit de toepassing af en open deze opnieuw.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Nu afsluiten</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Uitvoermap</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Bladeren</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Bètaversies installeren</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>Bètaversies kunnen minder stabiel zijn dan officiële versies, maar geven al vóór de release toegang tot nieuwe functies. Meld fouten en andere problemen: uw feedback helpt de toepassing te verbeteren.</translation>
    </message>
</context>
<context>
    <name>LosslessCompressionSettingsRow</name>
    <message>
        <source>Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.</source>
        <translation>Compressie met verlies maakt bestanden kleiner dan verliesvrije compressie, maar kan de beeldkwaliteit verminderen.</translation>
    </message>
    <message>
        <source>%1 Quality</source>
        <translation>%1-kwaliteit</translation>
    </message>
    <message>
        <source>Enable lossy compression</source>
        <translation>Compressie met verlies inschakelen</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>Weet u zeker dat u wilt afsluiten?</translation>
    </message>
    <message>
        <source>Some compressions are not finished yet.</source>
        <translation>Sommige compressies zijn nog niet voltooid.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Afsluiten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Bestand</translation>
    </message>
    <message>
        <source>Compress Images</source>
        <translation>Afbeeldingen comprimeren</translation>
    </message>
    <message>
        <source>Paste Images</source>
        <translation>Afbeeldingen plakken</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bewerken</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alles verwijderen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Extra</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Controleren op updates</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Bedieningspaneel</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Voorkeuren</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Helpcentrum</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Ondersteuning</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Over</translation>
    </message>
    <message>
        <source>Click &quot;Compress&quot; or drop image files here and the compression will start instantly.</source>
        <translation>Klik op ‘Comprimeren’ of sleep afbeeldingsbestanden hierheen en het comprimeren begint meteen.</translation>
    </message>
    <message>
        <source>No items match your search</source>
        <translation>Geen items komen overeen met uw zoekopdracht</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>Comprimeren</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file</source>
        <translation>Geen toegang tot het invoerbestand</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file</source>
        <translation>Geen toegang tot het uitvoerbestand</translation>
    </message>
    <message>
        <source>Image to PDF conversion is not supported</source>
        <translation>Conversie van afbeelding naar PDF wordt niet ondersteund</translation>
    </message>
    <message>
        <source>PDF to image conversion is not supported</source>
        <translation>Conversie van PDF naar afbeelding wordt niet ondersteund</translation>
    </message>
    <message>
        <source>Unsupported input format</source>
        <translation>Niet-ondersteunde invoerindeling</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences</source>
        <translation>Geen toegang tot de uitvoermap. Controleer de voorkeuren</translation>
    </message>
    <message>
        <source>Impossible to compress to the selected size</source>
        <translation>Comprimeren tot de gekozen grootte is niet mogelijk</translation>
    </message>
    <message>
        <source>Format does not support lossless compression</source>
        <translation>De indeling ondersteunt geen verliesvrije compressie</translation>
    </message>
    <message>
        <source>Format does not support file size compression</source>
        <translation>De indeling ondersteunt geen compressie op bestandsgrootte</translation>
    </message>
    <message>
        <source>Animated pictures can only be converted to another format</source>
        <translation>Geanimeerde afbeeldingen kunnen alleen naar een ander formaat worden geconverteerd</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Onbekende fout</translation>
    </message>
    <message>
        <source>compressing</source>
        <translation>bezig met comprimeren</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n% ruimte bespaard</numerusform>
            <numerusform>%n% ruimte bespaard</numerusform>
        </translation>
    </message>
    <message>
        <source>Suboptimal result. Try using different compression settings</source>
        <translation>Geen optimaal resultaat. Probeer andere compressie-instellingen</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>Weet u zeker dat u dit bestand definitief wilt verwijderen?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>Deze actie kan niet ongedaan worden gemaakt.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Supported input formats: %1</source>
        <translation>Ondersteunde invoerindelingen: %1</translation>
    </message>
    <message>
        <source>Supported output formats: %1</source>
        <translation>Ondersteunde uitvoerindelingen: %1</translation>
    </message>
    <message>
        <source>Show Comparison</source>
        <translation>Vergelijking tonen</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Toon in Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Tonen in map</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Meer</translation>
    </message>
    <message>
        <source>Compare with Original</source>
        <translation>Vergelijken met origineel</translation>
    </message>
    <message>
        <source>Show Result</source>
        <translation>Resultaat tonen</translation>
    </message>
    <message>
        <source>Show Original</source>
        <translation>Origineel tonen</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Afbeelding comprimeren</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Bestand verwijderen</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alles verwijderen</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>Image Files</source>
        <translation>Afbeeldingsbestanden</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle bestanden (*.*)</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>Weet u zeker dat u alle items uit de lijst wilt verwijderen?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>U kunt de bestanden ook definitief verwijderen.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Bestanden verwijderen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Afbeelding comprimeren</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alles verwijderen</translation>
    </message>
</context>
<context>
    <name>OptimizationSettings</name>
    <message>
        <source>These settings apply when you select &quot;Auto&quot; in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.</source>
        <translation>Deze instellingen gelden wanneer u in de werkbalk bij Optimalisatie ‘Automatisch’ kiest. U kunt hieronder een voorinstelling kiezen of de instellingen handmatig wijzigen.</translation>
    </message>
    <message>
        <source>Only lossy compression is available</source>
        <translation>Alleen compressie met verlies is beschikbaar</translation>
    </message>
</context>
<context>
    <name>PostViewWindow</name>
    <message>
        <source>Fit</source>
        <translation>Passend</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n% ruimte bespaard</numerusform>
            <numerusform>%n% ruimte bespaard</numerusform>
        </translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Origineel</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Gesplitste weergave</translation>
    </message>
    <message>
        <source>Slider View</source>
        <translation>Schuifweergave</translation>
    </message>
    <message>
        <source>Side-By-Side View</source>
        <translation>Naast elkaar</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Schaal</translation>
    </message>
    <message>
        <source>Exit Full-Screen Mode</source>
        <translation>Volledig scherm verlaten</translation>
    </message>
    <message>
        <source>Full-Screen Mode</source>
        <translation>Volledig scherm</translation>
    </message>
    <message>
        <source>This picture cannot be shown</source>
        <translation>Deze afbeelding kan niet worden weergegeven</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Same as Input</source>
        <translation>Zelfde als origineel</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Verliesvrij</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Bestandsgrootte</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>General</source>
        <translation>Algemeen</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <extracomment>At most 17 characters.</extracomment>
        <translation>Automatisch</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Compress</source>
        <translation>Comprimeren</translation>
    </message>
</context>
<context>
    <name>ToolBarOptimizationSettings</name>
    <message>
        <source>Format</source>
        <translation>Formaat</translation>
    </message>
    <message>
        <source>Optimization</source>
        <translation>Optimalisatie</translation>
    </message>
    <message>
        <source>Size in</source>
        <translation>Grootte in</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <translation>Automatisch</translation>
    </message>
</context>
<context>
    <name>ViewModel::AdvancedCompressingSettings</name>
    <message>
        <source>Coming Soon</source>
        <translation>Binnenkort beschikbaar</translation>
    </message>
    <message>
        <source>Sorry, we don&apos;t support %1 yet but we will add it in the future.</source>
        <translation>Sorry, %1 wordt nog niet ondersteund, maar we voegen het in de toekomst toe.</translation>
    </message>
</context>
<context>
    <name>ViewModel::Settings</name>
    <message>
        <source>Soft</source>
        <translation>Licht</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Gemiddeld</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Sterk</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Handmatig</translation>
    </message>
</context>
</TS>
