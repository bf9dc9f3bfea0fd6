#pragma once

#include "feedback/NewsId.h"

#include <QObject>

namespace Feedback {

// Base of the items shown on a news slide.
class NewsContentAbstractItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(Type type READ type CONSTANT)
public:
    enum Type {
        Button = 0,
    };
    Q_ENUM(Type)

    explicit NewsContentAbstractItem(NewsId newsId, QObject* parent = nullptr);
    ~NewsContentAbstractItem() override;

    virtual Type type() const = 0;

    // The story the item belongs to.
    const NewsId& newsId() const { return newsId_; }

private:
    NewsId newsId_;
};

} // namespace Feedback
