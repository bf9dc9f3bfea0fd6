// The command line as the initializer reads it: every option by its short
// name, its long name and the forms users type.
#include "apputils/AppInitializer.h"

#include <QCoreApplication>
#include <QMap>

#include <gtest/gtest.h>

namespace {

class ParsingInitializer : public AppUtils::AppInitializer {
public:
    ParsingInitializer()
        : AppInitializer(AppUtils::ApplicationInfo{}, nullptr, nullptr)
    {
    }
    using AppInitializer::logSources;
    using AppInitializer::parseCommandLine;
    using AppInitializer::parser;

protected:
    // The option the QML layer adds.
    QList<QCommandLineOption> commandLineOptions() override
    {
        return {QCommandLineOption({QStringLiteral("o"), QStringLiteral("opengl")}, QString(),
            QStringLiteral("opengl"))};
    }
    void initBeforeApplication() override {}
    void createSingletons() override {}
    void initQml() override {}
    int exec(QSharedPointer<SoftwareUpdate::Manager>, std::unique_ptr<Feedback::MessageCenter>*) override
    {
        return 0;
    }
};

struct Parsed {
    QMap<QString, QString> values; // each option set, by its long name: its values joined by "|"
    QStringList positional;
};

Parsed parse(const QStringList& arguments)
{
    ParsingInitializer initializer;
    initializer.parseCommandLine(QStringList{QStringLiteral("pixshrink")} + arguments);
    Parsed parsed;
    for (const char* name : {"messages", "appcast", "locale", "log", "news", "opengl", "help", "version"}) {
        const QString option = QString::fromLatin1(name);
        if (initializer.parser.isSet(option))
            parsed.values.insert(option, initializer.parser.values(option).join(QLatin1Char('|')));
    }
    parsed.positional = initializer.parser.positionalArguments();
    return parsed;
}

class AppInitializerCommandLine : public ::testing::Test {
protected:
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

TEST_F(AppInitializerCommandLine, EachOptionParsesInTheFormsUsersType)
{
    using Values = QMap<QString, QString>;
    const struct {
        QStringList arguments;
        Values values;
        QStringList positional;
    } cases[] = {
        {{"-lg", "Http"}, Values{{"log", "Http"}}, {}},
        {{"-lg=Http;Sdk=trace"}, Values{{"log", "Http;Sdk=trace"}}, {}},
        {{"--lg", "Http"}, Values{{"log", "Http"}}, {}},
        {{"--log", "Http"}, Values{{"log", "Http"}}, {}},
        {{"--log=Http"}, Values{{"log", "Http"}}, {}},
        {{"-l", "de"}, Values{{"locale", "de"}}, {}},
        {{"-lde"}, Values{{"locale", "de"}}, {}},
        {{"-l=de"}, Values{{"locale", "de"}}, {}},
        {{"-locale", "de"}, Values{{"locale", "de"}}, {}},
        {{"--locale=de"}, Values{{"locale", "de"}}, {}},
        {{"-lgx"}, Values{{"locale", "gx"}}, {}},
        {{"-l", "-lg"}, Values{{"locale", "-lg"}}, {}},
        {{"-m", "-lg", "Http"}, Values{{"messages", "-lg"}}, {"Http"}},
        {{"-mmessages.xml", "-lg", "Http", "-a", "cast.xml", "-n=news.json"},
            Values{{"messages", "messages.xml"}, {"log", "Http"}, {"appcast", "cast.xml"}, {"news", "news.json"}},
            {}},
        {{"-o", "software", "-lg", "Http", "-osoftware"}, Values{{"opengl", "software|software"}, {"log", "Http"}},
            {}},
        {{"-hv"}, Values{{"help", ""}, {"version", ""}}, {}},
        {{"-version"}, Values{{"version", ""}}, {}},
        {{"file.png", "--", "-lg", "Http"}, Values{}, {"file.png", "-lg", "Http"}},
        {{"-lg"}, Values{{"log", ""}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Parsed parsed = parse(c.arguments);
        EXPECT_EQ(parsed.values, c.values);
        EXPECT_EQ(parsed.positional, c.positional);
    }
}

TEST_F(AppInitializerCommandLine, TheShortLogOptionGivesTheLogSources)
{
    ParsingInitializer initializer;
    initializer.parseCommandLine({QStringLiteral("pixshrink"), QStringLiteral("-lg"), QStringLiteral("a=t;b=d")});
    EXPECT_EQ(initializer.logSources(), (QStringList{QStringLiteral("a=t"), QStringLiteral("b=d")}));
}

} // namespace
