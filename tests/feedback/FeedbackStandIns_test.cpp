/*
 * Checks that the feedback types are registered with Qt's meta-type system, that a message
 * survives a trip through QVariant, that analytics events reach the log while an instance exists,
 * and that the weak news centre pointer follows creation and destruction. Registration is asked
 * for by a static initialiser, before any application object exists, and its effect is read later
 * inside a test. The analytics and news instances are shared by the whole process, so the tests
 * that create one also destroy it, and tests expecting none at their start depend on that.
 */
#include "feedback/Ad.h"
#include "feedback/Analytics.h"
#include "feedback/Message.h"
#include "feedback/MetaTypes.h"
#include "feedback/NewsCenter.h"

#include "LogCapture.h"

#include <QMetaObject>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Asked for here before the test main constructs the application object.
const void* const metaTypesInstalled = Feedback::registerMetaTypesPreRoutine(&metaTypesInstalled);

TEST(FeedbackMetaTypes, RegisteredWhileTheApplicationWasConstructed)
{
    // The call returns the pointer it was given, here the address of the very variable it
    // initialises. Only the address is passed, so it does not matter that the variable has no
    // value yet.
    EXPECT_EQ(metaTypesInstalled, &metaTypesInstalled);
    EXPECT_EQ(QMetaType::type("Feedback::Ad"), qMetaTypeId<Feedback::Ad>());
    EXPECT_EQ(QMetaType::type("Feedback::MessageAction"), qMetaTypeId<Feedback::MessageAction>());
    EXPECT_EQ(QMetaType::type("Feedback::Message"), qMetaTypeId<Feedback::Message>());
    EXPECT_NE(QMetaType::type("Feedback::Message"), QMetaType::UnknownType);
}

TEST(FeedbackMetaTypes, AMessageTravelsInAVariant)
{
    Feedback::Message message;
    message.id = QStringLiteral("m1");
    message.content = QStringLiteral("Hello");
    message.actions.append({QStringLiteral("Open"), QStringLiteral("https://www.example.org")});
    message.attributes.insert(QStringLiteral("k"), QStringLiteral("v"));

    const QVariant variant = QVariant::fromValue(message);
    // A variant of another type would give a default-constructed message, whose empty id would
    // fail the first comparison.
    const auto back = variant.value<Feedback::Message>();
    EXPECT_EQ(back.id, message.id);
    ASSERT_EQ(back.actions.size(), 1);
    EXPECT_EQ(back.actions.front().url, QStringLiteral("https://www.example.org"));
    EXPECT_EQ(back.attributes.value(QStringLiteral("k")), QStringLiteral("v"));
}

TEST(AnalyticsEvents, EventsAreRecordedOnTheFeedbackChannel)
{
    lumora::test::LogCapture log;
    Feedback::Analytics::addEvent(QStringLiteral("Dialog"), QStringLiteral("ShowFailed"));
    EXPECT_EQ(log.count("Dialog"), 0u) << "no instance, nothing recorded";

    Feedback::Analytics::create(nullptr, QString(), QStringLiteral("cid"), QStringLiteral("Vexa Pixshrink"),
        QStringLiteral("1.5.0"), 1);
    Feedback::Analytics::addEvent(QStringLiteral("Advertisement"), QStringLiteral("Show"), QStringLiteral("ad-7"));
    const auto records = log.containing("category=Advertisement action=Show label=ad-7");
    ASSERT_EQ(records.size(), 1u);
    // A record without a channel or class gives an empty text here, so the test fails with a
    // readable comparison instead of an exception.
    EXPECT_EQ(records.front().channel.value_or(""), "Feedback");
    EXPECT_EQ(records.front().className.value_or(""), "Analytics");
    Feedback::Analytics::destroyInstance();
    EXPECT_EQ(Feedback::Analytics::instance(), nullptr);
}

TEST(AnalyticsEvents, TheShortFormsAreInvokable)
{
    Feedback::Analytics::create(nullptr, QString(), QString(), QString(), QString(), 1);
    lumora::test::LogCapture log;
    // invokeMethod looks the method up at run time by name and argument types, and returns false
    // unless a form taking just two strings is invokable.
    ASSERT_TRUE(QMetaObject::invokeMethod(Feedback::Analytics::instance(), "addEvent",
        Q_ARG(QString, QStringLiteral("ControlPanel")), Q_ARG(QString, QStringLiteral("Open"))));
    EXPECT_EQ(log.count("category=ControlPanel action=Open"), 1u);
    Feedback::Analytics::destroyInstance();
}

TEST(NewsCenterSingleton, WeakInstanceFollowsTheSingleton)
{
    EXPECT_TRUE(Feedback::NewsCenter::weakInstance().isNull());
    Feedback::NewsCenter* center = Feedback::NewsCenter::create(nullptr, QStringLiteral("news.json"));
    EXPECT_EQ(Feedback::NewsCenter::weakInstance().data(), center);
    EXPECT_EQ(center->newsUrl(), QStringLiteral("news.json"));
    Feedback::NewsCenter::destroyInstance();
    EXPECT_TRUE(Feedback::NewsCenter::weakInstance().isNull());
}

} // namespace
