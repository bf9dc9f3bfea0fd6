/*
 * Narrows a flat list of media items by a phrase in their titles; the base class asks about each
 * row again when the phrase changes.
 */
#include "app/MediaFilter.h"

#include "app/MediaItem.h"
#include "base/NotifyListModel.h"

namespace ViewModel {

MediaFilter::MediaFilter(QObject* parent) : QSortFilterProxyModel(parent)
{
}

MediaFilter::~MediaFilter() = default;

QString MediaFilter::filterPhrase() const
{
    return filterPhrase_;
}

void MediaFilter::setFilterPhrase(const QString& phrase)
{
    if (phrase == filterPhrase_)
        return;
    filterPhrase_ = phrase;
    // Directly connected handlers run before the rows are filtered again.
    emit filterPhraseChanged();
    invalidateFilter();
}

bool MediaFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (filterPhrase_.isEmpty())
        return true;
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return false;
    // The list is flat: every row hangs under the invalid parent.
    const QVariant value = source->index(sourceRow, 0, QModelIndex()).data(Base::NotifyListModel::ObjectRole);
    const auto* item = qobject_cast<const MediaItem*>(value.value<QObject*>());
    // A row without a MediaItem is hidden. The title lacks the output's last suffix: for
    // "trip.v2.png", "V2" matches and "png" does not.
    return item && item->title().contains(filterPhrase_, Qt::CaseInsensitive);
}

} // namespace ViewModel
