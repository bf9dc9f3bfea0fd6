// Both extraction routes over one input. Each route extracts into a fresh
// folder inside a fresh parent; anything that appears beside the target, or a
// failure reported with more than one message, aborts.

#include "lumora/archive/LzmaExtract.h"
#include "lumora/archive/Unzip.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

class Delegate final : public lumora::lzmacxx::DecodeDelegate, public lumora::minizipcxx::UnzipDelegate {
public:
    void progress(double percent) override
    {
        if (percent < 0.0 || percent > 100.0)
            fail("progress out of range");
    }
    bool isCancelled() override { return false; }
    void message(const std::string& text) override
    {
        if (text.rfind("permissions error: ", 0) != 0)
            ++failures;
    }

    int failures = 0;

    [[noreturn]] static void fail(const std::string& what)
    {
        std::cerr << "archive harness: " << what << std::endl;
        std::abort();
    }
};

// A folder of its own for the whole run, removed at exit. Never destroyed, so
// that the exit handler still finds it.
const fs::path& workFolder()
{
    static const fs::path* folder = [] {
        std::string pattern = (fs::temp_directory_path() / "lumora-fuzz-archive-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            Delegate::fail("cannot create the work folder");
        return new fs::path(pattern);
    }();
    static const bool cleanedAtExit = std::atexit([] {
        std::error_code ec;
        fs::remove_all(*folder, ec);
    }) == 0;
    (void)cleanedAtExit;
    return *folder;
}

// A decompression bomb ends in a failed write instead of a full disk.
void limitFileSize()
{
    static const bool limited = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16 * 1024 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return true;
    }();
    (void)limited;
}

// Only the input and the parent folder may stay in the work folder, and only
// the target in the parent.
void checkNothingBeside(const fs::path& work, const fs::path& input, const fs::path& parent, const fs::path& target)
{
    for (const auto& entry : fs::directory_iterator(work)) {
        if (entry.path() != input && entry.path() != parent)
            Delegate::fail("written beside the parent: " + entry.path().string());
    }
    for (const auto& entry : fs::directory_iterator(parent)) {
        if (entry.path() != target)
            Delegate::fail("written beside the target: " + entry.path().string());
    }
}

template <class Route>
void extractWith(Route route, const fs::path& input, int cancelled)
{
    const fs::path& work = workFolder();
    const fs::path parent = work / "parent";
    const fs::path target = parent / "target";
    fs::remove_all(parent);
    fs::create_directories(target);

    Delegate delegate;
    const int result = route(delegate, input.string(), target.string());
    checkNothingBeside(work, input, parent, target);
    if (result < 0 || result > 6 || (result == cancelled))
        Delegate::fail("unexpected result " + std::to_string(result));
    if (delegate.failures > 1 || (result == 0 && delegate.failures != 0))
        Delegate::fail(std::to_string(delegate.failures) + " failure messages with result " + std::to_string(result));

    std::error_code ec;
    fs::remove_all(parent, ec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    limitFileSize();
    const fs::path input = workFolder() / "input";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    extractWith([](auto& d, const std::string& a, const std::string& t) { return lumora::lzmacxx::extract(d, a, t); }, input, 1);
    extractWith([](auto& d, const std::string& a, const std::string& t) { return lumora::minizipcxx::unzip(d, a, t); }, input, 5);
    return 0;
}
