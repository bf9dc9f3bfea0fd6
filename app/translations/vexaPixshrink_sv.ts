<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv">
<context>
    <name>ControlPanel</name>
    <message>
        <source>Send Feedback</source>
        <translation>Skicka feedback</translation>
    </message>
</context>
<context>
    <name>GeneralSettings</name>
    <message>
        <source>Save To</source>
        <translation>Spara i</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>Språket ändras när programmet har startats om.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Avsluta programmet och öppna det igen.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Avsluta nu</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Stäng</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Utdatamapp</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Bläddra</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Språk</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Installera betaversioner</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>Betaversioner kan vara mindre stabila än officiella versioner men ger tillgång till nya funktioner före lanseringen. Rapportera buggar och andra problem – din feedback hjälper oss att förbättra programmet.</translation>
    </message>
</context>
<context>
    <name>LosslessCompressionSettingsRow</name>
    <message>
        <source>Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.</source>
        <translation>Komprimering med förlust kan minska storleken mer än förlustfri komprimering, men kan försämra bildkvaliteten.</translation>
    </message>
    <message>
        <source>%1 Quality</source>
        <translation>%1-kvalitet</translation>
    </message>
    <message>
        <source>Enable lossy compression</source>
        <translation>Aktivera komprimering med förlust</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>Vill du verkligen avsluta?</translation>
    </message>
    <message>
        <source>Some compressions are not finished yet.</source>
        <translation>Vissa komprimeringar är inte klara ännu.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Avsluta</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arkiv</translation>
    </message>
    <message>
        <source>Compress Images</source>
        <translation>Komprimera bilder</translation>
    </message>
    <message>
        <source>Paste Images</source>
        <translation>Klistra in bilder</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Redigera</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Ta bort alla</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Verktyg</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Sök efter uppdateringar</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Kontrollpanel</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Inställningar</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hjälp</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Hjälpcenter</translation>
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
        <translation>Om</translation>
    </message>
    <message>
        <source>Click &quot;Compress&quot; or drop image files here and the compression will start instantly.</source>
        <translation>Klicka på ”Komprimera” eller släpp bildfiler här så startar komprimeringen direkt.</translation>
    </message>
    <message>
        <source>No items match your search</source>
        <translation>Inga objekt matchar sökningen</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>Komprimera</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file</source>
        <translation>Det går inte att komma åt indatafilen</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file</source>
        <translation>Det går inte att komma åt utdatafilen</translation>
    </message>
    <message>
        <source>Image to PDF conversion is not supported</source>
        <translation>Konvertering från bild till PDF stöds inte</translation>
    </message>
    <message>
        <source>PDF to image conversion is not supported</source>
        <translation>Konvertering från PDF till bild stöds inte</translation>
    </message>
    <message>
        <source>Unsupported input format</source>
        <translation>Indataformatet stöds inte</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences</source>
        <translation>Det går inte att komma åt utdatamappen. Kontrollera inställningarna</translation>
    </message>
    <message>
        <source>Impossible to compress to the selected size</source>
        <translation>Det går inte att komprimera till vald storlek</translation>
    </message>
    <message>
        <source>Format does not support lossless compression</source>
        <translation>Formatet stöder inte förlustfri komprimering</translation>
    </message>
    <message>
        <source>Format does not support file size compression</source>
        <translation>Formatet stöder inte komprimering till filstorlek</translation>
    </message>
    <message>
        <source>Animated pictures can only be converted to another format</source>
        <translation>Animerade bilder kan bara konverteras till ett annat format</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Okänt fel</translation>
    </message>
    <message>
        <source>compressing</source>
        <translation>komprimerar</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n % utrymme sparat</numerusform>
            <numerusform>%n % utrymme sparat</numerusform>
        </translation>
    </message>
    <message>
        <source>Suboptimal result. Try using different compression settings</source>
        <translation>Inte optimalt resultat. Prova andra komprimeringsinställningar</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>Vill du verkligen radera den här filen permanent?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>Det går inte att ångra den här åtgärden.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Ta bort</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Supported input formats: %1</source>
        <translation>Indataformat som stöds: %1</translation>
    </message>
    <message>
        <source>Supported output formats: %1</source>
        <translation>Utdataformat som stöds: %1</translation>
    </message>
    <message>
        <source>Show Comparison</source>
        <translation>Visa jämförelse</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Visa i Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Visa i mapp</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mer</translation>
    </message>
    <message>
        <source>Compare with Original</source>
        <translation>Jämför med original</translation>
    </message>
    <message>
        <source>Show Result</source>
        <translation>Visa resultat</translation>
    </message>
    <message>
        <source>Show Original</source>
        <translation>Visa original</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Komprimera bild</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Radera fil</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Ta bort alla</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>Image Files</source>
        <translation>Bildfiler</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alla filer (*.*)</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>Vill du verkligen ta bort alla objekt från listan?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>Du kan också radera filerna permanent.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Ta bort</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Radera filer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Komprimera bild</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Ta bort alla</translation>
    </message>
</context>
<context>
    <name>OptimizationSettings</name>
    <message>
        <source>These settings apply when you select &quot;Auto&quot; in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.</source>
        <translation>De här inställningarna gäller när du väljer ”Automatiskt” under Optimering i verktygsfältet. Du kan välja en av förinställningarna nedan eller ändra inställningarna manuellt.</translation>
    </message>
    <message>
        <source>Only lossy compression is available</source>
        <translation>Endast komprimering med förlust är tillgänglig</translation>
    </message>
</context>
<context>
    <name>PostViewWindow</name>
    <message>
        <source>Fit</source>
        <translation>Anpassa</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n % utrymme sparat</numerusform>
            <numerusform>%n % utrymme sparat</numerusform>
        </translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Delad vy</translation>
    </message>
    <message>
        <source>Slider View</source>
        <translation>Skjutreglagevy</translation>
    </message>
    <message>
        <source>Side-By-Side View</source>
        <translation>Sida vid sida</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skala</translation>
    </message>
    <message>
        <source>Exit Full-Screen Mode</source>
        <translation>Avsluta helskärmsläge</translation>
    </message>
    <message>
        <source>Full-Screen Mode</source>
        <translation>Helskärmsläge</translation>
    </message>
    <message>
        <source>This picture cannot be shown</source>
        <translation>Bilden kan inte visas</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Same as Input</source>
        <translation>Samma som original</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatiskt</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Förlustfri</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Filstorlek</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>General</source>
        <translation>Allmänt</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <extracomment>At most 17 characters.</extracomment>
        <translation>Autooptimering</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Compress</source>
        <translation>Komprimera</translation>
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
        <translation>Optimering</translation>
    </message>
    <message>
        <source>Size in</source>
        <translation>Storlek i</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <translation>Autooptimering</translation>
    </message>
</context>
<context>
    <name>ViewModel::AdvancedCompressingSettings</name>
    <message>
        <source>Coming Soon</source>
        <translation>Kommer snart</translation>
    </message>
    <message>
        <source>Sorry, we don&apos;t support %1 yet but we will add it in the future.</source>
        <translation>Tyvärr stöds inte %1 ännu, men vi kommer att lägga till det i framtiden.</translation>
    </message>
</context>
<context>
    <name>ViewModel::Settings</name>
    <message>
        <source>Soft</source>
        <translation>Mild</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medel</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Hård</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
</context>
</TS>
