#pragma once

#include <sys/types.h>

#include <string>

namespace lumora::test {

// Reads of one file that fail over a block of its bytes, as at a bad block
// of a disk, or that find it written over by another program partway: a
// program linking this gets, from fdopen, a stream over that file's
// descriptor whose reads of the block fail with EIO (reads before and after
// it read the file). Other files are opened as usual. Positioned reads
// (pread64, as SQLite reads its files) can fail the same way, with an error
// of the test's choosing, and so can read(2).
class ReadFaults {
public:
    // The stream reads of the file at path (the file, whatever name opens
    // it) from byte from up to byte to fail from now on.
    static void failBlock(const std::string& path, off64_t from, off64_t to);
    // The positioned reads of the file at path that touch a byte from from
    // up to to fail from now on with errno set to error.
    static void failPositionedReads(const std::string& path, off64_t from, off64_t to, int error);
    // As failBlock, for read(2) on any descriptor of the file at path, as QFile
    // reads: a read that starts before from gives the bytes up to it, one
    // that starts in the block fails. Streams from fdopen read as usual.
    static void failSystemReads(const std::string& path, off64_t from, off64_t to);
    // Once, as a passing fault: the next read(2) of the file at path that
    // reaches byte at gives the bytes up to it, and the read after, from at,
    // fails with EIO. Later reads read the file.
    static void failSystemReadOnce(const std::string& path, off64_t at);
    // The file at path is written over in place with bytes (the same file,
    // cut to their length) when a read of it first reaches byte at, before
    // that read; it reads the file as it is then.
    static void rewriteOnRead(const std::string& path, off64_t at, const std::string& bytes);
    // Ends every kind of fault.
    static void clear();
};

} // namespace lumora::test
