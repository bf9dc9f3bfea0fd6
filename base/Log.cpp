/*
 * Forwards messages from Qt code to the lumora logging library, converting text to UTF-8 on the
 * way. The named-level methods all end in one of the two write overloads. initialize sets the
 * channel levels, then starts the logging and last creates the global instance; shutdown ends the
 * logging but leaves that instance in place.
 */
#include "base/Log.h"

#include "base/FileSystem.h"

#include "lumora/Log.h"
#include "lumora/LogSetup.h"
#include "lumora/Text.h"

#include <QStandardPaths>

#include <QFile>

#include <memory>
#include <optional>
#include <utility>

namespace Base {

namespace {

// A function-local static is built on first use, so it is ready whichever unit asks first. It
// holds null until initialize fills it.
std::unique_ptr<Log>& globalInstance()
{
    static std::unique_ptr<Log> instance;
    return instance;
}

lumora::severity_level severity(Log::Level level)
{
    // The plain cast relies on both enumerations numbering their levels alike; a change to one
    // must be made in the other.
    return static_cast<lumora::severity_level>(level);
}

std::optional<int> levelFromName(const QString& name)
{
    static const std::pair<const char*, int> names[] = {
        {"trace", 0}, {"t", 0}, {"debug", 1}, {"d", 1}, {"info", 2}, {"i", 2},
        {"warning", 3}, {"w", 3}, {"error", 4}, {"e", 4}, {"fatal", 5}, {"f", 5},
    };
    // The match is exact and case-sensitive: "w" gives 3, "W" gives nothing.
    for (const auto& [text, level] : names)
        if (name == QLatin1String(text))
            return level;
    return std::nullopt;
}

} // namespace

Log::Log(QObject* parent)
    : QObject(parent)
{
}

Log::~Log() = default;

void Log::write(const QString& message, Base::Log::Level level)
{
    lumora::log::write(severity(level), message.toStdString());
}

void Log::write(const QString& where, const QString& message, Base::Log::Level level)
{
    lumora::log::write(severity(level), where.toStdString(), message.toStdString());
}

void Log::fatal(const QString& message) { write(message, FatalLevel); }
void Log::fatal(const QString& where, const QString& message) { write(where, message, FatalLevel); }
void Log::error(const QString& message) { write(message, ErrorLevel); }
void Log::error(const QString& where, const QString& message) { write(where, message, ErrorLevel); }
void Log::warning(const QString& message) { write(message, WarningLevel); }
void Log::warning(const QString& where, const QString& message) { write(where, message, WarningLevel); }
void Log::info(const QString& message) { write(message, InfoLevel); }
void Log::info(const QString& where, const QString& message) { write(where, message, InfoLevel); }
void Log::debug(const QString& message) { write(message, DebugLevel); }
void Log::debug(const QString& where, const QString& message) { write(where, message, DebugLevel); }
void Log::trace(const QString& message) { write(message, TraceLevel); }
void Log::trace(const QString& where, const QString& message) { write(where, message, TraceLevel); }

void Log::initialize(const QStringList& options)
{
    int defaultLevel = InfoLevel;
    for (const QString& option : options) {
        if (option.isEmpty())
            continue;
        // Empty parts are kept, so "net=" yields two parts and its empty level falls back to
        // trace. "net=w" sets channel net to 3, and anything after a second "=" is ignored.
        const QStringList parts = option.split(QLatin1Char('='), Qt::KeepEmptyParts);
        // A bare channel name, or one with a level outside the list, turns on
        // everything of that channel.
        const int level = parts.size() >= 2 ? levelFromName(parts.at(1)).value_or(TraceLevel) : TraceLevel;
        const std::string channel = parts.at(0).toStdString();
        // "all" is no channel: its level is held back for initLogging below, and the last one
        // given wins.
        if (channel == "all")
            defaultLevel = level;
        else
            lumora::setChannelLevel(channel, level);
    }

    const QString folder = FileSystem::location(QStandardPaths::AppLocalDataLocation, true, true);
    // The folder is passed as bytes in the file system's encoding, which logFilePath decodes
    // again. The name "app" must be the same in both places.
    lumora::initLogging(QFile::encodeName(folder).toStdString(), "app", defaultLevel);

    // A repeated call deletes the former instance, so pointers from instance() must not be kept
    // across it.
    globalInstance() = std::make_unique<Log>();
}

QString Log::oneLine(const QString& text)
{
    return QString::fromStdString(lumora::oneLineForLog(text.toStdString()));
}

QString Log::logFilePath()
{
    return QFile::decodeName(QByteArray::fromStdString(lumora::logFilePath("app").string()));
}

void Log::shutdown()
{
    lumora::shutdownLogging();
}

Log* Log::instance()
{
    return globalInstance().get();
}

} // namespace Base
