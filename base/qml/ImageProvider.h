#pragma once

#include <QEnableSharedFromThis>
#include <QMap>
#include <QMutex>
#include <QPixmap>
#include <QQuickImageProvider>
#include <QString>

namespace Base::Qml {

// Pixmaps made at run time, by id, for QML ("image://<name>/<id>"). Keeps the
// last access time of every id so that a maximum, when set, trims the least
// recently used ones. Requests may come from any thread; adding, removing and
// setting the maximum belong to the main thread. Owners make it with
// QSharedPointer::create and show it to QML only through proxies.
class ImageProvider : public QQuickImageProvider, public QEnableSharedFromThis<ImageProvider> {
public:
    explicit ImageProvider(Qt::AspectRatioMode aspectRatioMode);
    ~ImageProvider() override;

    // Stores or replaces the pixmap; every cleanup-interval insertions a trim runs.
    void addImage(const QString& id, const QPixmap& pixmap);
    void removeImage(const QString& id);
    bool contains(const QString& id) const;
    // The most ids kept, 0 or less for no limit; trims at once.
    void setMaximum(int count);
    // Removes the least recently used ids beyond the maximum.
    void cleanup();

    int maximum() const;
    int cleanupInterval() const;
    int insertionCount() const;
    int count() const;

    // A null pixmap and size 0x0 for an unknown id; scaled only when both
    // the pixmap and the requested size are non-empty.
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QMap<QString, QPixmap> m_pixmaps;
    QMap<QString, qint64> m_accessTimes;
    int m_maximum = -1;
    int m_insertionCount = 0;
    int m_cleanupInterval = 1000;
    const Qt::TransformationMode m_transformationMode = Qt::SmoothTransformation;
    mutable QMutex m_mutex;
    const Qt::AspectRatioMode m_aspectRatioMode;
};

} // namespace Base::Qml

// View models offer their providers as properties of this type.
Q_DECLARE_METATYPE(QQuickImageProvider*)
