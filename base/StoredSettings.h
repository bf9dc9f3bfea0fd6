#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <optional>

namespace Base {

// The application's default settings, opened with a check that they could be
// read. Settings that cannot be read (no read access, a folder where the file
// should be, a file QSettings cannot parse) show every key as absent, so an
// answer drawn from them is unknown rather than "never done"; and a write
// would go nowhere or replace the file with the part that was understood.
// Settings found unreadable stay so for the rest of the process. The first
// such open in a process logs why.
//
// A write is synced and checked. A value that does not reach the file (no
// write access, a full disk) is kept for the rest of the run and read back
// as set; the settings stay readable. The first such write in a process
// logs why.
//
// Preferences the user sets (a language, a folder, a switch) go through the
// preference calls: over unreadable settings they read the default, and a
// value set is kept in memory for the rest of the run only.
class StoredSettings {
public:
    StoredSettings();

    bool readable() const { return readable_; }

    // The stored value, or the default when the key is absent; none when the
    // settings cannot be read.
    std::optional<QVariant> value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    std::optional<bool> contains(const QString& key) const;
    // Writes only into settings that could be read; false when the value did
    // not reach the file (then it holds for this run only, when the settings
    // could be read).
    bool setValue(const QString& key, const QVariant& value);
    // A stored boolean as QSettings writes one ("true", "false", "1", "0");
    // none when the settings cannot be read, the key is absent or it holds
    // other text (a hand-edited "no" is not taken for true).
    std::optional<bool> flag(const QString& key) const;

    // A stored value read as one text: empty for no value, an empty text or
    // an empty list; a list of one text is that text, as QSettings writes such
    // a list as the text itself. None for a value that holds no single text (a
    // list of several, "a, b" unquoted in the file, or a rectangle): it is
    // unknown, not empty.
    static std::optional<QString> text(const QVariant& value);

    // The stored value or the default; a value set earlier in this run that
    // did not reach the file comes first (over unreadable settings, any).
    QVariant preference(const QString& key, const QVariant& defaultValue = QVariant()) const;
    // As preference, a boolean read as flag reads it; other text gives the default.
    bool preferenceFlag(const QString& key, bool defaultValue) const;
    bool hasPreference(const QString& key) const;
    // A stored list index as preference reads it: the default when absent, the
    // stored whole number when it is an entry of a list of count entries.
    // Anything else (out of range, negative, no whole number) is no entry:
    // none, with a log line naming the key and the value, and the caller
    // keeps the stored value.
    std::optional<int> preferenceIndex(const QString& key, int count, int defaultIndex) const;
    // Writes into readable settings; a value that does not reach the file
    // is kept for this run only. False when the value did not reach the file.
    bool setPreference(const QString& key, const QVariant& value);

    // For tests that share a process: the next unreadable open, and the next
    // failed write, log again.
    static void forgetLoggedForTesting();

private:
    QSettings settings_;
    bool readable_ = false;
};

} // namespace Base
