/*
 * Keeps crash reports as files: <id>.dmp with an optional <id>.meta, in a pending or a completed
 * folder, and the folder that holds the dump is the report's state. open must succeed before
 * reports or settings can be used. A settings change reads the file, alters one member and
 * replaces the whole file under settings.lock, so processes do not undo each other's changes;
 * plain readers need no lock because the new file arrives by rename. A separate lock file admits
 * one uploader at a time.
 */
#include "platform/crash/ReportDatabase.h"

#include "platform/crash/WholeFile.h"

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <tuple>

namespace Platform::Crash {

namespace {

const std::string dumpSuffix = ".dmp";
const std::string metaSuffix = ".meta";
constexpr std::size_t maxSettingsSize = 64 * 1024;

bool isDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Uses lstat, so a symbolic link is not a regular file, whatever it points to. Callers use the
// filled info for the modification time.
bool isRegularFile(const std::string& path, struct stat& info)
{
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// mkdir -p with mode 0700 for every folder it makes.
bool makeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    // Starts at 1 to pass over the root slash. "/a/b" makes "/a" first; then find answers npos and
    // substr takes the whole "/a/b".
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // An existing name is fine only when it is a folder, which also covers another process
        // making it at the same moment.
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && !(errno == EEXIST && isDirectory(part)))
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// The text must be longer than the suffix: a file named just ".dmp" would give an empty id.
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// What replaceFile's mkostemp makes of "settings.json".
bool isSettingsTemporary(const std::string& name)
{
    const std::string prefix = "settings.json.";
    // "settings.json.aB3xY9" matches; "settings.json.bak" is too short and is left alone.
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0
        && name.find_first_not_of(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", prefix.size())
        == std::string::npos;
}

// Only ENOENT counts as missing. A path that cannot be examined, or a link that leads nowhere,
// counts as present, so callers do not act on a doubt.
bool isMissing(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// Removes path when it is a regular file last changed before cut.
bool removeOlderFile(const std::string& path, std::time_t cut)
{
    struct stat info {};
    return isRegularFile(path, info) && info.st_mtime < cut && ::unlink(path.c_str()) == 0;
}

// The names in folder; empty when it cannot be read.
std::vector<std::string> namesIn(const std::string& folder)
{
    // Collected before anything is done with them, so callers may rename and remove files while
    // they go through the names. "." and ".." are among them.
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps a path built from the id inside its folder: "../x" is refused for its slash.
bool isPlainName(const std::string& id)
{
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string::npos;
}

// Writes a new file beside path and renames it over path; why says what
// failed.
bool replaceFile(const std::string& path, const std::string& content, std::string& why)
{
    // In the same folder, hence on the same file system, where rename swaps the file in one step:
    // a reader sees the old content or the new, never a part.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // Answers true on failure and keeps the first reason only, since later calls may fail as well
    // and change errno.
    const auto failed = [&why](bool ok) {
        if (!ok && why.empty())
            why = std::strerror(errno);
        return !ok;
    };
    bool ok = true;
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = !failed(n > 0);
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // The calls stand before "&& ok" so that they run even after a failed write; the descriptor
    // has to be closed in any case. The content is synced before the rename, so that the final
    // name does not come to stand for data still missing from the disk.
    ok = !failed(::fsync(fd) == 0) && ok;
    ok = !failed(::close(fd) == 0) && ok;
    ok = ok && !failed(::rename(temporary.c_str(), path.c_str()) == 0);
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

// An exclusive flock on a file for as long as it lives: blocks while another
// process, or another open of the file, holds it.
class FileLock {
public:
    // The constructor does not throw for a failed open or flock; callers must ask held() before
    // they rely on the lock.
    explicit FileLock(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (!fd_) {
            why_ = "cannot open " + path + ": " + std::strerror(errno);
            return;
        }
        int result;
        while ((result = flock(fd_.get(), LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (result != 0) {
            why_ = "cannot lock " + path + ": " + std::strerror(errno);
            // Drops the descriptor so that held() answers false for a file that opened but could
            // not be locked.
            fd_.reset();
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return bool(fd_); }
    const std::string& failure() const { return why_; }

private:
    lumora::OwnedFd fd_;
    std::string why_;
};

// Always false, so that a caller can set the reason and return in one statement. failure may be
// null.
bool fail(std::string* failure, std::string why)
{
    if (failure)
        *failure = std::move(why);
    return false;
}

// The member names must match those that readSettings looks up and the setters change.
nlohmann::json settingsDocument(const ReportDatabase::Settings& settings)
{
    return {{"uploads_enabled", settings.uploadsEnabled}, {"last_upload_attempt", settings.lastUploadAttempt}};
}

} // namespace

// fd must already hold the flock; nothing is locked here.
ReportDatabase::UploadLock::UploadLock(int fd)
    : fd_(fd)
{
}

bool ReportDatabase::isUsableFolder(const std::string& folder)
{
    if (folder.empty() || folder.front() != '/')
        return false;
    // Compares whole path components: "/a/../b" is refused, "/a..b" passes. For "/a/.." start goes
    // from 1 to 3, where the component is "..".
    for (std::size_t start = 1; start <= folder.size();) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        if (folder.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool ReportDatabase::open(const std::string& folder)
{
    // Cleared first, so a failed call does not leave the folder of an earlier open in use.
    folder_.clear();
    if (!isUsableFolder(folder))
        return false;
    std::string path = folder;
    // "/data/crash//" becomes "/data/crash"; a lone "/" stays.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (!makeFolders(path) || !makeFolders(path + "/pending") || !makeFolders(path + "/completed"))
        return false;
    // Set before the settings are touched because their paths are built from it; the failure
    // branch below clears it again.
    folder_ = path;
    // Only a missing file gets the defaults: one that is there, readable or
    // not, is left as it is. Looked at again under the lock, since another
    // process may make it and change it in between.
    const auto missing = [this] {
        struct stat info {};
        return lstat(settingsPath().c_str(), &info) != 0 && errno == ENOENT;
    };
    // The usual case, a file already there, takes no lock and so cannot block on another process.
    if (!missing())
        return true;
    const FileLock lock(settingsLockPath());
    if (!lock.held() || (missing() && !writeSettings(settingsDocument(Settings{}), nullptr))) {
        folder_.clear();
        return false;
    }
    return true;
}

std::string ReportDatabase::pendingFolder() const
{
    return folder_ + "/pending";
}

std::string ReportDatabase::completedFolder() const
{
    return folder_ + "/completed";
}

ReportDatabase::Listing ReportDatabase::pendingReports() const
{
    return list(pendingFolder());
}

ReportDatabase::Listing ReportDatabase::completedReports() const
{
    return list(completedFolder());
}

ReportDatabase::Listing ReportDatabase::list(const std::string& folder) const
{
    Listing listing;
    if (!isOpen())
        return listing;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return listing;
    // The seconds and nanoseconds of the dump's modification time travel with the report as its
    // sort key.
    std::vector<std::tuple<std::int64_t, long, Report>> found;
    // A listing that fails partway is no listing: the reports after the
    // failure are not known to be absent.
    for (;;) {
        // readdir answers null both at the end and on an error; only an errno cleared before the
        // call tells them apart.
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
            if (errno == 0)
                break;
            closedir(dir);
            return listing;
        }
        const std::string name = entry->d_name;
        // A dump still named <id>.dmp.tmp does not end in .dmp, so it is not listed.
        if (!endsWith(name, dumpSuffix))
            continue;
        Report report;
        report.id = name.substr(0, name.size() - dumpSuffix.size());
        report.dumpPath = folder + "/" + name;
        struct stat info {};
        if (!isRegularFile(report.dumpPath, info))
            continue;
        // Whatever is there is the report's .meta, readable or not: only its
        // reader can tell.
        struct stat metaInfo {};
        const std::string metaPath = folder + "/" + report.id + metaSuffix;
        if (lstat(metaPath.c_str(), &metaInfo) == 0 || errno != ENOENT)
            report.metaPath = metaPath;
        found.emplace_back(info.st_mtim.tv_sec, info.st_mtim.tv_nsec, std::move(report));
    }
    closedir(dir);
    // Oldest first; the id decides between equal times, so the order does not vary with the
    // folder's own.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a).id)
            < std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b).id);
    });
    for (auto& item : found)
        listing.reports.push_back(std::move(std::get<2>(item)));
    // Set only here: an empty listing with ok means no reports, one without ok means that the
    // folder could not be listed.
    listing.ok = true;
    return listing;
}

std::string ReportDatabase::settingsPath() const
{
    return folder_ + "/settings.json";
}

std::string ReportDatabase::settingsLockPath() const
{
    return folder_ + "/settings.lock";
}

ReportDatabase::Settings ReportDatabase::settings() const
{
    nlohmann::json document;
    return readSettings(document);
}

ReportDatabase::Settings ReportDatabase::readSettings(nlohmann::json& document) const
{
    // A field of another type is unknown like the whole file: a change of
    // the other field could not write it back.
    const auto unknown = [](std::string why) {
        Settings settings;
        settings.problem = std::move(why);
        return settings;
    };
    // The document is an object even when the answer is an early failure.
    document = nlohmann::json::object();
    if (!isOpen())
        return unknown("the report database is not open");
    const std::string path = settingsPath();
    std::string text;
    std::string why;
    const WholeFile::Outcome read = WholeFile::read(path, text, why, maxSettingsSize);
    if (read == WholeFile::Outcome::Absent) {
        // The caller's document gets the defaults too, so a change made to a missing file writes
        // both members.
        document = settingsDocument(Settings{});
        return Settings{};
    }
    if (read == WholeFile::Outcome::Failed)
        return unknown(path + " cannot be read: " + why);
    // With exceptions off, broken text gives a discarded value, which fails the object test below
    // like an array or a number would.
    document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object())
        return unknown(path + " is not a JSON object");
    // A member that is absent keeps its default; only one of the wrong type makes the settings
    // unknown.
    Settings settings;
    const auto enabled = document.find("uploads_enabled");
    if (enabled != document.end()) {
        if (!enabled->is_boolean())
            return unknown(path + ": uploads_enabled is not true or false");
        settings.uploadsEnabled = enabled->get<bool>();
    }
    const auto attempt = document.find("last_upload_attempt");
    if (attempt != document.end()) {
        // is_number_integer also accepts unsigned values, and those above the int64_t maximum,
        // such as 9223372036854775808, would change value in the conversion below.
        if (!attempt->is_number_integer()
            || (attempt->is_number_unsigned()
                && attempt->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())))
            return unknown(path + ": last_upload_attempt is not a whole number of seconds");
        settings.lastUploadAttempt = attempt->get<std::int64_t>();
    }
    return settings;
}

// Callers hold the settings lock. The rename alone gives whole files, but two writers could still
// drop each other's change.
bool ReportDatabase::writeSettings(const nlohmann::json& document, std::string* failure)
{
    std::string why;
    if (replaceFile(settingsPath(), document.dump() + "\n", why))
        return true;
    return fail(failure, "cannot write " + settingsPath() + ": " + why);
}

template <typename Change>
bool ReportDatabase::changeSettings(Change change, std::string* failure)
{
    if (!isOpen())
        return fail(failure, "the report database is not open");
    // Taken before the read, not just before the write: otherwise another process could change a
    // member in between and this write would put the old value back.
    const FileLock lock(settingsLockPath());
    if (!lock.held())
        return fail(failure, lock.failure());
    // The document read is written back with one member changed: members of
    // another release are kept.
    nlohmann::json document;
    const Settings current = readSettings(document);
    // Settings that could not be understood are not overwritten; the caller gets the reason and
    // the file stays as it was.
    if (!current.known())
        return fail(failure, current.problem);
    change(document);
    return writeSettings(document, failure);
}

bool ReportDatabase::setUploadsEnabled(bool enabled, std::string* failure)
{
    return changeSettings([enabled](nlohmann::json& document) { document["uploads_enabled"] = enabled; }, failure);
}

bool ReportDatabase::setLastUploadAttempt(std::int64_t seconds, std::string* failure)
{
    return changeSettings(
        [seconds](nlohmann::json& document) { document["last_upload_attempt"] = seconds; }, failure);
}

bool ReportDatabase::removeSettings(std::string* failure)
{
    if (!isOpen())
        return fail(failure, "the report database is not open");
    const FileLock lock(settingsLockPath());
    if (!lock.held())
        return fail(failure, lock.failure());
    // A file that is already gone counts as removed. Later reads then answer the defaults.
    if (::unlink(settingsPath().c_str()) == 0 || errno == ENOENT)
        return true;
    return fail(failure, "cannot remove " + settingsPath() + ": " + std::strerror(errno));
}

bool ReportDatabase::moveToCompleted(const std::string& id)
{
    if (!isOpen() || !isPlainName(id))
        return false;
    // The dump first: a report is complete by its .dmp, so a stop in between
    // can never leave it in both folders.
    const std::string from = pendingFolder() + "/" + id;
    const std::string to = completedFolder() + "/" + id;
    // rename replaces a completed dump of the same id. When it fails, the .meta has not been
    // touched and the report is still pending.
    if (::rename((from + dumpSuffix).c_str(), (to + dumpSuffix).c_str()) != 0)
        return false;
    struct stat info {};
    // A report without a .meta is complete with its dump. If this second rename fails the answer
    // is false although the dump has moved; removeLeftovers can bring the .meta after it.
    if (isRegularFile(from + metaSuffix, info))
        return ::rename((from + metaSuffix).c_str(), (to + metaSuffix).c_str()) == 0;
    return true;
}

ReportDatabase::Leftovers ReportDatabase::removeLeftovers() const
{
    Leftovers removed;
    if (!isOpen())
        return removed;
    // Files changed after this moment are spared, since another process may still be writing them.
    const std::time_t cut = std::time(nullptr) - static_cast<std::time_t>(leftoverAgeSeconds);
    for (const std::string& reports : {pendingFolder(), completedFolder()}) {
        for (const std::string& name : namesIn(reports)) {
            const std::string path = reports + "/" + name;
            if (endsWith(name, dumpSuffix + ".tmp") || endsWith(name, metaSuffix + ".tmp")) {
                if (removeOlderFile(path, cut))
                    removed.temporaries.push_back(path);
                continue;
            }
            if (!endsWith(name, metaSuffix))
                continue;
            // Anything at <id>.dmp, readable or not, makes the .meta a report's.
            const std::string id = name.substr(0, name.size() - metaSuffix.size());
            // Skips the .meta of a report whose dump is in the same folder.
            if (!isMissing(reports + "/" + id + dumpSuffix))
                continue;
            struct stat info {};
            const std::string completed = completedFolder() + "/" + id;
            // Finishes a move that stopped between its two renames: pending/42.meta with
            // completed/42.dmp and no completed/42.meta goes to completed. A .meta already there
            // is not replaced. When a condition or the rename fails, the file is treated by its
            // age like other orphans.
            if (reports == pendingFolder() && isRegularFile(path, info) && isRegularFile(completed + dumpSuffix, info)
                && isMissing(completed + metaSuffix) && ::rename(path.c_str(), (completed + metaSuffix).c_str()) == 0)
                continue;
            if (removeOlderFile(path, cut))
                removed.metas.push_back(path);
        }
    }
    // Settings are written only under their lock: holding it, no writer of a
    // temporary is left.
    const FileLock lock(settingsLockPath());
    if (lock.held()) {
        for (const std::string& name : namesIn(folder_)) {
            const std::string path = folder_ + "/" + name;
            // The largest time as the cut makes age irrelevant here: the lock already shows that
            // nobody is using the file.
            if (isSettingsTemporary(name) && removeOlderFile(path, std::numeric_limits<std::time_t>::max()))
                removed.temporaries.push_back(path);
        }
    }
    return removed;
}

// Does not wait. A null result with an empty failure means that another holder has the lock; with
// a text, the lock could not be tried.
std::unique_ptr<ReportDatabase::UploadLock> ReportDatabase::tryLockForUpload(std::string& failure) const
{
    failure.clear();
    if (!isOpen()) {
        failure = "the database is not open";
        return nullptr;
    }
    // Not the settings lock, so a long upload does not hold up changes to the settings.
    const std::string path = folder_ + "/lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        failure = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    int result;
    while ((result = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        // Only EWOULDBLOCK says that another holds it.
        if (errno != EWOULDBLOCK)
            failure = "cannot lock " + path + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // The flock belongs to the open file and lasts until its descriptor is closed, also when the
    // process dies. The file itself stays: removing it would let two processes lock different
    // files under one name.
    return std::make_unique<UploadLock>(fd);
}

} // namespace Platform::Crash
