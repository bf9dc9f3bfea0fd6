#pragma once

#include <string>
#include <vector>

namespace lumora::test {

struct ProcessResult {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

// Runs a program from an argument list (no shell) and collects its output.
ProcessResult runProcess(const std::vector<std::string>& arguments);

} // namespace lumora::test
