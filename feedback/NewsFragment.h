#pragma once

#include "feedback/NewsId.h"
#include "feedback/NewsSlideItem.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QUuid>

#include <vector>

namespace Feedback {

// One news story of the feed with its slides. It becomes watched (state 2)
// when the watched flag of its last slide changes; the news centre stores
// every state change it reports.
class NewsFragment : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString previewImage READ previewImage CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(QDateTime timestamp READ timestamp CONSTANT)
    // The null UUID for a story whose id is not a UUID.
    Q_PROPERTY(QUuid id READ uuid CONSTANT)
    Q_PROPERTY(int slideCount READ slideCount CONSTANT)
    Q_PROPERTY(QList<QObject*> slides READ slides CONSTANT)
    Q_PROPERTY(bool watched READ watched NOTIFY watchedChanged)
    Q_PROPERTY(int lastWatchedSlide READ lastWatchedSlide NOTIFY lastWatchedSlideChanged)
public:
    enum State {
        Received = 0,
        Seen = 1,
        Watched = 2,
    };
    using Slides = std::vector<QSharedPointer<NewsSlideItem>>;

    NewsFragment(QString title, QString previewImage, QString url, QDateTime timestamp, NewsId id, int state,
        Slides&& slides);
    ~NewsFragment() override;

    QString title() const { return title_; }
    QString previewImage() const { return previewImage_; }
    QString url() const { return url_; }
    QDateTime timestamp() const { return timestamp_; }
    const NewsId& id() const { return id_; }
    QUuid uuid() const { return id_.uuid(); }
    int slideCount() const { return static_cast<int>(slides_.size()); }
    QList<QObject*> slides() const;
    bool watched() const { return state_ == Watched; }
    int lastWatchedSlide() const { return lastWatchedSlide_; }

    int state() const { return state_; }
    void setState(int state);

    Q_INVOKABLE void sendNewsShowEvent();

signals:
    void watchedChanged();
    void lastWatchedSlideChanged();
    void stateChanged();

public slots:
    void onNewsSlideItemWatchedChanged();

private:
    QString title_;
    QString previewImage_;
    QString url_;
    QDateTime timestamp_;
    NewsId id_;
    int state_;
    int lastWatchedSlide_ = -1;
    Slides slides_;
};

} // namespace Feedback
