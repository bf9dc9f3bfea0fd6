/*
 * Holds one story's fixed data and tracks how far its slides were watched. A slide's signal leads
 * to a slot that finds its index and, for the last slide, marks the story watched. State changes
 * are announced by stateChanged, which the feed parser connects to the storing of the state.
 */
#include "feedback/NewsFragment.h"

#include "feedback/Analytics.h"

#include <algorithm>

namespace Feedback {

NewsFragment::NewsFragment(QString title, QString previewImage, QString url, QDateTime timestamp, NewsId id, int state,
    Slides&& slides)
    : title_(std::move(title))
    , previewImage_(std::move(previewImage))
    , url_(std::move(url))
    , timestamp_(std::move(timestamp))
    , id_(std::move(id))
    , state_(state)
    , slides_(std::move(slides))
{
    // Goes through the member: the parameter has been moved from.
    for (const auto& slide : slides_)
        connect(slide.data(), &NewsSlideItem::watchedChanged, this, &NewsFragment::onNewsSlideItemWatchedChanged);
}

NewsFragment::~NewsFragment() = default;

QList<QObject*> NewsFragment::slides() const
{
    QList<QObject*> list;
    for (const auto& slide : slides_)
        list << slide.data();
    return list;
}

void NewsFragment::setState(int state)
{
    // An unchanged state emits nothing, so it is not stored again.
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
    if (state_ == Watched)
        emit watchedChanged();
}

void NewsFragment::onNewsSlideItemWatchedChanged()
{
    // sender() is null when the slot is called directly.
    auto* slide = qobject_cast<NewsSlideItem*>(sender());
    if (!slide)
        return;
    const auto found = std::find_if(
        slides_.begin(), slides_.end(), [slide](const QSharedPointer<NewsSlideItem>& s) { return s.data() == slide; });
    // Of three slides the last has index 2, and 2 + 1 equals the count.
    if (found != slides_.end())
        lastWatchedSlide_ = static_cast<int>(found - slides_.begin());
    // The change of the last slide's flag makes the story watched.
    if (slideCount() == lastWatchedSlide_ + 1 && state_ != Watched) {
        state_ = Watched;
        emit stateChanged();
        emit watchedChanged();
    }
    emit lastWatchedSlideChanged();
}

void NewsFragment::sendNewsShowEvent()
{
    Analytics::addEvent(QStringLiteral("NewsCenter"), QStringLiteral("NewsShow"), id_.label(),
        boost::none, QVariantMap(), true);
}

} // namespace Feedback
