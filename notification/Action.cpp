#include "notification/Action.h"

#include "base/Logger.h"
#include "base/Url.h"
#include "feedback/UrlParams.h"
#include "notification/LogChannel.h"

#include "lumora/http/HttpUtils.h"

#include <QDesktopServices>
#include <QUrl>

namespace Notification {

namespace {

// Feed addresses reach the desktop's handler only as web pages: a file:, smb:
// or custom scheme would start a local program.
void openLink(const QString& url)
{
    Base::Logger<LogChannel, Action> logger;
    // An empty decorated address is also what an empty link gives: the
    // missing parameters are told by the instance alone.
    if (!Feedback::UrlParams::instance()) {
        logger.warning("Link not opened, no URL parameters: ", lumora::http::RedactTarget(url.toStdString()));
        return;
    }
    const QUrl address(Feedback::UrlParams::addParams(url, Feedback::UrlParams::LocaleOption));
    if (!Base::Url::isWebAddress(address)) {
        logger.warning("Link not opened, not a web address: ", lumora::http::RedactTarget(url.toStdString()));
        return;
    }
    QDesktopServices::openUrl(address);
}

} // namespace

Action::Action(const QString& title, const QString& url, bool closeAfterTrigger)
    : Action(title, [url] { openLink(url); }, closeAfterTrigger)
{
}

Action::~Action() = default;

QString Action::title() const
{
    return title_;
}

Base::Action* Action::action() const
{
    return action_.get();
}

bool Action::closeAfterTrigger() const
{
    return closeAfterTrigger_();
}

void Action::connectAction()
{
    connect(action_.get(), &Base::Action::triggered, this, &Action::actionTriggered);
}

} // namespace Notification
