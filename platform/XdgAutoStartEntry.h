#pragma once

#include "platform/AutoStartEntry.h"

#include <optional>

namespace Platform {

// An XDG autostart entry: "<name>.desktop" in $XDG_CONFIG_HOME/autostart
// (~/.config/autostart by default), which overrides an entry of the same
// name in the autostart folder of each of $XDG_CONFIG_DIRS (/etc/xdg).
class XdgAutoStartEntry : public AutoStartEntry {
public:
    // An empty folder means the user's autostart folder and the system ones,
    // looked up on each call; a folder given has the system folders given.
    explicit XdgAutoStartEntry(QString folder = {}, QStringList systemFolders = {});

    // Read as the session reads it: the first of the folders holding the
    // name decides. It is Off with Hidden=true, X-GNOME-Autostart-enabled=
    // false, a Type other than Application, OnlyShowIn/NotShowIn that leave
    // out every desktop of $XDG_CURRENT_DESKTOP, or a TryExec program that is
    // not found; Unknown when the file cannot be read or loaded, one of
    // those keys holds a value that is not valid, the lookup reaches a name
    // that cannot be looked up (a loop of links or a folder that cannot be
    // searched on the way, an I/O error) or a relative or empty entry of
    // $XDG_CONFIG_DIRS (each reader takes it from its own working folder),
    // or Exec= is missing or names a program that systemd's autostart
    // generator cannot start (other readers may).
    State state(const QString& name) const override;
    bool canStart(const QString& program, const QStringList& arguments) const override;
    // Fails, with nothing written, where execValue gives nothing.
    bool write(const QString& name, const QString& program, const QStringList& arguments) override;
    // Removes the user's entry; a system entry that would still start is
    // then masked by a user's entry with Hidden=true. Fails, leaving it as
    // it is, where the user's entry cannot be looked up or read.
    bool remove(const QString& name) override;

    QString filePath(const QString& name) const;

    // The Exec= value: the program always quoted, each argument quoted when
    // it holds a reserved character, escaped for a desktop-entry string. A
    // path that systemd's autostart generator cannot start as the program
    // (a quote, "%" or a control character) is given to /usr/bin/env;
    // nothing when neither starts it (a backslash, "$" or "`" in the path or
    // an argument, or "=" in a path that needs env).
    static std::optional<QString> execValue(const QString& program, const QStringList& arguments);

private:
    QString folder() const;
    QStringList systemFolders() const;
    bool writeText(const QString& name, const QString& text);

    QString folder_;
    QStringList systemFolders_;
};

} // namespace Platform
