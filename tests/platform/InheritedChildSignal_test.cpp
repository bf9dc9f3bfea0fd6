/*
 * Forks a child per table row, gives SIGCHLD one inherited disposition there, calls
 * restoreDefault() and packs what the child then observes into its exit status. The parent only
 * decodes that status, so no disposition is changed in the test process itself.
 */
#include "platform/InheritedChildSignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

void onChild(int) {}

// What a process that found SIGCHLD so sees after restoreDefault(), from a
// child of its own: bit 0 SigIgn holds SIGCHLD, bit 1 SigCgt holds it, bit 2
// waitpid told a child's exit code.
int seenAfterRestore(void (*inherited)(int))
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGCHLD, inherited);
        Platform::InheritedChildSignal::restoreDefault();
        int seen = 0;
        if (FILE* status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, status)) {
                unsigned long long mask = 0;
                // Signal n is bit n - 1 of the mask in /proc: where SIGCHLD is 17, the bit is
                // 0x10000.
                const unsigned long long bit = 1ULL << (SIGCHLD - 1);
                if (std::sscanf(line, "SigIgn: %llx", &mask) == 1 && (mask & bit))
                    seen |= 1;
                if (std::sscanf(line, "SigCgt: %llx", &mask) == 1 && (mask & bit))
                    seen |= 2;
            }
            std::fclose(status);
        }
        // While SIGCHLD is ignored the kernel reaps children by itself and waitpid fails, so bit 2
        // stays clear unless the default is back.
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            ::_exit(7);
        int code = 0;
        if (grandchild > 0 && ::waitpid(grandchild, &code, 0) == grandchild && WIFEXITED(code)
            && WEXITSTATUS(code) == 7)
            seen |= 4;
        ::_exit(seen);
    }
    int status = 0;
    // -1 equals no expected value, so a failed fork or a killed child fails the row.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

struct Case {
    const char* name;
    void (*inherited)(int);
    int seen;
};

class InheritedChildSignalTest : public ::testing::TestWithParam<Case> {};

TEST_P(InheritedChildSignalTest, AnIgnoredSigchldIsSetBackSoChildrenAreOursToReap)
{
    EXPECT_EQ(seenAfterRestore(GetParam().inherited), GetParam().seen);
}

// The handler row expects 2 | 4 = 6: the handler is still caught, and the exit code still arrives.
const Case cases[] = {
    {"ignored", SIG_IGN, 4},
    {"control_default", SIG_DFL, 4},
    {"control_handler_kept", &onChild, 2 | 4},
};

INSTANTIATE_TEST_SUITE_P(Table, InheritedChildSignalTest, ::testing::ValuesIn(cases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
