#pragma once

#include "feedback/FeedbackChannel.h"
#include "feedback/NewsContentAbstractItem.h"

#include "base/Logger.h"

#include <QString>

namespace Feedback {

// A button on a news slide that opens a web address.
class NewsContentButtonItem : public NewsContentAbstractItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)
public:
    NewsContentButtonItem(QString text, QString url, NewsId newsId);
    ~NewsContentButtonItem() override;

    Type type() const override { return Button; }
    QString text() const { return text_; }
    QString url() const { return url_; }

    // Opens the address (decorated with the locale) with the desktop, only
    // when it is an http or https address, and sends "NewsOpenUrl" either way.
    Q_INVOKABLE void trigger();

private:
    QString text_;
    QString url_;
    Base::Logger<FeedbackChannel, NewsContentButtonItem> logger_;
};

} // namespace Feedback
