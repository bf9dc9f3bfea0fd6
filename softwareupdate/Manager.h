#pragma once

#include "softwareupdate/Patch.h"
#include "softwareupdate/SoftwareUpdateChannel.h"

#include "base/Logger.h"

#include "lumora/http/HttpApplicationContext.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace lumora::http {
class HttpDownloaderMulti;
class HttpRequestsPool;
struct HttpSimpleResponse;
} // namespace lumora::http

namespace SoftwareUpdate {

// The application's update service, on the Qt main thread: checks the
// appcast, offers the newest release as a patch, remembers a skipped version
// and the automatic-update switch, and resets itself after every failure.
class Manager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString appId READ appId CONSTANT)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(bool autoUpdateAvailable READ autoUpdateAvailable WRITE setAutoUpdateAvailable NOTIFY
            autoUpdateAvailableChanged)
    Q_PROPERTY(bool autoUpdateEnabled READ autoUpdateEnabled WRITE setAutoUpdateEnabled NOTIFY autoUpdateEnabledChanged)
    Q_PROPERTY(bool betaAccessEnabled READ betaAccessEnabled WRITE setBetaAccessEnabled NOTIFY betaAccessEnabledChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum State {
        NoUpdateState = 0,
        CheckingState = 1,
        UpdateAvailableState = 2,
        DownloadingState = 3,
        ExtractingState = 4,
        ReadyState = 5,
        InstallingState = 6,
    };
    Q_ENUM(State)

    enum Error {
        CancelError = 0,
        NetworkError = 1,
        ParseError = 2,
        AutoUrlError = 3,
        FileSystemError = 4,
        DecompressError = 5,
        NoAdminRightsError = 6,
        CorrectPermissionsError = 7,
        ShellError = 8,
        PatchFormatError = 9,
    };
    Q_ENUM(Error)

    enum ShellBehavior {
        CallOnDestructor = 0,
        CallOnQuit = 1,
    };
    Q_ENUM(ShellBehavior)

    Manager(QString appId, QString appName, QString appVersion, QString appcastUrl,
        lumora::http::HttpApplicationContext context, std::shared_ptr<lumora::http::HttpRequestsPool> pool,
        QObject* parent = nullptr);
    ~Manager() override;

    QString appId() const { return appId_; }
    QString appName() const { return appName_; }
    QString appVersion() const { return appVersion_; }
    QString appcastUrl() const { return appcastUrl_; }
    const lumora::http::HttpApplicationContext& context() const { return context_; }
    std::shared_ptr<lumora::http::HttpRequestsPool> pool() const { return pool_; }

    bool autoUpdateAvailable() const { return autoUpdateAvailable_; }
    void setAutoUpdateAvailable(bool available);
    bool autoUpdateEnabled() const { return autoUpdateEnabled_; }
    void setAutoUpdateEnabled(bool enabled);
    bool betaAccessEnabled() const { return betaAccessEnabled_; }
    void setBetaAccessEnabled(bool enabled);
    State state() const { return state_; }
    ShellBehavior shellBehavior() const { return shellBehavior_; }
    void setShellBehavior(ShellBehavior behavior);
    // The offered release; a default patch when there is none.
    Patch patch() const { return patch_; }

    // The folder the update is installed into; the application's folder
    // unless set otherwise. Made absolute and cleaned when set, a relative
    // one from the working folder of that moment: the one form the installer
    // is handed and the writable probe reads.
    QString installDirectory() const { return installDirectory_; }
    void setInstallDirectory(const QString& directory);
    // True when the installation folder is not writable.
    bool needsAdminRights() const;
    // The folder a downloaded update is kept in, removed by every reset;
    // empty when there is no application-data location.
    static QString updateFolder();
    // Tests: called with the archive's path on the extraction's thread before
    // it is unpacked (a hook that throws stands for a failing extraction);
    // empty for none.
    static void setExtractionHookForTesting(std::function<void(const std::string& archive)> hook);

    // One appcast pass; true with the patch replaced when a release applies.
    // A silent pass passes skipVersion (empty for none) over with everything older.
    bool parseAppcast(const QByteArray& data, bool silent, bool beta, const QString& skipVersion, QString& errorText);

    // Largest appcast that is parsed, downloaded or read from a file.
    static constexpr int maxAppcastSize = 1048576;

public slots:
    void check(bool silent);
    void check() { check(false); }
    void skip();
    void later();
    // Downloads the offered update; nothing in any other state.
    void download();
    void install();
    void cancel();
    void installShellCommand(const QString& directory, bool silent);
    void installShellCommand(const QString& directory) { installShellCommand(directory, false); }
    void installShellCommand() { installShellCommand(QString(), false); }
    void applicationAboutToQuit();

signals:
    void autoUpdateAvailableChanged();
    void autoUpdateEnabledChanged();
    void betaAccessEnabledChanged();
    void stateChanged();
    void checkStarted();
    void updateNotAvailable();
    void updateAvailable(SoftwareUpdate::Patch patch);
    void updateFailed(SoftwareUpdate::Manager::Error error, QString description);
    void downloadProgress(qlonglong received, qlonglong total);
    void downloadCompleted();
    void extractProgress(int completeness);
    void extractCompleted();
    void quitRequested();
    // An update is prepared; the shell offers it as a notification.
    void readyToInstall(QString title, QString description, QString actionTitle);

private:
    // redirectRefused: the appcast's server sent the check to an address
    // its rule refuses.
    void onCheckReply(bool silent, bool redirectRefused, const lumora::http::HttpSimpleResponse& response);
    void onAppcast(bool silent, const QByteArray& data);
    void fail(Error error, const QString& description);
    void reset();
    void setState(State state);
    bool isAppcastAddressAllowed() const;
    void runShellStep();
    QString requestedLabel() const;
    void startDownload(bool silent);
    void onDownloadEvent(quint64 download, int event, bool silent, const QString& hashError, bool redirectRefused);
    // Refuses the check: "unsupported appcast address".
    void refuseAppcastAddress(bool silent);
    void startExtraction(bool silent);
    void onExtractionFinished(quint64 extraction, int result, const QString& target, const QString& compression,
        bool silent);
    void prepareInstall(const QString& directory, bool silent);
    // Lets a running extraction end (it stops at its next cancellation test).
    void waitForExtraction();
    // Whether folder is a real folder of this user's to write the update
    // into; the reason it is not is logged.
    bool isOwnUpdateFolder(const QString& folder);
    // The absolute, cleaned form of directory; empty for none.
    static QString installFolder(const QString& directory);

protected:
    void customEvent(QEvent* event) override;

private:

    QString appId_;
    QString appName_;
    QString appVersion_;
    QString appcastUrl_;
    lumora::http::HttpApplicationContext context_;
    boost::shared_ptr<lumora::http::HttpDownloaderMulti> downloader_;
    // Tokens of the current download and extraction; results of earlier
    // ones are ignored.
    quint64 downloadId_ = 0;
    quint64 extractionId_ = 0;
    QFuture<int> extraction_;
    // The update was downloaded without asking (a silent check).
    bool silentUpdate_ = false;
    QString platform_;
    QString runPlatform_;
    bool autoUpdateAvailable_ = true;
    bool autoUpdateEnabled_ = false;
    bool betaAccessEnabled_ = false;
    State state_ = NoUpdateState;
    ShellBehavior shellBehavior_ = CallOnDestructor;
    Patch patch_;
    QString archivePath_;
    QString extractedFolder_;
    QString installProgram_;
    QString installArguments_;
    // The same command for the start: the unquoted path and the argument vector.
    QString installProgramPath_;
    QStringList installArgumentList_;
    std::atomic_bool cancelled_{false};
    std::shared_ptr<lumora::http::HttpRequestsPool> pool_;
    QString installDirectory_;
    Base::Logger<SoftwareUpdateChannel, Manager> logger_;
};

} // namespace SoftwareUpdate
