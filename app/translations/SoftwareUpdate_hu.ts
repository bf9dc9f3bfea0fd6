<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu">
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>Szoftverfrissítés</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Mégse</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Telepítés és újraindítás</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Software Update</source>
        <translation>Szoftverfrissítés</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Bezárás</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>Frissítés keresése...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>Frissítés letöltése...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>Download progress</extracomment>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>Kibontás...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>Telepítésre kész</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Telepítés...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Kérjük, töltse le és telepítse kézzel a webhelyünkről, vagy lépjen kapcsolatba velünk: %1.</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Hiba: %1</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Az alkalmazás nem frissíthető automatikusan!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Webhely megnyitása</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::Manager</name>
    <message>
        <source>Ready to update to version %1</source>
        <translation>Készen áll a frissítésre: %1. verzió</translation>
    </message>
    <message>
        <source>Restart the application to install the update.</source>
        <translation>Indítsa újra az alkalmazást a frissítés telepítéséhez.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Újraindítás most</translation>
    </message>
    <message>
        <source>Updates in progress</source>
        <translation>Frissítés folyamatban</translation>
    </message>
    <message>
        <source>Software updates are currently being installed. It may take several minutes.</source>
        <translation>A szoftverfrissítések telepítése folyamatban van. Ez több percig is eltarthat.</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>Naprakész!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>A(z) %1 %2 a legújabb elérhető verzió.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>hiba: %1</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Töltse le és telepítse kézzel a webhelyünkről, vagy írjon nekünk: %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Az alkalmazás nem frissíthető automatikusan!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Webhely megnyitása</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>Elérhető a(z) %1 új verziója!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>Elérhető a(z) %1 %2 – Önnek a(z) %3 verzió van meg. Szeretné most letölteni?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>Frissítés letöltése</translation>
    </message>
    <message>
        <source>Requires Windows %1 or higher</source>
        <translation>Windows %1 vagy újabb szükséges</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>Szoftverfrissítés</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Kiadási megjegyzések:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>A jövőben a frissítések automatikus letöltése és telepítése</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Verzió kihagyása</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Emlékeztessen később</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Frissítés telepítése</translation>
    </message>
</context>
</TS>
