#pragma once

#include "base/qml/ImageProvider.h"

#include <QQuickImageProvider>
#include <QSharedPointer>

namespace Base::Qml {

// Forwards pixmap and image requests to a provider that stays with its owner;
// the QML engine owns and deletes the proxy. A target that is an
// ImageProvider made through QSharedPointer is held by a shared reference, so
// it lives as long as any engine can still ask; another provider is only
// pointed to and must outlive the engines. Texture requests are not forwarded.
class ProxyImageProvider : public QQuickImageProvider {
public:
    // The target must not be null.
    explicit ProxyImageProvider(QQuickImageProvider* target);
    ~ProxyImageProvider() override;

    // A new proxy of the target's kind for an engine to own: an asynchronous
    // provider (type ImageResponse) gets a ProxyAsyncImageProvider, any other
    // this class. The target must not be null.
    static QQmlImageProviderBase* forTarget(QQuickImageProvider* target);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QSharedPointer<ImageProvider> m_shared;
    QQuickImageProvider* m_target;
};

} // namespace Base::Qml
