// The notification object: its record as QML reads it, the close reasons and
// the buttons.
#include "lumora/MakeSharedHelper.h"
#include "notification/Action.h"
#include "notification/Notification.h"

#include <QDateTime>
#include <QPointer>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace {

using Notification::NotificationData;

// Builds a notification the way the tests need it: held by a shared pointer, so that
// sharedFromThis() works, and without a parent. The record owns its buttons through unique
// pointers and cannot be copied, so a filled record has to be handed in with std::move and is
// spent afterwards. Called with no argument, it uses a record at its defaults.
QSharedPointer<Notification::Notification> make(NotificationData data = NotificationData())
{
    return QSharedPointer<MakeSharedHelper<Notification::Notification>>::create(std::move(data), nullptr);
}

std::unique_ptr<Notification::Action> button(const QString& title, std::function<void()> handler, bool close)
{
    return std::make_unique<Notification::Action>(title, std::move(handler), close);
}

} // namespace

TEST(NotificationTest, RecordAtItsDefaultsAsQmlReadsIt)
{
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    auto notification = make();
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    EXPECT_EQ(notification->property("type").toInt(), 1);
    // The property's stored type is checked apart from its value, because toInt() would also
    // convert an int or another numeric type and hide a change.
    EXPECT_EQ(notification->property("type").userType(), int(QMetaType::UChar));
    EXPECT_FALSE(notification->property("pin").toBool());
    EXPECT_EQ(notification->property("firstAction").value<QObject*>(), nullptr);
    EXPECT_EQ(notification->property("secondAction").value<QObject*>(), nullptr);
    // A missing property would also convert to a null pointer, so the two checks above cannot tell
    // it from an absent button. A valid variant shows that the property exists and holds null.
    EXPECT_TRUE(notification->property("firstAction").isValid());
    EXPECT_GE(notification->property("timestamp").toLongLong(), before);
    EXPECT_LE(notification->property("timestamp").toLongLong(), after);
    EXPECT_EQ(notification->displayTime(), 10);
    EXPECT_TRUE(notification->isUserNotification());
    EXPECT_TRUE(notification->state().isEmpty());
    EXPECT_TRUE(notification->id().isEmpty());
    EXPECT_FALSE(notification->isClosing());
    EXPECT_EQ(notification->parent(), nullptr);
    EXPECT_EQ(notification->sharedFromThis(), notification);
}

TEST(NotificationTest, ConstantPropertiesInTheirOrder)
{
    const QMetaObject& meta = Notification::Notification::staticMetaObject;
    const char* const names[] = {"type", "title", "description", "firstAction", "secondAction", "time", "timestamp",
        "pin"};
    // The offset skips the properties inherited from base classes such as QObject's objectName, so
    // index 0 of names lines up with the first property the class declares itself.
    const int first = meta.propertyOffset();
    // This has to stop the test on a mismatch, because the loop below indexes both the meta-object
    // and the eight names.
    ASSERT_EQ(meta.propertyCount() - first, 8);
    for (int k = 0; k < 8; ++k) {
        const QMetaProperty property = meta.property(first + k);
        EXPECT_STREQ(property.name(), names[k]);
        EXPECT_TRUE(property.isConstant()) << names[k];
        EXPECT_FALSE(property.isWritable()) << names[k];
    }
    // The signatures are in Qt's normalized form, where a const reference parameter appears as the
    // plain type. The list is exact, so closeOnTimerEnd() and the setters stay callable from C++
    // only; adding a signal, slot or invokable means extending it in declaration order as moc
    // reports it, signals first.
    const char* const methods[] = {"actionTriggered(int)", "aboutToClose(QString)", "closeTriggered()",
        "removeRequested()", "forceClose()", "actionHasTriggered()", "close()", "remove()"};
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 8);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(meta.method(meta.methodOffset() + k).methodSignature(), QByteArray(methods[k]));
}

TEST(NotificationTest, TimeOfTimestampZeroIsTheEpochInLocalTime)
{
    NotificationData data;
    // Zero is a real moment and must not be treated as "not set" and replaced by the current time.
    data.timestamp = 0;
    auto notification = make(std::move(data));
    const QDateTime time = notification->property("time").toDateTime();
    EXPECT_EQ(time, QDateTime::fromSecsSinceEpoch(0));
    // Comparing two QDateTime values compares the instants, so a UTC result would pass the check
    // above; the time spec needs its own check.
    EXPECT_EQ(time.timeSpec(), Qt::LocalTime);
}

TEST(NotificationTest, SystemNotificationCarriesTitleAndDescription)
{
    NotificationData data;
    data.title = QStringLiteral("T");
    data.description = QStringLiteral("D");
    // The temporary notification is gone at the end of this statement, so the checks below read
    // only what the returned value holds itself.
    const Gui::SystemNotification system = make(std::move(data))->toSystemNotification();
    EXPECT_EQ(system.firstLine, "T");
    EXPECT_EQ(system.secondLine, "");
    EXPECT_EQ(system.thirdLine, "D");
    EXPECT_TRUE(system.image.isNull());
    EXPECT_EQ(system.firstTime, -1);
    EXPECT_EQ(system.secondTime, -1);
}

// A 900 KB message body blocked the GUI thread for 11 s in the card's layout.
TEST(NotificationTest, ALongDescriptionIsCutWithAnEllipsis)
{
    const int max = Notification::Notification::maxDescriptionLength;
    // The boundary case: a text of exactly the maximum length stays whole and gains no ellipsis.
    NotificationData exact;
    exact.description = QString(max, QLatin1Char('a'));
    EXPECT_EQ(make(std::move(exact))->description().size(), max);
    NotificationData data;
    // The piece is 8 characters long, so 900 * 1024 / 8 = 115200 repeats give 921600 characters.
    data.description = QStringLiteral("<b>x</b>").repeated(900 * 1024 / 8);
    auto notification = make(std::move(data));
    const QString description = notification->description();
    // The extra one is the ellipsis, a single QChar; the bound is an upper limit, so a cut
    // somewhat before the maximum also passes.
    EXPECT_LE(description.size(), max + 1);
    EXPECT_TRUE(description.endsWith(QChar(0x2026)));
    EXPECT_TRUE(description.startsWith(QStringLiteral("<b>x</b>")));
    // The stored record holds the cut text too, so code reading data() cannot bring the full body
    // back into a layout.
    EXPECT_EQ(notification->data().description, description);
}

TEST(NotificationTest, SettersKeepTheHeldTextAndEmitNothing)
{
    auto notification = make();
    QSignalSpy closing(notification.data(), &Notification::Notification::aboutToClose);
    notification->setState(QStringLiteral("irrelevant"));
    // The same value is set twice on purpose: a repeated state is accepted and, like the first
    // one, does not announce a close.
    notification->setState(QStringLiteral("irrelevant"));
    notification->setId(QStringLiteral("id"));
    EXPECT_EQ(notification->state(), "irrelevant");
    EXPECT_EQ(notification->id(), "id");
    EXPECT_EQ(closing.count(), 0);
}

namespace {

// One way of closing a notification and the reason it must announce. Holding the call as a
// function lets direct calls and calls by name through the meta-object share a single test body.
struct CloseCase {
    const char* name;
    std::function<void(Notification::Notification&)> close;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CloseCase; without it, a failing case would be printed as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotificationCloseTest : public ::testing::TestWithParam<CloseCase> {};

// The two invoked cases go through the meta-object by method name, as QML does. Object and caller
// share a thread, so the call runs directly and has finished before the checks. A misspelt name
// still compiles and only shows up as a failed case.
const CloseCase closeCases[] = {
    {"Close", [](Notification::Notification& n) { n.close(); }, "CloseClicked"},
    {"Remove", [](Notification::Notification& n) { n.remove(); }, "RemoveClicked"},
    {"ForceClose", [](Notification::Notification& n) { n.forceClose(); }, "ForceClosed"},
    {"TimerEnd", [](Notification::Notification& n) { n.closeOnTimerEnd(); }, "TimerEnd"},
    {"InvokedClose", [](Notification::Notification& n) { QMetaObject::invokeMethod(&n, "close"); }, "CloseClicked"},
    {"InvokedRemove", [](Notification::Notification& n) { QMetaObject::invokeMethod(&n, "remove"); },
        "RemoveClicked"},
};

} // namespace

// Closing has no guard against repetition: a second call emits aboutToClose again with the same
// reason, so receivers have to cope with more than one announcement.
TEST_P(NotificationCloseTest, SetsTheFlagAndAnnouncesTheReasonOnEveryCall)
{
    auto notification = make();
    bool flagSetBeforeSignal = false;
    // The flag is sampled inside the slot, because receivers may ask isClosing() while they handle
    // the signal and must already get true.
    QObject::connect(notification.data(), &Notification::Notification::aboutToClose,
        [&] { flagSetBeforeSignal = notification->isClosing(); });
    QSignalSpy closing(notification.data(), &Notification::Notification::aboutToClose);

    GetParam().close(*notification);
    EXPECT_TRUE(notification->isClosing());
    // Checked before the second call, which would find the flag already set by the first and so
    // prove nothing about the order.
    EXPECT_TRUE(flagSetBeforeSignal);
    GetParam().close(*notification);
    ASSERT_EQ(closing.count(), 2);
    EXPECT_EQ(closing.at(0).at(0).toString(), GetParam().reason);
    EXPECT_EQ(closing.at(1).at(0).toString(), GetParam().reason);
}

// The case names become part of the test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Reasons, NotificationCloseTest, ::testing::ValuesIn(closeCases),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The reported index runs against the reading order: the first button sends 1 and the second sends
// 0. Signals go into one list, so the order between the two is checked as well: the index comes
// first, then the close reason.
TEST(NotificationTest, FirstButtonReportsOneThenClosesSecondReportsZero)
{
    int firstRuns = 0;
    int secondRuns = 0;
    NotificationData data;
    data.firstAction = button(QStringLiteral("Yes"), [&] { ++firstRuns; }, true);
    data.secondAction = button(QStringLiteral("No"), [&] { ++secondRuns; }, true);
    auto notification = make(std::move(data));
    QStringList events;
    QObject::connect(notification.data(), &Notification::Notification::actionTriggered,
        [&](int index) { events << QStringLiteral("triggered %1").arg(index); });
    QObject::connect(notification.data(), &Notification::Notification::aboutToClose,
        [&](const QString& reason) { events << reason; });

    // The button is fetched through the property, as QML gets it; a null result must end the test
    // here, before the pointer is used.
    auto* first = notification->property("firstAction").value<Notification::Action*>();
    ASSERT_NE(first, nullptr);
    first->action()->trigger();
    EXPECT_EQ(events, QStringList({"triggered 1", "ActionTriggered"}));
    EXPECT_EQ(firstRuns, 1);
    EXPECT_TRUE(notification->isClosing());

    events.clear();
    // The notification is already closing from the first button, yet the second one still runs its
    // handler and announces both signals again.
    notification->secondAction()->action()->trigger();
    EXPECT_EQ(events, QStringList({"triggered 0", "ActionTriggered"}));
    EXPECT_EQ(secondRuns, 1);
}

TEST(NotificationTest, ButtonThatKeepsTheNotificationOpen)
{
    int runs = 0;
    NotificationData data;
    // With false as the last argument the press is still reported with index 1, but neither
    // aboutToClose nor the closing flag follows.
    data.firstAction = button(QStringLiteral("Later"), [&] { ++runs; }, false);
    auto notification = make(std::move(data));
    QSignalSpy triggered(notification.data(), &Notification::Notification::actionTriggered);
    QSignalSpy closing(notification.data(), &Notification::Notification::aboutToClose);
    notification->firstAction()->action()->trigger();
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.at(0).at(0).toInt(), 1);
    EXPECT_EQ(closing.count(), 0);
    EXPECT_FALSE(notification->isClosing());
}

TEST(NotificationTest, DisabledButtonRunsAndEmitsNothing)
{
    int runs = 0;
    NotificationData data;
    // This button would close the notification when pressed, so the silence below comes from its
    // being disabled and not from its close setting.
    data.firstAction = button(QStringLiteral("Go"), [&] { ++runs; }, true);
    auto notification = make(std::move(data));
    QSignalSpy triggered(notification.data(), &Notification::Notification::actionTriggered);
    QSignalSpy closing(notification.data(), &Notification::Notification::aboutToClose);
    notification->firstAction()->action()->setEnabled(false);
    notification->firstAction()->action()->trigger();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(triggered.count(), 0);
    EXPECT_EQ(closing.count(), 0);
}

TEST(NotificationTest, DestroyingTheNotificationDeletesItsButtons)
{
    NotificationData data;
    data.firstAction = button(QStringLiteral("A"), [] {}, true);
    data.secondAction = button(QStringLiteral("B"), [] {}, true);
    // These pointers must be taken before the record is moved into the notification, which empties
    // both unique pointers. QPointer does not own its object and turns null when it is destroyed,
    // so it can watch the deletion without delaying it.
    QPointer<Notification::Action> first = data.firstAction.get();
    QPointer<Notification::Action> second = data.secondAction.get();
    QPointer<Base::Action> command = data.firstAction->action();
    auto notification = make(std::move(data));
    QPointer<Notification::Notification> watch = notification.data();
    // This drops the only strong reference. No event loop runs before the checks, so the
    // notification, both buttons and the first button's command must be destroyed at once; a
    // deferred deletion would leave the watchers set.
    notification.reset();
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(command.isNull());
}
