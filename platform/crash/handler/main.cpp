// The crash handler: uploads the reports that crashes of the program left in
// its report database, once at start and once more when the program has
// ended (its end of our standard input closes, however the program ended).

#include "HandlerOptions.h"
#include "ReportUploader.h"

#include "platform/crash/ReportDatabase.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

int main(int argc, char** argv)
{
    std::string error;
    const auto options
        = Platform::Crash::HandlerOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "crashpad_handler: " << error << std::endl;
        return 2;
    }
    // Outside the program's session and deaf to its terminal.
    setsid();
    signal(SIGINT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);

    Platform::Crash::ReportDatabase database;
    const bool opened = database.open(options->database);
    if (!opened)
        std::cerr << "crashpad_handler: cannot open the report database " << options->database << std::endl;

    if (write(STDOUT_FILENO, "R", 1) != 1)
        return 1;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }

    Platform::Crash::ReportUploader uploader(database, *options);
    if (opened)
        uploader.pass();

    char buffer[256];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }

    if (opened)
        uploader.pass();
    return 0;
}
