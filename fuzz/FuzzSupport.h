#pragma once

// What every harness shares: no log output unless asked for, and a private
// temporary folder that goes when the process ends.

#include <boost/filesystem.hpp>
#include <boost/log/core.hpp>

#include <cstdlib>
#include <string>

namespace lumora::fuzz {

// The code under test logs on every input, which slows a fuzzer down and
// floods its output: logging is off unless LUMORA_FUZZ_LOG is set.
inline void quietLogUnlessAsked()
{
    static const bool quiet = [] {
        const bool asked = std::getenv("LUMORA_FUZZ_LOG") != nullptr;
        boost::log::core::get()->set_logging_enabled(asked);
        return !asked;
    }();
    (void)quiet;
}

// A folder of its own under the system's temporary folder, made at first use
// and removed with its content at the end of the process.
class PrivateFolder {
public:
    explicit PrivateFolder(const std::string& prefix)
        : path_(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path(prefix + "%%%%-%%%%"))
    {
        boost::filesystem::create_directories(path_);
    }
    ~PrivateFolder()
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const boost::filesystem::path& path() const { return path_; }

private:
    boost::filesystem::path path_;
};

} // namespace lumora::fuzz
