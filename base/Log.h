#pragma once

#include "base/QStringStream.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace Base {

// The application log for QML and for code without a logger of its own.
// Published to QML as the singleton "Log"; the operations use no state.
class Log : public QObject {
    Q_OBJECT

public:
    enum Level {
        TraceLevel = 0,
        DebugLevel = 1,
        InfoLevel = 2,
        WarningLevel = 3,
        ErrorLevel = 4,
        FatalLevel = 5,
    };
    Q_ENUM(Level)

    explicit Log(QObject* parent = nullptr);
    ~Log() override;

    Q_INVOKABLE void write(const QString& message, Base::Log::Level level = InfoLevel);
    Q_INVOKABLE void write(const QString& where, const QString& message, Base::Log::Level level = InfoLevel);
    Q_INVOKABLE void fatal(const QString& message);
    Q_INVOKABLE void fatal(const QString& where, const QString& message);
    Q_INVOKABLE void error(const QString& message);
    Q_INVOKABLE void error(const QString& where, const QString& message);
    Q_INVOKABLE void warning(const QString& message);
    Q_INVOKABLE void warning(const QString& where, const QString& message);
    Q_INVOKABLE void info(const QString& message);
    Q_INVOKABLE void info(const QString& where, const QString& message);
    Q_INVOKABLE void debug(const QString& message);
    Q_INVOKABLE void debug(const QString& where, const QString& message);
    Q_INVOKABLE void trace(const QString& message);
    Q_INVOKABLE void trace(const QString& where, const QString& message);

    // Reads the log options ("channel=level", "all" for the default level),
    // sets up the log file and the console output, and makes a new global instance.
    static void initialize(const QStringList& options);
    // The path of this run's log file, or empty when there is none.
    static QString logFilePath();
    // Writes out the queued records and closes the file; later records go nowhere.
    static void shutdown();
    // The global instance, or null before initialize.
    static Log* instance();
    // Outside text (a file's name, a server's words) for a log line: line
    // breaks, terminal escapes and other controls written as escapes.
    static QString oneLine(const QString& text);
};

} // namespace Base
