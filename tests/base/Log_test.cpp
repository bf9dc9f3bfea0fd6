/*
 * Checks the log object as QML uses it: the invokable signatures, the numbers of the level enum,
 * and the record that each call form produces. The parameterized test builds a Log of its own,
 * starts a LogCapture and lets runQml execute one script line against that object. The captured
 * record is then compared with the severity and channel of the case. The final test instead looks
 * at the process-wide instance.
 */
#include "base/Log.h"

#include "LogCapture.h"

#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>

#include <gtest/gtest.h>

using lumora::severity_level;
using lumora::test::LogCapture;

namespace {

// Runs a script body inside a QML object that sees the instance as the singleton "Log".
void runQml(Base::Log* log, const QString& body)
{
    QQmlEngine engine;
    qmlRegisterSingletonInstance("lumora.test.log", 1, 0, "Log", log);
    QQmlComponent component(&engine);
    // The script runs in Component.onCompleted, that is inside create(), so its records are
    // already written when runQml returns. The text goes through UTF-8, which preserves the
    // accented test message.
    component.setData(("import QtQml 2.15\nimport lumora.test.log 1.0\nQtObject { Component.onCompleted: {"
                          + body + "} }")
                          .toUtf8(),
        QUrl());
    QScopedPointer<QObject> object(component.create());
    // A fatal assertion needs a function returning void and leaves only this helper, not the
    // calling test. It catches a component that cannot be built; an error thrown by the script
    // itself shows up as a wrong record count in the caller.
    ASSERT_TRUE(object) << component.errorString().toStdString();
}

} // namespace

TEST(LogTest, MetaObjectListsTheSixteenFormsInOrder)
{
    const QMetaObject& meta = Base::Log::staticMetaObject;
    QStringList signatures;
    // Starting at methodOffset skips the methods inherited from QObject. Adding, removing or
    // reordering an invokable method, signal or slot in Log changes this list.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        signatures << QString::fromLatin1(meta.method(i).methodSignature());
    const QStringList expected {
        "write(QString,Base::Log::Level)", "write(QString)", "write(QString,QString,Base::Log::Level)",
        "write(QString,QString)", "fatal(QString)", "fatal(QString,QString)", "error(QString)",
        "error(QString,QString)", "warning(QString)", "warning(QString,QString)", "info(QString)",
        "info(QString,QString)", "debug(QString)", "debug(QString,QString)", "trace(QString)",
        "trace(QString,QString)",
    };
    EXPECT_EQ(signatures, expected);
}

TEST(LogTest, LevelEnumHasTheSeverityNumbers)
{
    const QMetaEnum levels = QMetaEnum::fromType<Base::Log::Level>();
    const char* names[] = {"TraceLevel", "DebugLevel", "InfoLevel", "WarningLevel", "ErrorLevel", "FatalLevel"};
    ASSERT_EQ(levels.keyCount(), 6);
    for (int value = 0; value < 6; ++value)
        EXPECT_EQ(levels.keyToValue(names[value]), value) << names[value];
}

struct QmlCallCase {
    const char* name;
    const char* call;
    severity_level severity;
    const char* channel;  // null: no channel
};

class LogQmlCallTest : public ::testing::TestWithParam<QmlCallCase> {
};

TEST_P(LogQmlCallTest, WritesOneRecordAtItsSeverity)
{
    Base::Log log;
    // The capture must exist before the script runs, since the record is written during runQml.
    LogCapture capture;
    runQml(&log, GetParam().call);
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, GetParam().severity);
    EXPECT_EQ(records[0].message, "caf\xC3\xA9");
    // The null pointer has to be sorted out first, because comparing a string with a null
    // character pointer is undefined.
    if (GetParam().channel)
        EXPECT_EQ(records[0].channel, GetParam().channel);
    else
        EXPECT_FALSE(records[0].channel.has_value());
    EXPECT_FALSE(records[0].className.has_value());
}

// Two strings mean channel and message, while a string and a level mean message and level. So
// Log.write('café', Log.DebugLevel) must pick the level overload and leave the channel unset, and
// Log.write('Player', 'café') must set the channel to Player.
INSTANTIATE_TEST_SUITE_P(Forms, LogQmlCallTest,
    ::testing::Values(QmlCallCase {"WriteMessage", "Log.write('café')", severity_level::info, nullptr},
        QmlCallCase {"WriteMessageLevel", "Log.write('café', Log.DebugLevel)", severity_level::debug, nullptr},
        QmlCallCase {"WriteWhere", "Log.write('Player', 'café')", severity_level::info, "Player"},
        QmlCallCase {"WriteWhereLevel", "Log.write('Player', 'café', Log.FatalLevel)", severity_level::fatal, "Player"},
        QmlCallCase {"Fatal", "Log.fatal('café')", severity_level::fatal, nullptr},
        QmlCallCase {"FatalWhere", "Log.fatal('Player', 'café')", severity_level::fatal, "Player"},
        QmlCallCase {"Error", "Log.error('café')", severity_level::error, nullptr},
        QmlCallCase {"ErrorWhere", "Log.error('Player', 'café')", severity_level::error, "Player"},
        QmlCallCase {"Warning", "Log.warning('café')", severity_level::warning, nullptr},
        QmlCallCase {"WarningWhere", "Log.warning('Player', 'café')", severity_level::warning, "Player"},
        QmlCallCase {"Info", "Log.info('café')", severity_level::info, nullptr},
        QmlCallCase {"InfoWhere", "Log.info('Player', 'café')", severity_level::info, "Player"},
        QmlCallCase {"Debug", "Log.debug('café')", severity_level::debug, nullptr},
        QmlCallCase {"DebugWhere", "Log.debug('Player', 'café')", severity_level::debug, "Player"},
        QmlCallCase {"Trace", "Log.trace('café')", severity_level::trace, nullptr},
        QmlCallCase {"TraceWhere", "Log.trace('Player', 'café')", severity_level::trace, "Player"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogTest, NoInstanceBeforeInitialize)
{
    // Depends on process-wide state: it holds only if no earlier test in the same process has left
    // an instance behind.
    EXPECT_EQ(Base::Log::instance(), nullptr);
}
