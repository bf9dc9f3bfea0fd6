#include "feedback/NewsFragmentFilter.h"

#include "feedback/NewsFragment.h"

namespace Feedback {

namespace {

// The "object" role of Base::NotifyListModel.
constexpr int objectRole = Qt::UserRole + 1;

NewsFragment* storyAt(const QModelIndex& index)
{
    return qobject_cast<NewsFragment*>(index.data(objectRole).value<QObject*>());
}

} // namespace

NewsFragmentFilter::NewsFragmentFilter()
{
    // A story watched meanwhile keeps its row until the centre sorts again.
    setDynamicSortFilter(false);
}

NewsFragmentFilter::~NewsFragmentFilter() = default;

bool NewsFragmentFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const NewsFragment* leftStory = storyAt(left);
    const NewsFragment* rightStory = storyAt(right);
    if (leftStory && rightStory)
        return leftStory->state() != NewsFragment::Watched && rightStory->state() == NewsFragment::Watched;
    return left.row() < right.row();
}

} // namespace Feedback
