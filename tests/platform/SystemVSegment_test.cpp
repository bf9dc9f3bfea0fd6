// What the kernel's record of a System V segment tells of the run that made it.
#include "platform/SystemVSegment.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Platform::SegmentCreator;

void* const noMapping = reinterpret_cast<void*>(-1);

// The segment under a key file as one test case leaves it; removed at the end.
struct Segment {
    int id = -1;
    void* attached = noMapping;
};

key_t keyOf(const std::string& keyFile)
{
    return ::ftok(keyFile.c_str(), 'Q');
}

Segment made(const std::string& keyFile)
{
    std::ofstream(keyFile).close();
    return {::shmget(keyOf(keyFile), 1024, IPC_CREAT | IPC_EXCL | 0600), noMapping};
}

// Made by a child that attaches and ends without detaching, as a killed first
// instance does; attach: this process attaches afterwards.
Segment leftByAnEndedProcess(const std::string& keyFile, bool attach)
{
    std::ofstream(keyFile).close();
    const pid_t child = ::fork();
    if (child == 0) {
        const int id = ::shmget(keyOf(keyFile), 1024, IPC_CREAT | IPC_EXCL | 0600);
        ::_exit(id != -1 && ::shmat(id, nullptr, 0) != noMapping ? 0 : 1);
    }
    int status = 0;
    if (child == -1 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    Segment segment{::shmget(keyOf(keyFile), 0, 0), noMapping};
    if (attach && segment.id != -1)
        segment.attached = ::shmat(segment.id, nullptr, 0);
    return segment;
}

struct CreatorCase {
    const char* name;
    // Leaves the segment (or none) under the key file.
    Segment (*make)(const std::string& keyFile);
    SegmentCreator expected;
};

class SystemVSegment : public ::testing::TestWithParam<CreatorCase> {
protected:
    void TearDown() override
    {
        if (segment.attached != noMapping)
            ::shmdt(segment.attached);
        if (segment.id != -1)
            ::shmctl(segment.id, IPC_RMID, nullptr);
    }

    lumora::test::TempDir folder;
    Segment segment;
};

TEST_P(SystemVSegment, TellsWhetherTheRunThatMadeTheSegmentStillHoldsIt)
{
    const CreatorCase& c = GetParam();
    const std::string keyFile = (folder / "key-file").string();
    segment = c.make(keyFile);

    EXPECT_EQ(Platform::systemVSegmentCreator(QString::fromStdString(keyFile)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Segments, SystemVSegment,
    ::testing::Values(CreatorCase{"NoKeyFile", [](const std::string&) { return Segment{}; }, SegmentCreator::NoSegment},
        CreatorCase{"KeyFileWithoutSegment",
            [](const std::string& keyFile) {
                std::ofstream(keyFile).close();
                return Segment{};
            },
            SegmentCreator::NoSegment},
        CreatorCase{"AttachedByItsLiveMaker",
            [](const std::string& keyFile) {
                Segment segment = made(keyFile);
                segment.attached = ::shmat(segment.id, nullptr, 0);
                return segment;
            },
            SegmentCreator::Running},
        // The maker's create and its attach are two calls.
        CreatorCase{"NotAttachedYetByItsLiveMaker", [](const std::string& keyFile) { return made(keyFile); },
            SegmentCreator::Running},
        // A live process under the maker's id says nothing: the first
        // instance stays attached as long as it runs.
        CreatorCase{"LeftByALiveProcessThatDetached",
            [](const std::string& keyFile) {
                Segment segment = made(keyFile);
                ::shmdt(::shmat(segment.id, nullptr, 0));
                return segment;
            },
            SegmentCreator::Ended},
        CreatorCase{"LeftByAnEndedMaker", [](const std::string& keyFile) { return leftByAnEndedProcess(keyFile, false); },
            SegmentCreator::Ended},
        CreatorCase{"LeftByAnEndedMakerAndAttachedByAnother",
            [](const std::string& keyFile) { return leftByAnEndedProcess(keyFile, true); }, SegmentCreator::Ended}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
