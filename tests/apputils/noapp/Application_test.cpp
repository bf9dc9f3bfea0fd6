// The application object on its own: meta-object, message handler,
// activation signal, and the single-instance set-up through a fake lock.
#include "apputils/Application.h"
#include "base/Log.h"
#include "platform/FakeInstanceLock.h"
#include "platform/PlatformServices.h"

#include "CommaNumbers.h"
#include "LogCapture.h"
#include "SignalCounter.h"
#include "TempDir.h"

#include <QApplicationStateChangeEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QSharedMemory>
#include <QTimer>

#include "ParamName.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using lumora::severity_level;
using Result = Platform::InstanceLock::Result;

// Whether done() came true within a few seconds.
bool eventually(const std::function<bool()>& done)
{
    // The steady clock is not moved by changes of the system time. The limit matters to the helper
    // threads below: should the awaited log line never come, they still return, so the join after
    // the start does not hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        // The time is looked at only after done() has answered false, so even a late first call
        // tests the condition once.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Logged when a later start looks for its lock holder's segment in vain.
const std::string waitingLine = "Waiting for the segment of the instance that holds the lock for \"key\"";

// A segment under the native key made by a process that has ended since, as a
// killed first instance leaves it: its idle state byte is set. Answers the
// segment's id, or -1.
int segmentOfAnEndedProcess(const QString& nativeKey)
{
    const QByteArray path = nativeKey.toLocal8Bit();
    // ftok works from the inode and device of an existing file, so an empty key file has to be
    // there first.
    std::ofstream(path.constData()).close();
    // The segment's record names its maker's process id. Making it in a child that has been reaped
    // by the return gives it a maker that no longer runs.
    const pid_t child = ::fork();
    if (child == 0) {
        // QSharedMemory forms the System V key of a native key from the same file and the same
        // 'Q', so the application meets this segment under its own key. IPC_EXCL makes the call
        // fail rather than take up a segment already there.
        const int id = ::shmget(::ftok(path.constData(), 'Q'), 1024, IPC_CREAT | IPC_EXCL | 0600);
        // shmat reports failure as the address -1, not as null. A failed shmget is mapped to that
        // same value, so one check covers both calls.
        void* data = id == -1 ? reinterpret_cast<void*>(-1) : ::shmat(id, nullptr, 0);
        // _exit skips the exit handlers and the flushing of output buffers that the child copied
        // from the test process.
        if (data == reinterpret_cast<void*>(-1))
            ::_exit(1);
        // The child ends while attached. The kernel detaches it then, but the segment stays with
        // its contents, since nobody asked for its removal.
        static_cast<char*>(data)[0] = '0';
        ::_exit(0);
    }
    int status = 0;
    // The order counts: status is filled only by a successful waitpid, and WEXITSTATUS has a
    // meaning only after WIFEXITED.
    if (child == -1 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    // Size 0 without IPC_CREAT only looks up an existing segment, so this cannot make a new one by
    // mistake.
    return ::shmget(::ftok(path.constData(), 'Q'), 0, 0);
}

// A segment this process made, attached to and let go, as one left by a
// killed first instance whose id another process took since: its maker's id
// is a running process's.
int segmentLeftUnderALiveId(const QString& nativeKey)
{
    const QByteArray path = nativeKey.toLocal8Bit();
    std::ofstream(path.constData()).close();
    const int id = ::shmget(::ftok(path.constData(), 'Q'), 1024, IPC_CREAT | IPC_EXCL | 0600);
    void* data = id == -1 ? reinterpret_cast<void*>(-1) : ::shmat(id, nullptr, 0);
    if (data == reinterpret_cast<void*>(-1))
        return -1;
    // After the detach below nobody is attached, yet the maker's id in the record is this running
    // process's. Whether the maker runs is therefore not enough to tell that the segment is a
    // leftover.
    static_cast<char*>(data)[0] = '0';
    ::shmdt(data);
    return id;
}

// One way of leaving a segment behind. The tests call leave with the native key and own the
// segment whose id it returns; -1 means the set-up failed.
struct LeaverCase {
    const char* name;
    int (*leave)(const QString& nativeKey);
};

const LeaverCase endedMaker{"EndedMaker", &segmentOfAnEndedProcess};
const LeaverCase liveId{"MakersIdNowLive", &segmentLeftUnderALiveId};

bool segmentRemoved(int id)
{
    // IPC_STAT fails once the id is gone. A segment marked for removal but still attached
    // somewhere still answers, and so counts as not removed. Asking by id keeps a new segment
    // under the same key from being mistaken for the old one.
    shmid_ds record{};
    return ::shmctl(id, IPC_STAT, &record) == -1;
}

class Application : public ::testing::Test {
protected:
    // The Qt application object keeps referring to argc and argv after its constructor, which is
    // why both are static members and not locals here.
    void SetUp() override { app = std::make_unique<Base::Application>(argc, argv); }
    void TearDown() override
    {
        // The application is destroyed while the lock it was set up with is still installed; only
        // then is the lock taken away.
        app.reset();
        Platform::PlatformServices::setInstanceLock(nullptr);
    }

    // A fake lock whose segment key files go into a private folder.
    Platform::FakeInstanceLock& useFakeLock(Result result)
    {
        ::chmod(folder.str().c_str(), 0700);
        auto fake = std::make_unique<Platform::FakeInstanceLock>();
        fake->result = result;
        fake->segmentFolder = QString::fromStdString(folder.str());
        // The reference is taken before the pointer is moved away. Moving the unique_ptr does not
        // move the fake itself, so a test can go on changing its results through the reference
        // while the lock stays installed.
        Platform::FakeInstanceLock& ref = *fake;
        Platform::PlatformServices::setInstanceLock(std::move(fake));
        return ref;
    }

    // sendEvent delivers before it returns, so the event can live on the stack and a test can
    // check its counters right after the call.
    void activate(Qt::ApplicationState state)
    {
        QApplicationStateChangeEvent event(state);
        QCoreApplication::sendEvent(app.get(), &event);
    }

    static inline int argc = 1;
    static inline char name[] = "lumora_test";
    static inline char* argv[] = {name, nullptr};
    lumora::test::TempDir folder;
    std::unique_ptr<Base::Application> app;
};

TEST_F(Application, MetaObjectDeclaresTheTwoSignalsThenTheSlot)
{
    const QMetaObject* meta = app->metaObject();
    EXPECT_STREQ(meta->className(), "Base::Application");
    // methodOffset() skips the methods inherited from the Qt classes, so the three counted are the
    // class's own. The assertion also keeps the lookups below within range.
    ASSERT_EQ(meta->methodCount() - meta->methodOffset(), 3);
    const QMetaMethod first = meta->method(meta->methodOffset());
    const QMetaMethod second = meta->method(meta->methodOffset() + 1);
    const QMetaMethod third = meta->method(meta->methodOffset() + 2);
    EXPECT_EQ(first.methodSignature(), "messageAvailable(QString)");
    EXPECT_EQ(first.methodType(), QMetaMethod::Signal);
    EXPECT_EQ(second.methodSignature(), "dockIconClicked()");
    EXPECT_EQ(second.methodType(), QMetaMethod::Signal);
    EXPECT_EQ(third.methodSignature(), "checkForMessage()");
    EXPECT_EQ(third.methodType(), QMetaMethod::Slot);
}

TEST_F(Application, InstanceIsTheLiveApplicationObject)
{
    EXPECT_EQ(Base::Application::instance(), app.get());
    // TearDown resets the pointer again, which does nothing on an empty one.
    app.reset();
    EXPECT_EQ(Base::Application::instance(), nullptr);
}

// One call of the message handler and the record it must give. The logged line has the form "text
// (file:line, function)".
struct HandlerCase {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* text;
    severity_level severity;
    std::string logged;
};

// Not derived from the Application fixture: the handler is static, and these cases run it without
// an application object.
class MessageHandler : public ::testing::TestWithParam<HandlerCase> {};

// Serves only the names of the test cases; a type outside the five gets "other".
const char* messageTypeName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "other";
}

TEST_P(MessageHandler, WritesTheLineAtTheSeverityOfItsType)
{
    const HandlerCase& c = GetParam();
    lumora::test::LogCapture capture;
    // The context keeps the bare pointers it is given, so the case's strings must outlive it; they
    // are literals.
    const QMessageLogContext context(c.file, c.line, c.function, "default");

    Base::Application::messageHandler(c.type, context, QString::fromUtf8(c.text));

    const auto records = capture.records();
    // An assertion, not an expectation, because the lines below index the first record.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, c.severity);
    EXPECT_EQ(records[0].message, c.logged);
}

// Debug messages are the special row: they are logged at info with a prefix. Null file and
// function become empty text, giving "(:0, )". The "50%1 ü" row checks that a place marker inside
// a message is not filled in with the file or line. Type and text together must give distinct case
// names.
INSTANTIATE_TEST_SUITE_P(Types, MessageHandler,
    ::testing::Values(HandlerCase{QtWarningMsg, "a", 12, "f", "x", severity_level::warning, "x (a:12, f)"},
        HandlerCase{QtDebugMsg, "a", 12, "f", "x", severity_level::info, "[From QtDebugMsg] x (a:12, f)"},
        HandlerCase{QtCriticalMsg, "a", 12, "f", "x", severity_level::error, "x (a:12, f)"},
        HandlerCase{QtInfoMsg, "a", 12, "f", "x", severity_level::info, "x (a:12, f)"},
        HandlerCase{QtWarningMsg, nullptr, 0, nullptr, "no context", severity_level::warning, "no context (:0, )"},
        HandlerCase{QtWarningMsg, "a", 1, "f", "50%1 ü", severity_level::warning, "50%1 ü (a:1, f)"}),
    [](const auto& info) { return lumora::test::paramName(messageTypeName(info.param.type), info.param.text); });

TEST(MessageHandlerDeathTest, AFatalMessageIsLoggedThenTheProcessAborts)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The threadsafe style runs this test again from its start in a new process, so that process
    // makes a folder of its own and sets the variable itself before it reaches the fatal message.
    lumora::test::TempDir data;
    ::setenv("XDG_DATA_HOME", data.str().c_str(), 1);
    const QMessageLogContext context("a", 12, "f", "default");
    // The statement runs only in the child, so neither the log set-up nor the abort touches the
    // test process. The pattern is matched against the child's standard error, and the parentheses
    // are escaped because it is a regular expression.
    EXPECT_DEATH(
        {
            Base::Log::initialize({});
            Base::Application::messageHandler(QtFatalMsg, context, QStringLiteral("the end"));
        },
        "the end \\(a:12, f\\)");
}

TEST_F(Application, OnlyActivationsAfterTheFirstEmitDockIconClicked)
{
    // The counts expected are 0 after the first activation, 1 after leaving and coming back, and 2
    // after hiding and coming back. Going inactive or hidden adds nothing.
    lumora::test::SignalCounter clicked(app.get(), &Base::Application::dockIconClicked);

    activate(Qt::ApplicationActive);
    EXPECT_EQ(clicked.count, 0);
    activate(Qt::ApplicationInactive);
    activate(Qt::ApplicationActive);
    EXPECT_EQ(clicked.count, 1);
    activate(Qt::ApplicationHidden);
    EXPECT_EQ(clicked.count, 1);
    activate(Qt::ApplicationActive);
    EXPECT_EQ(clicked.count, 2);
}

TEST_F(Application, ASegmentThatCannotBeMadeLeavesAFirstInstanceWithoutTheProtocol)
{
    Platform::FakeInstanceLock& lock = useFakeLock(Result::Acquired);
    // The lock is granted, but its segment folder does not exist, so no key file and hence no
    // segment can be made.
    lock.segmentFolder = QString::fromStdString((folder / "missing").string());
    lumora::test::LogCapture capture;
    lumora::test::SignalCounter received(app.get(), &Base::Application::messageAvailable);

    // The second argument asks for the message handler to be installed. Without it the qDebug line
    // checked below would not reach the log in this form.
    app->setSingleInstance(QStringLiteral("key"), true);

    EXPECT_EQ(capture.count("[From QtDebugMsg] Unable to create single instance. (:0, )"), 1u);
    const auto records = capture.containing("Unable to create single instance.");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, severity_level::info);
    EXPECT_EQ(records[0].message, "[From QtDebugMsg] Unable to create single instance. (:0, )");
    EXPECT_FALSE(app->isAnotherInstanceRunning());
    EXPECT_TRUE(app->findChildren<QTimer*>().isEmpty());
    EXPECT_FALSE(app->sendMessage(QStringLiteral("x")));
    // Called by hand, since no timer was started: a poll without a segment must return quietly and
    // emit nothing.
    app->checkForMessage();
    EXPECT_EQ(received.count, 0);
}

TEST_F(Application, TheFirstInstanceMakesTheSegmentAndPollsEverySecond)
{
    Platform::FakeInstanceLock& lock = useFakeLock(Result::Acquired);

    app->setSingleInstance(QStringLiteral("key"), false);

    EXPECT_EQ(lock.lastKey, QStringLiteral("key"));
    EXPECT_FALSE(app->isAnotherInstanceRunning());
    const auto timers = app->findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0]->interval(), 1000);
    EXPECT_TRUE(timers[0]->isActive());
    EXPECT_FALSE(timers[0]->isSingleShot());
    // Only a later instance sends. A first instance that did would write into the segment it polls
    // itself.
    EXPECT_FALSE(app->sendMessage(QStringLiteral("to myself")));
}

TEST_F(Application, ASecondSetUpChangesNothing)
{
    Platform::FakeInstanceLock& lock = useFakeLock(Result::Acquired);
    app->setSingleInstance(QStringLiteral("key"), false);
    // Were the lock asked again, this answer would turn the process into a later instance, so the
    // checks below would notice a second set-up.
    lock.result = Result::HeldElsewhere;

    app->setSingleInstance(QStringLiteral("other"), true);

    EXPECT_EQ(lock.acquires, 1);
    EXPECT_FALSE(app->isAnotherInstanceRunning());
    EXPECT_EQ(app->findChildren<QTimer*>().size(), 1);
    // The handler was not installed by the second call.
    EXPECT_NE(qInstallMessageHandler(nullptr), &Base::Application::messageHandler);
}

// Both rows find a live segment; they differ in whether the lock said so too. Only an unavailable
// lock leaves the segment as the sole evidence, and that is logged.
struct AttachCase {
    const char* name;
    Result lock;
    bool warns;
};

class ApplicationAttach : public Application, public ::testing::WithParamInterface<AttachCase> {};

TEST_P(ApplicationAttach, AnExistingSegmentMakesALaterInstanceWhenTheLockIsNotOurs)
{
    const AttachCase& c = GetParam();
    Platform::FakeInstanceLock& lock = useFakeLock(c.lock);
    QSharedMemory existing;
    existing.setNativeKey(lock.segmentKey(QStringLiteral("key")));
    // The object stays attached for the whole test, which makes this process a running, attached
    // maker, as a real first instance would be.
    ASSERT_TRUE(existing.create(1024));
    static_cast<char*>(existing.data())[0] = '0';
    lumora::test::LogCapture capture;

    app->setSingleInstance(QStringLiteral("key"), false);

    EXPECT_TRUE(app->isAnotherInstanceRunning());
    EXPECT_TRUE(app->findChildren<QTimer*>().isEmpty());
    EXPECT_EQ(capture.count("No instance lock for \"key\""), c.warns ? 1u : 0u);
    ASSERT_TRUE(app->sendMessage(QStringLiteral("hello")));
    // Seven bytes: the state '1' for a waiting message, the five letters and the closing zero. The
    // explicit length brings that zero into the comparison.
    EXPECT_EQ(QByteArray(static_cast<const char*>(existing.constData()), 7), QByteArray("1hello\0", 7));
}

INSTANTIATE_TEST_SUITE_P(Locks, ApplicationAttach,
    ::testing::Values(AttachCase{"HeldElsewhere", Result::HeldElsewhere, false},
        AttachCase{"Unavailable", Result::Unavailable, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Application, WithoutTheLockOrASegmentTheProcessStartsAsTheFirstInstance)
{
    useFakeLock(Result::Unavailable);
    lumora::test::LogCapture capture;

    app->setSingleInstance(QStringLiteral("key"), false);

    EXPECT_FALSE(app->isAnotherInstanceRunning());
    EXPECT_EQ(app->findChildren<QTimer*>().size(), 1);
    EXPECT_EQ(capture.count("No instance lock for \"key\""), 1u);
}

// Without a folder for the segment's key there is no segment to ask: the
// start goes on as the first and says that it cannot tell.
TEST_F(Application, WithoutTheLockOrASegmentKeyTheStartSaysItCannotTell)
{
    Platform::FakeInstanceLock& lock = useFakeLock(Result::Unavailable);
    lock.segmentFolder.clear();
    lumora::test::LogCapture capture;

    app->setSingleInstance(QStringLiteral("key"), true);

    EXPECT_FALSE(app->isAnotherInstanceRunning());
    EXPECT_TRUE(app->findChildren<QTimer*>().isEmpty());
    const auto warnings = capture.containing("No instance lock and no segment for \"key\": this start cannot tell whether "
                                             "another instance runs and goes on as the first");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].severity, severity_level::warning);
    // This start gets the warning above in place of the usual one, which would be untrue where
    // there is no segment at all.
    EXPECT_EQ(capture.count("only the shared memory tells instances apart"), 0u);
    EXPECT_EQ(capture.count("[From QtDebugMsg] Unable to create single instance. (:0, )"), 1u);
}

struct LateSegmentCase {
    const char* name;
    // The holder finds a key file without a segment and makes a new file
    // (another inode, so another System V key) for its segment.
    bool replacesKeyFile;
};

class ApplicationLateSegment : public Application, public ::testing::WithParamInterface<LateSegmentCase> {};

TEST_P(ApplicationLateSegment, ALaterInstanceWaitsForTheLockHoldersSegmentAndHandsOver)
{
    const LateSegmentCase& c = GetParam();
    Platform::FakeInstanceLock& lock = useFakeLock(Result::HeldElsewhere);
    const QString nativeKey = lock.segmentKey(QStringLiteral("key"));
    const std::string keyFile = nativeKey.toStdString();
    if (c.replacesKeyFile) {
        std::ofstream(keyFile).close();
        // The old inode stays taken, so the new file cannot reuse it.
        ASSERT_EQ(::link(keyFile.c_str(), (folder / "old-key-file").c_str()), 0);
    }
    lumora::test::LogCapture capture;
    // Declared outside the thread so that the segment is still attached after the thread ends,
    // when the message is sent and read back.
    QSharedMemory holders;
    holders.setNativeKey(nativeKey);
    // setSingleInstance blocks while it waits, so the holder has to run beside it. It acts only
    // after the waiting line is logged, which proves that the start first found no segment.
    std::thread holder([&] {
        if (!eventually([&] { return capture.count(waitingLine) > 0; }))
            return;
        if (c.replacesKeyFile)
            ::unlink(keyFile.c_str());
        if (holders.create(1024))
            static_cast<char*>(holders.data())[0] = '0';
    });

    app->setSingleInstance(QStringLiteral("key"), false);
    holder.join();

    // Fails when the holder gave up or could not create its segment, before the contents are read.
    ASSERT_TRUE(holders.isAttached());
    EXPECT_TRUE(app->isAnotherInstanceRunning());
    EXPECT_TRUE(app->findChildren<QTimer*>().isEmpty());
    ASSERT_TRUE(app->sendMessage(QStringLiteral("hello")));
    EXPECT_EQ(QByteArray(static_cast<const char*>(holders.constData()), 7), QByteArray("1hello\0", 7));
}

INSTANTIATE_TEST_SUITE_P(Holders, ApplicationLateSegment,
    ::testing::Values(LateSegmentCase{"MakesItsSegment", false}, LateSegmentCase{"ReplacesAStaleKeyFile", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A killed first instance leaves its segment (System V segments outlive their
// processes); a later start must not take it for the live holder's.
struct LeftSegmentCase {
    const char* name;
    Result lock;
    // The lock comes free while the start waits.
    bool holderEnds;
    LeaverCase leaver;
};

class ApplicationLeftSegment : public Application, public ::testing::WithParamInterface<LeftSegmentCase> {};

TEST_P(ApplicationLeftSegment, ASegmentLeftByAnEndedRunIsReplacedNotJoined)
{
    const LeftSegmentCase& c = GetParam();
    Platform::FakeInstanceLock& lock = useFakeLock(c.lock);
    // Made before the start, so the leftover is the first thing found under the key.
    const int left = c.leaver.leave(lock.segmentKey(QStringLiteral("key")));
    ASSERT_NE(left, -1);
    lumora::test::LogCapture capture;
    // Where the lock does not come free the thread returns at once; it is started in either case
    // so that the join needs no condition.
    std::thread holderEnds([&] {
        if (c.holderEnds && eventually([&] { return capture.count(waitingLine) > 0; }))
            lock.result = Result::Acquired;
    });

    app->setSingleInstance(QStringLiteral("key"), false);
    holderEnds.join();

    EXPECT_FALSE(app->isAnotherInstanceRunning());
    EXPECT_EQ(app->findChildren<QTimer*>().size(), 1);
    EXPECT_TRUE(segmentRemoved(left));
    // System V segments outlive the test process, so a leftover the application did not remove is
    // removed here.
    if (!segmentRemoved(left))
        ::shmctl(left, IPC_RMID, nullptr);
}

// The first two names occur once for each leaver, so the leaver's name is added to keep the case
// names distinct.
INSTANTIATE_TEST_SUITE_P(Locks, ApplicationLeftSegment,
    ::testing::Values(LeftSegmentCase{"HolderEndsWhileWaiting", Result::HeldElsewhere, true, endedMaker},
        LeftSegmentCase{"NoLock", Result::Unavailable, false, endedMaker},
        LeftSegmentCase{"HolderEndsWhileWaiting", Result::HeldElsewhere, true, liveId},
        LeftSegmentCase{"NoLock", Result::Unavailable, false, liveId}),
    [](const auto& info) { return std::string(info.param.name) + "_" + info.param.leaver.name; });

class ApplicationLeftSegmentHandOver : public Application, public ::testing::WithParamInterface<LeaverCase> {};

TEST_P(ApplicationLeftSegmentHandOver, ALaterInstanceHandsOverToTheSegmentTheHolderMakesInPlaceOfALeftOne)
{
    // The lock stays with the other holder throughout, so this start must remain a later one and
    // may not replace the left segment itself.
    Platform::FakeInstanceLock& lock = useFakeLock(Result::HeldElsewhere);
    const QString nativeKey = lock.segmentKey(QStringLiteral("key"));
    const int left = GetParam().leave(nativeKey);
    ASSERT_NE(left, -1);
    lumora::test::LogCapture capture;
    QSharedMemory holders;
    holders.setNativeKey(nativeKey);
    std::thread holder([&] {
        if (!eventually([&] { return capture.count(waitingLine) > 0; }))
            return;
        // As the holder does: the last detach removes the left segment.
        if (holders.attach())
            holders.detach();
        // create() fails while a segment exists under the key, so it succeeds only once the detach
        // has removed the left one.
        if (holders.create(1024))
            static_cast<char*>(holders.data())[0] = '0';
    });

    app->setSingleInstance(QStringLiteral("key"), false);
    holder.join();

    // Comes before the assertions, which would leave the function and skip the clean-up.
    if (!segmentRemoved(left))
        ::shmctl(left, IPC_RMID, nullptr);
    ASSERT_TRUE(holders.isAttached());
    EXPECT_TRUE(app->isAnotherInstanceRunning());
    EXPECT_EQ(capture.count("The single-instance segment for \"key\" was left by an ended run; waiting for the lock holder's own"), 1u);
    ASSERT_TRUE(app->sendMessage(QStringLiteral("hello")));
    EXPECT_EQ(QByteArray(static_cast<const char*>(holders.constData()), 7), QByteArray("1hello\0", 7));
}

INSTANTIATE_TEST_SUITE_P(Leavers, ApplicationLeftSegmentHandOver, ::testing::Values(endedMaker, liveId),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Application, ALaterInstanceWhoseLockHolderMakesNoSegmentMakesNoneAndSendsNothing)
{
    Platform::FakeInstanceLock& lock = useFakeLock(Result::HeldElsewhere);
    lumora::test::LogCapture capture;

    // Nobody makes a segment or frees the lock here, so the call returns only when its own wait
    // runs out.
    app->setSingleInstance(QStringLiteral("key"), false);

    EXPECT_TRUE(app->isAnotherInstanceRunning());
    EXPECT_TRUE(app->findChildren<QTimer*>().isEmpty());
    // A segment made here would have made its key file.
    EXPECT_FALSE(QFileInfo::exists(lock.segmentKey(QStringLiteral("key"))));
    EXPECT_EQ(capture.count("Unable to create single instance."), 0u);
    // The wait is announced once, not at each new look for the segment.
    EXPECT_EQ(capture.count(waitingLine), 1u);
    const auto gaveUp = capture.containing("has no segment to reach");
    ASSERT_EQ(gaveUp.size(), 1u);
    EXPECT_EQ(gaveUp[0].severity, severity_level::warning);

    EXPECT_FALSE(app->sendMessage(QStringLiteral("hello")));
    EXPECT_EQ(capture.count("The first instance's segment was not reached; the message is not sent"), 1u);
}

TEST_F(Application, ALockThatComesFreeWhileWaitingMakesThisTheFirstInstance)
{
    Platform::FakeInstanceLock& lock = useFakeLock(Result::HeldElsewhere);
    lumora::test::LogCapture capture;
    std::thread holderEnds([&] {
        if (eventually([&] { return capture.count(waitingLine) > 0; }))
            lock.result = Result::Acquired;
    });

    app->setSingleInstance(QStringLiteral("key"), false);
    holderEnds.join();

    // The lock must have been asked again during the wait: the first answer was HeldElsewhere, and
    // only a later Acquired makes the key held.
    EXPECT_TRUE(lock.isHeld(QStringLiteral("key")));
    EXPECT_FALSE(app->isAnotherInstanceRunning());
    EXPECT_EQ(app->findChildren<QTimer*>().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(lock.segmentKey(QStringLiteral("key"))));
}

TEST_F(Application, AMessageThatCannotGetTheSegmentLockIsNotSent)
{
    Platform::FakeInstanceLock& lock = useFakeLock(Result::HeldElsewhere);
    QSharedMemory existing;
    existing.setNativeKey(lock.segmentKey(QStringLiteral("key")));
    ASSERT_TRUE(existing.create(1024));
    static_cast<char*>(existing.data())[0] = '0';
    app->setSingleInstance(QStringLiteral("key"), false);
    // Refused only after the set-up, so the instance has joined the segment and just the sending
    // fails.
    lock.grantSegment = false;

    EXPECT_FALSE(app->sendMessage(QStringLiteral("hello")));
    // The state byte is still idle, so the first instance would not take the failed attempt for a
    // message.
    EXPECT_EQ(static_cast<const char*>(existing.constData())[0], '0');
}

// The application object takes the user's locale for the C library; the
// libraries that read numbers from files through it (qpdf's reals) must
// still see a decimal point.
TEST(ApplicationNumbers, TheCLibraryReadsDecimalPointsUnderAUsersDecimalComma)
{
    lumora::test::CommaNumbers comma;
    ASSERT_TRUE(comma.apply());
    // Puts the number format back to "C" while the environment still asks for the comma, so
    // whatever the result below shows comes from the application's constructor.
    std::setlocale(LC_NUMERIC, "C");
    int argc = 1;
    char name[] = "lumora_test";
    char* argv[] = {name, nullptr};
    Base::Application app(argc, argv);
    // With a decimal comma in force strtod would stop at the point and answer 0.
    EXPECT_EQ(std::strtod("0.4", nullptr), 0.4);
}

TEST_F(Application, DestructionRemovesTheMessageHandlerAndShutsTheLogDown)
{
    useFakeLock(Result::Acquired);
    app->setSingleInstance(QStringLiteral("key"), true);
    // Starts before the destruction, so a handler left installed would have its line counted here.
    lumora::test::LogCapture capture;

    app.reset();
    qWarning("after the end");

    EXPECT_EQ(capture.count("after the end"), 0u);
    // Installing null brings back Qt's default handler and returns the one in place until then,
    // which must no longer be the application's.
    EXPECT_NE(qInstallMessageHandler(nullptr), &Base::Application::messageHandler);
}

} // namespace
