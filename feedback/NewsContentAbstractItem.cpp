/*
 * Sets up the shared base of slide items: their parent and story id.
 */
#include "feedback/NewsContentAbstractItem.h"

namespace Feedback {

NewsContentAbstractItem::NewsContentAbstractItem(NewsId newsId, QObject* parent)
    : QObject(parent), newsId_(std::move(newsId))
{
}

NewsContentAbstractItem::~NewsContentAbstractItem() = default;

} // namespace Feedback
