<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>ソフトウェア アップデート</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>インストールして再起動</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Software Update</source>
        <translation>ソフトウェア アップデート</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>アップデートを確認しています...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>アップデートをダウンロードしています...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>Download progress</extracomment>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>展開しています...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>インストールの準備ができました</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>インストールしています...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>当社サイトから手動でダウンロードしてインストールするか、%1 までお問い合わせください。</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>エラー %1</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>アプリケーションを自動的に更新できません!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>サイトを表示</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::Manager</name>
    <message>
        <source>Ready to update to version %1</source>
        <translation>バージョン %1 への更新の準備ができました</translation>
    </message>
    <message>
        <source>Restart the application to install the update.</source>
        <translation>更新をインストールするにはアプリケーションを再起動してください。</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>今すぐ再起動</translation>
    </message>
    <message>
        <source>Updates in progress</source>
        <translation>更新中</translation>
    </message>
    <message>
        <source>Software updates are currently being installed. It may take several minutes.</source>
        <translation>ソフトウェアの更新をインストールしています。数分かかる場合があります。</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>最新の状態です！</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 が現在入手できる最新バージョンです。</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>エラー %1</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>当社サイトから手動でダウンロードしてインストールするか、%1 までお問い合わせください。</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>アプリケーションを自動的に更新できません！</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>サイトを表示</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>%1 の新しいバージョンが利用できます!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>%1 %2 が利用可能になりました (現在のバージョンは %3 です)。今すぐダウンロードしますか?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>アップデートをダウンロード</translation>
    </message>
    <message>
        <source>Requires Windows %1 or higher</source>
        <translation>Windows %1 以降が必要です</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>ソフトウェア アップデート</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>リリースノート:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>今後はアップデートを自動的にダウンロードしてインストールする</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>このバージョンをスキップ</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>後で通知</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>アップデートをインストール</translation>
    </message>
</context>
</TS>
