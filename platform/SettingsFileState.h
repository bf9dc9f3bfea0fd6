#pragma once

#include <QString>

class QSettings;

namespace Platform {

// Whether a settings file opened through QSettings can be read. QSettings
// keeps a file it has parsed for the process and parses it again only when
// its size or time changes: a later open of a file with a format error
// reports no error and shows the part that was understood. A file found
// unreadable therefore stays so for the process. A file QSettings reads
// (its own or a fallback) that cannot even be looked up, for a folder on
// its path without search permission say, makes the settings unreadable:
// QSettings takes it for a missing file and shows no error.
bool settingsFileUnreadable(const QSettings& settings);

// Why the file cannot be read, for a log line.
QString settingsFileProblem(const QSettings& settings);

} // namespace Platform
