/*
 * Serves pixmaps kept in memory under an id and drops the least recently used ones. The two maps
 * hold the same ids and change together under the mutex; adding or requesting a pixmap renews its
 * time, which cleanup() goes by. It runs after a number of insertions or when the maximum changes,
 * so the count may pass the maximum in between.
 */
#include "base/qml/ImageProvider.h"

#include <QDateTime>
#include <QMutexLocker>

#include <algorithm>
#include <vector>

namespace Base::Qml {
namespace {
constexpr int defaultCleanupInterval = 1000;
}

ImageProvider::ImageProvider(Qt::AspectRatioMode aspectRatioMode)
    : QQuickImageProvider(QQmlImageProviderBase::Pixmap), m_aspectRatioMode(aspectRatioMode)
{
}

ImageProvider::~ImageProvider() = default;

void ImageProvider::addImage(const QString& id, const QPixmap& pixmap)
{
    {
        // The lock ends with this block, as cleanup() takes the same mutex itself.
        QMutexLocker lock(&m_mutex);
        m_pixmaps.insert(id, pixmap);
        m_accessTimes.insert(id, QDateTime::currentMSecsSinceEpoch());
    }
    // With a maximum of 100 the interval is 50: the 51st insertion cleans up, when up to 151
    // pixmaps may be held.
    if (++m_insertionCount > m_cleanupInterval) {
        m_insertionCount = 0;
        cleanup();
    }
}

void ImageProvider::removeImage(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    m_pixmaps.remove(id);
    m_accessTimes.remove(id);
}

bool ImageProvider::contains(const QString& id) const
{
    QMutexLocker lock(&m_mutex);
    return m_pixmaps.contains(id);
}

void ImageProvider::setMaximum(int count)
{
    if (count == m_maximum)
        return;
    m_maximum = count;
    m_cleanupInterval = count <= 0 ? defaultCleanupInterval : std::max(1, count / 2);
    cleanup();
}

void ImageProvider::cleanup()
{
    if (m_maximum <= 0)
        return;
    QMutexLocker lock(&m_mutex);
    if (m_pixmaps.size() <= m_maximum)
        return;
    std::vector<std::pair<qint64, QString>> byAge;
    byAge.reserve(size_t(m_accessTimes.size()));
    for (auto it = m_accessTimes.cbegin(); it != m_accessTimes.cend(); ++it)
        byAge.emplace_back(it.value(), it.key());
    std::sort(byAge.begin(), byAge.end(),
              [](const auto& left, const auto& right) { return left.first < right.first; });
    // Above zero, as both maps have the same size, found larger than the maximum.
    const size_t excess = byAge.size() - size_t(m_maximum);
    for (size_t i = 0; i < excess; ++i) {
        m_pixmaps.remove(byAge[i].second);
        m_accessTimes.remove(byAge[i].second);
    }
}

int ImageProvider::maximum() const
{
    return m_maximum;
}

int ImageProvider::cleanupInterval() const
{
    return m_cleanupInterval;
}

int ImageProvider::insertionCount() const
{
    return m_insertionCount;
}

int ImageProvider::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_pixmaps.size();
}

QPixmap ImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    QPixmap result;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_pixmaps.constFind(id);
        if (found != m_pixmaps.cend()) {
            result = found.value();
            // Only for an id that was found, or the times would name pixmaps that are not held.
            m_accessTimes.insert(id, QDateTime::currentMSecsSinceEpoch());
        }
    }
    // The size before scaling; an unknown id gives an empty one.
    if (size)
        *size = result.size();
    if (!result.size().isEmpty() && !requestedSize.isEmpty())
        result = result.scaled(requestedSize, m_aspectRatioMode, m_transformationMode);
    return result;
}

} // namespace Base::Qml
