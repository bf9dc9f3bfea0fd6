<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>Software-update</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Installeren en opnieuw starten</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Software Update</source>
        <translation>Software-update</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>Zoeken naar update...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>Update downloaden...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>Download progress</extracomment>
        <translation>%1 van %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>Uitpakken...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>Klaar om te installeren</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Installeren...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Download en installeer het handmatig via onze site of neem contact met ons op via %1.</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Fout %1</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>De toepassing kan niet automatisch worden bijgewerkt!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Site bekijken</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::Manager</name>
    <message>
        <source>Ready to update to version %1</source>
        <translation>Klaar om bij te werken naar versie %1</translation>
    </message>
    <message>
        <source>Restart the application to install the update.</source>
        <translation>Start de toepassing opnieuw om de update te installeren.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Nu opnieuw starten</translation>
    </message>
    <message>
        <source>Updates in progress</source>
        <translation>Updates worden geïnstalleerd</translation>
    </message>
    <message>
        <source>Software updates are currently being installed. It may take several minutes.</source>
        <translation>Software-updates worden nu geïnstalleerd. Dit kan enkele minuten duren.</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>U bent helemaal bij!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 is de nieuwste beschikbare versie.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>fout %1</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Download en installeer de app handmatig vanaf onze site of neem contact met ons op via %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>De applicatie kan niet automatisch worden bijgewerkt!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Site bekijken</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>Er is een nieuwe versie van %1 beschikbaar!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>%1 %2 is nu beschikbaar – u hebt %3. Wilt u deze nu downloaden?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>Update downloaden</translation>
    </message>
    <message>
        <source>Requires Windows %1 or higher</source>
        <translation>Vereist Windows %1 of hoger</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>Software-update</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Release-opmerkingen:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>Updates voortaan automatisch downloaden en installeren</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Deze versie overslaan</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Later herinneren</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Update installeren</translation>
    </message>
</context>
</TS>
