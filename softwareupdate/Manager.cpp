#include "softwareupdate/Manager.h"

#include "lumora/http/HttpRequestsPool.h"

namespace SoftwareUpdate {

Manager::Manager(QString appId, QString appName, QString appVersion, QString appcastUrl,
    lumora::http::HttpApplicationContext context, std::shared_ptr<lumora::http::HttpRequestsPool> pool,
    QObject* parent)
    : QObject(parent)
    , appId_(std::move(appId))
    , appName_(std::move(appName))
    , appVersion_(std::move(appVersion))
    , appcastUrl_(std::move(appcastUrl))
    , context_(std::move(context))
    , pool_(std::move(pool))
{
    logger_.info(QStringLiteral("appId=%1, appName=%2, appVersion=%3, appCast=%4")
                     .arg(appId_, appName_, appVersion_, appcastUrl_)
                     .toStdString());
}

Manager::~Manager() = default;

void Manager::setBetaAccessEnabled(bool enabled)
{
    if (betaAccessEnabled_ == enabled)
        return;
    betaAccessEnabled_ = enabled;
    emit betaAccessEnabledChanged();
}

void Manager::setStateForTest(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

void Manager::check(bool silent)
{
    logger_.info("check requested, silent = ", silent ? "true" : "false");
    checkRequests_.append(silent);
}

void Manager::installShellCommand(const QString& directory, bool silent)
{
    logger_.info("install shell command requested, directory = '", directory.toStdString(), "', silent = ",
        silent ? "true" : "false");
    installShellCommandRequests_.append(qMakePair(directory, silent));
}

} // namespace SoftwareUpdate
