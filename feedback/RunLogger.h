#pragma once

#include "base/SafeSingleton.h"

namespace Feedback {

// Counts the application's runs in the settings ("Notification/runCount")
// and keeps the version of the last run ("Notification/lastVersion"). This
// form records each run on the log; it sends no analytics and opens no page.
class RunLogger : public Base::SafeSingleton<RunLogger> {
    Q_OBJECT
public:
    RunLogger();

    // Records one run: the stored count grows by one and the current
    // application version is stored.
    static void logRun(bool openThanksPage, bool sendAnalytics);
    // The stored number of runs, read once per process; never below 0.
    Q_INVOKABLE static int runCount();
};

} // namespace Feedback
