<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>소프트웨어 업데이트</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>설치 후 다시 시작</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Software Update</source>
        <translation>소프트웨어 업데이트</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>업데이트 확인 중...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>업데이트 다운로드 중...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>Download progress</extracomment>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>압축 푸는 중...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>설치 준비 완료</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>설치 중...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>웹사이트에서 직접 다운로드하여 설치하거나 %1(으)로 문의해 주세요.</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>오류 %1</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>애플리케이션을 자동으로 업데이트할 수 없습니다!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>사이트 보기</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::Manager</name>
    <message>
        <source>Ready to update to version %1</source>
        <translation>버전 %1(으)로 업데이트할 준비가 되었습니다</translation>
    </message>
    <message>
        <source>Restart the application to install the update.</source>
        <translation>업데이트를 설치하려면 애플리케이션을 다시 시작하세요.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>지금 다시 시작</translation>
    </message>
    <message>
        <source>Updates in progress</source>
        <translation>업데이트 진행 중</translation>
    </message>
    <message>
        <source>Software updates are currently being installed. It may take several minutes.</source>
        <translation>소프트웨어 업데이트를 설치하는 중입니다. 몇 분 정도 걸릴 수 있습니다.</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>최신 버전입니다!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2이(가) 현재 사용 가능한 최신 버전입니다.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>오류 %1</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>사이트에서 직접 다운로드하여 설치하거나 %1(으)로 문의해 주세요.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>애플리케이션을 자동으로 업데이트할 수 없습니다!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>사이트 보기</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>%1의 새 버전을 사용할 수 있습니다!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>%1 %2을(를) 사용할 수 있습니다. 현재 버전은 %3입니다. 지금 다운로드하시겠습니까?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>업데이트 다운로드</translation>
    </message>
    <message>
        <source>Requires Windows %1 or higher</source>
        <translation>Windows %1 이상 필요</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>소프트웨어 업데이트</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>릴리스 노트:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>앞으로 업데이트를 자동으로 다운로드하여 설치</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>이 버전 건너뛰기</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>나중에 알림</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>업데이트 설치</translation>
    </message>
</context>
</TS>
