<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv">
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>Programuppdatering</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Installera och starta om</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Software Update</source>
        <translation>Programuppdatering</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Stäng</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>Söker efter uppdatering...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>Hämtar uppdatering...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>Download progress</extracomment>
        <translation>%1 av %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>Packar upp...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>Klar att installera</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Installerar...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Ladda ned och installera den manuellt från vår webbplats eller kontakta oss via %1.</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Fel %1</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Det gick inte att uppdatera programmet automatiskt!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Visa webbplats</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::Manager</name>
    <message>
        <source>Ready to update to version %1</source>
        <translation>Redo att uppdatera till version %1</translation>
    </message>
    <message>
        <source>Restart the application to install the update.</source>
        <translation>Starta om programmet för att installera uppdateringen.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Starta om nu</translation>
    </message>
    <message>
        <source>Updates in progress</source>
        <translation>Uppdateringar pågår</translation>
    </message>
    <message>
        <source>Software updates are currently being installed. It may take several minutes.</source>
        <translation>Programuppdateringar installeras. Det kan ta flera minuter.</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>Du har den senaste versionen!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 är den senaste tillgängliga versionen.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>fel %1</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Ladda ner och installera den manuellt från vår webbplats eller kontakta oss på %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Det går inte att uppdatera programmet automatiskt!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Visa webbplats</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>En ny version av %1 finns tillgänglig!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>%1 %2 finns nu – du har %3. Vill du hämta den nu?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>Hämta uppdatering</translation>
    </message>
    <message>
        <source>Requires Windows %1 or higher</source>
        <translation>Kräver Windows %1 eller senare</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>Programuppdatering</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Versionsinformation:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>Hämta och installera uppdateringar automatiskt i framtiden</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Hoppa över den här versionen</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Påminn mig senare</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Installera uppdatering</translation>
    </message>
</context>
</TS>
