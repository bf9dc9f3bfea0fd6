#pragma once

#include "lumora/OutputStream.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <cstdio>
#include <string>

namespace lumora {

// Writes a download into a file opened at construction: offset 0 creates or
// truncates it; offset N cuts a longer file or zero-extends a shorter one to N
// bytes and appends there. The FILE is unbuffered, so a full disk shows at the
// write that meets it, not at a later flush or close.
class FileStream : public OutputStream {
public:
    // Throws errors::invalid_operation (file name, API function and, for a
    // failed open, errno and its text) when the file can't be resized or opened.
    FileStream(const std::string& path, std::uint64_t offset);

    // Throws errors::invalid_operation when fewer bytes were written; 0 after close.
    std::uint64_t write(std::uint64_t size, const void* data) override;
    // Releases the file; it is closed once nobody else holds it.
    void close() override;
    // Throws errors::invalid_operation when fflush fails.
    void flush() override;

private:
    std::string path_;
    boost::shared_ptr<FILE> file_;
};

// Holds only a path and an offset and opens the FileStream at the first write,
// so a download that fails before its first body byte neither creates nor cuts
// the file. A failed open throws from that write; the next write tries again.
class FileStreamLazy : public OutputStream {
public:
    static boost::shared_ptr<FileStreamLazy> create(const std::string& path, std::uint64_t offset);

    FileStreamLazy(std::string path, std::uint64_t offset);

    std::uint64_t write(std::uint64_t size, const void* data) override;
    void close() override;
    void flush() override;

private:
    std::string path_;
    std::uint64_t offset_;
    boost::shared_ptr<FileStream> stream_;
};

} // namespace lumora
