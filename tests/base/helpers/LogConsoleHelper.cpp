// Sets up the application log with the options given as arguments, writes one
// record per level on the channels "http" and "other" and one without
// channel, then shuts the log down.
#include "base/Log.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumora_log_console_helper"));
    Base::Log::initialize(app.arguments().mid(1));
    Base::Log* log = Base::Log::instance();
    const char* const names[] = {"trace", "debug", "info", "warning", "error", "fatal"};
    for (int level = 0; level < 6; ++level) {
        const auto severity = static_cast<Base::Log::Level>(level);
        const QString name = QString::fromLatin1(names[level]);
        log->write(QStringLiteral("http"), QStringLiteral("http ") + name, severity);
        log->write(QStringLiteral("other"), QStringLiteral("other ") + name, severity);
        log->write(QStringLiteral("plain ") + name, severity);
    }
    Base::Log::shutdown();
    return 0;
}
