#pragma once

#include "feedback/NewsContentAbstractItem.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <vector>

namespace Feedback {

// One slide of a news story: its picture, text, display time and items. The
// slide owns its items; QML reads them through `items` without owning them.
class NewsSlideItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QString background READ background CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(int durationMs READ durationMs CONSTANT)
    Q_PROPERTY(QList<QObject*> items READ items CONSTANT)
    Q_PROPERTY(bool watched READ watched WRITE setWatched NOTIFY watchedChanged)
public:
    using Items = std::vector<QSharedPointer<NewsContentAbstractItem>>;

    NewsSlideItem(QString background, QString text, int durationMs, Items&& items);
    ~NewsSlideItem() override;

    int count() const { return static_cast<int>(items_.size()); }
    QString background() const { return background_; }
    QString text() const { return text_; }
    int durationMs() const { return durationMs_; }
    QList<QObject*> items() const;
    bool watched() const { return watched_; }
    void setWatched(bool watched);

signals:
    void watchedChanged();

private:
    QString background_;
    QString text_;
    int durationMs_;
    Items items_;
    bool watched_ = false;
};

} // namespace Feedback
