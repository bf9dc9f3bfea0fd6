#include "archive/OutputFile.h"

#include "archive/EntryName.h"

#include <sys/stat.h>

#include <cerrno>

namespace lumora::archive {

OutputFile::OutputFile(const boost::filesystem::path& path)
    : file_(std::fopen(path.c_str(), "wbe"))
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
    // Through the open descriptor: the mode lands on the file just written.
    if (::fchmod(fileno(file_), outputMode(mode)) != 0)
        permissionsError = errno;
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
