<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>Yazılım Güncelleştirmesi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Yükle ve Yeniden Başlat</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Software Update</source>
        <translation>Yazılım Güncelleştirmesi</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>Güncelleştirme denetleniyor...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>Güncelleştirme indiriliyor...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>Download progress</extracomment>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>Ayıklanıyor...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>Yüklemeye Hazır</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Yükleniyor...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Lütfen sitemizden elle indirip kurun veya %1 üzerinden bizimle iletişime geçin.</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Hata %1</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Uygulama otomatik olarak güncellenemiyor!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Siteyi Görüntüle</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::Manager</name>
    <message>
        <source>Ready to update to version %1</source>
        <translation>Sürüm %1 için güncellemeye hazır</translation>
    </message>
    <message>
        <source>Restart the application to install the update.</source>
        <translation>Güncellemeyi yüklemek için uygulamayı yeniden başlatın.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Şimdi Yeniden Başlat</translation>
    </message>
    <message>
        <source>Updates in progress</source>
        <translation>Güncellemeler yükleniyor</translation>
    </message>
    <message>
        <source>Software updates are currently being installed. It may take several minutes.</source>
        <translation>Yazılım güncellemeleri yükleniyor. Bu işlem birkaç dakika sürebilir.</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>Güncelsiniz!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 şu anda mevcut olan en yeni sürümdür.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>hata %1</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Lütfen sitemizden elle indirip yükleyin veya %1 adresinden bize ulaşın.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Uygulama otomatik olarak güncellenemiyor!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Siteyi Görüntüle</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>%1 uygulamasının yeni bir sürümü var!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>%1 %2 artık kullanılabilir; sizdeki sürüm %3. Şimdi indirmek ister misiniz?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>Güncelleştirmeyi İndir</translation>
    </message>
    <message>
        <source>Requires Windows %1 or higher</source>
        <translation>Windows %1 veya üstü gerekir</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>Yazılım Güncelleştirmesi</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Sürüm Notları:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>Gelecekte güncelleştirmeleri otomatik olarak indir ve yükle</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Bu Sürümü Atla</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Daha Sonra Hatırlat</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Güncelleştirmeyi Yükle</translation>
    </message>
</context>
</TS>
