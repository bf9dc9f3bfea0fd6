#include "platform/XdgBaseDirectories.h"

#include <cstdlib>

namespace Platform {
namespace {

constexpr const char* folderVariables[]
    = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};
constexpr const char* listVariables[] = {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};

std::vector<std::string> ignoredNames;

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

std::vector<std::string> entriesOf(const std::string& list)
{
    std::vector<std::string> entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = list.find(':', start);
        entries.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return entries;
        start = end + 1;
    }
}

// Whether the variable was changed.
bool dropRelativeFolder(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value || isAbsolute(value))
        return false;
    ::unsetenv(name);
    return true;
}

// Empty entries, which readers pass over, go with the relative ones but
// change nothing on their own.
bool dropRelativeEntries(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return false;
    std::string kept;
    bool relative = false;
    for (const std::string& entry : entriesOf(value)) {
        if (isAbsolute(entry)) {
            if (!kept.empty())
                kept += ':';
            kept += entry;
        } else {
            relative = relative || !entry.empty();
        }
    }
    if (!relative)
        return false;
    if (kept.empty())
        ::unsetenv(name);
    else
        ::setenv(name, kept.c_str(), 1);
    return true;
}

} // namespace

std::vector<std::string> XdgBaseDirectories::dropRelativePaths()
{
    std::vector<std::string> changed;
    for (const char* name : folderVariables) {
        if (dropRelativeFolder(name))
            changed.emplace_back(name);
    }
    for (const char* name : listVariables) {
        if (dropRelativeEntries(name))
            changed.emplace_back(name);
    }
    ignoredNames.insert(ignoredNames.end(), changed.begin(), changed.end());
    return changed;
}

std::vector<std::string> XdgBaseDirectories::ignored()
{
    return ignoredNames;
}

} // namespace Platform
