#pragma once

#include "base/qml/FeedPictureReader.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QThreadPool>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

namespace Base::Qml {

// Decodes feed pictures in the picture decoder's processes, from threads of
// its own, at the size they are drawn, within two byte budgets: the decodes
// running at once (each process held to the share the header rules count)
// and the frames the views hold. A picture is first measured (so too), then
// waits until its share fits; one larger than the whole budget runs alone.
// At its start it reserves its frames at the drawn size: all of them when
// they fit what the views leave free, else every n-th frame, each showing
// for the frames it stands for (the first frame always). Lives on the GUI
// thread; the views ask for decodes and give frames back there.
class FeedPictureDecoder : public QObject {
    Q_OBJECT
public:
    using Fit = FeedPictureReader::Fit;
    using Frames = FeedPictureReader::Frames;
    using Done = std::function<void(Frames)>;

    static constexpr qint64 defaultWorkingCapacity = 128 * 1024 * 1024;
    static constexpr qint64 defaultHeldCapacity = 32 * 1024 * 1024;
    // Measures and decodes run in the picture decoder's processes, each step
    // within this time; past it the picture fails.
    static constexpr std::chrono::milliseconds timeLimit{10000};

    FeedPictureDecoder(qint64 workingCapacity, qint64 heldCapacity, QObject* parent = nullptr);
    // Ends the measures and decodes that run (their processes are killed)
    // and waits for its threads.
    ~FeedPictureDecoder() override;

    // The decoder of the process, made on first use on the GUI thread and
    // ended with the application object.
    static FeedPictureDecoder& shared();

    static QSize scaledSize(const QSize& picture, const QSize& target, Fit fit);

    // Queues the bytes; done gets the frames on this object's thread (none
    // when the bytes do not decode) unless the ticket was cancelled first.
    // The receiver of frames gives their bytes back with release().
    // replacing: the bytes of frames of the same picture the caller holds
    // and drops, unreleased, for the new ones; they count as free for this
    // decode. Should it give no frames, or be cancelled, the caller keeps
    // them as before.
    // name: the picture in log lines (its address).
    quint64 decode(const QByteArray& bytes, const QSize& target, Fit fit, Done done, qint64 replacing = 0,
        const QString& name = QString());
    // A measure or decode under way ends at once: its process is killed.
    void cancel(quint64 ticket);
    void setTimeLimit(std::chrono::milliseconds limit);
    void release(qint64 frameBytes);

    // Whether a decode of the picture again, replacing these frames, would
    // keep more of its frames now.
    bool couldHoldMore(const Frames& frames) const;

    // The held budget follows the pixels of the screens (larger at higher
    // device pixel ratios); what is held above a lowered one stays held.
    void setHeldCapacity(qint64 capacity);
    qint64 heldCapacity() const;

    qint64 workingBytes() const;
    qint64 heldBytes() const;
    // The most working bytes reserved at once so far.
    qint64 peakWorkingBytes() const;
    QThreadPool& pool();

    // Tests: called with the picture's name on the pool's thread before it
    // is measured, and again before it is decoded (a hook that throws stands
    // for a failing reader); empty for none.
    static void setReadHookForTesting(std::function<void(const QString& name)> hook);

signals:
    // Frames were given back: cut pictures may hold more of theirs now.
    void heldBytesReturned();

private:
    struct Job {
        quint64 ticket = 0;
        QByteArray bytes;
        QSize target;
        Fit fit = Fit::contain;
        Done done;
        qint64 replacing = 0;
        QString name;
        std::shared_ptr<Picture::DecodeCancel> cancel = std::make_shared<Picture::DecodeCancel>();
        FeedPictureReader::Measure measure;
        qint64 share = 0;
        qint64 reserved = 0;
    };
    // Which of a picture's frames are kept.
    struct Plan {
        int count = 1;
        int step = 1;
    };

    static Plan plan(int frameCount, qint64 frameBytes, qint64 freeBytes);
    FeedPictureReader::Reading reading(const Job& job);
    void measured(quint64 ticket, FeedPictureReader::Measure measure);
    void startWaiting();
    void start(Job job);
    void finished(quint64 ticket, Frames frames);

    const qint64 workingCapacity_;
    qint64 heldCapacity_;
    qint64 working_ = 0;
    qint64 peakWorking_ = 0;
    qint64 held_ = 0;
    quint64 lastTicket_ = 0;
    std::deque<Job> measuring_;
    std::deque<Job> waiting_;
    std::deque<Job> running_;
    std::chrono::milliseconds timeLimit_ = timeLimit;
    // One process a thread of the pool, and as many started ahead.
    Picture::PictureDecoder processes_;
    QThreadPool pool_;
};

} // namespace Base::Qml
