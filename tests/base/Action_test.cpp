/*
 * Checks the contract of Action: its handler runs first, the triggered signal follows, and a
 * disabled action does neither. Most tests attach a Trace, which writes the signals into one list
 * in the order they arrive, so a comparison checks both count and order. Where the handler
 * matters, it writes to the same list or to a counter captured by reference.
 */
#include "base/Action.h"

#include <QMetaProperty>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

using Base::Action;

namespace {

struct Trace {
    explicit Trace(Action& action)
    {
        QObject::connect(&action, &Action::triggered, &context, [this] { events << "triggered"; });
        QObject::connect(&action, &Action::enabledChanged, &context, [this] { events << "enabledChanged"; });
    }
    // Receiver of both connections. Destroying it disconnects the lambdas, which hold a pointer to
    // this Trace.
    QObject context;
    QStringList events;
};

TEST(Action, NewActionIsEnabledAndEnabledIsReadOnlyForQml)
{
    Action action;
    EXPECT_TRUE(action.enabled());
    const QMetaProperty property = action.metaObject()->property(action.metaObject()->indexOfProperty("enabled"));
    EXPECT_TRUE(property.isReadable());
    EXPECT_FALSE(property.isWritable());
    EXPECT_TRUE(property.hasNotifySignal());
}

TEST(Action, TriggerOnDisabledActionDoesNothing)
{
    int runs = 0;
    Action action([&] { ++runs; });
    action.setEnabled(false);
    // Attached after setEnabled(false), so that the enabledChanged of the setup does not land in
    // the list.
    Trace trace(action);
    action.trigger();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(trace.events.isEmpty());
}

TEST(Action, TriggerWithoutHandlerEmitsTriggeredOnce)
{
    Action action;
    Trace trace(action);
    action.trigger();
    EXPECT_EQ(trace.events, QStringList{"triggered"});
}

TEST(Action, HandlerRunsBeforeTriggered)
{
    // The handler goes into the constructor before a Trace can exist, so it reaches the list
    // through a pointer filled in later.
    QStringList* events = nullptr;
    Action action([&] { *events << "handler"; });
    Trace trace(action);
    events = &trace.events;
    action.trigger();
    EXPECT_EQ(trace.events, (QStringList{"handler", "triggered"}));
}

TEST(Action, SetEnabledEmitsOnlyOnChange)
{
    Action action;
    Trace trace(action);
    action.setEnabled(true);
    EXPECT_TRUE(trace.events.isEmpty());
    action.setEnabled(false);
    action.setEnabled(false);
    EXPECT_EQ(trace.events, QStringList{"enabledChanged"});
    EXPECT_FALSE(action.enabled());
}

TEST(Action, HandlerThatDisablesStillGetsTriggeredOnceThenNothing)
{
    Action* self = nullptr;
    int runs = 0;
    Action action([&] {
        ++runs;
        self->setEnabled(false);
    });
    self = &action;
    Trace trace(action);
    action.trigger();
    action.trigger();
    EXPECT_EQ(runs, 1);
    // The handler disables the action while it runs, so enabledChanged comes first. The first
    // trigger still finishes with its signal; the second finds the action disabled.
    EXPECT_EQ(trace.events, (QStringList{"enabledChanged", "triggered"}));
}

TEST(Action, HandlerThatDeletesTheActionIsSafe)
{
    Action* action = nullptr;
    int runs = 0;
    QString captured = "kept alive while running";
    // The copy of captured lives inside the handler. Reading it after the delete shows that
    // trigger() keeps the handler alive until it returns.
    action = new Action([&, captured] {
        delete action;
        ++runs;
        EXPECT_EQ(captured, "kept alive while running");
    });
    QPointer<Action> watched(action);
    int triggered = 0;
    QObject::connect(action, &Action::triggered, [&] { ++triggered; });

    action->trigger();

    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(watched.isNull());
    // The handler deleted the sender, so trigger() must not go on to emit.
    EXPECT_EQ(triggered, 0);
}

} // namespace
