#include "feedback/NewsContentAbstractItem.h"

namespace Feedback {

NewsContentAbstractItem::NewsContentAbstractItem(const QUuid& newsId, QObject* parent)
    : QObject(parent), newsId_(newsId)
{
}

NewsContentAbstractItem::~NewsContentAbstractItem() = default;

} // namespace Feedback
