<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>ControlPanel</name>
    <message>
        <source>Send Feedback</source>
        <translation>傳送意見回饋</translation>
    </message>
</context>
<context>
    <name>GeneralSettings</name>
    <message>
        <source>Save To</source>
        <translation>儲存至</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>語言將在應用程式重新啟動後變更。</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>請結束並重新開啟應用程式。</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>立即結束</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>輸出資料夾</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>瀏覽</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>安裝測試版</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>測試版可能不如正式版穩定，但可讓您在新功能正式發布前搶先使用。請回報錯誤及其他問題，您的意見回饋有助於改善應用程式。</translation>
    </message>
</context>
<context>
    <name>LosslessCompressionSettingsRow</name>
    <message>
        <source>Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.</source>
        <translation>失真壓縮比無損壓縮更能縮小檔案，但可能會降低影像品質。</translation>
    </message>
    <message>
        <source>%1 Quality</source>
        <translation>%1 品質</translation>
    </message>
    <message>
        <source>Enable lossy compression</source>
        <translation>啟用失真壓縮</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>確定要結束嗎？</translation>
    </message>
    <message>
        <source>Some compressions are not finished yet.</source>
        <translation>部分壓縮尚未完成。</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>File</source>
        <translation>檔案</translation>
    </message>
    <message>
        <source>Compress Images</source>
        <translation>壓縮影像</translation>
    </message>
    <message>
        <source>Paste Images</source>
        <translation>貼上影像</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編輯</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>全部移除</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>檢查更新</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>控制台</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>偏好設定</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>說明中心</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>意見回饋</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>支援</translation>
    </message>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>Click &quot;Compress&quot; or drop image files here and the compression will start instantly.</source>
        <translation>按一下「壓縮」或將影像檔案拖放到這裡，即會立即開始壓縮。</translation>
    </message>
    <message>
        <source>No items match your search</source>
        <translation>沒有符合搜尋的項目</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>壓縮</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file</source>
        <translation>無法存取輸入檔案</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file</source>
        <translation>無法存取輸出檔案</translation>
    </message>
    <message>
        <source>Image to PDF conversion is not supported</source>
        <translation>不支援將影像轉換為 PDF</translation>
    </message>
    <message>
        <source>PDF to image conversion is not supported</source>
        <translation>不支援將 PDF 轉換為影像</translation>
    </message>
    <message>
        <source>Unsupported input format</source>
        <translation>不支援的輸入格式</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences</source>
        <translation>無法存取輸出資料夾。請檢查偏好設定</translation>
    </message>
    <message>
        <source>Impossible to compress to the selected size</source>
        <translation>無法壓縮至所選大小</translation>
    </message>
    <message>
        <source>Format does not support lossless compression</source>
        <translation>此格式不支援無損壓縮</translation>
    </message>
    <message>
        <source>Format does not support file size compression</source>
        <translation>此格式不支援依檔案大小壓縮</translation>
    </message>
    <message>
        <source>Animated pictures can only be converted to another format</source>
        <translation>動畫圖片只能轉換為其他格式</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>未知的錯誤</translation>
    </message>
    <message>
        <source>compressing</source>
        <translation>正在壓縮</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>節省了 %n% 的空間</numerusform>
        </translation>
    </message>
    <message>
        <source>Suboptimal result. Try using different compression settings</source>
        <translation>結果不理想。請嘗試其他壓縮設定</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>確定要永久刪除此檔案嗎？</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>此動作無法復原。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Supported input formats: %1</source>
        <translation>支援的輸入格式：%1</translation>
    </message>
    <message>
        <source>Supported output formats: %1</source>
        <translation>支援的輸出格式：%1</translation>
    </message>
    <message>
        <source>Show Comparison</source>
        <translation>顯示比較</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>在 Finder 中顯示</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>在資料夾中顯示</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Compare with Original</source>
        <translation>與原始影像比較</translation>
    </message>
    <message>
        <source>Show Result</source>
        <translation>顯示結果</translation>
    </message>
    <message>
        <source>Show Original</source>
        <translation>顯示原始影像</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>壓縮影像</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>刪除檔案</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>全部移除</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>Image Files</source>
        <translation>影像檔案</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>所有檔案 (*.*)</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>確定要從清單中移除所有項目嗎？</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>您也可以永久刪除檔案。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>刪除檔案</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>壓縮影像</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>全部移除</translation>
    </message>
</context>
<context>
    <name>OptimizationSettings</name>
    <message>
        <source>These settings apply when you select &quot;Auto&quot; in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.</source>
        <translation>在工具列的「最佳化」中選擇「自動」時，將套用這些設定。您可以選擇下方的其中一個預設，或手動變更設定。</translation>
    </message>
    <message>
        <source>Only lossy compression is available</source>
        <translation>僅支援失真壓縮</translation>
    </message>
</context>
<context>
    <name>PostViewWindow</name>
    <message>
        <source>Fit</source>
        <translation>符合視窗</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>節省了 %n% 的空間</numerusform>
        </translation>
    </message>
    <message>
        <source>Original</source>
        <translation>原始影像</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>分割檢視</translation>
    </message>
    <message>
        <source>Slider View</source>
        <translation>滑桿檢視</translation>
    </message>
    <message>
        <source>Side-By-Side View</source>
        <translation>並排檢視</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>縮放比例</translation>
    </message>
    <message>
        <source>Exit Full-Screen Mode</source>
        <translation>結束全螢幕模式</translation>
    </message>
    <message>
        <source>Full-Screen Mode</source>
        <translation>全螢幕模式</translation>
    </message>
    <message>
        <source>This picture cannot be shown</source>
        <translation>無法顯示此圖片</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Same as Input</source>
        <translation>與原始檔案相同</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>無損</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>檔案大小</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <extracomment>At most 17 characters.</extracomment>
        <translation>自動最佳化</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Compress</source>
        <translation>壓縮</translation>
    </message>
</context>
<context>
    <name>ToolBarOptimizationSettings</name>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>Optimization</source>
        <translation>最佳化</translation>
    </message>
    <message>
        <source>Size in</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <translation>自動最佳化</translation>
    </message>
</context>
<context>
    <name>ViewModel::AdvancedCompressingSettings</name>
    <message>
        <source>Coming Soon</source>
        <translation>即將推出</translation>
    </message>
    <message>
        <source>Sorry, we don&apos;t support %1 yet but we will add it in the future.</source>
        <translation>抱歉，我們尚未支援 %1，但未來會加入。</translation>
    </message>
</context>
<context>
    <name>ViewModel::Settings</name>
    <message>
        <source>Soft</source>
        <translation>輕度</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中度</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手動</translation>
    </message>
</context>
</TS>
