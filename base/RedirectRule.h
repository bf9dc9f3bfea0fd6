#pragma once

#include "lumora/http/HttpDownloaderEvent.h"

#include <QString>
#include <QUrl>

#include <limits>
#include <memory>
#include <string>

namespace Base {

// The redirects a download from the network may follow: at most
// maxRedirects, each to an http or https address with a host
// (Url::isWebAddress), never from https to plain http. Asked with every
// target before it is requested; a target it lets through becomes the
// address the next one is judged from.
class RedirectRule {
public:
    // No bound of the rule's own: the transport's redirect limit holds.
    static constexpr int transportLimit = std::numeric_limits<int>::max();

    explicit RedirectRule(const QUrl& start, int maxRedirects);

    // A rule of its own for one request to start, as the transport asks it;
    // the reason of a refusal is kept in refusal for the request's line.
    static lumora::http::RedirectCheck check(
        const std::string& start, int maxRedirects, std::shared_ptr<QString> refusal);

    // Empty when the target may be requested; otherwise why not, with the
    // address redacted for the log.
    QString follow(const QUrl& target);

private:
    QUrl current_;
    int maxRedirects_;
    int followed_ = 0;
};

} // namespace Base
