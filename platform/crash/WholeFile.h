#pragma once

#include <cstddef>
#include <limits>
#include <string>

namespace Platform::Crash {

// The whole of a regular file, read with the system's calls: a read that
// fails partway is told from the end of the file, never taken for it.
class WholeFile {
public:
    enum class Outcome { Absent, Read, Failed };
    enum class Links { Refuse, Follow };

    // Failed, with why, when there is something at path but it is not a
    // regular file, cannot be opened, a read fails, or it holds more than
    // maxBytes; text then holds nothing to rely on. A path that is a link
    // fails unless links are followed, and a link to nothing fails either way.
    static Outcome read(const std::string& path, std::string& text, std::string& why,
        std::size_t maxBytes = std::numeric_limits<std::size_t>::max(), Links links = Links::Refuse);
};

} // namespace Platform::Crash
