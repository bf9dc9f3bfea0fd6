#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <QVector>

#include <deque>
#include <functional>

namespace Base::Qml {

// Decodes feed pictures on threads of its own, at the size they are drawn,
// within two byte budgets: the decodes running at once (a picture is decoded
// whole before it is scaled, so its share is its full size) and the frames
// the views hold. The first waiting decode starts when its share fits; one
// larger than the whole budget runs alone. An animated picture keeps the
// frames that fit its allowance (the first always) and plays those. Lives on
// the GUI thread; the views ask for decodes and give frames back there.
class FeedPictureDecoder : public QObject {
    Q_OBJECT
public:
    // How the picture meets the drawn area: all of it inside, or the area covered.
    enum class Fit { contain, cover };

    struct Frames {
        QVector<QImage> images;
        QVector<int> delays; // milliseconds each frame shows
        int loopCount = -1;  // as QImageReader tells it: -1 for ever

        qint64 bytes() const;
    };

    using Done = std::function<void(Frames)>;

    static constexpr qint64 defaultWorkingCapacity = 128 * 1024 * 1024;
    static constexpr qint64 defaultHeldCapacity = 32 * 1024 * 1024;
    // The most frame bytes one picture holds.
    static constexpr qint64 maxPictureBytes = 8 * 1024 * 1024;

    FeedPictureDecoder(qint64 workingCapacity, qint64 heldCapacity, QObject* parent = nullptr);
    // Waits for the decodes that run.
    ~FeedPictureDecoder() override;

    // The decoder of the process, made on first use on the GUI thread and
    // ended with the application object.
    static FeedPictureDecoder& shared();

    // The size a picture of that size is decoded at to be drawn over target
    // device pixels: fitted inside or covering it, aspect kept, never larger
    // than the picture. Invalid for an empty picture.
    static QSize scaledSize(const QSize& picture, const QSize& target, Fit fit);

    // Queues the bytes; done gets the frames on this object's thread (none
    // when the bytes do not decode) unless the ticket was cancelled first.
    // The receiver of frames gives their bytes back with release().
    quint64 decode(const QByteArray& bytes, const QSize& target, Fit fit, Done done);
    void cancel(quint64 ticket);
    void release(qint64 frameBytes);

    qint64 workingBytes() const;
    qint64 heldBytes() const;
    // The most working bytes reserved at once so far.
    qint64 peakWorkingBytes() const;
    QThreadPool& pool();

private:
    struct Job {
        quint64 ticket = 0;
        QByteArray bytes;
        QSize target;
        Fit fit = Fit::contain;
        qint64 share = 0;
        qint64 allowance = 0;
        Done done;
    };

    static qint64 workingShare(const QByteArray& bytes, qint64 capacity);
    static Frames read(QByteArray bytes, const QSize& target, Fit fit, qint64 allowance);
    void startWaiting();
    void finished(quint64 ticket, Frames frames);

    const qint64 workingCapacity_;
    const qint64 heldCapacity_;
    qint64 working_ = 0;
    qint64 peakWorking_ = 0;
    qint64 held_ = 0;
    quint64 lastTicket_ = 0;
    std::deque<Job> waiting_;
    std::deque<Job> running_;
    QThreadPool pool_;
};

} // namespace Base::Qml
