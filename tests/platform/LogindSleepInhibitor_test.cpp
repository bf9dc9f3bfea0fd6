#include "platform/LogindSleepInhibitor.h"

#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(LogindSleepInhibitor, WithoutASystemBusNothingIsHeldAndNothingHangs)
{
    // A bus address nobody listens on: the inhibitor must give up at once.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/lumora-test-bus");
    ::Platform::LogindSleepInhibitor inhibitor;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(inhibitor.acquire(QStringLiteral("Lumora"), QStringLiteral("test")));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(inhibitor.isHeld());
    // Releasing with nothing held must be harmless and leave the state as it was.
    inhibitor.release();
    EXPECT_FALSE(inhibitor.isHeld());
}

// Stands in for logind's manager: answers Inhibit with a descriptor, with
// something that is no descriptor, or with an error.
class FakeLogin : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    enum class Answer { Descriptor, NoDescriptor, Error };

    explicit FakeLogin(Answer answer)
        : answer_(answer)
    {
    }

public slots:
    void Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        Q_UNUSED(what);
        Q_UNUSED(who);
        Q_UNUSED(why);
        Q_UNUSED(mode);
        // Stops Qt from sending its own reply when the slot returns, so each branch below has to
        // send exactly one; without it the caller would also get an empty reply.
        setDelayedReply(true);
        switch (answer_) {
        case Answer::Descriptor: {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            // QDBusUnixFileDescriptor duplicates the descriptor it is given, so the original can
            // be closed at once and the copy lives on in the reply.
            const QDBusUnixFileDescriptor lock(fd);
            ::close(fd);
            connection().send(message().createReply(QVariant::fromValue(lock)));
            break;
        }
        case Answer::NoDescriptor:
            connection().send(message().createReply(QStringLiteral("no descriptor here")));
            break;
        case Answer::Error:
            connection().send(message().createErrorReply(QDBusError::AccessDenied, QStringLiteral("not allowed")));
            break;
        }
    }

private:
    // Set before the object moves to its thread and not changed afterwards, so the slot reads it
    // without a lock.
    Answer answer_;
};

struct AnswerCase {
    const char* name;
    FakeLogin::Answer answer;
    bool held;
};

class LogindSleepInhibitorAnswer : public ::testing::TestWithParam<AnswerCase> {};

// Only a descriptor holds the lock; any other answer leaves nothing held.
TEST_P(LogindSleepInhibitorAnswer, HoldsOnlyADescriptorItWasGiven)
{
    lumora::test::PrivateSessionBus bus;
    if (!bus.available())
        GTEST_SKIP() << "dbus-daemon is not available";
    // The inhibitor blocks on its call, so the stand-in answers from a thread
    // of its own, which ends before the stand-in goes.
    FakeLogin login(GetParam().answer);
    struct Running {
        QThread thread;
        ~Running()
        {
            thread.quit();
            thread.wait();
        }
    } running;
    // Slots called over the bus run in the thread the object lives in, so the move comes before
    // the object is registered.
    login.moveToThread(&running.thread);
    running.thread.start();
    QDBusConnection service = bus.connect(QStringLiteral("lumora-test-login"));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &login,
        QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());

    ::Platform::LogindSleepInhibitor inhibitor;
    EXPECT_EQ(inhibitor.acquire(QStringLiteral("Lumora"), QStringLiteral("test")), GetParam().held);
    EXPECT_EQ(inhibitor.isHeld(), GetParam().held);
    inhibitor.release();
    EXPECT_FALSE(inhibitor.isHeld());
}

// The name becomes the last part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Answers, LogindSleepInhibitorAnswer,
    ::testing::Values(AnswerCase{"Descriptor", FakeLogin::Answer::Descriptor, true},
        AnswerCase{"NoDescriptor", FakeLogin::Answer::NoDescriptor, false},
        AnswerCase{"Error", FakeLogin::Answer::Error, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

#include "LogindSleepInhibitor_test.moc"
