#pragma once

#include "softwareupdate/Parameters.h"
#include "softwareupdate/SoftwareUpdateChannel.h"
#include "softwareupdate/UpdateFolderLock.h"

#include "base/Logger.h"

#include <QFuture>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <memory>

namespace SoftwareUpdate {

// The "suinstall" mode: copies the unpacked update (the folder of the
// running program) over the installation folder, refreshes the uninstall
// record, reports the outcome and asks the process to quit; on its way out
// it starts the updated program from the installation folder.
class Installer : public QObject {
    Q_OBJECT
public:
    enum Error {
        CancelError = 0,
        RemoveDirectoryError = 1,
        CopyDirectoryError = 2,
        ShellError = 3,
    };
    Q_ENUM(Error)

    enum ShellBehavior {
        CallOnDestructor = 0,
        CallOnQuit = 1,
    };
    Q_ENUM(ShellBehavior)

    Installer(QSharedPointer<Parameters> parameters, QString upgradeCode, QObject* parent = nullptr);
    // Lets a running copy end first; then starts the relaunch under
    // CallOnDestructor.
    ~Installer() override;

    QSharedPointer<Parameters> parameters() const { return parameters_; }
    QString upgradeCode() const { return upgradeCode_; }
    ShellBehavior shellBehavior() const { return shellBehavior_; }
    void setShellBehavior(ShellBehavior behavior) { shellBehavior_ = behavior; }

    // The unpacked update and the program's file name: the running
    // program's unless set (for tests in this process).
    void setSource(const QString& folder, const QString& programFileName);

    // Tests: called on the copy's thread after each change the copy makes on
    // disk (a hook that throws stands for a copy failing part-way); empty for
    // none.
    static void setCopyStepForTesting(std::function<void()> step);

signals:
    void started();
    void completed();
    void failed(SoftwareUpdate::Installer::Error error);
    void quitRequested();

public slots:
    void install();
    void applicationAboutToQuit();

private:
    struct CopyState;
    using CopyResult = QPair<bool, Error>;

    void onCopyFinished(const CopyResult& result, const QString& destination, bool noLaunch);
    void fail(Error error);
    void relaunch();
    void setRelaunch(const QString& destination, const QStringList& arguments);
    QString sourceFolder() const;
    QString programFileName() const;

    QSharedPointer<Parameters> parameters_;
    QString upgradeCode_;
    ShellBehavior shellBehavior_ = CallOnDestructor;
    // The relaunch: the quoted program path and the argument text, as logged.
    QString shellCommand_;
    QString shellArguments_;
    // The same start without quoting: the path and the argument vector.
    QString relaunchProgram_;
    QStringList relaunchArguments_;
    Base::Logger<SoftwareUpdateChannel, Installer> logger_;
    QString sourceFolder_;
    QString programFileName_;
    std::shared_ptr<CopyState> copyState_;
    QFuture<CopyResult> copy_;
    // Shared on the update folder while the copy reads from it.
    UpdateFolderLock updateFolderLock_;
};

} // namespace SoftwareUpdate
