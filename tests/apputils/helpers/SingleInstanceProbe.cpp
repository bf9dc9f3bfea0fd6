// A program for the tests of the single-instance protocol.
//   --serve <key>        prints "FIRST" or "LATER", then every message it
//                        receives on a line of its own, until its standard
//                        input closes
//   --serve-on-cue <key> prints "READY" and waits for a byte on its standard
//                        input before it does what --serve does, so that
//                        several probes can decide at one moment
//   --send <key> <text>  exits with 0 when the text was handed to a first
//                        instance, 1 otherwise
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

int serve(Base::Application& app, const QString& key)
{
    app.setSingleInstance(key, false);
    printLine(QLatin1String(app.isAnotherInstanceRunning() ? "LATER" : "FIRST"));
    QObject::connect(&app, &Base::Application::messageAvailable, &app, &printLine);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Without sinks boost.log would print records on standard output, among the lines above.
    boost::log::core::get()->set_logging_enabled(false);
    const QStringList arguments = Base::Application::commandLineArguments(argc);
    const QString mode = arguments.value(1);
    const bool onCue = mode == QLatin1String("--serve-on-cue");
    if (mode != QLatin1String("--serve") && mode != QLatin1String("--send") && !onCue) {
        for (const QString& argument : arguments)
            printLine(argument);
        return 0;
    }
    if (arguments.size() < 3 || (mode == QLatin1String("--send") && arguments.size() < 4))
        return 2;
    if (qEnvironmentVariableIsSet("LUMORA_PROBE_ORGANIZATION"))
        QCoreApplication::setOrganizationName(qEnvironmentVariable("LUMORA_PROBE_ORGANIZATION"));
    if (qEnvironmentVariableIsSet("LUMORA_PROBE_APPLICATION"))
        QCoreApplication::setApplicationName(qEnvironmentVariable("LUMORA_PROBE_APPLICATION"));
    Base::Application app(argc, argv);
    if (onCue && !waitForCue())
        return 2;
    if (mode == QLatin1String("--serve") || onCue)
        return serve(app, arguments.at(2));
    app.setSingleInstance(arguments.at(2), false);
    return app.sendMessage(arguments.at(3)) ? 0 : 1;
}

