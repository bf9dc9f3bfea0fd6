<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs">
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>Aktualizace softwaru</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Nainstalovat a restartovat</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Software Update</source>
        <translation>Aktualizace softwaru</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>Hledání aktualizace...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>Stahování aktualizace...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>Download progress</extracomment>
        <translation>%1 z %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>Rozbalování...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>Připraveno k instalaci</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Instalace...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Stáhněte a nainstalujte ji prosím ručně z našeho webu nebo nás kontaktujte na %1.</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Chyba %1</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Aplikaci nelze automaticky aktualizovat!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Zobrazit web</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::Manager</name>
    <message>
        <source>Ready to update to version %1</source>
        <translation>Připraveno k aktualizaci na verzi %1</translation>
    </message>
    <message>
        <source>Restart the application to install the update.</source>
        <translation>Restartujte aplikaci a nainstalujte aktualizaci.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Restartovat nyní</translation>
    </message>
    <message>
        <source>Updates in progress</source>
        <translation>Probíhá aktualizace</translation>
    </message>
    <message>
        <source>Software updates are currently being installed. It may take several minutes.</source>
        <translation>Probíhá instalace aktualizací softwaru. Může to trvat několik minut.</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>Máte aktuální verzi!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 je nejnovější dostupná verze.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>chyba %1</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Stáhněte a nainstalujte ji prosím ručně z našeho webu nebo nás kontaktujte na %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Aplikaci nelze automaticky aktualizovat!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Zobrazit web</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>Je k dispozici nová verze aplikace %1!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>Je k dispozici %1 %2 – máte verzi %3. Chcete ji nyní stáhnout?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>Stáhnout aktualizaci</translation>
    </message>
    <message>
        <source>Requires Windows %1 or higher</source>
        <translation>Vyžaduje Windows %1 nebo novější</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>Aktualizace softwaru</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Poznámky k vydání:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>Automaticky stahovat a instalovat aktualizace i v budoucnu</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Přeskočit tuto verzi</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Připomenout později</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Nainstalovat aktualizaci</translation>
    </message>
</context>
</TS>
