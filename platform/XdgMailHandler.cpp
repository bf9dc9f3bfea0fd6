#include "platform/XdgMailHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace Platform {

QString XdgMailHandler::defaultHandler()
{
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForFinished(openWaitMs)) {
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

QStringList XdgMailHandler::applicationFolders()
{
    QStringList folders;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    folders << dataHome + QStringLiteral("/applications");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << dir + QStringLiteral("/applications");
    return folders;
}

namespace {

// The Categories of the first desktop entry of that id.
QStringList categoriesOf(const QString& desktopId)
{
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')) || desktopId.startsWith(QLatin1Char('.')))
        return {};
    for (const QString& folder : XdgMailHandler::applicationFolders()) {
        const QString path = folder + QLatin1Char('/') + desktopId;
        if (!QFile::exists(path))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        bool inEntry = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('[')))
                inEntry = line == QLatin1String("[Desktop Entry]");
            else if (inEntry && line.startsWith(QLatin1String("Categories=")))
                return line.mid(11).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        }
        return {};
    }
    return {};
}

} // namespace

bool XdgMailHandler::isBrowser(const QString& handler)
{
    for (const char* name : {"chrome.exe", "msedge.exe", "firefox.exe", "firefox", "chrome", "chromium", "msedge",
             "microsoft-edge"}) {
        if (handler.contains(QLatin1String(name)))
            return true;
    }
    return categoriesOf(handler).contains(QStringLiteral("WebBrowser"));
}

namespace {

// Holds the openers still running when the application quits: never deleted,
// since deleting a running QProcess kills its process.
QObject* leftAtQuit()
{
    static QObject* const holder = new QObject;
    return holder;
}

} // namespace

bool XdgMailHandler::open(const QString& uri)
{
    auto* process = new QProcess(QCoreApplication::instance());
    // The mail program that xdg-open starts in the background inherits these:
    // pipes of ours would close with the process object, and its next write
    // would end it with SIGPIPE.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(QStringLiteral("xdg-open"), {uri});
    if (!process->waitForStarted(openWaitMs)) {
        delete process;
        return false;
    }
    if (!process->waitForFinished(openWaitMs)) {
        // Still opening the mail program: it is left to finish on its own and
        // reaped then. The user's mail program outlives the application: one
        // still running when the application quits is left running.
        QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
            &QObject::deleteLater);
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process,
            [process] { process->setParent(leftAtQuit()); });
        return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}

} // namespace Platform
