#pragma once

#include <QEnableSharedFromThis>
#include <QQuickAsyncImageProvider>
#include <QThreadPool>

#include <memory>
#include <mutex>

namespace Picture {
class PictureDecoder;
}

namespace ViewModel {

// The compare view's pictures: the file a local file URL names
// ("image://<name>/file:///..."), decoded in the picture decoder's processes
// under the rules an input's decode keeps (header rules, decode limit, time
// limit, address-space limit), from threads of its own, so that the window's
// process reads none of its pixels and its GUI thread never waits. A
// requested size with both sides set gives a copy that covers it, never
// larger than the picture, as Qt's file reader gives one to an Image fitted
// with a source size. A picture that is refused, fails or cannot be opened
// fails the image; its error string names the file and says why, and is the
// one line the failing Image logs. Owners make it with QSharedPointer::create
// (see Base::Qml::ProxyAsyncImageProvider).
class ComparePictureProvider : public QQuickAsyncImageProvider,
                               public QEnableSharedFromThis<QQuickAsyncImageProvider> {
public:
    ComparePictureProvider();
    // Kills the decodes under way (their images fail) and waits for its threads.
    ~ComparePictureProvider() override;

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    std::shared_ptr<Picture::PictureDecoder> decoder();

    // Its own decoders, so that the view never waits behind a batch whose
    // decodes hold the items' decoders while they wait for the budget; made
    // at the first picture, since an idle decoder keeps a thread.
    std::mutex mutex_;
    std::shared_ptr<Picture::PictureDecoder> decoder_;
    QThreadPool threads_;
};

} // namespace ViewModel
