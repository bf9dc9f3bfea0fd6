#include "platform/XdgMailHandler.h"

#include "platform/DesktopEntryFile.h"
#include "platform/ProgramLocation.h"
#include "platform/WholeFileBytes.h"
#include "platform/XdgOpenEnvironment.h"

#include "lumora/Files.h"
#include "lumora/Log.h"
#include "lumora/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

const char* const where = "MailHandler";

bool gioMayOpen();

} // namespace

XdgMailHandler::XdgMailHandler(QString gioProgram) : gioProgram_(std::move(gioProgram))
{
}

std::optional<QString> XdgMailHandler::defaultHandler()
{
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    XdgOpenEnvironment::applyTo(query, where);
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForFinished(openWaitMs)) {
        const bool started = query.state() != QProcess::NotRunning;
        query.kill();
        query.waitForFinished(1000);
        lumora::log::warning(where, started ? "xdg-mime did not answer in time: the mailto handler is unknown"
                                            : "xdg-mime cannot be started: the mailto handler is unknown");
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        lumora::log::warning(where, "xdg-mime failed (exit code " + std::to_string(query.exitCode())
                + "): the mailto handler is unknown");
        return std::nullopt;
    }
    const QString named = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    // gio chooses by GLib's reading of mimeapps.list, which differs from
    // xdg-mime's: the last of repeated keys, blanks around "=", the added
    // associations when there is no default.
    if (!gioMayOpen())
        return named;
    const std::optional<QString> chosen = gioHandler();
    if (!chosen)
        return std::nullopt;
    if (*chosen != named) {
        lumora::log::warning(where, "xdg-mime names \"" + lumora::oneLineForLog(named.toStdString())
                + "\" and GIO, which opens the link, \"" + lumora::oneLineForLog(chosen->toStdString())
                + "\": the mailto handler is unknown");
        return std::nullopt;
    }
    return named;
}

QStringList XdgMailHandler::applicationFolders()
{
    const QProcessEnvironment environment = XdgOpenEnvironment::current();
    QStringList folders;
    QString dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    folders << dataHome + QStringLiteral("/applications");
    QString dataDirs = environment.value(QStringLiteral("XDG_DATA_DIRS"));
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << dir + QStringLiteral("/applications");
    return folders;
}

namespace {

enum class Lookup { Found, Absent, Unknown };

// The type of what is at path; sets unknown when it cannot be looked up for
// another reason than being missing.
std::filesystem::file_type typeAt(const QString& path, bool& unknown)
{
    std::error_code error;
    const auto status = std::filesystem::status(QFile::encodeName(path).toStdString(), error);
    if (error && status.type() != std::filesystem::file_type::not_found)
        unknown = true;
    return status.type();
}

// The file that stands for the rest of a desktop id in folder: the file of
// that name, else, at each "-", the rest after it in the subfolder named by
// the part before it ("vendor-app.desktop" is vendor/app.desktop).
Lookup findEntry(const QString& folder, const QString& rest, QString& path)
{
    bool unknown = false;
    const QString exact = folder + QLatin1Char('/') + rest;
    if (typeAt(exact, unknown) == std::filesystem::file_type::regular) {
        path = exact;
        return Lookup::Found;
    }
    for (int dash = rest.indexOf(QLatin1Char('-')); dash > 0; dash = rest.indexOf(QLatin1Char('-'), dash + 1)) {
        const QString subfolder = folder + QLatin1Char('/') + rest.left(dash);
        if (typeAt(subfolder, unknown) != std::filesystem::file_type::directory)
            continue;
        const Lookup found = findEntry(subfolder, rest.mid(dash + 1), path);
        if (found == Lookup::Found)
            return found;
        unknown = unknown || found == Lookup::Unknown;
    }
    return unknown ? Lookup::Unknown : Lookup::Absent;
}

struct Entry {
    Lookup lookup = Lookup::Absent;
    QStringList categories;
};

// The Categories of the desktop entry at path as a key file reader reads
// them: blanks around "=", comments, the "[Desktop Entry]" group only, its
// last value. Unknown when it is no regular file or cannot be read.
Entry readEntry(const QString& path)
{
    bool unknown = false;
    if (typeAt(path, unknown) != std::filesystem::file_type::regular) {
        lumora::log::warning(where, "Cannot read the desktop entry " + path.toStdString() + ": not a file");
        return {Lookup::Unknown, {}};
    }
    QFile file(path);
    QString why;
    std::optional<QByteArray> bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = WholeFileBytes::read(file.handle(), &why);
    else
        why = file.errorString();
    if (!bytes) {
        lumora::log::warning(where, "Cannot read the desktop entry " + path.toStdString() + ": " + why.toStdString());
        return {Lookup::Unknown, {}};
    }
    const std::optional<DesktopEntryFile> entry = DesktopEntryFile::parse(*bytes);
    const std::optional<QStringList> categories =
        entry ? entry->stringList(QStringLiteral("Categories")) : std::nullopt;
    if (!entry || (!categories && entry->contains(QStringLiteral("Categories")))) {
        lumora::log::warning(where, "Cannot read the desktop entry " + path.toStdString()
                + ": not a desktop entry the session reads");
        return {Lookup::Unknown, {}};
    }
    return {Lookup::Found, categories.value_or(QStringList())};
}

// The desktop entry of that id as GIO finds it: in the first folder of
// applicationFolders() that holds it. Unknown when it may be there but
// cannot be looked up or read.
Entry entryOf(const QString& desktopId)
{
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')) || desktopId.startsWith(QLatin1Char('.')))
        return {};
    for (const QString& folder : XdgMailHandler::applicationFolders()) {
        QString path;
        const Lookup found = findEntry(folder, desktopId, path);
        if (found == Lookup::Unknown) {
            lumora::log::warning(where, "Cannot look up the desktop entry " + desktopId.toStdString() + " in "
                    + folder.toStdString());
            return {Lookup::Unknown, {}};
        }
        if (found == Lookup::Found)
            return readEntry(path);
    }
    return {};
}

// Whether the shell would change the text in an unquoted word: pathname
// expansion, or an escape that dash's echo reads.
bool expandsInShell(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char('\\'))
            return true;
    }
    return false;
}

bool isShellBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// Whether an unquoted word given to echo stays as it is.
bool plainShellWord(const QString& word)
{
    return !expandsInShell(word) && std::none_of(word.begin(), word.end(), isShellBlank)
        && word != QLatin1String("-n");
}

bool readableByTest(const QByteArray& path)
{
    return ::faccessat(AT_FDCWD, path.constData(), R_OK, AT_EACCESS) == 0;
}

// What xdg-open's "$dir/"*/ lists: the folders (links to one included) whose
// names do not begin with ".", in byte order. A folder that cannot be opened
// lists none, as the pattern then matches nothing; false, with errno, when
// its listing fails partway, which leaves the folders after it unknown.
bool shellSubfolders(const QByteArray& folder, std::vector<QByteArray>& names)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    std::vector<std::string> listed;
    const bool whole = lumora::folderNames(fd, listed);
    const int error = errno;
    ::close(fd);
    if (!whole) {
        errno = error;
        return false;
    }
    for (const std::string& entry : listed) {
        const QByteArray name(entry.data(), static_cast<int>(entry.size()));
        struct stat info = {};
        if (name.startsWith('.') || ::stat((folder + '/' + name).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
        [](const QByteArray& a, const QByteArray& b) { return std::strcmp(a.constData(), b.constData()) < 0; });
    return true;
}

// The names xdg-open tries for a desktop id in each folder: the id, and the
// id with its first "-" made a "/", built from the unquoted id (unknown when
// the shell would change it).
struct ScriptNames {
    QByteArray id;
    QByteArray dashed;
    bool dashedKnown = true;
};

using FolderKey = std::pair<dev_t, ino_t>;

// xdg-open's generic search in a folder: the file of either name, else the
// same in each subfolder in turn, depth first. What "test -r" does not pass
// is passed over, as the script does. open: the folders being searched; one
// of them met again leads the script to what it holds again, and so to the
// same entry first.
Lookup searchAsXdgOpen(const QByteArray& folder, const ScriptNames& names, std::vector<FolderKey>& open,
    QByteArray& path)
{
    if (readableByTest(folder + '/' + names.id)) {
        path = folder + '/' + names.id;
        return Lookup::Found;
    }
    if (!names.dashedKnown)
        return Lookup::Unknown;
    if (readableByTest(folder + '/' + names.dashed)) {
        path = folder + '/' + names.dashed;
        return Lookup::Found;
    }
    std::vector<QByteArray> subfolders;
    if (!shellSubfolders(folder, subfolders)) {
        lumora::log::warning(where, "Cannot list " + lumora::oneLineForLog(folder.toStdString()) + " as xdg-open does: " + std::strerror(errno));
        return Lookup::Unknown;
    }
    for (const QByteArray& name : subfolders) {
        const QByteArray subfolder = folder + '/' + name;
        struct stat info = {};
        if (::stat(subfolder.constData(), &info) != 0)
            continue;
        const FolderKey key(info.st_dev, info.st_ino);
        if (std::find(open.begin(), open.end(), key) != open.end())
            continue;
        open.push_back(key);
        const Lookup found = searchAsXdgOpen(subfolder, names, open, path);
        open.pop_back();
        if (found != Lookup::Absent)
            return found;
    }
    return Lookup::Absent;
}

// The entry xdg-open's generic opener starts for that id: it searches the
// applications folder of $XDG_DATA_HOME, then of each $XDG_DATA_DIRS entry
// of the environment it is started with, the list split at ":" and blanks by
// the shell.
Entry genericEntryOf(const QString& desktopId)
{
    if (desktopId.isEmpty())
        return {};
    const QProcessEnvironment environment = XdgOpenEnvironment::current();
    QString dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    QString dataDirs = environment.value(QStringLiteral("XDG_DATA_DIRS"));
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share/:/usr/share/");
    const QString joined = dataHome + QLatin1Char(':') + dataDirs;
    QStringList dirs;
    QString dir;
    for (const QChar c : joined + QLatin1Char(':')) {
        if (c != QLatin1Char(':') && !isShellBlank(c)) {
            dir += c;
        } else if (!dir.isEmpty()) {
            dirs << dir;
            dir.clear();
        }
    }
    if (expandsInShell(joined)) {
        lumora::log::warning(where, "Cannot look up the desktop entry " + desktopId.toStdString()
                + " as xdg-open does: the data folders hold characters its shell expands");
        return {Lookup::Unknown, {}};
    }
    ScriptNames names;
    names.id = QFile::encodeName(desktopId);
    names.dashedKnown = plainShellWord(desktopId);
    QString dashed = desktopId;
    const int dash = dashed.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        dashed[dash] = QLatin1Char('/');
    names.dashed = QFile::encodeName(dashed);
    for (const QString& dir : dirs) {
        const QByteArray folder = QFile::encodeName(dir + QStringLiteral("/applications"));
        std::vector<FolderKey> open;
        struct stat info = {};
        if (::stat(folder.constData(), &info) == 0)
            open.emplace_back(info.st_dev, info.st_ino);
        QByteArray path;
        const Lookup found = searchAsXdgOpen(folder, names, open, path);
        if (found == Lookup::Unknown) {
            lumora::log::warning(where, "Cannot look up the desktop entry " + desktopId.toStdString()
                    + " as xdg-open does: "
                    + (names.dashedKnown ? "a folder it searches cannot be listed"
                                         : "its name holds characters its shell expands"));
            return {Lookup::Unknown, {}};
        }
        if (found == Lookup::Found)
            return readEntry(QFile::decodeName(path));
    }
    return {};
}

bool isSet(const char* name)
{
    return !qEnvironmentVariable(name).isEmpty();
}

bool anyOnPath(std::initializer_list<const char*> programs)
{
    for (const char* program : programs) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return true;
    }
    return false;
}

// The desktop xdg-open detects, read from the environment in its order.
// probed: what its D-Bus and X root window checks would find, which are
// not run here ("" for nothing, "gnome" or "xfce").
QString xdgOpenDesktop(const QString& probed)
{
    static const QMap<QString, QString> current = {{QStringLiteral("Cinnamon"), QStringLiteral("cinnamon")},
        {QStringLiteral("X-Cinnamon"), QStringLiteral("cinnamon")},
        {QStringLiteral("ENLIGHTENMENT"), QStringLiteral("enlightenment")}, {QStringLiteral("KDE"), QStringLiteral("kde")},
        {QStringLiteral("DEEPIN"), QStringLiteral("deepin")}, {QStringLiteral("Deepin"), QStringLiteral("deepin")},
        {QStringLiteral("deepin"), QStringLiteral("deepin")}, {QStringLiteral("LXDE"), QStringLiteral("lxde")},
        {QStringLiteral("LXQt"), QStringLiteral("lxqt")}, {QStringLiteral("MATE"), QStringLiteral("mate")},
        {QStringLiteral("XFCE"), QStringLiteral("xfce")}, {QStringLiteral("X-Generic"), QStringLiteral("generic")}};
    static const QMap<QString, QString> session = {{QStringLiteral("gnome"), QStringLiteral("gnome")},
        {QStringLiteral("LXDE"), QStringLiteral("lxde")}, {QStringLiteral("Lubuntu"), QStringLiteral("lxde")},
        {QStringLiteral("MATE"), QStringLiteral("mate")}, {QStringLiteral("xfce"), QStringLiteral("xfce")},
        {QStringLiteral("xfce4"), QStringLiteral("xfce")}, {QStringLiteral("Xfce Session"), QStringLiteral("xfce")}};

    // The whole value is matched: "ubuntu:GNOME" is none of these.
    const QString currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    QString desktop = currentDesktop.startsWith(QLatin1String("GNOME")) ? QStringLiteral("gnome")
                                                                        : current.value(currentDesktop);
    if (desktop.isEmpty()) {
        if (isSet("KDE_FULL_SESSION"))
            desktop = QStringLiteral("kde");
        else if (isSet("GNOME_DESKTOP_SESSION_ID"))
            desktop = QStringLiteral("gnome");
        else if (isSet("MATE_DESKTOP_SESSION_ID"))
            desktop = QStringLiteral("mate");
        else if (!probed.isEmpty())
            desktop = probed;
        else if (qEnvironmentVariable("DESKTOP").trimmed().startsWith(QLatin1String("Enlightenment")))
            desktop = QStringLiteral("enlightenment");
        else if (isSet("LXQT_SESSION_CONFIG"))
            desktop = QStringLiteral("lxqt");
    }
    if (desktop.isEmpty())
        desktop = session.value(qEnvironmentVariable("DESKTOP_SESSION"));
    if (QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/flatpak-info")).isFile())
        desktop = QStringLiteral("flatpak");
    return desktop;
}

// The program xdg-open hands a mailto link to.
enum class Opener {
    // Its generic opener, the one that falls back to a browser.
    Generic,
    // gio or gvfs-open, which open it with the handler GIO chooses.
    Gio,
    // Another desktop's own opener.
    Own,
};

// The opener xdg-open uses on that desktop: the desktop's own when that
// program is there, else the generic one.
Opener openerOn(const QString& desktop)
{
    if (desktop == QLatin1String("kde") || desktop == QLatin1String("flatpak"))
        return Opener::Own;
    if (desktop == QLatin1String("deepin"))
        return anyOnPath({"dde-open"}) ? Opener::Own : Opener::Generic;
    const bool gio = anyOnPath({"gio", "gvfs-open"});
    if (desktop == QLatin1String("gnome")) {
        if (gio)
            return Opener::Gio;
        // GNOME 2 only: its settings tool is there.
        const bool gnome2 = anyOnPath({"gnome-default-applications-properties"});
        return gnome2 && anyOnPath({"gnome-open"}) ? Opener::Own : Opener::Generic;
    }
    if (desktop == QLatin1String("cinnamon"))
        return gio ? Opener::Gio : Opener::Generic;
    if (desktop == QLatin1String("mate"))
        return gio ? Opener::Gio : anyOnPath({"mate-open"}) ? Opener::Own : Opener::Generic;
    if (desktop == QLatin1String("xfce"))
        return anyOnPath({"exo-open"}) ? Opener::Own : gio ? Opener::Gio : Opener::Generic;
    if (desktop == QLatin1String("enlightenment"))
        return anyOnPath({"enlightenment_open"}) ? Opener::Own : Opener::Generic;
    // lxde (its file manager opens files only), lxqt, generic.
    return Opener::Generic;
}

// Which openers xdg-open may hand a mailto link to: its generic one, a
// desktop's own (gio among them), or either when the environment does not
// decide before its D-Bus and X checks, whose answers are not known here.
struct Openers {
    bool generic = false;
    bool desktop = false;
    bool gio = false;
};

Openers possibleOpeners()
{
    QStringList probes = {QString()};
    if (anyOnPath({"dbus-send"}))
        probes << QStringLiteral("gnome");
    if (anyOnPath({"xprop"}) && isSet("DISPLAY"))
        probes << QStringLiteral("xfce");
    Openers openers;
    for (const QString& probed : probes) {
        const Opener opener = openerOn(xdgOpenDesktop(probed));
        if (opener == Opener::Generic)
            openers.generic = true;
        else
            openers.desktop = true;
        if (opener == Opener::Gio)
            openers.gio = true;
    }
    return openers;
}

// Whether xdg-open may hand a mailto link to gio.
bool gioMayOpen()
{
    return possibleOpeners().gio;
}

// Whether a lookup leaves the handler possibly a browser's: an entry that
// cannot be found out, or one listing "WebBrowser".
bool mayBeABrowser(const Entry& entry)
{
    return entry.lookup == Lookup::Unknown || entry.categories.contains(QStringLiteral("WebBrowser"));
}

} // namespace

std::optional<QString> XdgMailHandler::gioHandler()
{
    const QString folder = ProgramLocation::folderPath();
    const QString program = !gioProgram_.isEmpty() ? gioProgram_
        : folder.isEmpty()                         ? QString()
                                                   : folder + QStringLiteral("/gio_mailto_handler");
    if (program.isEmpty()) {
        lumora::log::warning(
            where, "GIO cannot be asked: the program's folder is not known; the mailto handler is unknown");
        return std::nullopt;
    }
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    XdgOpenEnvironment::applyTo(query, where);
    query.start(program, QStringList());
    const std::string name = lumora::oneLineForLog(program.toStdString());
    if (!query.waitForFinished(openWaitMs)) {
        const bool started = query.state() != QProcess::NotRunning;
        query.kill();
        query.waitForFinished(1000);
        lumora::log::warning(where, name + (started ? " did not answer in time: the mailto handler is unknown"
                                                    : " cannot be started: the mailto handler is unknown"));
        return std::nullopt;
    }
    const QByteArray output = query.readAllStandardOutput();
    std::string failure;
    if (query.exitStatus() != QProcess::NormalExit)
        failure = " ended by a signal";
    else if (query.exitCode() != 0)
        failure = " failed (exit code " + std::to_string(query.exitCode()) + ")";
    else if (!output.isEmpty() && !output.endsWith('\n'))
        failure = " gave no whole line";
    if (!failure.empty()) {
        lumora::log::warning(where, name + failure + ": the mailto handler is unknown");
        return std::nullopt;
    }
    // The id and its newline, or nothing.
    return QString::fromLocal8Bit(output.left(output.size() - (output.isEmpty() ? 0 : 1)));
}

bool XdgMailHandler::isBrowser(const QString& handler)
{
    for (const char* name : {"chrome.exe", "msedge.exe", "firefox.exe", "firefox", "chrome", "chromium", "msedge",
             "microsoft-edge"}) {
        if (handler.contains(QLatin1String(name)))
            return true;
    }
    const Openers openers = possibleOpeners();
    if (openers.generic) {
        // The generic opener gives the link to $BROWSER or a browser it knows
        // when there is no display or it finds no entry for the handler; it
        // finds the entry its own way.
        if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
            return true;
        const Entry entry = genericEntryOf(handler);
        if (entry.lookup == Lookup::Absent || mayBeABrowser(entry))
            return true;
    }
    return openers.desktop && mayBeABrowser(entryOf(handler));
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
    XdgOpenEnvironment::applyTo(*process, where);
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
