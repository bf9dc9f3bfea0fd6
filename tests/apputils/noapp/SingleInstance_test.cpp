// The single-instance protocol between real processes: the probe program as
// first and later instance, or the test process itself as the first one.
#include "ChildProcess.h"

#include "apputils/Application.h"
#include "platform/FakeInstanceLock.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformServices.h"

#include "TempDir.h"

#include <QSharedMemory>
#include <QTimer>

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>
#include "TestPaths.h"

namespace {

using namespace std::chrono_literals;
using lumora::test::ChildProcess;
using lumora::test::runToEnd;

const std::string probe = lumora::test::inBuildTree(LUMORA_SINGLE_INSTANCE_PROBE);
constexpr auto lineTimeout = 10s;
constexpr auto exitTimeout = 30s;

std::string repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Every line a child prints until its output ends; its exit code is checked too.
std::vector<std::string> allLines(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
{
    ChildProcess child(args, env);
    child.closeInput();
    std::vector<std::string> lines;
    while (auto line = child.readLine(lineTimeout))
        lines.push_back(*line);
    EXPECT_EQ(child.wait(exitTimeout), 0);
    return lines;
}

// Each test has its own home and runtime folder, inherited by the probes it
// starts, and its own key. The probes and the test process go by the same
// organisation and application names, which name the lock's folder.
class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::chmod(runtime.str().c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.str().c_str(), 1);
        ::setenv("HOME", home.str().c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("LUMORA_PROBE_ORGANIZATION", organization, 1);
        ::setenv("LUMORA_PROBE_APPLICATION", application, 1);
        key = runtime.path().filename().string();
    }

    std::vector<std::string> serve() const { return {probe, "--serve", key}; }
    std::vector<std::string> send(const std::string& text) const { return {probe, "--send", key, text}; }
    // The key file of the segment (letters, digits and "-" keep their form),
    // in the application's data folder under the home.
    boost::filesystem::path segmentKeyFile() const
    {
        return home.path() / ".local/share" / organization / application / "SingleInstance"
            / (key + "-" + std::to_string(::geteuid()));
    }

    static constexpr const char* organization = "lumora-tests";
    static constexpr const char* application = "single instance";
    lumora::test::TempDir home;
    lumora::test::TempDir runtime;
    std::string key;
};

struct TextCase {
    const char* name;
    std::string text;
    std::vector<std::string> env;
};

class SingleInstanceText : public SingleInstance, public ::testing::WithParamInterface<TextCase> {};

TEST_P(SingleInstanceText, ArrivesUnchangedAtTheFirstInstance)
{
    const TextCase& c = GetParam();
    ChildProcess first(serve(), c.env);
    ASSERT_EQ(first.readLine(lineTimeout), "FIRST");

    EXPECT_EQ(runToEnd(send(c.text), c.env, exitTimeout), 0);

    EXPECT_EQ(first.readLine(lineTimeout), c.text);
    first.closeInput();
    EXPECT_EQ(first.wait(exitTimeout), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, SingleInstanceText,
    ::testing::Values(TextCase{"Utf8", "grüße ✓ a b", {}}, TextCase{"Utf8UnderCLocale", "grüße ✓ a b", {"LC_ALL=C"}},
        TextCase{"Empty", "", {}}, TextCase{"EmptyUnderCLocale", "", {"LC_ALL=C"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleInstance, ASecondServerIsALaterInstance)
{
    ChildProcess first(serve());
    ASSERT_EQ(first.readLine(lineTimeout), "FIRST");
    ChildProcess second(serve());
    EXPECT_EQ(second.readLine(lineTimeout), "LATER");
}

// A home on SMB or a FAT disk, or one restored from a copy, shows the lock's
// folder as 0755; others cannot write there, so it serves as one made 0700.
TEST_F(SingleInstance, AFolderOthersCanReadButNotWriteKeepsOneFirstInstance)
{
    const boost::filesystem::path folder = segmentKeyFile().parent_path();
    boost::filesystem::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ChildProcess first(serve());
    ASSERT_EQ(first.readLine(lineTimeout), "FIRST");

    ChildProcess second(serve());
    EXPECT_EQ(second.readLine(lineTimeout), "LATER");
    second.closeInput();
    EXPECT_EQ(second.wait(exitTimeout), 0);
    EXPECT_EQ(runToEnd(send("opened"), {}, exitTimeout), 0);
    EXPECT_EQ(first.readLine(lineTimeout), "opened");
}

// The lock guards what lives under the home, so a start of another session
// (cron, su without a login, a second login) that shares the home is a later
// instance whatever its runtime folder; another home is another state.
struct SessionCase {
    const char* name;
    // The second start's environment, given the test's folders.
    std::vector<std::string> (*env)(const lumora::test::TempDir& other);
    std::string decides;
};

class SingleInstanceSession : public SingleInstance, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SingleInstanceSession, DecidesByTheHomeNotByTheRuntimeFolder)
{
    const SessionCase& c = GetParam();
    lumora::test::TempDir other;
    ::chmod(other.str().c_str(), 0700);
    const std::vector<std::string> env = c.env(other);
    ChildProcess first(serve());
    ASSERT_EQ(first.readLine(lineTimeout), "FIRST");

    ChildProcess second(serve(), env);
    EXPECT_EQ(second.readLine(lineTimeout), c.decides);
    second.closeInput();
    EXPECT_EQ(second.wait(exitTimeout), 0);

    if (c.decides == "LATER") {
        EXPECT_EQ(runToEnd(send("from another session"), env, exitTimeout), 0);
        EXPECT_EQ(first.readLine(lineTimeout), "from another session");
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, SingleInstanceSession,
    ::testing::Values(SessionCase{"AnotherRuntimeFolder",
                          [](const lumora::test::TempDir& other) {
                              return std::vector<std::string>{"XDG_RUNTIME_DIR=" + other.str()};
                          },
                          "LATER"},
        // Qt's fallback, a folder of its own under the temporary folder.
        SessionCase{"NoRuntimeFolder",
            [](const lumora::test::TempDir& other) {
                return std::vector<std::string>{"XDG_RUNTIME_DIR=", "TMPDIR=" + other.str()};
            },
            "LATER"},
        SessionCase{"TheSameRuntimeFolderAndAnotherHome",
            [](const lumora::test::TempDir& other) { return std::vector<std::string>{"HOME=" + other.str()}; },
            "FIRST"}),
    [](const auto& info) { return std::string(info.param.name); });

// A first instance that is quitting reads no more messages, yet holds the
// lock until its process ends. A start meanwhile waits for that end and opens
// its arguments itself, whether it joined before or after the quitting began.
struct QuittingCase {
    const char* name;
    bool joinsBeforeTheQuitting;
};

class SingleInstanceQuitting : public SingleInstance, public ::testing::WithParamInterface<QuittingCase> {};

TEST_P(SingleInstanceQuitting, AStartMeanwhileOpensItsArgumentsAsTheNextFirstInstance)
{
    ChildProcess first({probe, "--serve-and-linger", key});
    ASSERT_EQ(first.readLine(lineTimeout), "FIRST");
    const auto quit = [&first] {
        ASSERT_TRUE(first.writeInput("q"));
        ASSERT_EQ(first.readLine(lineTimeout), "QUITTING");
    };
    if (!GetParam().joinsBeforeTheQuitting)
        quit();
    ChildProcess next({probe, "--start", key, "late.png"});
    ASSERT_EQ(next.readLine(lineTimeout), "LATER");
    if (GetParam().joinsBeforeTheQuitting)
        quit();

    ASSERT_TRUE(next.writeInput("go"));
    first.closeInput();
    EXPECT_EQ(next.readLine(lineTimeout), "OPEN");
    EXPECT_EQ(next.readLine(lineTimeout), "late.png");
    EXPECT_EQ(first.wait(exitTimeout), 0);
    EXPECT_EQ(first.readLine(lineTimeout), std::nullopt);

    // The start that took over is the first instance later starts reach.
    EXPECT_EQ(runToEnd(send("after"), {}, exitTimeout), 0);
    EXPECT_EQ(next.readLine(lineTimeout), "after");
    next.closeInput();
    EXPECT_EQ(next.wait(exitTimeout), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, SingleInstanceQuitting,
    ::testing::Values(QuittingCase{"JoinsAfterTheQuittingBegan", false}, QuittingCase{"JoinsBeforeTheQuitting", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleInstance, TwoStartsAtOnceNeverAreBothFirst)
{
    // The lock goes to one of them a moment before its segment exists; the
    // other must wait for that segment rather than make one of its own. The
    // probes are cued together once both are up; a few pairs go at a time,
    // each pair on a key of its own.
    constexpr int pairsAtOnce = 4;
    constexpr int batches = 5;
    for (int batch = 0; batch < batches; ++batch) {
        std::vector<std::unique_ptr<ChildProcess>> probes;
        for (int pair = 0; pair < pairsAtOnce; ++pair) {
            const std::vector<std::string> args{probe, "--serve-on-cue", key + "-" + std::to_string(pair)};
            probes.push_back(std::make_unique<ChildProcess>(args));
            probes.push_back(std::make_unique<ChildProcess>(args));
        }
        for (auto& child : probes)
            ASSERT_EQ(child->readLine(lineTimeout), "READY");
        for (auto& child : probes)
            ASSERT_TRUE(child->writeInput("go"));
        for (int pair = 0; pair < pairsAtOnce; ++pair) {
            const auto one = probes[2 * pair]->readLine(lineTimeout);
            const auto other = probes[2 * pair + 1]->readLine(lineTimeout);
            ASSERT_TRUE(one && other) << "batch " << batch << ", pair " << pair;
            std::vector<std::string> answers{*one, *other};
            std::sort(answers.begin(), answers.end());
            EXPECT_EQ(answers, (std::vector<std::string>{"FIRST", "LATER"})) << "batch " << batch << ", pair " << pair;
        }
        for (auto& child : probes)
            child->closeInput();
        for (auto& child : probes)
            EXPECT_EQ(child->wait(exitTimeout), 0);
    }
}

TEST_F(SingleInstance, SendingWithoutAFirstInstanceFails)
{
    // The sender finds no segment, so it becomes a first instance itself.
    EXPECT_EQ(runToEnd(send("nobody listens"), {}, exitTimeout), 1);
}

TEST_F(SingleInstance, AKilledFirstInstanceDoesNotStopTheNextStart)
{
    {
        ChildProcess first(serve());
        ASSERT_EQ(first.readLine(lineTimeout), "FIRST");
        first.kill();
        EXPECT_EQ(first.wait(exitTimeout), -1);
    }
    // Nobody detached, so the segment and its key file outlive the process.
    ASSERT_TRUE(boost::filesystem::exists(segmentKeyFile()));

    ChildProcess next(serve());
    EXPECT_EQ(next.readLine(lineTimeout), "FIRST");
    EXPECT_EQ(runToEnd(send("after the crash"), {}, exitTimeout), 0);
    EXPECT_EQ(next.readLine(lineTimeout), "after the crash");
}

// A first instance killed leaves its segment, and its process id may be
// another process's by now (here: this test's). A start while the next holder
// of the lock is still starting must not take that segment for the holder's.
TEST_F(SingleInstance, ASendWhileTheLockIsHeldWritesNothingIntoALeftSegment)
{
    const boost::filesystem::path keyFile = segmentKeyFile();
    boost::filesystem::create_directories(keyFile.parent_path());
    ::chmod(keyFile.parent_path().c_str(), 0700);
    const int lockFd = ::open((keyFile.parent_path() / (key + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_NE(lockFd, -1);
    ASSERT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
    std::ofstream(keyFile.string()).close();
    const int left = ::shmget(::ftok(keyFile.c_str(), 'Q'), 1024, IPC_CREAT | IPC_EXCL | 0600);
    ASSERT_NE(left, -1);
    auto* const data = static_cast<char*>(::shmat(left, nullptr, 0));
    ASSERT_NE(data, reinterpret_cast<char*>(-1));
    data[0] = '0';
    // Detached, as the kernel detaches a killed process; the maker, this test, runs on.
    ::shmdt(data);

    // The holder never makes its segment here, so nothing can be handed over.
    EXPECT_EQ(runToEnd(send("photo.jpg"), {}, exitTimeout), 1);

    auto* const after = static_cast<const char*>(::shmat(left, nullptr, SHM_RDONLY));
    ASSERT_NE(after, reinterpret_cast<const char*>(-1));
    EXPECT_EQ(after[0], '0');
    ::shmdt(after);
    ::shmctl(left, IPC_RMID, nullptr);
    ::close(lockFd);
}

// Without the lock only the segment tells instances apart. One that a killed
// run left (attached once, nobody now) is no instance: this start is the
// first. One whose maker is attached and running is a first instance.
struct NoLockCase {
    const char* name;
    bool makerStaysAttached;
    bool anotherInstance;
};

class SingleInstanceWithoutLock : public SingleInstance, public ::testing::WithParamInterface<NoLockCase> {};

TEST_P(SingleInstanceWithoutLock, OnlyALiveSegmentIsAnotherInstance)
{
    auto lock = std::make_unique<Platform::FakeInstanceLock>();
    lock->result = Platform::InstanceLock::Result::Unavailable;
    lock->segmentFolder = QString::fromStdString(runtime.str());
    Platform::PlatformServices::setInstanceLock(std::move(lock));
    const std::string keyFile = runtime.str() + "/" + key;
    std::ofstream(keyFile).close();
    const int segment = ::shmget(::ftok(keyFile.c_str(), 'Q'), 1024, IPC_CREAT | IPC_EXCL | 0600);
    ASSERT_NE(segment, -1);
    auto* const data = static_cast<char*>(::shmat(segment, nullptr, 0));
    ASSERT_NE(data, reinterpret_cast<char*>(-1));
    data[0] = '0';
    if (!GetParam().makerStaysAttached)
        ::shmdt(data);

    {
        int argc = 1;
        char name[] = "lumora_test";
        char* argv[] = {name, nullptr};
        Base::Application app(argc, argv);
        app.setSingleInstance(QString::fromStdString(key), false);
        EXPECT_EQ(app.isAnotherInstanceRunning(), GetParam().anotherInstance);
    }
    Platform::PlatformServices::setInstanceLock(nullptr);
    if (GetParam().makerStaysAttached)
        ::shmdt(data);
    ::shmctl(segment, IPC_RMID, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Segments, SingleInstanceWithoutLock,
    ::testing::Values(NoLockCase{"LeftByAnEndedRun", false, false}, NoLockCase{"Control_MakerAttached", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleInstance, AFirstInstanceThatEndsNormallyRemovesTheSegment)
{
    ChildProcess first(serve());
    ASSERT_EQ(first.readLine(lineTimeout), "FIRST");
    EXPECT_TRUE(boost::filesystem::exists(segmentKeyFile()));
    first.closeInput();
    ASSERT_EQ(first.wait(exitTimeout), 0);
    EXPECT_FALSE(boost::filesystem::exists(segmentKeyFile()));
}

// The test process is the first instance and polls by itself, so nothing
// arrives between the sends and the poll.
class InProcessFirst : public SingleInstance {
protected:
    void SetUp() override
    {
        SingleInstance::SetUp();
        QCoreApplication::setOrganizationName(QString::fromLatin1(organization));
        QCoreApplication::setApplicationName(QString::fromLatin1(application));
        app = std::make_unique<Base::Application>(argc, argv);
        QObject::connect(app.get(), &Base::Application::messageAvailable,
            [this](const QString& message) { received << message; });
        app->setSingleInstance(QString::fromStdString(key), false);
        ASSERT_FALSE(app->isAnotherInstanceRunning());
    }

    void TearDown() override { app.reset(); }

    // The segment as another process sees it.
    QByteArray segmentBytes() const
    {
        QSharedMemory peek;
        peek.setNativeKey(Platform::PlatformServices::instanceLock().segmentKey(QString::fromStdString(key)));
        if (!peek.attach(QSharedMemory::ReadOnly))
            return {};
        return QByteArray(static_cast<const char*>(peek.constData()), peek.size());
    }

    static inline int argc = 1;
    static inline char name[] = "lumora_test";
    static inline char* argv[] = {name, nullptr};
    std::unique_ptr<Base::Application> app;
    QStringList received;
};

TEST_F(InProcessFirst, TwoSendsBeforeOnePollDeliverOnlyTheSecond)
{
    ASSERT_EQ(runToEnd(send("one"), {}, exitTimeout), 0);
    ASSERT_EQ(runToEnd(send("two"), {}, exitTimeout), 0);

    app->checkForMessage();
    app->checkForMessage();

    EXPECT_EQ(received, QStringList{QStringLiteral("two")});
}

// The segment keeps the bytes of earlier messages; each text ends where it ends.
TEST_F(InProcessFirst, AShorterMessageAfterALongerOneArrivesWithoutTheOthersTail)
{
    ASSERT_EQ(runToEnd(send("a-long-file-name.png"), {}, exitTimeout), 0);
    app->checkForMessage();
    ASSERT_EQ(runToEnd(send("b.png"), {}, exitTimeout), 0);
    app->checkForMessage();

    EXPECT_EQ(received, (QStringList{QStringLiteral("a-long-file-name.png"), QStringLiteral("b.png")}));
}

TEST_F(InProcessFirst, TheSegmentHoldsTheStateByteTheTextAndItsEnd)
{
    const QByteArray idle = segmentBytes();
    ASSERT_EQ(idle.size(), 1024);
    EXPECT_EQ(idle.at(0), '0');

    ASSERT_EQ(runToEnd(send("grüße"), {}, exitTimeout), 0);
    const QByteArray waiting = segmentBytes();
    const QByteArray text = QStringLiteral("grüße").toUtf8();
    EXPECT_EQ(waiting.at(0), '1');
    EXPECT_EQ(waiting.mid(1, text.size()), text);
    EXPECT_EQ(waiting.at(1 + text.size()), '\0');

    app->checkForMessage();
    const QByteArray read = segmentBytes();
    EXPECT_EQ(read.at(0), '0');
    EXPECT_EQ(read.mid(1), waiting.mid(1));
    EXPECT_EQ(received, QStringList{QStringLiteral("grüße")});
}

struct CutCase {
    const char* name;
    std::string sent;
    std::string arrives;
};

class InProcessFirstCut : public InProcessFirst, public ::testing::WithParamInterface<CutCase> {};

TEST_P(InProcessFirstCut, ALongMessageArrivesCutAfterItsLastWholeCharacter)
{
    const CutCase& c = GetParam();
    ASSERT_EQ(runToEnd(send(c.sent), {}, exitTimeout), 0);

    app->checkForMessage();

    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).toStdString(), c.arrives);
    EXPECT_FALSE(received.at(0).contains(QChar::ReplacementCharacter));
}

INSTANTIATE_TEST_SUITE_P(Lengths, InProcessFirstCut,
    ::testing::Values(CutCase{"Ascii2000", std::string(2000, 'a'), std::string(1023, 'a')},
        CutCase{"Ascii1023Fits", std::string(1023, 'b'), std::string(1023, 'b')},
        CutCase{"TwoByteCharacters", repeated("ä", 1000), repeated("ä", 511)},
        CutCase{"FourByteCharacterAtTheEnd", std::string(1020, 'c') + "😀", std::string(1020, 'c')}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the event loop is left the segment says so, and no poll takes that
// back: a later start must not hand over what nobody reads.
TEST_F(InProcessFirst, QuittingMarksTheSegmentAndLaterPollsKeepTheMark)
{
    QTimer::singleShot(0, app.get(), &QCoreApplication::quit);
    app->exec();
    EXPECT_EQ(segmentBytes().at(0), '2');

    app->checkForMessage();
    EXPECT_EQ(segmentBytes().at(0), '2');
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(InProcessFirst, DestroyingTheApplicationRemovesTheSegment)
{
    ASSERT_TRUE(boost::filesystem::exists(segmentKeyFile()));
    app.reset();
    EXPECT_FALSE(boost::filesystem::exists(segmentKeyFile()));
    // Once the lock goes too, as at the process's end, the next start is a
    // first instance again.
    Platform::PlatformServices::setInstanceLock(nullptr);
    ChildProcess next(serve());
    EXPECT_EQ(next.readLine(lineTimeout), "FIRST");
}

TEST_F(SingleInstance, CommandLineArgumentsAreTheProgramPathAndTheArgumentsAsUtf8)
{
    for (const std::vector<std::string>& env : {std::vector<std::string>{}, std::vector<std::string>{"LC_ALL=C"}})
        EXPECT_EQ(allLines({probe, "a", "b c", "ü"}, env), (std::vector<std::string>{probe, "a", "b c", "ü"}));
}

TEST_F(SingleInstance, CommandLineBytesThatAreNotUtf8BecomeReplacementCharacters)
{
    EXPECT_EQ(allLines({probe, "x\xff", "", "y"}), (std::vector<std::string>{probe, "x\xef\xbf\xbd", "", "y"}));
}

} // namespace
