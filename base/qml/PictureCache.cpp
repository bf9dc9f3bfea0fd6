/*
 * Holds pictures under one mutex in a hash, beside a list of their addresses in order of use and a
 * running total of bytes. The three change together: find moves an address to the end of the list,
 * insert takes from its front until the new picture fits, and remove drops an entry whose bytes
 * still match.
 */
#include "base/qml/PictureCache.h"

#include <QMutexLocker>

namespace Base::Qml {

PictureCache::PictureCache(qint64 capacity)
    : capacity_(capacity)
{
}

PictureCache& PictureCache::shared()
{
    static PictureCache cache;
    return cache;
}

std::optional<PictureCache::Picture> PictureCache::find(const QUrl& url)
{
    QMutexLocker lock(&mutex_);
    const auto found = pictures_.constFind(url);
    if (found == pictures_.constEnd())
        return std::nullopt;
    order_.removeOne(url);
    order_.append(url);
    return *found;
}

void PictureCache::insert(const QUrl& url, const Picture& picture)
{
    const qint64 size = picture.bytes.size();
    if (size > capacity_)
        return;
    QMutexLocker lock(&mutex_);
    const auto old = pictures_.constFind(url);
    if (old != pictures_.constEnd()) {
        // The replaced picture leaves the total and the order before any eviction, or the loop
        // below could take it and subtract its bytes twice.
        total_ -= old->bytes.size();
        order_.removeOne(url);
    }
    // With a capacity of 10 and pictures of 4 and 5 bytes held, inserting 3 would give 12, so the
    // older 4 goes and the total ends at 8.
    while (total_ + size > capacity_ && !order_.isEmpty()) {
        const QUrl oldest = order_.takeFirst();
        total_ -= pictures_.take(oldest).bytes.size();
    }
    pictures_.insert(url, picture);
    order_.append(url);
    total_ += size;
}

void PictureCache::remove(const QUrl& url, const QByteArray& bytes)
{
    QMutexLocker lock(&mutex_);
    const auto found = pictures_.find(url);
    if (found == pictures_.end() || found->bytes != bytes)
        return;
    total_ -= found->bytes.size();
    pictures_.erase(found);
    order_.removeOne(url);
}

qint64 PictureCache::totalBytes() const
{
    QMutexLocker lock(&mutex_);
    return total_;
}

} // namespace Base::Qml
