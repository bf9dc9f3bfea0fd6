#pragma once

#include "platform/AutoStartEntry.h"

namespace Platform {

// An XDG autostart entry: "<name>.desktop" in $XDG_CONFIG_HOME/autostart
// (~/.config/autostart by default).
class XdgAutoStartEntry : public AutoStartEntry {
public:
    // An empty folder means the user's autostart folder, looked up on each call.
    explicit XdgAutoStartEntry(QString folder = {});

    bool contains(const QString& name) const override;
    bool write(const QString& name, const QString& program, const QStringList& arguments) override;
    bool remove(const QString& name) override;

    QString filePath(const QString& name) const;

    // The Exec= value: the program always quoted, each argument quoted when
    // it holds a reserved character, escaped for a desktop-entry string.
    static QString execValue(const QString& program, const QStringList& arguments);

private:
    QString folder() const;

    QString folder_;
};

} // namespace Platform
