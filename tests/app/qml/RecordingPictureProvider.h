#pragma once

#include "base/qml/ProxyAsyncImageProvider.h"

#include <functional>

// An asynchronous provider that tells each request's id and size to its
// recorder, from the thread Qt asks on, before it passes the request on.
class RecordingPictureProvider : public Base::Qml::ProxyAsyncImageProvider {
public:
    using Recorder = std::function<void(const QString& id, const QSize& requestedSize)>;

    RecordingPictureProvider(QQuickAsyncImageProvider* target, Recorder recorder);

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    const Recorder recorder_;
};
