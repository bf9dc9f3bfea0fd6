<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>軟體更新</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>安裝並重新啟動</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Software Update</source>
        <translation>軟體更新</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>正在檢查更新...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>正在下載更新...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>Download progress</extracomment>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>正在解壓縮...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>準備安裝</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>正在安裝...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>請從我們的網站手動下載並安裝，或透過 %1 與我們聯絡。</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>錯誤 %1</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>無法自動更新應用程式！</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>造訪網站</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::Manager</name>
    <message>
        <source>Ready to update to version %1</source>
        <translation>已準備好更新至版本 %1</translation>
    </message>
    <message>
        <source>Restart the application to install the update.</source>
        <translation>重新啟動應用程式以安裝更新。</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>立即重新啟動</translation>
    </message>
    <message>
        <source>Updates in progress</source>
        <translation>正在更新</translation>
    </message>
    <message>
        <source>Software updates are currently being installed. It may take several minutes.</source>
        <translation>正在安裝軟體更新。這可能需要幾分鐘。</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>已是最新版本！</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 是目前可用的最新版本。</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>錯誤 %1</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>請從我們的網站手動下載並安裝，或透過 %1 與我們聯絡。</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>無法自動更新應用程式！</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>前往網站</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>%1 有新版本可用!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>%1 %2 現已推出，您的版本為 %3。要立即下載嗎?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>下載更新</translation>
    </message>
    <message>
        <source>Requires Windows %1 or higher</source>
        <translation>需要 Windows %1 或更新版本</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>軟體更新</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>版本資訊:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>日後自動下載並安裝更新</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>略過此版本</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>稍後提醒我</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>安裝更新</translation>
    </message>
</context>
</TS>
