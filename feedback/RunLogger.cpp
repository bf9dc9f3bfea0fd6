#include "feedback/RunLogger.h"

#include "feedback/Analytics.h"
#include "feedback/FeedbackChannel.h"
#include "feedback/Links.h"
#include "feedback/UrlParams.h"

#include "agreement/Manager.h"
#include "base/Logger.h"
#include "base/Platform.h"
#include "base/SafeSingletonImpl.h"
#include "base/StoredSettings.h"
#include "base/Version.h"
#include "gui/Screen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <optional>

template class Base::SafeSingleton<Feedback::RunLogger>;

namespace Feedback {

namespace {

const QString runCountKey = QStringLiteral("Notification/runCount");
const QString lastVersionKey = QStringLiteral("Notification/lastVersion");
const QString startDayTimeKey = QStringLiteral("Notification/startDayTime");
const QString application = QStringLiteral("Application");

using Logger = Base::Logger<FeedbackChannel, RunLogger>;

// The stored count, as written: a whole number; absent is 0 and a negative
// one counts as 0. Anything else ("7.5", text, a number beyond int) is
// unknown: it does not tell a first run from the hundredth.
std::optional<int> storedRunCount(const QVariant& stored)
{
    bool isNumber = false;
    const int count = stored.toString().toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return std::max(0, count);
}

// The stored last version as the comparison reads it whole. Anything else
// (a list, "v1.4", an empty text) does not tell whether this version is newer.
std::optional<QString> storedLastVersion(const QVariant& stored)
{
    const std::optional<QString> text = Base::StoredSettings::text(stored);
    if (!text || !Base::Version::isReadable(*text))
        return std::nullopt;
    return text;
}

// The count runCount() read, known or not; empty until its first call.
std::optional<std::optional<int>>& cachedRunCount()
{
    static std::optional<std::optional<int>> cached;
    return cached;
}

// One screen service for the process: it measures once, on first use.
const Gui::Screen& screen()
{
    static const Gui::Screen instance;
    return instance;
}

} // namespace

RunLogger::RunLogger() = default;

QString RunLogger::runBucket(int previousRuns)
{
    if (previousRuns <= 0)
        return QStringLiteral("First");
    if (previousRuns < 10)
        return QStringLiteral("Less than 10");
    if (previousRuns < 100)
        return QStringLiteral("Less than 100");
    return QStringLiteral("More than 100");
}

void RunLogger::logRun(bool openThanksPage, bool sendAnalytics)
{
    Logger().info("logRun: openThanksPage = ", openThanksPage ? "true" : "false",
        ", sendAnalytics = ", sendAnalytics ? "true" : "false");
    // Settings that cannot be read do not tell a first run from the
    // hundredth: the run is neither reported nor counted.
    Base::StoredSettings settings;
    if (!settings.readable()) {
        Logger().warning("run not recorded: the settings cannot be read");
        return;
    }
    const QVariant stored = settings.value(runCountKey, 0).value_or(0);
    const std::optional<int> known = storedRunCount(stored);
    if (!known) {
        Logger().warning("run not recorded: the stored run count \"", stored.toString(), "\" is not a whole number");
        return;
    }
    const int previous = *known;
    const QVariant storedVersion = *settings.value(lastVersionKey, QStringLiteral("0.0.0.0"));
    const std::optional<QString> lastVersion = storedLastVersion(storedVersion);
    // The largest count stays: one more would wrap to a negative, a first run.
    // A run that cannot be recorded would come back as the same run at each
    // start: it is neither reported nor counted, and the count is unknown.
    if (!settings.setValue(runCountKey, previous < std::numeric_limits<int>::max() ? previous + 1 : previous)
        || !settings.setValue(lastVersionKey, QCoreApplication::applicationVersion())) {
        cachedRunCount().emplace(std::nullopt);
        Logger().warning("run not recorded: the settings cannot be written");
        return;
    }
    if (sendAnalytics && Analytics::instance())
        sendRunEvents(previous, settings);
    if (openThanksPage)
        checkThanksPage(previous, lastVersion, storedVersion);
}

void RunLogger::sendRunEvents(int previousRuns, Base::StoredSettings& settings)
{
    const QString affiliate = affiliateId();
    if (!affiliate.isEmpty())
        Analytics::scheduleUserProperties({{QStringLiteral("affiliate"), affiliate}});
    const QString run = QStringLiteral("Run");
    if (previousRuns > 0) {
        Analytics::addEvent(application, run, runBucket(previousRuns), previousRuns, QVariantMap(), true);
    } else {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        Analytics::addEvent(application, run, runBucket(0), 0,
            {{QStringLiteral("start_day"), now.date().dayOfYear()}, {QStringLiteral("start_year"), now.date().year()}},
            true);
        settings.setValue(startDayTimeKey, now);
    }
    const QString platform = Base::Platform::buildPlatform();
    const QString version = Base::Platform::version();
    Analytics::addEvent(application, QStringLiteral("Platform"), platform + QLatin1Char('-') + version, boost::none,
        {{QStringLiteral("platform_version"), version}, {QStringLiteral("platform"), platform},
            {QStringLiteral("run_platform"), Base::Platform::runPlatform()}},
        true);
    if (qGuiApp)
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, instance(), &RunLogger::onFocusWindowChanged);
}

void RunLogger::checkThanksPage(int previousRuns, const std::optional<QString>& lastVersion, const QVariant& stored)
{
    Agreement::Manager* manager = Agreement::Manager::instance();
    if (manager && !manager->isAccepted()) {
        QObject::connect(manager, &Agreement::Manager::acceptedChanged, manager,
            [manager, previousRuns] {
                if (manager->isAccepted())
                    scheduleThanksPage(previousRuns);
            },
            Qt::DirectConnection);
        return;
    }
    if (!lastVersion) {
        const QString text = stored.userType() == QMetaType::QStringList
            ? stored.toStringList().join(QLatin1String(", "))
            : stored.toString();
        Logger().warning("no thank-you page: the stored last version \"", text, "\" is not a version number");
        return;
    }
    // Numerically, part by part: as text "1.10" would sort before "1.9".
    if (Base::Version::isLess(*lastVersion, QCoreApplication::applicationVersion()))
        scheduleThanksPage(previousRuns);
}

void RunLogger::scheduleThanksPage(int previousRuns)
{
    QTimer::singleShot(1000, QCoreApplication::instance(), [previousRuns] {
        const Links* links = Links::instance();
        const QString page = links ? links->thanksPageUrl() : QString();
        if (page.isEmpty()) {
            Logger().warning("no thank-you page address");
            return;
        }
        const QString install = previousRuns == 0 ? QStringLiteral("first") : QStringLiteral("update");
        QDesktopServices::openUrl(QUrl(page + QStringLiteral("&install=") + install));
    });
}

void RunLogger::onFocusWindowChanged()
{
    if (!QGuiApplication::focusWindow())
        return;
    const QRect rect = screen().screenRect();
    Analytics::addEvent(application, QStringLiteral("Resolution"),
        QStringLiteral("%1x%2").arg(rect.width()).arg(rect.height()), boost::none, QVariantMap(), true);
    Analytics::addEvent(application, QStringLiteral("LogicalDPI"), QString::number(screen().logicalDpi()),
        boost::none, QVariantMap(), true);
    QObject::disconnect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &RunLogger::onFocusWindowChanged);
}

std::optional<int> RunLogger::runCount()
{
    std::optional<std::optional<int>>& cached = cachedRunCount();
    if (!cached) {
        const std::optional<QVariant> stored = Base::StoredSettings().value(runCountKey, 0);
        cached = stored ? storedRunCount(*stored) : std::nullopt;
    }
    return *cached;
}

void RunLogger::forgetRunCountForTesting()
{
    cachedRunCount().reset();
}

QDateTime RunLogger::startDayTime()
{
    return Base::StoredSettings().value(startDayTimeKey).value_or(QVariant()).toDateTime();
}

} // namespace Feedback
