#include "feedback/RunLogger.h"

#include "feedback/FeedbackChannel.h"

#include "base/Logger.h"
#include "base/SafeSingletonImpl.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>
#include <optional>

template class Base::SafeSingleton<Feedback::RunLogger>;

namespace Feedback {

namespace {

const QString runCountKey = QStringLiteral("Notification/runCount");
const QString lastVersionKey = QStringLiteral("Notification/lastVersion");

int storedRunCount()
{
    return std::max(0, QSettings().value(runCountKey, 0).toInt());
}

} // namespace

RunLogger::RunLogger() = default;

void RunLogger::logRun(bool openThanksPage, bool sendAnalytics)
{
    Base::Logger<FeedbackChannel, RunLogger> logger;
    logger.info("logRun: openThanksPage = ", openThanksPage ? "true" : "false",
        ", sendAnalytics = ", sendAnalytics ? "true" : "false");
    const int previous = storedRunCount();
    QSettings settings;
    settings.setValue(runCountKey, previous + 1);
    settings.setValue(lastVersionKey, QCoreApplication::applicationVersion());
}

int RunLogger::runCount()
{
    static std::optional<int> cached;
    if (!cached)
        cached = storedRunCount();
    return *cached;
}

} // namespace Feedback
