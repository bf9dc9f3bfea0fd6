/*
 * Counts the links under /proc/self/fd that lead to one file, so a test can tell whether this
 * process still holds it open.
 */
#pragma once

#include <boost/filesystem/operations.hpp>

#include <string>

namespace lumora::test {

// How many descriptors of this process refer to the file.
inline int openDescriptorsOf(const std::string& path)
{
    boost::system::error_code ec;
    // Resolved first, since the links hold absolute paths: a relative or symlinked argument would
    // match none.
    const auto target = boost::filesystem::canonical(path, ec);
    if (ec)
        return 0;
    int count = 0;
    for (boost::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        boost::system::error_code linkError;
        const auto link = boost::filesystem::read_symlink(it->path(), linkError);
        if (!linkError && link == target)
            ++count;
    }
    return count;
}

} // namespace lumora::test
