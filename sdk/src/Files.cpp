#include "lumora/Files.h"

#include "lumora/Log.h"
#include "lumora/Text.h"

#include <boost/algorithm/string/trim.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>

#include <cerrno>
#include <cstring>
#include <locale>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace lumora {

namespace {

// The classic path limit the output names are kept within.
constexpr std::size_t maxPathLength = 259;

// Native paths are bytes on Linux, mostly but not always UTF-8: names cross
// into wide text and back without losing a byte.
std::string toUtf8(const fs::path& p)
{
    return p.string();
}

fs::path fromWide(const std::wstring& p)
{
    return fs::path(wideToFileName(p));
}

std::wstring toWide(const fs::path& p)
{
    return fileNameToWide(p.string());
}

std::size_t pathLength(const fs::path& p)
{
    return utf16Length(toWide(p));
}

// A name is free only where no entry stands; one that cannot be looked up
// is unknown, with errno set.
enum class NameState { Free, Taken, Unknown };

NameState nameState(const fs::path& p)
{
    const std::optional<bool> there = entryExists(p);
    return !there ? NameState::Unknown : *there ? NameState::Taken : NameState::Free;
}

void warnCannotCreate(const fs::path& p, const std::string& detail)
{
    log::warning(boost::format("Cannot create directories: %1%. Error: %2%") % oneLineForLog(toUtf8(p))
        % oneLineForLog(detail));
}

} // namespace

void fclose_(FILE* file)
{
    if (file)
        std::fclose(file);
}

// The path's bytes go to the system unchanged; the wide forms come here.
boost::shared_ptr<FILE> dt_fopen(const std::string& path, const std::string& mode, int* errorOut)
{
    errno = 0;
    if (createParentDirectories(fs::path(path))) {
        // Close-on-exec ("e"): a helper started meanwhile must not hold it.
        const std::string closing = mode.find('e') == std::string::npos ? mode + 'e' : mode;
        if (FILE* f = std::fopen(path.c_str(), closing.c_str()))
            return boost::shared_ptr<FILE>(f, &fclose_);
    }
    if (errorOut)
        *errorOut = errno != 0 ? errno : EIO;
    return {};
}

boost::shared_ptr<FILE> dt_fopen(const std::wstring& path, const std::string& mode, int* errorOut)
{
    return dt_fopen(wideToFileName(path), mode, errorOut);
}

boost::shared_ptr<FILE> dt_fopen(const std::wstring& path, const std::wstring& mode, int* errorOut)
{
    return dt_fopen(wideToFileName(path), wideToUtf8(mode), errorOut);
}

std::optional<bool> entryExists(const fs::path& path, bool followLinks)
{
    struct stat status {};
    if ((followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) == 0)
        return true;
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    return std::nullopt;
}

bool createParentDirectories(const std::wstring& path)
{
    return createParentDirectories(fromWide(path));
}

bool createParentDirectories(const fs::path& path)
{
    try {
        const fs::path absolute = fs::absolute(path);
        const fs::path parent = absolute.parent_path();
        if (parent.empty())
            return true;
        if (!createDirectories(parent)) {
            // Tell the caller why when nothing else did.
            if (errno == 0) {
                boost::system::error_code ec;
                errno = fs::exists(parent, ec) ? ENOTDIR : ec ? ec.value() : ENOENT;
            }
            return false;
        }
        return true;
    } catch (...) {
        if (errno == 0)
            errno = EINVAL;
        return false;
    }
}

bool createDirectories(const fs::path& directory)
{
    try {
        boost::system::error_code ec;
        if (fs::exists(directory, ec)) {
            if (fs::is_directory(directory, ec))
                return true;
            errno = ec ? ec.value() : ENOTDIR;
            return false;
        }
        if (fs::create_directories(directory, ec) && !ec)
            return true;
        // Made meanwhile by another hand.
        boost::system::error_code again;
        if (fs::is_directory(directory, again))
            return true;
        // create_directories tells of a file in the way of a folder with
        // mkdir's EEXIST; it is no folder, which is what the caller is told.
        errno = !ec ? ENOENT : ec.value() == EEXIST ? ENOTDIR : ec.value();
        warnCannotCreate(directory, std::strerror(errno));
        return false;
    } catch (...) {
        warnCannotCreate(directory, boost::current_exception_diagnostic_information(true));
        return false;
    }
}

bool createFile(const fs::path& path, boost::system::error_code& ec)
{
    int error = 0;
    auto file = dt_fopen(path.string(), "w+", &error);
    ec = boost::system::error_code(file ? 0 : error, boost::system::generic_category());
    if (!file)
        log::warning(boost::format("Cannot create file: %1%. Error %2%: %3%") % oneLineForLog(toUtf8(path)) % error
            % std::strerror(error));
    return static_cast<bool>(file);
}

bool createFile(const fs::path& path)
{
    boost::system::error_code ec;
    return createFile(path, ec);
}

boost::shared_ptr<FILE> openRegularFile(
    const std::string& path, int* errorOut, struct stat* statusOut, int* descriptorOut)
{
    const auto fail = [errorOut](int error) {
        if (errorOut)
            *errorOut = error != 0 ? error : EIO;
        return boost::shared_ptr<FILE>();
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    if (!S_ISREG(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return fail(error);
    }
    // Reads of a regular file block as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    FILE* file = flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 ? nullptr : ::fdopen(fd, "rb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    if (statusOut)
        *statusOut = status;
    if (descriptorOut)
        *descriptorOut = fd;
    return boost::shared_ptr<FILE>(file, &fclose_);
}

std::vector<std::uint8_t> readFile(FILE* file, std::error_code& error)
{
    error.clear();
    std::vector<std::uint8_t> bytes;
    if (!file)
        return bytes;
    // Sized once for the rest of a regular file: grown in steps, a large
    // file took up to twice its size meanwhile.
    struct stat status {};
    const off_t at = ::ftello(file);
    if (at >= 0 && ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > at)
        bytes.reserve(static_cast<std::size_t>(status.st_size - at));
    std::uint8_t block[16384];
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(block, 1, sizeof block, file);
        bytes.insert(bytes.end(), block, block + n);
        if (n == sizeof block)
            continue;
        // A short block is the end, or a read that failed: never taken for
        // the end of the file.
        if (std::ferror(file)) {
            error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
            return {};
        }
        if (std::feof(file))
            return bytes;
    }
}

namespace {

// Control characters (besides the ones the set names) are treated like the
// other forbidden characters: a run becomes one space.
bool isForbidden(wchar_t c)
{
    switch (c) {
    case L'*': case L'/': case L'|': case L'"': case L'<': case L'>': case L'\\':
        return true;
    default:
        return (c >= 0 && c <= 0x1f) || c == 0x7f;
    }
}

// Every run of characters the test takes becomes the replacement; a name
// that would end up empty stays as it was. Scanned by hand: std::regex
// recursed once a character of a run and a long run overflowed the stack.
template <class InRun>
void replaceRunsIfNotEmpty(std::wstring& name, InRun inRun, const std::wstring& replacement)
{
    std::wstring result;
    result.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        if (!inRun(name[i])) {
            result += name[i++];
            continue;
        }
        while (i < name.size() && inRun(name[i]))
            ++i;
        result += replacement;
    }
    if (!result.empty())
        name = std::move(result);
}

} // namespace

std::wstring sanitizeFileName(const std::wstring& original, bool isDirectory)
{
    std::wstring name = original;
    replaceRunsIfNotEmpty(name, [](wchar_t c) { return c == L':' || c == L'?'; }, L"");
    replaceRunsIfNotEmpty(name, isForbidden, L" ");
    if (isDirectory)
        replaceRunsIfNotEmpty(name, [](wchar_t c) { return c == L'.'; }, L" ");
    boost::algorithm::trim(name, std::locale());
    // "." and ".." name the folder itself or its parent, and a name of control
    // characters alone is nothing a user can see: give such names a plain one.
    if (name.empty() || name == L"." || name == L"..")
        name = L"_";
    return name;
}

std::string sanitizeFileName(const std::string& name, bool isDirectory)
{
    return wideToFileName(sanitizeFileName(fileNameToWide(name), isDirectory));
}

std::wstring sanitizeDirectoryName(const std::wstring& name)
{
    std::wstring result = sanitizeFileName(name, true);
    if (result.size() > 100)
        result.resize(100);
    boost::algorithm::trim(result, std::locale());
    return result;
}

std::string replaceInvalidFileNameChars(const std::string& name)
{
    std::wstring wide = fileNameToWide(name);
    for (wchar_t& c : wide) {
        switch (c) {
        case L'\\': case L'/': case L':': case L'*': case L'?': case L'"': case L'<': case L'>': case L'|':
            c = static_cast<wchar_t>(c + 0xFEE0);
            break;
        default:
            break;
        }
    }
    if (!wide.empty()) {
        if (wide.front() == L' ')
            wide.front() = 0xFF00;
        if (wide.back() == L' ')
            wide.back() = 0xFF00;
        else if (wide.back() == L'.')
            wide.back() = 0xFF0E;
    }
    return wideToFileName(wide);
}

std::wstring ensureLeadingDot(const std::wstring& extension)
{
    if (extension.empty() || extension.front() == L'.')
        return extension;
    return L"." + extension;
}

fs::path uniqueTempPath(const std::string& extension)
{
    fs::path name = fs::unique_path("%%%%-%%%%-%%%%-%%%%");
    if (!extension.empty())
        name.replace_extension(extension.front() == '.' ? extension : "." + extension);
    return name;
}

fs::path partFilePath(const fs::path& target)
{
    const std::wstring name = sanitizeFileName(toWide(target.filename()), false);
    const std::wstring suffix = L"." + toWide(uniqueTempPath(".part"));
    fs::path candidate = target.parent_path() / fromWide(name);
    if (pathLength(candidate) + utf16Length(suffix) >= maxPathLength + 1)
        candidate = fs::temp_directory_path() / fromWide(name);
    return fitPathLength(candidate, suffix);
}

fs::path fitPathLength(const fs::path& path, const std::wstring& suffix)
{
    const long excess = static_cast<long>(pathLength(path) + utf16Length(suffix)) - static_cast<long>(maxPathLength);
    if (excess <= 0)
        return fromWide(toWide(path) + suffix);
    const std::wstring shortened = shortenFileName(toWide(path.filename()), static_cast<int>(excess));
    return path.parent_path() / fromWide(shortened + suffix);
}

std::wstring shortenFileName(const std::wstring& name, int count)
{
    if (count <= 0 || name.empty())
        return name;
    const std::size_t length = utf16Length(name);
    const std::size_t firstUnits = utf16Length(name.substr(0, 1));
    const std::size_t keep = length - firstUnits;
    const std::size_t cut = static_cast<std::size_t>(count) + 1;
    if (cut > keep)
        return name;
    // Keep whole characters within the remaining UTF-16 units, so no pair is split.
    const std::size_t target = length - cut;
    std::wstring out;
    std::size_t units = 0;
    for (wchar_t c : name) {
        const std::size_t w = static_cast<char32_t>(c) > 0xFFFF ? 2 : 1;
        if (units + w > target)
            break;
        out.push_back(c);
        units += w;
    }
    return out + L"~";
}

Renaming renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Renaming::Renamed;
    if (errno != EINVAL && errno != ENOSYS)
        return Renaming::Failed;
    // A file system that cannot rename without replacing (NFS, FUSE) can
    // still link: a link never takes a name that is there.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return Renaming::Linked;
    }
    // A FUSE daemon without links (exfat-fuse, MTP, rclone) answers ENOSYS,
    // which older kernels pass on as it is.
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS)
        return Renaming::Failed;
    // Neither (FAT, exFAT, MTP): the name is looked at just before the rename.
    struct stat status {};
    if (::lstat(to.c_str(), &status) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return Renaming::Failed;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? Renaming::Renamed : Renaming::Failed;
}

fs::path freeOutputPath(const fs::path& directory, const std::wstring& baseName, const std::wstring& extension)
{
    const std::wstring ext = ensureLeadingDot(extension);
    const std::wstring stem = baseName.empty() ? toWide(uniqueTempPath("")) : sanitizeFileName(baseName, false);
    const fs::path first = fitPathLength(directory / fromWide(stem), ext);
    NameState state = nameState(first);
    if (state != NameState::Taken)
        return state == NameState::Free ? first : fs::path();
    const std::size_t stemPathLength = pathLength(directory / fromWide(stem));
    for (int n = 2; n <= 9999; ++n) {
        const std::wstring suffix = L" (" + std::to_wstring(n) + L")";
        const long excess = static_cast<long>(stemPathLength + utf16Length(suffix)) - static_cast<long>(maxPathLength);
        const std::wstring name = excess > 0 ? shortenFileName(stem, static_cast<int>(excess)) : stem;
        const fs::path candidate = directory / fromWide(name + suffix + ext);
        state = nameState(candidate);
        if (state != NameState::Taken)
            return state == NameState::Free ? candidate : fs::path();
    }
    errno = EEXIST;
    return {};
}

fs::path freeOutputPath(const fs::path& directory, const std::string& baseName, const std::string& extension)
{
    return freeOutputPath(directory, fileNameToWide(baseName), fileNameToWide(extension));
}

bool folderNames(int fd, std::vector<std::string>& names)
{
    const int listed = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        const int error = errno;
        if (listed >= 0)
            ::close(listed);
        errno = error;
        return false;
    }
    ::rewinddir(dir);
    std::vector<std::string> found;
    int failure = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            failure = errno;
            break;
        }
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            found.push_back(name);
    }
    ::closedir(dir);
    if (failure != 0) {
        errno = failure;
        return false;
    }
    names.insert(names.end(), found.begin(), found.end());
    return true;
}

} // namespace lumora
