/*
 * Stands between a QML engine and an image provider: forTarget picks the proxy class by the
 * target's image type, and the proxy passes image and pixmap requests on through m_target.
 * m_shared is filled only for an ImageProvider and keeps it alive; the calls do not use it.
 */
#include "base/qml/ProxyImageProvider.h"

#include "base/qml/ProxyAsyncImageProvider.h"

#include <QQuickAsyncImageProvider>

namespace Base::Qml {
namespace {

QSharedPointer<ImageProvider> sharedTarget(QQuickImageProvider* target)
{
    auto* provider = dynamic_cast<ImageProvider*>(target);
    return provider ? provider->sharedFromThis() : QSharedPointer<ImageProvider>();
}

} // namespace

// The proxy reports the target's own image type, since the engine chooses between requestImage and
// requestPixmap by it.
ProxyImageProvider::ProxyImageProvider(QQuickImageProvider* target)
    : QQuickImageProvider(target->imageType()), m_shared(sharedTarget(target)), m_target(target)
{
}

ProxyImageProvider::~ProxyImageProvider() = default;

QQmlImageProviderBase* ProxyImageProvider::forTarget(QQuickImageProvider* target)
{
    // Qt casts a provider of type ImageResponse to QQuickAsyncImageProvider
    // without checking: only a proxy of that class may claim the type.
    if (target->imageType() == QQmlImageProviderBase::ImageResponse) {
        if (auto* async = dynamic_cast<QQuickAsyncImageProvider*>(target))
            return new ProxyAsyncImageProvider(async);
        // A target that claims ImageResponse but is no QQuickAsyncImageProvider gets no proxy, so
        // callers must expect null.
        return nullptr;
    }
    return new ProxyImageProvider(target);
}

QImage ProxyImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    return m_target->requestImage(id, size, requestedSize);
}

QPixmap ProxyImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    return m_target->requestPixmap(id, size, requestedSize);
}

} // namespace Base::Qml
