#pragma once

#include <QString>
#include <QUrl>

namespace Base {

// The redirects a feed picture may follow: at most maxRedirects, each to an
// http or https address with a host (Url::isWebAddress), never from https to
// plain http. Asked with every target before it is requested; a target it
// lets through becomes the address the next one is judged from.
class RedirectRule {
public:
    explicit RedirectRule(const QUrl& start, int maxRedirects);

    // Empty when the target may be requested; otherwise why not, with the
    // address redacted for the log.
    QString follow(const QUrl& target);

private:
    QUrl current_;
    int maxRedirects_;
    int followed_ = 0;
};

} // namespace Base
