<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>ControlPanel</name>
    <message>
        <source>Send Feedback</source>
        <translation>フィードバックを送信</translation>
    </message>
</context>
<context>
    <name>GeneralSettings</name>
    <message>
        <source>Save To</source>
        <translation>保存先</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>言語はアプリケーションの再起動後に変更されます。</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>アプリケーションを終了して、もう一度開いてください。</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>今すぐ終了</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>出力フォルダー</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>参照</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>ベータ版をインストール</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>ベータ版は正式版より不安定な場合がありますが、新機能をリリース前に利用できます。バグやその他の問題があればご報告ください。皆様のフィードバックがアプリケーションの改善に役立ちます。</translation>
    </message>
</context>
<context>
    <name>LosslessCompressionSettingsRow</name>
    <message>
        <source>Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.</source>
        <translation>非可逆圧縮はロスレス圧縮よりもサイズを小さくできますが、画質が低下する場合があります。</translation>
    </message>
    <message>
        <source>%1 Quality</source>
        <translation>%1 の品質</translation>
    </message>
    <message>
        <source>Enable lossy compression</source>
        <translation>非可逆圧縮を有効にする</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>終了してもよろしいですか?</translation>
    </message>
    <message>
        <source>Some compressions are not finished yet.</source>
        <translation>まだ完了していない圧縮があります。</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Compress Images</source>
        <translation>画像を圧縮</translation>
    </message>
    <message>
        <source>Paste Images</source>
        <translation>画像を貼り付け</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>すべて削除</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>ツール</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>コントロールパネル</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>ヘルプセンター</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>フィードバック</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>サポート</translation>
    </message>
    <message>
        <source>About</source>
        <translation>このアプリについて</translation>
    </message>
    <message>
        <source>Click &quot;Compress&quot; or drop image files here and the compression will start instantly.</source>
        <translation>「圧縮」をクリックするか、ここに画像ファイルをドロップすると、すぐに圧縮が始まります。</translation>
    </message>
    <message>
        <source>No items match your search</source>
        <translation>検索に一致する項目はありません</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>圧縮</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file</source>
        <translation>入力ファイルにアクセスできません</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file</source>
        <translation>出力ファイルにアクセスできません</translation>
    </message>
    <message>
        <source>Image to PDF conversion is not supported</source>
        <translation>画像から PDF への変換はサポートされていません</translation>
    </message>
    <message>
        <source>PDF to image conversion is not supported</source>
        <translation>PDF から画像への変換はサポートされていません</translation>
    </message>
    <message>
        <source>Unsupported input format</source>
        <translation>サポートされていない入力形式です</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences</source>
        <translation>出力フォルダーにアクセスできません。環境設定を確認してください</translation>
    </message>
    <message>
        <source>Impossible to compress to the selected size</source>
        <translation>選択したサイズまで圧縮できません</translation>
    </message>
    <message>
        <source>Format does not support lossless compression</source>
        <translation>この形式はロスレス圧縮に対応していません</translation>
    </message>
    <message>
        <source>Format does not support file size compression</source>
        <translation>この形式はファイルサイズ指定の圧縮に対応していません</translation>
    </message>
    <message>
        <source>Animated pictures can only be converted to another format</source>
        <translation>アニメーション画像は別の形式への変換のみ可能です</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>不明なエラー</translation>
    </message>
    <message>
        <source>compressing</source>
        <translation>圧縮中</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n% の容量を節約</numerusform>
        </translation>
    </message>
    <message>
        <source>Suboptimal result. Try using different compression settings</source>
        <translation>最適な結果が得られませんでした。別の圧縮設定をお試しください</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>このファイルを完全に削除してもよろしいですか?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>この操作は元に戻せません。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Supported input formats: %1</source>
        <translation>対応している入力形式: %1</translation>
    </message>
    <message>
        <source>Supported output formats: %1</source>
        <translation>対応している出力形式: %1</translation>
    </message>
    <message>
        <source>Show Comparison</source>
        <translation>比較を表示</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Finder で表示</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>フォルダーに表示</translation>
    </message>
    <message>
        <source>More</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>Compare with Original</source>
        <translation>元の画像と比較</translation>
    </message>
    <message>
        <source>Show Result</source>
        <translation>結果を表示</translation>
    </message>
    <message>
        <source>Show Original</source>
        <translation>元の画像を表示</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>画像を圧縮</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>ファイルを削除</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>すべて削除</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>Image Files</source>
        <translation>画像ファイル</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>すべてのファイル (*.*)</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>リストからすべての項目を削除してもよろしいですか?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>ファイルを完全に削除することもできます。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>ファイルを削除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>画像を圧縮</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>すべて削除</translation>
    </message>
</context>
<context>
    <name>OptimizationSettings</name>
    <message>
        <source>These settings apply when you select &quot;Auto&quot; in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.</source>
        <translation>これらの設定は、ツールバーの「最適化」で「自動」を選択したときに適用されます。下のプリセットから選ぶか、設定を手動で変更できます。</translation>
    </message>
    <message>
        <source>Only lossy compression is available</source>
        <translation>非可逆圧縮のみ使用できます</translation>
    </message>
</context>
<context>
    <name>PostViewWindow</name>
    <message>
        <source>Fit</source>
        <translation>全体表示</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n% の容量を節約</numerusform>
        </translation>
    </message>
    <message>
        <source>Original</source>
        <translation>元の画像</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>分割表示</translation>
    </message>
    <message>
        <source>Slider View</source>
        <translation>スライダー表示</translation>
    </message>
    <message>
        <source>Side-By-Side View</source>
        <translation>並べて表示</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>拡大率</translation>
    </message>
    <message>
        <source>Exit Full-Screen Mode</source>
        <translation>フルスクリーンモードを終了</translation>
    </message>
    <message>
        <source>Full-Screen Mode</source>
        <translation>フルスクリーンモード</translation>
    </message>
    <message>
        <source>This picture cannot be shown</source>
        <translation>この画像は表示できません</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Same as Input</source>
        <translation>元の形式と同じ</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>ロスレス</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>ファイルサイズ</translation>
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
        <translation>自動最適化</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Compress</source>
        <translation>圧縮</translation>
    </message>
</context>
<context>
    <name>ToolBarOptimizationSettings</name>
    <message>
        <source>Format</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>Optimization</source>
        <translation>最適化</translation>
    </message>
    <message>
        <source>Size in</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <translation>自動最適化</translation>
    </message>
</context>
<context>
    <name>ViewModel::AdvancedCompressingSettings</name>
    <message>
        <source>Coming Soon</source>
        <translation>近日対応予定</translation>
    </message>
    <message>
        <source>Sorry, we don&apos;t support %1 yet but we will add it in the future.</source>
        <translation>申し訳ありません。%1 にはまだ対応していませんが、今後追加する予定です。</translation>
    </message>
</context>
<context>
    <name>ViewModel::Settings</name>
    <message>
        <source>Soft</source>
        <translation>弱</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>強</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手動</translation>
    </message>
</context>
</TS>
