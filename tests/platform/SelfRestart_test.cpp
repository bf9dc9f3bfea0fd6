// Where the restart goes, by links in a temporary folder, and a real restart
// of this test program in a child process, with what that restart leaves in
// the environment of the programs it starts.
#include "platform/SelfRestart.h"
#include "platform/LinuxProcessLauncher.h"

#include "TempDir.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Platform::SelfRestart;
namespace fs = boost::filesystem;

std::string firstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

void writeFile(const fs::path& path, const std::string& text, mode_t mode)
{
    std::ofstream(path.string()) << text;
    ::chmod(path.c_str(), mode);
}

TEST(SelfRestart, TheResolvedFileWhenTheLinkStillLeadsToIt)
{
    lumora::test::TempDir dir;
    writeFile(dir / "vexapixshrink", "#!/bin/sh\n", 0755);
    writeFile(dir / "plain", "data", 0644);
    const fs::path program = fs::canonical(dir / "vexapixshrink");
    struct Case {
        const char* link;
        std::string target;
        bool followed;
    };
    const Case cases[] = {
        {"program", program.string(), true},
        {"relative", "vexapixshrink", false}, // not how the kernel shows it
        {"deleted", program.string() + " (deleted)", false},
        {"missing", (dir / "gone").string(), false},
        {"not-executable", fs::canonical(dir / "plain").string(), false},
        {"folder", dir.str(), false},
    };
    for (const Case& c : cases) {
        const fs::path link = dir / c.link;
        ASSERT_EQ(::symlink(c.target.c_str(), link.c_str()), 0) << c.link;
        EXPECT_EQ(SelfRestart::executablePath(link.string()), c.followed ? c.target : link.string()) << c.link;
    }
    EXPECT_EQ(SelfRestart::executablePath((dir / "no-link").string()), (dir / "no-link").string());
}

using Environment = std::set<std::string>;

Environment currentEnvironment()
{
    Environment variables;
    for (char** variable = environ; *variable; ++variable)
        variables.insert(*variable);
    return variables;
}

void writeEnvironment(const std::string& path)
{
    std::ofstream file(path, std::ios::binary);
    for (const std::string& variable : currentEnvironment())
        file << variable << '\0';
}

Environment environmentIn(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    Environment variables;
    std::string variable;
    while (std::getline(file, variable, '\0'))
        variables.insert(variable);
    return variables;
}

// The variables of one environment that the other has not.
Environment without(const Environment& from, const Environment& other)
{
    Environment left;
    std::set_difference(from.begin(), from.end(), other.begin(), other.end(), std::inserter(left, left.end()));
    return left;
}

// In the process the restart test starts, before main: writes its process
// name, its arguments and the wait policy it was started with, one a line;
// then goes on as the program does and starts a program that writes its
// environment to the report's path with ".child" added, and ends. Started
// with "--write-environment <path>", this program writes its environment
// there and ends.
const bool reportedRestart = [] {
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    std::string argv0, argv1, argv2;
    std::getline(commandLine, argv0, '\0');
    std::getline(commandLine, argv1, '\0');
    std::getline(commandLine, argv2, '\0');
    if (argv1 == "--write-environment") {
        writeEnvironment(argv2);
        std::_Exit(0);
    }
    const char* report = std::getenv("LUMORA_RESTART_REPORT");
    if (!report)
        return false;
    const char* policy = std::getenv("OMP_WAIT_POLICY");
    std::ofstream(report) << firstLine("/proc/self/comm") << '\n'
                          << argv0 << ' ' << argv1 << '\n'
                          << (policy ? policy : "") << '\n';
    char* argv[] = {argv0.data(), argv1.data(), nullptr};
    SelfRestart::withPassiveOpenMpWait(argv);
    Platform::LinuxProcessLauncher().run(QString::fromStdString(SelfRestart::executablePath()),
        {QStringLiteral("--write-environment"), QString::fromUtf8(report) + QStringLiteral(".child")});
    std::_Exit(0);
}();

TEST(SelfRestart, TheRestartedProgramKeepsItsNameAndArguments)
{
    lumora::test::TempDir dir;
    const std::string report = (dir / "report").string();
    std::string argv0 = "pixshrink-as-started";
    std::string argument = "--an-argument";
    char* argv[] = {argv0.data(), argument.data(), nullptr};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("LUMORA_RESTART_REPORT", report.c_str(), 1);
        ::unsetenv("OMP_WAIT_POLICY");
        writeEnvironment(report + ".given");
        SelfRestart::withPassiveOpenMpWait(argv);
        ::_exit(99); // not restarted
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::ifstream file(report);
    std::string name, arguments, policy;
    std::getline(file, name);
    std::getline(file, arguments);
    std::getline(file, policy);
    EXPECT_EQ(name, firstLine("/proc/self/comm")) << "ps, pgrep and top find it by this name";
    EXPECT_NE(name, "exe");
    EXPECT_EQ(arguments, argv0 + " " + argument);
    EXPECT_EQ(policy, "PASSIVE");
    // What it starts gets the environment it was given.
    const Environment given = environmentIn(report + ".given");
    ASSERT_FALSE(given.empty());
    const Environment started = environmentIn(report + ".child");
    EXPECT_EQ(without(started, given), Environment()) << "added";
    EXPECT_EQ(without(given, started), Environment()) << "taken away";
}

TEST(SelfRestart, ProgramThatCannotStartAgainKeepsTheEnvironmentItWasGiven)
{
    lumora::test::TempDir dir;
    const std::string report = (dir / "environment").string();
    std::string argv0 = "pixshrink-as-started";
    // Longer than the kernel takes for one argument: every exec fails.
    std::string argument(256 * 1024, 'a');
    char* argv[] = {argv0.data(), argument.data(), nullptr};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::unsetenv("OMP_WAIT_POLICY");
        writeEnvironment(report + ".given");
        SelfRestart::withPassiveOpenMpWait(argv);
        writeEnvironment(report + ".after");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const Environment given = environmentIn(report + ".given");
    ASSERT_FALSE(given.empty());
    const Environment after = environmentIn(report + ".after");
    EXPECT_EQ(without(after, given), Environment()) << "added";
    EXPECT_EQ(without(given, after), Environment()) << "taken away";
}

TEST(SelfRestart, AChosenPolicyIsKeptAndNothingRestarts)
{
    const char* before = std::getenv("OMP_WAIT_POLICY");
    const std::string saved = before ? before : "";
    ::setenv("OMP_WAIT_POLICY", "ACTIVE", 1);
    char name[] = "x";
    char* argv[] = {name, nullptr};
    SelfRestart::withPassiveOpenMpWait(argv); // returns: still this process
    EXPECT_STREQ(std::getenv("OMP_WAIT_POLICY"), "ACTIVE");
    if (before)
        ::setenv("OMP_WAIT_POLICY", saved.c_str(), 1);
    else
        ::unsetenv("OMP_WAIT_POLICY");
}

} // namespace
