#include "feedback/NewsContentButtonItem.h"

#include "base/Url.h"
#include "feedback/Analytics.h"
#include "feedback/UrlParams.h"
#include "lumora/http/HttpUtils.h"

#include <QDesktopServices>
#include <QUrl>

namespace Feedback {

NewsContentButtonItem::NewsContentButtonItem(QString text, QString url, NewsId newsId)
    : NewsContentAbstractItem(std::move(newsId)), text_(std::move(text)), url_(std::move(url))
{
}

NewsContentButtonItem::~NewsContentButtonItem() = default;

void NewsContentButtonItem::trigger()
{
    const QUrl address(UrlParams::addParams(url_, UrlParams::LocaleOption));
    // The address comes from the feed: a file, share or custom-scheme address
    // is never handed to the desktop. Without the parameters the decorated
    // address is empty, whatever the feed's.
    if (!UrlParams::instance())
        logger_.warning("news button address not opened, no URL parameters: ",
            lumora::http::RedactTarget(url_.toStdString()));
    else if (Base::Url::isWebAddress(address))
        QDesktopServices::openUrl(address);
    else
        logger_.warning("news button address refused (only http and https open): ",
            lumora::http::RedactTarget(url_.toStdString()));
    Analytics::addEvent(QStringLiteral("NewsCenter"), QStringLiteral("NewsOpenUrl"),
        newsId().label(), boost::none, QVariantMap(), true);
}

} // namespace Feedback
