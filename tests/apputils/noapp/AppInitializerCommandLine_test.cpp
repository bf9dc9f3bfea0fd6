// The command line as the initializer reads it: every option by its short
// name, its long name and the forms users type.
#include "apputils/AppInitializer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMap>

#include <vector>

#include <gtest/gtest.h>

namespace {

// Opens the parser, the parsing step and the log sources to the tests without starting the run.
// The remaining hooks do nothing; only commandLineOptions matters, as it adds an option to those
// the base class knows.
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
        // The last argument is the value's name. Giving one is what makes the option take a value,
        // so "-o software" reads "software" as its value and not as a positional argument.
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

// What one command line came to, in a form that can be compared whole. An option that was not set
// has no entry, while one set without a value has an entry with an empty string, so "-hv" gives
// help and version, both empty.
struct Parsed {
    QMap<QString, QString> values; // each option set, by its long name: its values joined by "|"
    QStringList positional;
};

// Reads the arguments with a new initializer on each call, so nothing carries over from one case
// to the next. The arguments come without the program's name, which is put in front here because
// the parser skips the first entry.
Parsed parse(const QStringList& arguments)
{
    ParsingInitializer initializer;
    initializer.parseCommandLine(QStringList{QStringLiteral("pixshrink")} + arguments);
    Parsed parsed;
    // Only these long names are looked up, so an option outside the list would not show in the
    // result. An option given twice keeps both values: "-o software" and "-osoftware" give
    // "software|software".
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
    // Declared before app, which refers to argc and argv for as long as it lives.
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

// Pins down how "-l" and "-lg" are told apart. "-lg" alone or followed by "=" is the log option,
// while "-lgx" is the locale "gx" and "-lde" the locale "de". An option that takes a value takes
// the next argument even if it looks like an option: "-m -lg Http" sets messages to "-lg" and
// leaves "Http" positional. After "--" everything is positional, and "-lg" at the end counts as
// set with an empty value.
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
        // The maps are compared whole, so an option set by mistake fails the case as much as a
        // missing one.
        EXPECT_EQ(parsed.values, c.values);
        EXPECT_EQ(parsed.positional, c.positional);
    }
}

// Options that Qt reads itself must leave no trace, neither as a program option nor as a
// positional argument. Otherwise "-platform xcb" could be read as a cluster of short options, with
// "xcb" left as a file name. One or two leading dashes count as Qt's, three do not. At the end of
// the line "-platform" is dropped even without a value, whereas "-display" or "-style" is left in
// place.
TEST_F(AppInitializerCommandLine, QtsOwnOptionsAndTheirValuesAreNotReadAsTheProgramsOptions)
{
    using Values = QMap<QString, QString>;
    // The result shared by the cases in which a locale option follows Qt's own: it must still be
    // read after Qt's option and value are skipped.
    const Values german{{"locale", "de"}};
    const struct {
        QStringList arguments;
        Values values;
        QStringList positional;
    } cases[] = {
        {{"-platform", "xcb"}, Values{}, {}},
        {{"--platform", "xcb", "-l", "de"}, german, {}},
        {{"-platform"}, Values{}, {}},
        {{"-platformtheme", "gtk3", "-locale", "de"}, german, {}},
        {{"-platformpluginpath", "/opt/plugins"}, Values{}, {}},
        {{"-plugin", "evdevtouch", "-lde"}, german, {}},
        {{"-style", "Fusion", "-l", "de"}, german, {}},
        {{"-style=Fusion"}, Values{}, {}},
        {{"--style=Fusion", "-lg", "Http"}, Values{{"log", "Http"}}, {}},
        {{"-stylesheet", "a.qss"}, Values{}, {}},
        {{"-stylesheet=a.qss"}, Values{}, {}},
        {{"-title", "T"}, Values{}, {}},
        {{"-qwindowtitle", "T"}, Values{}, {}},
        {{"-qwindowgeometry", "800x600", "-n", "news.json"}, Values{{"news", "news.json"}}, {}},
        {{"-geometry", "800x600"}, Values{}, {}},
        {{"-qwindowicon", "a.png"}, Values{}, {}},
        {{"-icon", "a.png"}, Values{}, {}},
        {{"-display", ":1"}, Values{}, {}},
        {{"--display", ":1", "--locale=de"}, german, {}},
        {{"-name", "pix"}, Values{}, {}},
        {{"-visual", "33", "-nograb", "-dograb"}, Values{}, {}},
        {{"-qmljsdebugger=port:1234"}, Values{}, {}},
        {{"--qmljsdebugger=port:1234", "-m", "m.xml"}, Values{{"messages", "m.xml"}}, {}},
        {{"-qmljsdebugger", "port:1234"}, Values{}, {}},
        {{"-session", "s_k", "-reverse", "-testability", "-widgetcount", "-qdevel", "-qdebug"}, Values{}, {}},
        // A Qt option's value is Qt's, whatever it looks like.
        {{"-qwindowtitle", "-l", "de"}, Values{}, {"de"}},
        // Qt reads its options after "--" too.
        {{"a.png", "--", "-platform", "xcb", "-lg"}, Values{}, {"a.png", "-lg"}},
        // What Qt leaves stays the program's.
        {{"---platform", "xcb"}, Values{}, {"xcb"}},
        // An option whose value is taken only when one follows stays when last.
        {{"a.png", "--", "-display"}, Values{}, {"a.png", "-display"}},
        {{"a.png", "--", "-session"}, Values{}, {"a.png", "-session"}},
        {{"a.png", "--", "-qmljsdebugger"}, Values{}, {"a.png", "-qmljsdebugger"}},
        {{"a.png", "--", "-style"}, Values{}, {"a.png", "-style"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Parsed parsed = parse(c.arguments);
        EXPECT_EQ(parsed.values, c.values);
        EXPECT_EQ(parsed.positional, c.positional);
    }
}

// Follows the short option through to the list the logging takes: "a=t;b=d" is split at the
// semicolon into two entries, each keeping its "=".
TEST_F(AppInitializerCommandLine, TheShortLogOptionGivesTheLogSources)
{
    ParsingInitializer initializer;
    initializer.parseCommandLine({QStringLiteral("pixshrink"), QStringLiteral("-lg"), QStringLiteral("a=t;b=d")});
    EXPECT_EQ(initializer.logSources(), (QStringList{QStringLiteral("a=t"), QStringLiteral("b=d")}));
}

// The program's options read from the whole command line are those read from
// what Qt's application object leaves in argv. On the offscreen platform Qt
// keeps the xcb plugin's options, so those are left out here.
TEST(AppInitializerCommandLineAndQt, TheWholeCommandLineReadsAsWhatTheApplicationObjectLeaves)
{
    // A real application object is built from each list, so the cases that choose a platform name
    // offscreen, which needs no display. The others rely on the platform set for the test process.
    const QStringList cases[] = {
        {"-platform", "offscreen", "-l", "de"},
        {"--platform", "offscreen", "-lg", "Http"},
        {"-platformtheme", "none", "-platformpluginpath", "/nonexistent", "-n", "news.json"},
        {"-plugin", "nonexistent", "-locale", "de"},
        {"-style", "Fusion", "-m", "m.xml"},
        {"-style=Fusion", "--style=Fusion", "-stylesheet=a.qss", "-lde"},
        {"-stylesheet", "a.qss", "-lg=Http"},
        {"-qwindowgeometry", "800x600", "-qwindowtitle", "T", "-qwindowicon", "a.png"},
        {"-qmljsdebugger=port:1234", "--qmljsdebugger=port:1234", "-qmljsdebugger", "port:1234"},
        {"-session", "s_k", "-reverse", "-testability", "-widgetcount", "-qdevel", "-qdebug"},
        {"-qwindowtitle", "-l", "de"},
        {"-x", "-qmljsdebugger", "-style"},
        {"-x", "-stylesheet", "-style"},
        {"-l", "de", "-style"},
        {"a.png", "--", "-platform", "offscreen", "-lg"},
        {"---platform", "offscreen", "-platform=offscreen"},
        {"a.png", "--", "-session"},
        {"a.png", "--", "-qmljsdebugger"},
        {"a.png", "--", "-style"},
        {"a.png", "--", "-stylesheet"},
    };
    // Each round builds and destroys its own QApplication, as only one application object may
    // exist at a time. That is also why this test does not use the fixture, which holds one
    // already.
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        // Owns the bytes that argv points to, so it must outlive the application object.
        std::vector<QByteArray> storage{QByteArrayLiteral("pixshrink")};
        for (const QString& argument : arguments)
            storage.push_back(argument.toUtf8());
        std::vector<char*> argv;
        // The pointers are taken once storage is full. The non-const data() gives writable bytes
        // that belong to that entry, including the first, which starts out as a literal.
        for (QByteArray& argument : storage)
            argv.push_back(argument.data());
        // The terminating null is not counted in argc, which comes from the size of storage.
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());
        // Takes argc by reference and removes the options it recognises from argv, which is why
        // both are built anew for each case.
        QApplication app(argc, argv.data());
        const QStringList left = QCoreApplication::arguments();
        const Parsed whole = parse(arguments);
        // The program's name is cut off because parse adds its own. For "-platform offscreen -l
        // de" Qt leaves "-l de", and both readings must give the locale "de" with nothing
        // positional.
        const Parsed leftByQt = parse(left.mid(1));
        EXPECT_EQ(whole.values, leftByQt.values) << left.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(whole.positional, leftByQt.positional) << left.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
