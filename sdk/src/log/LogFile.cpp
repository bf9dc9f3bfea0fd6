/*
 * Creates a new log file under the first free name and hands its descriptor to the caller, who
 * must close it.
 */
#include "log/LogFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace lumora::detail {

namespace {

constexpr int maxNameAttempts = 100;

} // namespace

CreatedLogFile createLogFile(const std::string& folder, const std::string& stem)
{
    CreatedLogFile result;
    // An empty folder would otherwise turn into a path in the root directory.
    if (folder.empty()) {
        result.error = ENOENT;
        return result;
    }
    const std::string prefix = folder.back() == '/' ? folder + stem : folder + '/' + stem;
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        std::string path = attempt == 0 ? prefix + ".log" : prefix + '_' + std::to_string(attempt) + ".log";
        // O_EXCL makes the existence check and the creation one step, so two processes cannot get
        // the same file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            result.fd = fd;
            result.path = std::move(path);
            result.error = 0;
            return result;
        }
        result.error = errno;
        // Only a taken name is worth another try. When all names up to "_99" are taken, the error
        // stays EEXIST.
        if (errno != EEXIST)
            break;
    }
    return result;
}

} // namespace lumora::detail
