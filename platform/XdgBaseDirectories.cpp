/*
 * Edits the process environment in place so that relative folder paths are gone from it before
 * anything else reads them. One pass goes through the folder and list variables, the other settles
 * HOME, with the password database as its fallback. Each leaves a record in the variables below,
 * which the getters hand out later. setenv and unsetenv are not thread-safe, so both passes belong
 * ahead of any other thread.
 */
#include "platform/XdgBaseDirectories.h"

#include <cerrno>
#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace Platform {
namespace {

// TMPDIR goes with them: Qt reads a relative one against the working folder,
// or as no folder when it is not there, and the programs started read it
// against theirs.
constexpr const char* folderVariables[]
    = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};
constexpr const char* listVariables[] = {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};

std::vector<std::string> ignoredNames;
std::string homeNoteText;

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

std::vector<std::string> entriesOf(const std::string& list)
{
    // Empty entries are kept: "/a::b" gives "/a", "" and "b", and an empty list gives one empty
    // entry.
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
    // Without a relative entry the value stays untouched, so ":/a" is kept as it is, while ":/a:b"
    // becomes "/a".
    if (!relative)
        return false;
    if (kept.empty())
        ::unsetenv(name);
    else
        ::setenv(name, kept.c_str(), 1);
    return true;
}

// The home of this process's user in the password database.
std::optional<std::string> accountHome()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no size to suggest; the buffer then starts at 1024 bytes.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    for (;;) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the record did not fit. Doubling from 1024 reaches 1 MiB after ten rounds,
        // and a failure at that size gives up.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found || !found->pw_dir)
            return std::nullopt;
        // pw_dir points into the buffer, which ends with this call, so the text is copied out.
        return std::string(found->pw_dir);
    }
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
    // Appended, not assigned, so that a later call that changes nothing keeps the earlier names.
    ignoredNames.insert(ignoredNames.end(), changed.begin(), changed.end());
    return changed;
}

std::vector<std::string> XdgBaseDirectories::ignored()
{
    return ignoredNames;
}

std::string XdgBaseDirectories::settleHome()
{
    const char* home = std::getenv("HOME");
    if (home && isAbsolute(home))
        return {};
    return settleHome(accountHome());
}

std::string XdgBaseDirectories::settleHome(const std::optional<std::string>& account)
{
    const char* home = std::getenv("HOME");
    if (home && isAbsolute(home))
        return {};
    // Built before HOME is changed, since home points into the environment and may not outlive
    // setenv or unsetenv.
    const std::string was = !home ? std::string("HOME is not set")
        : !*home                  ? std::string("HOME is empty")
                                  : "HOME ('" + std::string(home) + "') is not an absolute path";
    if (account && isAbsolute(*account)) {
        ::setenv("HOME", account->c_str(), 1);
        homeNoteText = was + "; the home folder of the account is used: " + *account;
    } else {
        // An empty HOME can stay, as it reads as "/" just like an unset one.
        if (home && *home)
            ::unsetenv("HOME");
        homeNoteText = was + " and the account has no absolute home folder; \"/\" stands in for it";
    }
    return homeNoteText;
}

std::string XdgBaseDirectories::homeNote()
{
    // A later settleHome that finds HOME absolute returns an empty line but leaves this note
    // standing.
    return homeNoteText;
}

} // namespace Platform
