// A program for the tests of the single-instance protocol.
//   --serve <key>        prints "FIRST" or "LATER", then every message it
//                        receives on a line of its own, until its standard
//                        input closes
//   --serve-on-cue <key> prints "READY" and waits for a byte on its standard
//                        input before it does what --serve does, so that
//                        several probes can decide at one moment
//   --serve-and-linger <key>
//                        as --serve, but the first byte on its standard input
//                        quits the event loop; it then prints "QUITTING" and
//                        ends only once its standard input closes, as a first
//                        instance whose teardown takes a while
//   --send <key> <text>  exits with 0 when the text was handed to a first
//                        instance, 1 otherwise
//   --start <key> <text> as the run routine: prints "FIRST" or "LATER", then
//                        waits for a byte on its standard input; a later
//                        instance hands the text over and exits with 0 when it
//                        was handed, 1 otherwise; a first instance (also one
//                        that took over from a quitting first) prints "OPEN"
//                        and the text, then serves as --serve does
//   anything else        prints its arguments as the application object reads
//                        them, program path first, one a line
// LUMORA_PROBE_ORGANIZATION and LUMORA_PROBE_APPLICATION, when set, are the
// organisation and application names, which name the instance lock's folder.
// Output is UTF-8 whatever the locale.
#include "apputils/Application.h"

#include <QSocketNotifier>

#include <boost/log/core.hpp>

#include <cstdio>

#include <unistd.h>

namespace {

void printLine(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

bool waitForCue()
{
    printLine(QStringLiteral("READY"));
    char cue = 0;
    return ::read(STDIN_FILENO, &cue, 1) == 1;
}

// Prints the messages that arrive until the input closes (with linger, until
// its first byte, and then waits for it to close).
int serveMessages(Base::Application& app, bool linger)
{
    QObject::connect(&app, &Base::Application::messageAvailable, &app, &printLine);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app, &input, linger] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0 || linger) {
            input.setEnabled(false);
            app.quit();
        }
    });
    const int result = app.exec();
    if (linger) {
        printLine(QStringLiteral("QUITTING"));
        char buffer[256];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
    }
    return result;
}

int serve(Base::Application& app, const QString& key, bool linger)
{
    app.setSingleInstance(key, false);
    printLine(QLatin1String(app.isAnotherInstanceRunning() ? "LATER" : "FIRST"));
    return serveMessages(app, linger);
}

int start(Base::Application& app, const QString& key, const QString& text)
{
    app.setSingleInstance(key, false);
    printLine(QLatin1String(app.isAnotherInstanceRunning() ? "LATER" : "FIRST"));
    char cue = 0;
    if (::read(STDIN_FILENO, &cue, 1) != 1)
        return 2;
    if (app.isAnotherInstanceRunning()) {
        const bool handed = app.sendMessage(text);
        if (app.isAnotherInstanceRunning())
            return handed ? 0 : 1;
    }
    printLine(QStringLiteral("OPEN"));
    printLine(text);
    return serveMessages(app, false);
}

} // namespace

int main(int argc, char** argv)
{
    // Without sinks boost.log would print records on standard output, among the lines above.
    boost::log::core::get()->set_logging_enabled(false);
    const QStringList arguments = Base::Application::commandLineArguments(argc);
    const QString mode = arguments.value(1);
    const bool onCue = mode == QLatin1String("--serve-on-cue");
    const bool linger = mode == QLatin1String("--serve-and-linger");
    const bool withText = mode == QLatin1String("--send") || mode == QLatin1String("--start");
    if (mode != QLatin1String("--serve") && !withText && !onCue && !linger) {
        for (const QString& argument : arguments)
            printLine(argument);
        return 0;
    }
    if (arguments.size() < 3 || (withText && arguments.size() < 4))
        return 2;
    if (qEnvironmentVariableIsSet("LUMORA_PROBE_ORGANIZATION"))
        QCoreApplication::setOrganizationName(qEnvironmentVariable("LUMORA_PROBE_ORGANIZATION"));
    if (qEnvironmentVariableIsSet("LUMORA_PROBE_APPLICATION"))
        QCoreApplication::setApplicationName(qEnvironmentVariable("LUMORA_PROBE_APPLICATION"));
    Base::Application app(argc, argv);
    if (onCue && !waitForCue())
        return 2;
    if (mode == QLatin1String("--serve") || onCue || linger)
        return serve(app, arguments.at(2), linger);
    if (mode == QLatin1String("--start"))
        return start(app, arguments.at(2), arguments.at(3));
    app.setSingleInstance(arguments.at(2), false);
    return app.sendMessage(arguments.at(3)) ? 0 : 1;
}

