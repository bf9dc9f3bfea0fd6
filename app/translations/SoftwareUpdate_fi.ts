<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi">
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>Ohjelmistopäivitys</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Asenna ja käynnistä uudelleen</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Software Update</source>
        <translation>Ohjelmistopäivitys</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sulje</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>Etsitään päivitystä...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>Ladataan päivitystä...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>Download progress</extracomment>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>Puretaan...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>Valmis asennettavaksi</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Asennetaan...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Lataa ja asenna se käsin sivustoltamme tai ota meihin yhteyttä osoitteessa %1.</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Virhe %1</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Sovellusta ei voi päivittää automaattisesti!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Näytä sivusto</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::Manager</name>
    <message>
        <source>Ready to update to version %1</source>
        <translation>Valmis päivittämään versioon %1</translation>
    </message>
    <message>
        <source>Restart the application to install the update.</source>
        <translation>Käynnistä sovellus uudelleen asentaaksesi päivityksen.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Käynnistä uudelleen nyt</translation>
    </message>
    <message>
        <source>Updates in progress</source>
        <translation>Päivitys käynnissä</translation>
    </message>
    <message>
        <source>Software updates are currently being installed. It may take several minutes.</source>
        <translation>Ohjelmistopäivityksiä asennetaan. Tämä voi kestää useita minuutteja.</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>Sinulla on uusin versio!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 on uusin saatavilla oleva versio.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>virhe %1</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Lataa ja asenna se käsin sivustoltamme tai ota meihin yhteyttä osoitteessa %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Sovellusta ei voi päivittää automaattisesti!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Avaa sivusto</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>%1 on saanut uuden version!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>%1 %2 on nyt saatavilla – sinulla on %3. Haluatko ladata sen nyt?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>Lataa päivitys</translation>
    </message>
    <message>
        <source>Requires Windows %1 or higher</source>
        <translation>Vaatii Windows %1:n tai uudemman</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>Ohjelmistopäivitys</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Julkaisutiedot:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>Lataa ja asenna päivitykset jatkossa automaattisesti</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Ohita tämä versio</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Muistuta myöhemmin</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Asenna päivitys</translation>
    </message>
</context>
</TS>
