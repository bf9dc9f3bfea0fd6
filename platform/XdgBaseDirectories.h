#pragma once

#include <string>
#include <vector>

namespace Platform {

// The XDG base-directory variables as freedesktop.org's rules read them: a
// relative path there is invalid and ignored, so that the default applies.
// Qt 5 keeps such a path and reads it against the working folder.
class XdgBaseDirectories {
public:
    // Takes the relative paths out of this process's environment, before Qt
    // or any program this one starts reads it: a variable naming one folder
    // is removed when its value is relative, a folder list keeps its absolute
    // entries (removed when none is left). An empty or unset variable is left
    // alone. Returns the names of the variables changed.
    static std::vector<std::string> dropRelativePaths();

    // Every name dropRelativePaths changed in this process, for the log,
    // which is not up yet when it runs.
    static std::vector<std::string> ignored();
};

} // namespace Platform
