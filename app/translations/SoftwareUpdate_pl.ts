<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>Aktualizacja oprogramowania</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Zainstaluj i uruchom ponownie</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Software Update</source>
        <translation>Aktualizacja oprogramowania</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>Sprawdzanie aktualizacji...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>Pobieranie aktualizacji...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>Download progress</extracomment>
        <translation>%1 z %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>Rozpakowywanie...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>Gotowe do instalacji</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Instalowanie...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Pobierz i zainstaluj ją ręcznie z naszej witryny lub skontaktuj się z nami: %1.</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Błąd %1</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Nie można automatycznie zaktualizować aplikacji!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Otwórz witrynę</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::Manager</name>
    <message>
        <source>Ready to update to version %1</source>
        <translation>Gotowe do aktualizacji do wersji %1</translation>
    </message>
    <message>
        <source>Restart the application to install the update.</source>
        <translation>Uruchom ponownie aplikację, aby zainstalować aktualizację.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Uruchom ponownie teraz</translation>
    </message>
    <message>
        <source>Updates in progress</source>
        <translation>Trwa aktualizacja</translation>
    </message>
    <message>
        <source>Software updates are currently being installed. It may take several minutes.</source>
        <translation>Trwa instalowanie aktualizacji oprogramowania. Może to potrwać kilka minut.</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>Masz najnowszą wersję!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 to najnowsza dostępna wersja.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>błąd %1</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Pobierz i zainstaluj ją ręcznie z naszej witryny lub skontaktuj się z nami pod adresem %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Nie można automatycznie zaktualizować aplikacji!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Otwórz witrynę</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>Dostępna jest nowa wersja programu %1!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>Dostępna jest wersja %1 %2 – masz wersję %3. Czy chcesz ją teraz pobrać?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>Pobierz aktualizację</translation>
    </message>
    <message>
        <source>Requires Windows %1 or higher</source>
        <translation>Wymaga systemu Windows %1 lub nowszego</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>Aktualizacja oprogramowania</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Informacje o wydaniu:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>W przyszłości automatycznie pobieraj i instaluj aktualizacje</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Pomiń tę wersję</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Przypomnij później</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Zainstaluj aktualizację</translation>
    </message>
</context>
</TS>
