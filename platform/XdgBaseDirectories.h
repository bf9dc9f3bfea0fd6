#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Platform {

// The XDG base-directory variables as freedesktop.org's rules read them: a
// relative path there is invalid and ignored, so that the default applies.
// Qt 5 keeps such a path and reads it against the working folder.
class XdgBaseDirectories {
public:
    // Takes the relative paths out of this process's environment (TMPDIR
    // included), before Qt or any program this one starts reads it: a
    // variable naming one folder is removed when its value is relative, a
    // folder list keeps its absolute entries (removed when none is left). An
    // empty or unset variable is left alone. Returns the names of the
    // variables changed.
    static std::vector<std::string> dropRelativePaths();

    // Every name dropRelativePaths changed in this process, for the log,
    // which is not up yet when it runs.
    static std::vector<std::string> ignored();

    // Makes HOME absolute before Qt or any program this one starts reads
    // it: Qt 5 reads an unset or empty HOME as "/" and a relative one
    // against the working folder, and the XDG defaults follow. Such a HOME
    // is replaced by the account's home from the password database when
    // that is absolute; else a relative HOME is removed, so that every start
    // reads "/" alike. An absolute HOME is left alone. Returns the line for
    // the log, empty when HOME was left alone.
    static std::string settleHome();
    // The same with the account's home given (nullopt: no entry).
    static std::string settleHome(const std::optional<std::string>& accountHome);

    // What settleHome did in this process, for the log; empty when nothing.
    static std::string homeNote();
};

} // namespace Platform
