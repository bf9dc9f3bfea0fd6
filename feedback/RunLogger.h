#pragma once

#include "base/SafeSingleton.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace Base {
class StoredSettings;
}

namespace Feedback {

// Counts the application's runs in the settings ("Notification/runCount"),
// reports each run, the platform and the screen to analytics, and opens the
// thank-you page after a new installation or a newer version.
class RunLogger : public Base::SafeSingleton<RunLogger> {
    Q_OBJECT
public:
    RunLogger();

    // Records one run: the count grows by one and the current application
    // version is stored, then the analytics events (with sendAnalytics and a
    // live analytics service) and the thank-you page (with openThanksPage).
    // Settings that cannot be read, or a stored count that is no whole
    // number, record nothing: no events, no page, no count. A count that
    // cannot be written gives no events and no page either.
    static void logRun(bool openThanksPage, bool sendAnalytics);
    // The stored number of runs, read once per process; never below 0, and
    // unknown when the settings cannot be read, the count is no whole number
    // or this run's count could not be written.
    static std::optional<int> runCount();
    // For tests that share a process: the next runCount() reads the store again.
    static void forgetRunCountForTesting();
    // The moment of the first recorded run; invalid when none was stored.
    static QDateTime startDayTime();
    // "First", "Less than 10", "Less than 100" or "More than 100" for the
    // number of previous runs.
    static QString runBucket(int previousRuns);

public slots:
    // Reports the screen once, at the first focus change that finds a focus window.
    void onFocusWindowChanged();

private:
    static void sendRunEvents(int previousRuns, Base::StoredSettings& settings);
    // lastVersion: none when the stored value is no version number.
    static void checkThanksPage(int previousRuns, const std::optional<QString>& lastVersion, const QVariant& stored);
    static void scheduleThanksPage(int previousRuns);
};

} // namespace Feedback
