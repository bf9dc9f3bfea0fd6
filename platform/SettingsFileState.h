#pragma once

#include <QString>
#include <QVariantMap>

class QSettings;

namespace Platform {

// Whether a settings file opened through QSettings can be read. QSettings
// keeps a file it has parsed for the process and parses it again only when
// its size or time changes: a later open of a file with a format error
// reports no error and shows the part that was understood. A file found
// unreadable therefore stays so for the process. Every file QSettings reads
// (its own and the fallbacks whose values it gives for keys its own file
// lacks) must be read whole: one that cannot be looked up, for a folder on
// its path without search permission or a link whose target is gone say,
// that QSettings takes for a missing file; one that cannot be opened, whose
// earlier content QSettings may still show; one whose read fails partway,
// of which QSettings takes the part before for the whole; one with a quote
// never closed, which QSettings takes with the rest of the file for one
// value; and one whose keys QSettings shows otherwise than a parse of the
// file, which is what a read of its own that failed partway leaves when the
// check's read is whole (not asked while QSettings holds a change it could
// not write). Each makes the settings unreadable.
bool settingsFileUnreadable(const QSettings& settings);

// Why the settings cannot be read, for a log line; names a fallback file
// when that is the cause.
QString settingsFileProblem(const QSettings& settings);

// Sets the values and writes them at once, as one step for the checks of
// this process: a check never sees QSettings hold a change the file lacks,
// which it would take for a read cut short. True when the file took them.
bool writeSettingsValues(QSettings& settings, const QVariantMap& values);

// Records that a change written to the settings did not reach the file.
// QSettings keeps such a change for the process and tries it again at each
// later sync, also the one of every settings object opened afterwards, which
// then reports AccessError without reading anything: while every file it
// reads can be opened, that error no longer makes the settings unreadable.
// A later sync that succeeds ends this.
void settingsWriteFailed(const QSettings& settings);

// Why a change could not be written to the file, for a log line.
QString settingsWriteProblem(const QSettings& settings);

} // namespace Platform
