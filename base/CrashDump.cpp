#include "base/CrashDump.h"

#include "base/SafeSingletonImpl.h"

#include "base/CrashSettingsDocument.h"
#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/RedirectRule.h"
#include "base/StoredSettings.h"

#include "lumora/http/HttpRequestsPool.h"
#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"
#include "platform/ProgramLocation.h"
#include "platform/crash/LinuxHandlerClient.h"
#include "platform/crash/ReportDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

#include <boost/exception/diagnostic_information.hpp>

#include <map>
#include <string>
#include <vector>

namespace Base {

template class SafeSingleton<CrashDump>;

CrashDump::CrashDump() = default;

namespace {

const QString context = QStringLiteral("CrashDump");
const QString sendAttachmentsKey = QStringLiteral("Crash/SendCrashAttachments");
const QString serverUrlKey = QStringLiteral("Crash/ServerUrl");
const QString appVersionKey = QStringLiteral("Crash/AppVersionKey");
const QString handlerName = QStringLiteral("crashpad_handler");

// Process-wide state: made by the first start, kept until the process ends.
std::unique_ptr<Platform::Crash::HandlerClient> handlerClient;
std::unique_ptr<Platform::Crash::HandlerClient> clientForTesting;
std::unique_ptr<Platform::Crash::ReportDatabase> database;
bool databaseTried = false;
int crashCount = 0;

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// "CRASHPAD_PATH" when it names an existing folder by an absolute path, else
// the program's folder; empty when that is not known.
QString handlerFolder()
{
    const QString applicationFolder = Platform::ProgramLocation::folderPath();
    if (!qEnvironmentVariableIsSet("CRASHPAD_PATH"))
        return applicationFolder;
    const QString folder = qEnvironmentVariable("CRASHPAD_PATH");
    if (QDir::isAbsolutePath(folder) && QDir(folder).exists())
        return folder;
    Log().warning(context,
        QStringLiteral("CRASHPAD_PATH '%1' is not an absolute path of a folder; using %2").arg(folder, applicationFolder));
    return applicationFolder;
}

void countReports(const Platform::Crash::ReportDatabase& reports)
{
    const auto pending = reports.pendingReports();
    if (pending.ok)
        crashCount += static_cast<int>(pending.reports.size());
    const auto completed = reports.completedReports();
    if (completed.ok)
        crashCount += static_cast<int>(completed.reports.size());
}

// The handler reads only the database's switch, and sends what it finds
// when it is on. A switch that cannot be turned off is removed, which reads
// as off: over settings that cannot be read this also drops the time of the
// last upload attempt, which only counts while uploads are on. False when
// uploads may stay on against the consent.
bool setUploadSwitch(CrashDump::SendAttachments consent)
{
    if (!database || consent == CrashDump::Uninitialized)
        return true;
    const bool enabled = consent == CrashDump::Send;
    std::string failure;
    if (database->setUploadsEnabled(enabled, &failure))
        return true;
    const QString why = QString::fromStdString(failure);
    if (enabled) {
        Log().warning(context,
            QStringLiteral("the crash report upload switch could not be turned on (%1); reports stay").arg(why));
        return true;
    }
    std::string removal;
    if (database->removeSettings(&removal)) {
        Log().warning(context,
            QStringLiteral("the crash report upload switch could not be written (%1); it was removed, so uploads "
                           "are off")
                .arg(why));
        return true;
    }
    Log().error(context,
        QStringLiteral("the crash report upload switch can be neither turned off (%1) nor removed (%2): reports may "
                       "still be sent")
            .arg(why, QString::fromStdString(removal)));
    return false;
}

// The stored name of the version annotation, as the crash settings document
// would have stored it: a name with "=" or NUL, which an older release may
// have stored and which the handler reads as another (or refuses to start
// with), or a value that is no text, is logged and the default used. The
// stored value stays as it is.
QString storedVersionKey(const StoredSettings& settings)
{
    const QString defaultKey = QStringLiteral("sentry[release]");
    if (!settings.hasPreference(appVersionKey))
        return defaultKey;
    const QVariant stored = settings.preference(appVersionKey);
    if (stored.userType() == QMetaType::QString && CrashSettingsDocument::isVersionKey(utf8(stored.toString())))
        return stored.toString();
    Log().warning(context,
        QStringLiteral("%1 holds \"%2\", which the crash settings do not take: %3 is used")
            .arg(appVersionKey, FileSystem::escapedName(stored.toString().toUtf8()), defaultKey));
    return defaultKey;
}

// The consent a start acts on. While the settings cannot be written a
// withdrawal may have been lost: a stored consent is written again and
// counts only when that reaches the file.
CrashDump::SendAttachments startConsent()
{
    if (CrashDump::sendCrashAttachments() != CrashDump::Send)
        return CrashDump::DoNotSend;
    if (StoredSettings().setValue(sendAttachmentsKey, true))
        return CrashDump::Send;
    Log().error(context,
        QStringLiteral("crash reports are not sent: the settings cannot be written, so a withdrawn consent may not "
                       "have been kept"));
    return CrashDump::DoNotSend;
}

void logSettingsFailure(const QString& reason)
{
    Log().error(context, QStringLiteral("Failed to read settings ") + reason);
}

} // namespace

CrashDump::SendAttachments CrashDump::sendCrashAttachments()
{
    // A consent that cannot be read is no consent; and not a question
    // either, as the answer could not be kept.
    const StoredSettings settings;
    if (!settings.readable())
        return DoNotSend;
    // A value that is neither true nor false is asked for again.
    const std::optional<bool> send = settings.flag(sendAttachmentsKey);
    if (!send)
        return Uninitialized;
    return *send ? Send : DoNotSend;
}

void CrashDump::setSendCrashAttachments(SendAttachments value)
{
    if (value == sendCrashAttachments())
        return;
    StoredSettings settings;
    if (!settings.readable()) {
        Log().warning(context, QStringLiteral("crash report consent not changed: the settings cannot be read"));
        return;
    }
    if (value != Uninitialized && !settings.setValue(sendAttachmentsKey, value == Send))
        Log().warning(context, QStringLiteral("crash report consent not stored: it holds for this run only"));
    setUploadSwitch(value);
    if (const auto crashDump = instance())
        emit crashDump->sendCrashAttachmentsChanged();
}

int CrashDump::numberOfCrashes() const
{
    return crashCount;
}

void CrashDump::setHandlerClientForTesting(std::unique_ptr<Platform::Crash::HandlerClient> client)
{
    clientForTesting = std::move(client);
}

void CrashDump::resetForTesting()
{
    handlerClient.reset();
    clientForTesting.reset();
    database.reset();
    databaseTried = false;
    crashCount = 0;
}

void CrashDump::start(const QString& databasePath, const QString& defaultServerUrl, const QStringList& attachmentPaths)
{
    // The capture writes into the folder as named: one that is relative or
    // goes up would put reports where nobody looks for them.
    if (!Platform::Crash::ReportDatabase::isUsableFolder(utf8(databasePath))) {
        Log().error(context,
            QStringLiteral("Crash handler not started: the report database '%1' is not an absolute path without \"..\"")
                .arg(databasePath));
        return;
    }
    if (!databaseTried) {
        databaseTried = true;
        auto opened = std::make_unique<Platform::Crash::ReportDatabase>();
        if (opened->open(utf8(databasePath))) {
            database = std::move(opened);
            countReports(*database);
        }
    }
    // Reports go out only with the user's consent: a handler that might send
    // them without it is not started.
    const SendAttachments consent = startConsent();
    if (!setUploadSwitch(consent)) {
        Log().error(context, QStringLiteral("Crash handler not started: crash reports could be sent without consent"));
        return;
    }

    const QString folder = handlerFolder();
    if (folder.isEmpty()) {
        Log().error(context, QStringLiteral("Crash handler not started: the program's folder is not known"));
        return;
    }
    Log().info(context, QStringLiteral("Starting handler at ") + folder);

    const StoredSettings settings;
    std::map<std::string, std::string> annotations{{"format", "minidump"}};
    annotations[utf8(storedVersionKey(settings))] = utf8(QCoreApplication::applicationVersion());
    const QString url = settings.preference(serverUrlKey, defaultServerUrl).toString();
    std::vector<std::string> attachments;
    if (consent == Send) {
        for (const QString& path : attachmentPaths)
            attachments.push_back(utf8(path));
    }
    std::vector<std::string> arguments;
    if (qEnvironmentVariableIsSet("DISABLE_CRASH_LIMITS"))
        arguments.emplace_back("--no-rate-limit");

    if (!handlerClient) {
        handlerClient = clientForTesting ? std::move(clientForTesting)
                                         : std::make_unique<Platform::Crash::LinuxHandlerClient>();
    }
    const QString parameters = QStringLiteral(" with parameters handlerPath=") + folder + QStringLiteral(" dbPath=")
        + databasePath + QStringLiteral(" serverUrl= ") + url;
    try {
        const std::string serverUrl = utf8(url);
        const std::string handler = QFile::encodeName(folder + QLatin1Char('/') + handlerName).toStdString();
        const std::string databaseFolder = utf8(databasePath);
        if (!handlerClient->start(handler, databaseFolder, databaseFolder, serverUrl, std::string(), annotations,
                arguments, true, false, attachments))
            Log().error(context, QStringLiteral("Failed to initialize crashpad") + parameters);
    } catch (...) {
        Log().error(context,
            QStringLiteral("Exception ") + QString::fromStdString(boost::current_exception_diagnostic_information())
                + QStringLiteral(" caught while initializing crashpad") + parameters);
    }
}

void CrashDump::updateSettings(const std::shared_ptr<lumora::http::HttpRequestsPool>& pool, const QString& url)
{
    if (!pool)
        return;
    lumora::http::HttpSimpleRequest request;
    request.url = utf8(url);
    // Whoever answers decides where crash reports go: a redirect may not
    // leave https.
    const auto refusal = std::make_shared<QString>();
    request.redirectCheck = RedirectRule::check(request.url, RedirectRule::transportLimit, refusal);
    // The pool's thread only copies the weak reference: the service may go
    // at any moment there. Whether it lives is asked on the main thread,
    // where it is deleted.
    const QPointer<CrashDump> weak = instance();
    pool->request(request, true, [weak, refusal](lumora::http::HttpSimpleResponse&& response) {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [weak, refused = *refusal, response = std::move(response)] {
                if (weak)
                    applySettings(response, refused);
            },
            Qt::QueuedConnection);
    });
}

void CrashDump::applySettings(const lumora::http::HttpSimpleResponse& response, const QString& redirectRefusal)
{
    // Whoever answers this address decides where crash reports go: only a
    // whole, successful, small answer naming an https server counts.
    if (!redirectRefusal.isEmpty()) {
        logSettingsFailure(redirectRefusal);
        return;
    }
    if (response.error) {
        logSettingsFailure(QString::fromStdString(response.error.message()));
        return;
    }
    if (response.httpError) {
        logSettingsFailure(QStringLiteral("HTTP status %1").arg(response.httpError->value()));
        return;
    }
    if (response.body.size() > static_cast<std::size_t>(maxSettingsSize)) {
        logSettingsFailure(QStringLiteral("answer of %1 bytes is over the limit").arg(response.body.size()));
        return;
    }
    std::optional<CrashSettingsDocument> document;
    try {
        document = CrashSettingsDocument::read(response.body);
    } catch (...) {
        logSettingsFailure(QString::fromStdString(boost::current_exception_diagnostic_information()));
        return;
    }
    if (!document)
        return;
    StoredSettings settings;
    settings.setPreference(serverUrlKey, QString::fromStdString(document->serverUrl));
    if (document->versionKey)
        settings.setPreference(appVersionKey, QString::fromStdString(*document->versionKey));
}

} // namespace Base
