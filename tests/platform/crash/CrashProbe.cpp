// Installs the crash capture on a report database and crashes in the way
// named on the command line:
//   lumora_test_crash_probe <database folder> <fault> [--annotation=<key>=<value>]...
//       [--attachment=<path>]... [--remove-pending] [--reinstall]
//       [--padding=<bytes>] [--file-size-limit=<bytes>]
// --padding adds an annotation "padding" of that many bytes; --file-size-limit
// makes every write past that size fail (EFBIG), as on a full disk.
// It prints "id <report id>" after each install and "tid <n>" from threads
// that fault. Exit code 2: bad arguments or no capture; 3: it did not crash.

#include "CrashProbeFaults.h"

#include "platform/crash/CrashCapture.h"
#include "platform/crash/ReportDatabase.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

void say(const std::string& line)
{
    const std::string text = line + "\n";
    if (write(1, text.data(), text.size()) < 0)
        _exit(2);
}

bool install(const std::string& pending, const std::map<std::string, std::string>& annotations,
    const std::vector<std::string>& attachments)
{
    if (!Platform::Crash::CrashCapture::install(pending, annotations, attachments))
        return false;
    say("id " + Platform::Crash::CrashCapture::reportId());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string folder = argv[1];
    const std::string fault = argv[2];
    std::map<std::string, std::string> annotations;
    std::vector<std::string> attachments;
    bool removePending = false;
    bool reinstall = false;
    long long fileSizeLimit = -1;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--annotation=", 0) == 0) {
            const std::string pair = arg.substr(13);
            const auto equals = pair.find('=');
            if (equals == std::string::npos)
                return 2;
            annotations[pair.substr(0, equals)] = pair.substr(equals + 1);
        } else if (arg.rfind("--attachment=", 0) == 0) {
            attachments.push_back(arg.substr(13));
        } else if (arg == "--remove-pending") {
            removePending = true;
        } else if (arg == "--reinstall") {
            reinstall = true;
        } else if (arg.rfind("--padding=", 0) == 0) {
            annotations["padding"] = std::string(std::stoul(arg.substr(10)), 'x');
        } else if (arg.rfind("--file-size-limit=", 0) == 0) {
            fileSizeLimit = std::stoll(arg.substr(18));
        } else {
            return 2;
        }
    }

    // No core file: the report is what the test looks at.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    Platform::Crash::ReportDatabase database;
    if (!database.open(folder))
        return 2;
    if (!install(database.pendingFolder(), annotations, attachments))
        return 2;
    if (reinstall && !install(database.pendingFolder(), annotations, attachments))
        return 2;
    if (removePending && rmdir(database.pendingFolder().c_str()) != 0)
        return 2;
    if (fileSizeLimit >= 0) {
        // A write past the limit then fails instead of ending the process.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit size{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0)
            return 2;
    }

    const std::map<std::string, std::function<void()>> faults = {
        {"null-write", [] { crashNullWrite(); }},
        {"bus-error", [&] { crashBusError(folder.c_str()); }},
        {"trap", [] { crashTrap(); }},
        {"divide-by-zero", [] { crashDivideByZero(7); }},
        {"abort", [] { crashAbort(); }},
        {"terminate", [] { crashThrowFromNoexcept(); }},
        {"recursion", [] { crashRecursion(0); }},
        {"second-thread", [] { crashOnSecondThread(); }},
        {"two-threads", [] { crashOnTwoThreads(); }},
    };
    const auto found = faults.find(fault);
    if (found == faults.end())
        return 2;
    found->second();
    return 3;
}
