#pragma once

#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <cstdio>

namespace lumora::archive {

// One extracted file, created or truncated, closed on every way out.
class OutputFile {
public:
    explicit OutputFile(const boost::filesystem::path& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // False unless every byte was stored.
    bool write(const void* data, std::size_t size);
    // Stores what is still buffered and sets the permission bits (other-write
    // always cleared). False when the bytes could not be stored; a failure to
    // set the bits leaves its errno value in permissionsError. A file to be
    // executable that a file system ignoring modes leaves not executable (or
    // whose mode cannot be read back) is logged, and kept.
    bool finish(unsigned mode, int& permissionsError);
    // False when the bytes still buffered could not be stored.
    bool close();

private:
    boost::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

} // namespace lumora::archive
