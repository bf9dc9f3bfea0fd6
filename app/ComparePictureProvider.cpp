#include "app/ComparePictureProvider.h"

#include "app/MediaItem.h"
#include "base/CaughtException.h"
#include "lumora/Files.h"
#include "base/Log.h"
#include "picture/ExtensionType.h"
#include "picture/PictureDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQuickTextureFactory>
#include <QRunnable>
#include <QUrl>

#include <cstdio>
#include <utility>

namespace ViewModel {
namespace {

// The view shows an input and its output, each whole and reduced.
constexpr int decodeThreads = 2;

// The picture of the file the id names, or why there is none: a line that
// names the file, which the view's Image logs as it fails.
QImage decodeFile(const QString& id, const QSize& requestedSize, Picture::PictureDecoder& decoder,
    const Picture::DecodeCancel& cancel, QString& failure)
{
    // The id is the view's file URL as QUrl wrote it, which leaves blanks unencoded.
    const QUrl url(id, QUrl::TolerantMode);
    if (!url.isValid() || !url.isLocalFile()) {
        failure = QStringLiteral("not a local file, not shown: %1").arg(Base::Log::oneLine(id));
        return QImage();
    }
    const QString path = url.toLocalFile();
    // The decoder gets the open file: a FIFO swapped in is not waited for.
    const auto file = lumora::openRegularFile(QFile::encodeName(path).toStdString());
    if (!file) {
        failure = QStringLiteral("cannot be opened as a regular file, not shown: %1").arg(Base::Log::oneLine(path));
        return QImage();
    }
    Picture::DecodeRequest request;
    request.fd = ::fileno(file.get());
    request.name = path;
    request.inputType = extensionTypeFromSuffix(QFileInfo(path).suffix().toLower());
    request.timeLimit = MediaItem::decodeTimeLimit();
    if (requestedSize.width() > 0 && requestedSize.height() > 0) {
        request.target = requestedSize;
        request.cover = true;
    }
    // Admitted at once: the view's few pictures wait for no batch.
    Picture::DecodeResult result = decoder.decode(request, nullptr, cancel);
    switch (result.outcome) {
    case Picture::DecodeResult::Outcome::Decoded:
        if (!result.frames.isEmpty() && !result.frames.front().isNull())
            return result.frames.front();
        failure = QStringLiteral("the reader gave no picture, not shown: %1").arg(Base::Log::oneLine(path));
        return QImage();
    case Picture::DecodeResult::Outcome::Refused:
    case Picture::DecodeResult::Outcome::Failed:
    case Picture::DecodeResult::Outcome::Undecodable:
        failure = result.message;
        return QImage();
    case Picture::DecodeResult::Outcome::Cancelled:
        break;
    }
    failure = QStringLiteral("cancelled: %1").arg(Base::Log::oneLine(path));
    return QImage();
}

// One picture's decode on a thread of the pool. Its signal reaches the
// response on the response's thread, and not at all once it is gone.
class Decode : public QObject, public QRunnable {
    Q_OBJECT
public:
    Decode(QString id, QSize requestedSize, std::shared_ptr<Picture::PictureDecoder> decoder,
        std::shared_ptr<Picture::DecodeCancel> cancel)
        : id_(std::move(id)), requestedSize_(requestedSize), decoder_(std::move(decoder)), cancel_(std::move(cancel))
    {
    }

    void run() override
    {
        QImage image;
        QString failure;
        // Nothing thrown leaves the pool's thread: the image fails.
        try {
            if (!cancel_->cancelled())
                image = decodeFile(id_, requestedSize_, *decoder_, *cancel_, failure);
            else
                failure = QStringLiteral("cancelled: %1").arg(Base::Log::oneLine(id_));
        } catch (...) {
            image = QImage();
            failure = QStringLiteral("not shown (%1): %2").arg(Base::caughtException(), Base::Log::oneLine(id_));
        }
        emit done(image, failure);
    }

signals:
    void done(QImage image, QString failure);

private:
    const QString id_;
    const QSize requestedSize_;
    const std::shared_ptr<Picture::PictureDecoder> decoder_;
    const std::shared_ptr<Picture::DecodeCancel> cancel_;
};

class Response : public QQuickImageResponse {
    Q_OBJECT
public:
    explicit Response(std::shared_ptr<Picture::DecodeCancel> cancel)
        : cancel_(std::move(cancel))
    {
    }

    QQuickTextureFactory* textureFactory() const override
    {
        return image_.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(image_);
    }

    QString errorString() const override { return failure_; }

    // The decoder's process is killed; finished follows when its thread ends.
    void cancel() override { cancel_->cancel(); }

public slots:
    void finish(const QImage& image, const QString& failure)
    {
        image_ = image;
        failure_ = image.isNull() && failure.isEmpty() ? QStringLiteral("no picture") : failure;
        emit finished();
    }

private:
    const std::shared_ptr<Picture::DecodeCancel> cancel_;
    QImage image_;
    QString failure_;
};

} // namespace

ComparePictureProvider::ComparePictureProvider()
{
    threads_.setMaxThreadCount(decodeThreads);
}

ComparePictureProvider::~ComparePictureProvider()
{
    if (const auto made = decoder())
        made->stop();
    threads_.waitForDone();
}

std::shared_ptr<Picture::PictureDecoder> ComparePictureProvider::decoder()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return decoder_;
}

QQuickImageResponse* ComparePictureProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    auto cancel = std::make_shared<Picture::DecodeCancel>();
    auto* response = new Response(cancel);
    std::shared_ptr<Picture::PictureDecoder> processes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!decoder_)
            decoder_ = std::make_shared<Picture::PictureDecoder>(decodeThreads);
        processes = decoder_;
    }
    auto* decode = new Decode(id, requestedSize, std::move(processes), std::move(cancel));
    QObject::connect(decode, &Decode::done, response, &Response::finish, Qt::QueuedConnection);
    threads_.start(decode);
    return response;
}

} // namespace ViewModel

#include "ComparePictureProvider.moc"
