#pragma once

#include <QEnableSharedFromThis>
#include <QQuickAsyncImageProvider>
#include <QSharedPointer>

namespace Base::Qml {

// Forwards image responses to an asynchronous provider that stays with its
// owner; the QML engine owns and deletes the proxy. A target made through
// QSharedPointer that derives from QEnableSharedFromThis<QQuickAsyncImageProvider>
// is held by a shared reference, so it lives as long as any engine can still
// ask; another is only pointed to and must outlive the engines.
class ProxyAsyncImageProvider : public QQuickAsyncImageProvider {
public:
    // The target must not be null.
    explicit ProxyAsyncImageProvider(QQuickAsyncImageProvider* target);
    ~ProxyAsyncImageProvider() override;

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    QSharedPointer<QQuickAsyncImageProvider> m_shared;
    QQuickAsyncImageProvider* m_target;
};

} // namespace Base::Qml
