#pragma once

#include "apputils/Application.h"
#include "apputils/ApplicationInfo.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QApplication;
class QMessageBox;

namespace lumora::http {
class HttpApplicationContext;
class HttpRequestsPool;
} // namespace lumora::http

namespace Feedback {
class MessageCenter;
}

namespace SoftwareUpdate {
class Manager;
class Parameters;
} // namespace SoftwareUpdate

namespace AppUtils {

// The base of the start-up chain. run() fixes the order of every start step
// and calls the hooks below at fixed points; the layers above fill them.
class AppInitializer {
public:
    AppInitializer(ApplicationInfo info, lumora::http::HttpApplicationContext* httpContext,
        std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool);
    virtual ~AppInitializer();
    AppInitializer(const AppInitializer&) = delete;
    AppInitializer& operator=(const AppInitializer&) = delete;

    // Runs the application; returns the process exit code. An exception out
    // of any step is logged at fatal and gives 1 after the usual teardown.
    int run(int& argc, char** argv);

    // The entry point's share of the single-instance protocol, before
    // anything else: makes HOME absolute and takes relative paths out of
    // the XDG base-directory variables (the run routine logs what changed),
    // sets info's organisation and application names and takes the
    // instance lock for info's key, held until the process ends. An
    // installer run takes no part and takes nothing.
    static void acquireInstanceLock(const ApplicationInfo& info, int argc);

    // Arranges the agreement check 100 ms later; a refusal quits.
    static void checkAgreement();
    // Writes this program's entry of the "ApplicationDirectories" record.
    static void saveApplicationDirectory();
    // The (version, directory) entries of one application, in the record's order.
    static QList<QPair<QString, QString>> readApplicationDirectories(const QString& applicationName);
    // The entry of the highest version whose directory exists.
    static std::optional<QPair<QString, QString>> latestApplicationDirectory(const QString& applicationName);
    // The dark palette, style and tool-tip style sheet when the desktop is dark.
    static void applyDarkPalette(QApplication* application);
    // Why the program does not run from its folder; link is the program's
    // path as read, empty when its own file cannot be found.
    static QString unknownProgramFolderMessage(const QByteArray& link);
    // The critical box that shows message as plain text.
    static std::unique_ptr<QMessageBox> unknownProgramFolderBox(const QString& message);

protected:
    virtual QList<QCommandLineOption> commandLineOptions() = 0;
    // Before the application object exists: static Qt settings only.
    virtual void initBeforeApplication() = 0;
    virtual void initAfterApplication();
    // The layers' own singletons, last of the feedback singletons.
    virtual void createSingletons() = 0;
    virtual void initQml() = 0;
    // Shows the main window and runs the event loop; may take the message
    // centre out of its holder.
    virtual int exec(QSharedPointer<SoftwareUpdate::Manager> manager,
        std::unique_ptr<Feedback::MessageCenter>* messageCenter) = 0;

    // The whole command line, program path first; the options Qt takes are
    // left to Qt.
    void parseCommandLine(const QStringList& arguments);
    QList<QCommandLineOption> commandLineOptionList();
    // The entries handed to the application log: the option "log" split at ";".
    QStringList logSources() const;
    int runInstaller();
    void createFeedbackSingletons();
    // Registers this installation in the uninstall records when nothing is
    // registered under the upgrade code.
    void registerInstallation() const;
    // Opens (appending, else writing) a file in the application's data
    // folder and attaches it to crash reports; empty when it cannot be opened
    // or there is no data folder.
    boost::shared_ptr<FILE> openCrashAttachment(const std::wstring& fileName);

    std::unique_ptr<Base::Application> application;
    ApplicationInfo info;
    lumora::http::HttpApplicationContext* httpContext;
    std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool;
    QCommandLineParser parser;
    QStringList crashAttachments;
    QSharedPointer<SoftwareUpdate::Parameters> updateParameters;
    bool hideMainWindow = false;

private:
    int runSteps(int& argc, char** argv);
    void createApplication(int argc, char** argv);
    // False when the program refuses to run: nothing is started then.
    bool startLogAndCrashReporting();
    int runNormal();

    // The application object's argument count and vector.
    int applicationArgc = 0;
    std::vector<QByteArray> applicationArgvStorage;
    std::vector<char*> applicationArgv;
};

} // namespace AppUtils
