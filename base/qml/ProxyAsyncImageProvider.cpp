/*
 * Passes each image request to the target through the raw pointer m_target; m_shared takes no part
 * in the call and only keeps the target alive.
 */
#include "base/qml/ProxyAsyncImageProvider.h"

namespace Base::Qml {
namespace {

QSharedPointer<QQuickAsyncImageProvider> sharedTarget(QQuickAsyncImageProvider* target)
{
    // A cast across to a sibling base: null when the target does not derive from it, and then no
    // reference is held.
    auto* shared = dynamic_cast<QEnableSharedFromThis<QQuickAsyncImageProvider>*>(target);
    return shared ? shared->sharedFromThis() : QSharedPointer<QQuickAsyncImageProvider>();
}

} // namespace

ProxyAsyncImageProvider::ProxyAsyncImageProvider(QQuickAsyncImageProvider* target)
    : m_shared(sharedTarget(target)), m_target(target)
{
}

ProxyAsyncImageProvider::~ProxyAsyncImageProvider() = default;

QQuickImageResponse* ProxyAsyncImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    return m_target->requestImageResponse(id, requestedSize);
}

} // namespace Base::Qml
