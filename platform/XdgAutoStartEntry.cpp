#include "platform/XdgAutoStartEntry.h"

#include "platform/DesktopEntryFile.h"
#include "platform/WholeFileBytes.h"

#include "lumora/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace Platform {
namespace {

// A file name that stays inside the folder whatever the name holds.
QString fileNameFor(const QString& name)
{
    QString result;
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_')
            || c == QLatin1Char('.');
        result += plain ? c : QLatin1Char('_');
    }
    if (result.isEmpty() || result.startsWith(QLatin1Char('.')))
        result.prepend(QLatin1String("app"));
    return result + QLatin1String(".desktop");
}

bool needsQuoting(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (argument.isEmpty())
        return true;
    for (const QChar c : argument) {
        if (reserved.contains(c))
            return true;
    }
    return false;
}

QString quoteArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// What comes through systemd's autostart generator and systemd's own reading
// of the unit it makes as the executable's path: neither reads quotes, a
// backslash or a control character there, "$" and "`" come out with the
// generator's escaping left on, "%%" is not undone and "%" starts a unit
// specifier. A space, ";" or any other character is taken as it is.
bool startsAsProgram(const QString& program)
{
    static const QString refused = QStringLiteral("'\"\\$`%");
    for (const QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c))
            return false;
    }
    return !program.isEmpty();
}

// What comes through the generator as an argument: it reads each argument
// once more as a C string, and "$" and "`" come out escaped.
bool passesAsArgument(const QString& argument)
{
    static const QString refused = QStringLiteral("\\$`");
    for (const QChar c : argument) {
        if (refused.contains(c))
            return false;
    }
    return true;
}

// Runs the program named by its first argument, so that a path the generator
// cannot start as the executable reaches it as an argument. A "=" would make
// that argument a variable.
const QString envProgram = QStringLiteral("/usr/bin/env");

bool startsThroughEnv(const QString& program)
{
    return QDir::isAbsolutePath(program) && !program.contains(QLatin1Char('=')) && passesAsArgument(program);
}

// The executable of an Exec= value as the generator takes it: the first word,
// with its " and ' quotes and backslash escapes undone; a quote left open
// runs to the end.
QString execProgram(const QString& exec)
{
    static const QString blanks = QStringLiteral(" \t\n\r");
    QString word;
    QChar quote;
    bool escaped = false;
    bool started = false;
    for (const QChar c : exec) {
        if (escaped) {
            word += c;
            escaped = false;
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
            started = true;
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                word += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            started = true;
        } else if (blanks.contains(c)) {
            if (started)
                break;
        } else {
            word += c;
            started = true;
        }
    }
    return word;
}

// Escapes of the desktop-entry string type; "%" is doubled so that no
// argument reads as a field code.
QString escapeValue(const QString& value, bool exec)
{
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else if (exec && c == QLatin1Char('%'))
            escaped += QLatin1String("%%");
        else
            escaped += c;
    }
    return escaped;
}

using State = AutoStartEntry::State;

// A name in a folder, a link that leads nowhere included: the session lists
// the folder and takes the first folder that holds the name. None when the
// name cannot be looked up (a loop of links or a folder that cannot be
// searched on the way, an I/O error): what is there is not known. Only no
// entry, or a file where a folder should be, is no name.
std::optional<bool> isPresent(const QString& path)
{
    return lumora::entryExists(QFile::encodeName(path).toStdString());
}

// Whether the session's desktop shows an entry with these lists: the first
// current desktop named in either list decides, else only an entry without
// OnlyShowIn is shown.
bool shownIn(const QStringList& onlyShowIn, bool hasOnlyShowIn, const QStringList& notShowIn)
{
    const QStringList desktops
        = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& desktop : desktops) {
        if (onlyShowIn.contains(desktop))
            return true;
        if (notShowIn.contains(desktop))
            return false;
    }
    return !hasOnlyShowIn;
}

// TryExec: an absolute path, or a name looked up in $PATH. A relative path
// would be taken from the session's working folder, which is not known here.
std::optional<bool> tryExecFound(const QString& program)
{
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    if (program.contains(QLatin1Char('/')))
        return std::nullopt;
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Each of these tells whether one rule keeps the session from starting the
// entry; nothing when the value cannot be read.
std::optional<bool> offByFlag(const DesktopEntryFile& entry, const QString& key, DesktopEntryFile::Boolean offValue)
{
    const DesktopEntryFile::Boolean value = entry.boolean(key);
    if (value == DesktopEntryFile::Boolean::Invalid)
        return std::nullopt;
    return value == offValue;
}

std::optional<bool> offByType(const DesktopEntryFile& entry)
{
    const QString key = QStringLiteral("Type");
    const std::optional<QString> type = entry.string(key);
    if (entry.contains(key) && !type)
        return std::nullopt;
    return type != QStringLiteral("Application");
}

std::optional<bool> offByDesktop(const DesktopEntryFile& entry)
{
    const QString onlyKey = QStringLiteral("OnlyShowIn");
    const QString notKey = QStringLiteral("NotShowIn");
    const std::optional<QStringList> onlyShowIn = entry.stringList(onlyKey);
    const std::optional<QStringList> notShowIn = entry.stringList(notKey);
    if (entry.contains(onlyKey) != onlyShowIn.has_value() || entry.contains(notKey) != notShowIn.has_value())
        return std::nullopt;
    return !shownIn(onlyShowIn.value_or(QStringList()), onlyShowIn.has_value(), notShowIn.value_or(QStringList()));
}

std::optional<bool> offByTryExec(const DesktopEntryFile& entry)
{
    const QString key = QStringLiteral("TryExec");
    if (!entry.contains(key))
        return false;
    const std::optional<QString> program = entry.string(key);
    if (!program)
        return std::nullopt;
    if (program->isEmpty())
        return false;
    const std::optional<bool> found = tryExecFound(*program);
    if (!found)
        return std::nullopt;
    return !*found;
}

// Without Exec= or with a program systemd's generator cannot start, systemd
// sessions start nothing and others may start the program: not known.
std::optional<bool> offByExec(const DesktopEntryFile& entry)
{
    const std::optional<QString> exec = entry.string(QStringLiteral("Exec"));
    if (!exec || !startsAsProgram(execProgram(*exec)))
        return std::nullopt;
    return false;
}

// A rule that turns the entry off decides, whatever another cannot tell.
// Without readExec only what tells whether the file can be read counts.
State stateOf(const DesktopEntryFile& entry, bool readExec)
{
    const std::optional<bool> rules[] = {
        offByFlag(entry, QStringLiteral("Hidden"), DesktopEntryFile::Boolean::True),
        offByFlag(entry, QStringLiteral("X-GNOME-Autostart-enabled"), DesktopEntryFile::Boolean::False),
        offByType(entry),
        offByDesktop(entry),
        offByTryExec(entry),
        readExec ? offByExec(entry) : std::optional<bool>(false),
    };
    bool unknown = false;
    for (const std::optional<bool>& off : rules) {
        if (off.value_or(false))
            return State::Off;
        unknown = unknown || !off;
    }
    return unknown ? State::Unknown : State::On;
}

// The file as the session reads it (see stateOf); Unknown when it is no
// regular file or cannot be read or loaded.
State stateOfFile(const QString& path, bool readExec = true)
{
    if (!QFileInfo(path).isFile())
        return State::Unknown;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return State::Unknown;
    QString why;
    const std::optional<QByteArray> bytes = WholeFileBytes::read(file.handle(), &why);
    if (!bytes)
        return State::Unknown;
    const std::optional<DesktopEntryFile> entry = DesktopEntryFile::parse(*bytes);
    return entry ? stateOf(*entry, readExec) : State::Unknown;
}

// The user's file may be there and cannot be read: it is left as it is.
bool isUnreadable(const QString& path)
{
    const std::optional<bool> present = isPresent(path);
    return !present || (*present && stateOfFile(path, false) == State::Unknown);
}

} // namespace

XdgAutoStartEntry::XdgAutoStartEntry(QString folder, QStringList systemFolders)
    : folder_(std::move(folder))
    , systemFolders_(std::move(systemFolders))
{
}

QString XdgAutoStartEntry::folder() const
{
    if (!folder_.isEmpty())
        return folder_;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/autostart");
}

// The autostart folders of $XDG_CONFIG_DIRS, most important first. Relative
// and empty entries are kept as relative folders: the session's readers keep
// them too, each from its own working folder ("/" for systemd's generator).
QStringList XdgAutoStartEntry::systemFolders() const
{
    if (!folder_.isEmpty())
        return systemFolders_;
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    QStringList folders;
    for (const QString& dir : dirs.split(QLatin1Char(':')))
        folders << (dir.isEmpty() ? QStringLiteral("autostart") : dir + QLatin1String("/autostart"));
    return folders;
}

QString XdgAutoStartEntry::filePath(const QString& name) const
{
    return folder() + QLatin1Char('/') + fileNameFor(name);
}

std::optional<QString> XdgAutoStartEntry::execValue(const QString& program, const QStringList& arguments)
{
    if (!std::all_of(arguments.begin(), arguments.end(), passesAsArgument))
        return std::nullopt;
    QString line;
    if (startsAsProgram(program))
        line = quoteArgument(program);
    else if (startsThroughEnv(program))
        line = envProgram + QLatin1Char(' ') + quoteArgument(program);
    else
        return std::nullopt;
    for (const QString& argument : arguments) {
        line += QLatin1Char(' ');
        line += needsQuoting(argument) ? quoteArgument(argument) : argument;
    }
    return escapeValue(line, true);
}

State XdgAutoStartEntry::state(const QString& name) const
{
    const QString path = filePath(name);
    const std::optional<bool> present = isPresent(path);
    if (!present)
        return State::Unknown;
    if (*present)
        return stateOfFile(path);
    for (const QString& folder : systemFolders()) {
        // Where a relative folder lies depends on the reader's working folder.
        if (!QDir::isAbsolutePath(folder))
            return State::Unknown;
        const QString systemPath = folder + QLatin1Char('/') + fileNameFor(name);
        const std::optional<bool> there = isPresent(systemPath);
        if (!there)
            return State::Unknown;
        if (*there)
            return stateOfFile(systemPath);
    }
    return State::Off;
}

bool XdgAutoStartEntry::canStart(const QString& program, const QStringList& arguments) const
{
    return execValue(program, arguments).has_value();
}

bool XdgAutoStartEntry::write(const QString& name, const QString& program, const QStringList& arguments)
{
    const std::optional<QString> exec = execValue(program, arguments);
    if (!exec || isUnreadable(filePath(name)))
        return false;

    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=");
    text += escapeValue(name, false);
    text += QLatin1String("\nExec=");
    text += *exec;
    text += QLatin1String("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    return writeText(name, text);
}

bool XdgAutoStartEntry::writeText(const QString& name, const QString& text)
{
    if (!QDir().mkpath(folder()))
        return false;
    QSaveFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool XdgAutoStartEntry::remove(const QString& name)
{
    const QString path = filePath(name);
    const std::optional<bool> present = isPresent(path);
    if (!present)
        return false;
    if (*present && (stateOfFile(path, false) == State::Unknown || !QFile::remove(path)))
        return false;
    if (state(name) == State::Off)
        return true;
    // A system entry of that name: the user's hidden entry stands for its deletion.
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=");
    text += escapeValue(name, false);
    text += QLatin1String("\nHidden=true\n");
    return writeText(name, text) && state(name) == State::Off;
}

} // namespace Platform
