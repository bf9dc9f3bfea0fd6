<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>ControlPanel</name>
    <message>
        <source>Send Feedback</source>
        <translation>Geri Bildirim Gönder</translation>
    </message>
</context>
<context>
    <name>GeneralSettings</name>
    <message>
        <source>Save To</source>
        <translation>Kaydetme Konumu</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>Dil, uygulama yeniden başlatıldıktan sonra değişecek.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Lütfen uygulamadan çıkıp yeniden açın.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Şimdi Çık</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Çıkış Klasörü</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Gözat</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Dil</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Beta sürümlerini yükle</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>Beta sürümleri resmi sürümlerden daha az kararlı olabilir, ancak yeni özellikleri yayımlanmadan önce kullanmanızı sağlar. Lütfen hataları ve diğer sorunları bildirin; geri bildiriminiz uygulamanın gelişmesine yardımcı olur.</translation>
    </message>
</context>
<context>
    <name>LosslessCompressionSettingsRow</name>
    <message>
        <source>Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.</source>
        <translation>Kayıplı sıkıştırma boyutu kayıpsız sıkıştırmadan daha fazla küçültebilir ancak görüntü kalitesini düşürebilir.</translation>
    </message>
    <message>
        <source>%1 Quality</source>
        <translation>%1 Kalitesi</translation>
    </message>
    <message>
        <source>Enable lossy compression</source>
        <translation>Kayıplı sıkıştırmayı etkinleştir</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>Çıkmak istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>Some compressions are not finished yet.</source>
        <translation>Bazı sıkıştırmalar henüz tamamlanmadı.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Çık</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Dosya</translation>
    </message>
    <message>
        <source>Compress Images</source>
        <translation>Görüntüleri Sıkıştır</translation>
    </message>
    <message>
        <source>Paste Images</source>
        <translation>Görüntüleri Yapıştır</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Düzen</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Tümünü Kaldır</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Araçlar</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Güncellemeleri Denetle</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Kontrol Paneli</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Tercihler</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Yardım</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Yardım Merkezi</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Geri Bildirim</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Destek</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Hakkında</translation>
    </message>
    <message>
        <source>Click &quot;Compress&quot; or drop image files here and the compression will start instantly.</source>
        <translation>&quot;Sıkıştır&quot;a tıklayın veya görüntü dosyalarını buraya bırakın; sıkıştırma hemen başlar.</translation>
    </message>
    <message>
        <source>No items match your search</source>
        <translation>Aramanızla eşleşen öğe yok</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>Sıkıştır</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file</source>
        <translation>Giriş dosyasına erişilemiyor</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file</source>
        <translation>Çıkış dosyasına erişilemiyor</translation>
    </message>
    <message>
        <source>Image to PDF conversion is not supported</source>
        <translation>Görüntüden PDF&apos;ye dönüştürme desteklenmiyor</translation>
    </message>
    <message>
        <source>PDF to image conversion is not supported</source>
        <translation>PDF&apos;den görüntüye dönüştürme desteklenmiyor</translation>
    </message>
    <message>
        <source>Unsupported input format</source>
        <translation>Desteklenmeyen giriş biçimi</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences</source>
        <translation>Çıkış klasörüne erişilemiyor. Lütfen tercihleri kontrol edin</translation>
    </message>
    <message>
        <source>Impossible to compress to the selected size</source>
        <translation>Seçilen boyuta sıkıştırılamıyor</translation>
    </message>
    <message>
        <source>Format does not support lossless compression</source>
        <translation>Biçim kayıpsız sıkıştırmayı desteklemiyor</translation>
    </message>
    <message>
        <source>Format does not support file size compression</source>
        <translation>Biçim dosya boyutuna göre sıkıştırmayı desteklemiyor</translation>
    </message>
    <message>
        <source>Animated pictures can only be converted to another format</source>
        <translation>Hareketli resimler yalnızca başka bir biçime dönüştürülebilir</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Bilinmeyen hata</translation>
    </message>
    <message>
        <source>compressing</source>
        <translation>sıkıştırılıyor</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>yüzde %n yer kazanıldı</numerusform>
        </translation>
    </message>
    <message>
        <source>Suboptimal result. Try using different compression settings</source>
        <translation>İdeal olmayan sonuç. Farklı sıkıştırma ayarlarını deneyin</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>Bu dosyayı kalıcı olarak silmek istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>Bu işlem geri alınamaz.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Kaldır</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Supported input formats: %1</source>
        <translation>Desteklenen giriş biçimleri: %1</translation>
    </message>
    <message>
        <source>Supported output formats: %1</source>
        <translation>Desteklenen çıkış biçimleri: %1</translation>
    </message>
    <message>
        <source>Show Comparison</source>
        <translation>Karşılaştırmayı Göster</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Finder&apos;da Göster</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Klasörde Göster</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Daha Fazla</translation>
    </message>
    <message>
        <source>Compare with Original</source>
        <translation>Orijinalle Karşılaştır</translation>
    </message>
    <message>
        <source>Show Result</source>
        <translation>Sonucu Göster</translation>
    </message>
    <message>
        <source>Show Original</source>
        <translation>Orijinali Göster</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Görüntü Sıkıştır</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Dosyayı Sil</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Tümünü Kaldır</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>Image Files</source>
        <translation>Görüntü Dosyaları</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tüm Dosyalar (*.*)</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>Listedeki tüm öğeleri kaldırmak istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>Dosyaları kalıcı olarak da silebilirsiniz.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Kaldır</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Dosyaları Sil</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Görüntü Sıkıştır</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Tümünü Kaldır</translation>
    </message>
</context>
<context>
    <name>OptimizationSettings</name>
    <message>
        <source>These settings apply when you select &quot;Auto&quot; in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.</source>
        <translation>Bu ayarlar, araç çubuğunun Optimizasyon bölümünde &quot;Otomatik&quot; seçildiğinde uygulanır. Aşağıdaki hazır ayarlardan birini seçebilir veya ayarları elle değiştirebilirsiniz.</translation>
    </message>
    <message>
        <source>Only lossy compression is available</source>
        <translation>Yalnızca kayıplı sıkıştırma kullanılabilir</translation>
    </message>
</context>
<context>
    <name>PostViewWindow</name>
    <message>
        <source>Fit</source>
        <translation>Sığdır</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>yüzde %n yer kazanıldı</numerusform>
        </translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Orijinal</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Bölünmüş Görünüm</translation>
    </message>
    <message>
        <source>Slider View</source>
        <translation>Kaydırıcı Görünümü</translation>
    </message>
    <message>
        <source>Side-By-Side View</source>
        <translation>Yan Yana Görünüm</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Ölçek</translation>
    </message>
    <message>
        <source>Exit Full-Screen Mode</source>
        <translation>Tam Ekran Modundan Çık</translation>
    </message>
    <message>
        <source>Full-Screen Mode</source>
        <translation>Tam Ekran Modu</translation>
    </message>
    <message>
        <source>This picture cannot be shown</source>
        <translation>Bu resim gösterilemiyor</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Same as Input</source>
        <translation>Orijinalle aynı</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Otomatik</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Kayıpsız</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Dosya Boyutu</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>General</source>
        <translation>Genel</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <extracomment>At most 17 characters.</extracomment>
        <translation>Otomatik</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Compress</source>
        <translation>Sıkıştır</translation>
    </message>
</context>
<context>
    <name>ToolBarOptimizationSettings</name>
    <message>
        <source>Format</source>
        <translation>Biçim</translation>
    </message>
    <message>
        <source>Optimization</source>
        <translation>Optimizasyon</translation>
    </message>
    <message>
        <source>Size in</source>
        <translation>Boyut</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <translation>Otomatik</translation>
    </message>
</context>
<context>
    <name>ViewModel::AdvancedCompressingSettings</name>
    <message>
        <source>Coming Soon</source>
        <translation>Yakında</translation>
    </message>
    <message>
        <source>Sorry, we don&apos;t support %1 yet but we will add it in the future.</source>
        <translation>Üzgünüz, %1 henüz desteklenmiyor ancak gelecekte eklenecek.</translation>
    </message>
</context>
<context>
    <name>ViewModel::Settings</name>
    <message>
        <source>Soft</source>
        <translation>Hafif</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Orta</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Güçlü</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuel</translation>
    </message>
</context>
</TS>
