#include "platform/crash/ReportDatabase.h"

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

bool isRegularFile(const std::string& path, struct stat& info)
{
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// mkdir -p with mode 0700 for every folder it makes.
bool makeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && !(errno == EEXIST && isDirectory(part)))
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isPlainName(const std::string& id)
{
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string::npos;
}

std::string readSmallFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0 && text.size() <= maxSettingsSize;)
        text.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
    return text.size() <= maxSettingsSize ? text : std::string();
}

// Writes a new file beside path and renames it over path.
bool replaceFile(const std::string& path, const std::string& content)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace

ReportDatabase::UploadLock::UploadLock(int fd)
    : fd_(fd)
{
}

ReportDatabase::UploadLock::~UploadLock()
{
    ::close(fd_);
}

bool ReportDatabase::open(const std::string& folder)
{
    folder_.clear();
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (!makeFolders(path) || !makeFolders(path + "/pending") || !makeFolders(path + "/completed"))
        return false;
    folder_ = path;
    struct stat info {};
    if (lstat((folder_ + "/settings.json").c_str(), &info) != 0 && !writeSettings(Settings{})) {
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
    std::vector<std::tuple<std::int64_t, long, Report>> found;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!endsWith(name, dumpSuffix))
            continue;
        Report report;
        report.id = name.substr(0, name.size() - dumpSuffix.size());
        report.dumpPath = folder + "/" + name;
        struct stat info {};
        if (!isRegularFile(report.dumpPath, info))
            continue;
        struct stat metaInfo {};
        const std::string metaPath = folder + "/" + report.id + metaSuffix;
        if (isRegularFile(metaPath, metaInfo))
            report.metaPath = metaPath;
        found.emplace_back(info.st_mtim.tv_sec, info.st_mtim.tv_nsec, std::move(report));
    }
    closedir(dir);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a).id)
            < std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b).id);
    });
    for (auto& item : found)
        listing.reports.push_back(std::move(std::get<2>(item)));
    listing.ok = true;
    return listing;
}

ReportDatabase::Settings ReportDatabase::settings() const
{
    Settings settings;
    if (!isOpen())
        return settings;
    const auto document = nlohmann::json::parse(readSmallFile(folder_ + "/settings.json"), nullptr, false);
    if (!document.is_object())
        return settings;
    const auto enabled = document.find("uploads_enabled");
    if (enabled != document.end() && enabled->is_boolean())
        settings.uploadsEnabled = enabled->get<bool>();
    const auto attempt = document.find("last_upload_attempt");
    if (attempt != document.end() && attempt->is_number_integer())
        settings.lastUploadAttempt = attempt->get<std::int64_t>();
    return settings;
}

bool ReportDatabase::writeSettings(const Settings& settings)
{
    if (!isOpen())
        return false;
    const nlohmann::json document
        = {{"uploads_enabled", settings.uploadsEnabled}, {"last_upload_attempt", settings.lastUploadAttempt}};
    return replaceFile(folder_ + "/settings.json", document.dump() + "\n");
}

bool ReportDatabase::setUploadsEnabled(bool enabled)
{
    Settings current = settings();
    current.uploadsEnabled = enabled;
    return writeSettings(current);
}

bool ReportDatabase::removeSettings()
{
    return isOpen() && (::unlink((folder_ + "/settings.json").c_str()) == 0 || errno == ENOENT);
}

bool ReportDatabase::setLastUploadAttempt(std::int64_t seconds)
{
    Settings current = settings();
    current.lastUploadAttempt = seconds;
    return writeSettings(current);
}

bool ReportDatabase::moveToCompleted(const std::string& id)
{
    if (!isOpen() || !isPlainName(id))
        return false;
    // The dump first: a report is complete by its .dmp, so a stop in between
    // can never leave it in both folders.
    const std::string from = pendingFolder() + "/" + id;
    const std::string to = completedFolder() + "/" + id;
    if (::rename((from + dumpSuffix).c_str(), (to + dumpSuffix).c_str()) != 0)
        return false;
    struct stat info {};
    if (isRegularFile(from + metaSuffix, info))
        return ::rename((from + metaSuffix).c_str(), (to + metaSuffix).c_str()) == 0;
    return true;
}

std::unique_ptr<ReportDatabase::UploadLock> ReportDatabase::tryLockForUpload() const
{
    if (!isOpen())
        return nullptr;
    const int fd = ::open((folder_ + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<UploadLock>(fd);
}

} // namespace Platform::Crash
