#pragma once

#include <string>

namespace lumora::detail {

// A log file created by this process, open for writing.
struct CreatedLogFile {
    int fd = -1;       // -1 when no file could be created
    std::string path;  // UTF-8; empty when no file could be created
    int error = 0;     // errno of the last attempt when fd is -1
};

// Creates "<stem>.log" in folder, or "<stem>_1.log", "<stem>_2.log", ... when
// the name is taken. The file is created exclusively (an existing file or link
// is never opened) with permissions for its user only.
CreatedLogFile createLogFile(const std::string& folder, const std::string& stem);

} // namespace lumora::detail
