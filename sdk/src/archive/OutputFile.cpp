#include "archive/OutputFile.h"

#include "archive/EntryName.h"

#include "lumora/ChannelLogger.h"
#include "lumora/Text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace lumora::archive {

namespace {

std::string octal(unsigned mode)
{
    std::ostringstream text;
    text << '0' << std::oct << mode;
    return text.str();
}

} // namespace

OutputFile::OutputFile(const boost::filesystem::path& path)
    : path_(path)
    , file_(std::fopen(path.c_str(), "wbe"))
{
}

OutputFile::~OutputFile()
{
    close();
}

bool OutputFile::write(const void* data, std::size_t size)
{
    return file_ && std::fwrite(data, 1, size, file_) == size;
}

bool OutputFile::finish(unsigned mode, int& permissionsError)
{
    permissionsError = 0;
    if (!file_ || std::fflush(file_) != 0)
        return false;
    const unsigned wanted = outputMode(mode);
    // Through the open descriptor: the mode lands on the file just written.
    if (::fchmod(fileno(file_), wanted) != 0) {
        permissionsError = errno;
        return true;
    }
    // Some file systems report the change made and keep a mode of their own:
    // a program would then not start, and nothing would say why.
    if ((wanted & S_IXUSR) == 0)
        return true;
    struct stat status {};
    if (::fstat(fileno(file_), &status) != 0) {
        globalLogger().log(severity_level::warning, "archive", "extracted file may not be executable, its mode ",
            octal(wanted), " cannot be read back (", std::strerror(errno), "): ", oneLineForLog(path_.string()));
    } else if ((status.st_mode & S_IXUSR) == 0) {
        globalLogger().log(severity_level::warning, "archive", "extracted file not executable, its file system keeps ",
            octal(status.st_mode & 07777), " for ", octal(wanted), ": ", oneLineForLog(path_.string()));
    }
    return true;
}

bool OutputFile::close()
{
    if (!file_)
        return true;
    const bool stored = std::fclose(file_) == 0;
    file_ = nullptr;
    return stored;
}

} // namespace lumora::archive
