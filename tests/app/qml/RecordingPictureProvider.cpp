/*
 * Tells the recorder about each picture request, then hands it on unchanged; recording comes
 * first, so it doesn't depend on the answer.
 */
#include "RecordingPictureProvider.h"

#include <utility>

RecordingPictureProvider::RecordingPictureProvider(QQuickAsyncImageProvider* target, Recorder recorder)
    : ProxyAsyncImageProvider(target), recorder_(std::move(recorder))
{
}

QQuickImageResponse* RecordingPictureProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    recorder_(id, requestedSize);
    return ProxyAsyncImageProvider::requestImageResponse(id, requestedSize);
}
