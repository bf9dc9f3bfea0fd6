#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QUrl>

#include <optional>

namespace Base::Qml {

// Pictures from the web kept for the life of the process, by the address
// they were asked for, up to a total number of bytes: the least recently
// used go first. Shared by the network managers of every QML engine and of
// their image threads.
class PictureCache {
public:
    struct Picture {
        QByteArray bytes;
        QByteArray contentType;
    };

    static constexpr qint64 defaultCapacity = 32 * 1024 * 1024;

    explicit PictureCache(qint64 capacity = defaultCapacity);

    // The cache of the process.
    static PictureCache& shared();

    std::optional<Picture> find(const QUrl& url);
    // A picture larger than the whole capacity is not kept.
    void insert(const QUrl& url, const Picture& picture);
    // Drops the picture kept for the address if it holds these bytes (one
    // fetched since stays).
    void remove(const QUrl& url, const QByteArray& bytes);
    qint64 totalBytes() const;

private:
    mutable QMutex mutex_;
    const qint64 capacity_;
    qint64 total_ = 0;
    QHash<QUrl, Picture> pictures_;
    QList<QUrl> order_; // least recently used first
};

} // namespace Base::Qml
