/*
 * Holds one slide's content and its watched flag, whose change signal the owning story listens to.
 */
#include "feedback/NewsSlideItem.h"

namespace Feedback {

NewsSlideItem::NewsSlideItem(QString background, QString text, int durationMs, Items&& items)
    : background_(std::move(background)), text_(std::move(text)), durationMs_(durationMs), items_(std::move(items))
{
}

NewsSlideItem::~NewsSlideItem() = default;

QList<QObject*> NewsSlideItem::items() const
{
    QList<QObject*> list;
    for (const auto& item : items_)
        list << item.data();
    return list;
}

void NewsSlideItem::setWatched(bool watched)
{
    // Setting the same value again emits nothing, so the story's slot is not run.
    if (watched_ == watched)
        return;
    watched_ = watched;
    emit watchedChanged();
}

} // namespace Feedback
