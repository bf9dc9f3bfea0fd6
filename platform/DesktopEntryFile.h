#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace Platform {

// The "Desktop Entry" group of a desktop entry file (freedesktop Desktop
// Entry Specification), read as the desktop session's key-file reader reads
// it: UTF-8 lines, "#" comments, "[Group]" headers, "Key=Value" pairs with
// the spaces around "=" ignored, keys compared exactly (a locale suffix such
// as "Name[de]" makes another key), the last of a repeated key winning.
class DesktopEntryFile {
public:
    enum class Boolean { Absent, True, False, Invalid };

    // Nothing for a text the session cannot load: not UTF-8, a NUL, a line
    // that is no comment, group or key pair, a key before the first group, a
    // malformed group or key name, no group, or a first group other than
    // "Desktop Entry".
    static std::optional<DesktopEntryFile> parse(const QByteArray& bytes);

    bool contains(const QString& key) const { return values_.contains(key); }
    // "true" or "false" exactly, trailing spaces aside; any other value is
    // Invalid (sessions read "True", "yes" or "1" each their own way).
    Boolean boolean(const QString& key) const;
    // The value with its escapes (\s \n \t \r \\) undone; nothing when absent
    // or when it holds another escape.
    std::optional<QString> string(const QString& key) const;
    // The ";"-separated list, "\;" standing for a ";" in an element; nothing
    // when absent or when it holds an unknown escape.
    std::optional<QStringList> stringList(const QString& key) const;

private:
    QHash<QString, QString> values_;
};

} // namespace Platform
