#include "base/qml/ProxyImageProvider.h"

namespace Base::Qml {
namespace {

QSharedPointer<ImageProvider> sharedTarget(QQuickImageProvider* target)
{
    auto* provider = dynamic_cast<ImageProvider*>(target);
    return provider ? provider->sharedFromThis() : QSharedPointer<ImageProvider>();
}

} // namespace

ProxyImageProvider::ProxyImageProvider(QQuickImageProvider* target)
    : QQuickImageProvider(target->imageType()), m_shared(sharedTarget(target)), m_target(target)
{
}

ProxyImageProvider::~ProxyImageProvider() = default;

QImage ProxyImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    return m_target->requestImage(id, size, requestedSize);
}

QPixmap ProxyImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    return m_target->requestPixmap(id, size, requestedSize);
}

} // namespace Base::Qml
