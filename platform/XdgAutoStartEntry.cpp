#include "platform/XdgAutoStartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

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

} // namespace

XdgAutoStartEntry::XdgAutoStartEntry(QString folder) : folder_(std::move(folder)) {}

QString XdgAutoStartEntry::folder() const
{
    if (!folder_.isEmpty())
        return folder_;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/autostart");
}

QString XdgAutoStartEntry::filePath(const QString& name) const
{
    return folder() + QLatin1Char('/') + fileNameFor(name);
}

QString XdgAutoStartEntry::execValue(const QString& program, const QStringList& arguments)
{
    QString line = quoteArgument(program);
    for (const QString& argument : arguments) {
        line += QLatin1Char(' ');
        line += needsQuoting(argument) ? quoteArgument(argument) : argument;
    }
    return escapeValue(line, true);
}

bool XdgAutoStartEntry::contains(const QString& name) const
{
    return QFileInfo(filePath(name)).isFile();
}

bool XdgAutoStartEntry::write(const QString& name, const QString& program, const QStringList& arguments)
{
    if (!QDir().mkpath(folder()))
        return false;

    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=");
    text += escapeValue(name, false);
    text += QLatin1String("\nExec=");
    text += execValue(program, arguments);
    text += QLatin1String("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");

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
    if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path))
        return true;
    return QFile::remove(path);
}

} // namespace Platform
