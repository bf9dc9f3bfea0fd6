#include "apputils/Application.h"

#include "base/Log.h"
#include "base/NumbersInC.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformServices.h"
#include "platform/ProcessCommandLine.h"
#include "platform/SystemVSegment.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QApplicationStateChangeEvent>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Base {
namespace {

constexpr int segmentSize = 1024;
constexpr int pollInterval = 1000;
// How long a later start waits for the lock holder's segment: longer than the
// holder's start-up, which may pause 2 seconds after an update.
constexpr int segmentWait = 5000;
constexpr int segmentRetryInterval = 20;
// How long a later start waits for a quitting first instance to end: longer
// than its teardown, whose request pool alone may wait 5 seconds.
constexpr int quittingWait = 15000;
constexpr char idle = '0';
constexpr char pending = '1';
// The first instance is quitting and reads nothing any more.
constexpr char closing = '2';

// Cleared by the first activation, which is the start and not a return.
std::atomic<bool> firstActivation{true};

// The log's writers keep no state of their own; this object exists whether
// or not the global one does yet.
Log& logWriter()
{
    static Log writer;
    return writer;
}

// How many bytes of text fit into room without splitting a character.
int wholeCharactersWithin(const QByteArray& text, int room)
{
    if (text.size() <= room)
        return text.size();
    int cut = room;
    while (cut > 0 && (static_cast<uchar>(text.at(cut)) & 0xC0) == 0x80)
        --cut;
    return cut;
}

QString textOf(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    readNumbersInC();
}

Application::~Application()
{
    qInstallMessageHandler(nullptr);
    Log::shutdown();
    // The members go next (sharedMemory detaches from the segment), then
    // QApplication, whose destruction runs the post-routines.
}

template <class Access>
bool Application::withSegment(Access&& access)
{
    if (!sharedMemory.isAttached())
        return false;
    Platform::InstanceLock& lock = Platform::PlatformServices::instanceLock();
    if (!lock.lockSegment(key_))
        return false;
    access(static_cast<char*>(sharedMemory.data()), sharedMemory.size());
    lock.unlockSegment(key_);
    return true;
}

QStringList Application::commandLineArguments(int argc)
{
    return Platform::processCommandLine(argc);
}

Application* Application::instance()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

void Application::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // One pass over the pattern, so a "%1" inside the text stays as it is.
    const QString line = QStringLiteral("%1 (%2:%3, %4)")
                             .arg(text, textOf(context.file), QString::number(context.line), textOf(context.function));
    Log& log = logWriter();
    switch (type) {
    case QtDebugMsg:
        log.info(QStringLiteral("[From QtDebugMsg] ") + line);
        break;
    case QtWarningMsg:
        log.warning(line);
        break;
    case QtCriticalMsg:
        log.error(line);
        break;
    case QtFatalMsg:
        log.fatal(line);
        // The sinks are asynchronous: write the line out before the end.
        Log::shutdown();
        std::abort();
    case QtInfoMsg:
        log.info(line);
        break;
    }
}

void Application::setSingleInstance(const QString& key, bool installMessageHandler)
{
    if (singleInstanceSet)
        return;
    singleInstanceSet = true;
    if (installMessageHandler)
        qInstallMessageHandler(&Application::messageHandler);

    key_ = key;
    Platform::InstanceLock& lock = Platform::PlatformServices::instanceLock();
    const auto held = lock.acquire(key);
    sharedMemory.setNativeKey(lock.segmentKey(key));
    switch (held) {
    case Platform::InstanceLock::Result::Acquired:
        startAsFirst(replaceSegment());
        return;
    case Platform::InstanceLock::Result::HeldElsewhere:
        joinLockHolder();
        return;
    case Platform::InstanceLock::Result::Unavailable:
        if (sharedMemory.nativeKey().isEmpty()) {
            // No folder for the segment's key either: nothing can tell.
            logWriter().warning(QStringLiteral("No instance lock and no segment for \"%1\": this start cannot tell whether "
                                               "another instance runs and goes on as the first")
                                    .arg(key));
            startAsFirst(false);
            return;
        }
        logWriter().warning(QStringLiteral("No instance lock for \"%1\": only the shared memory tells instances apart").arg(key));
        if (Platform::systemVSegmentCreator(sharedMemory.nativeKey()) == Platform::SegmentCreator::Ended)
            startAsFirst(replaceSegment());
        else if (sharedMemory.attach(QSharedMemory::ReadWrite))
            anotherInstance = true;
        else
            startAsFirst(createSegment());
        return;
    }
}

void Application::startAsFirst(bool segmentMade)
{
    anotherInstance = false;
    if (!segmentMade) {
        // No file, line or function, whatever the build type.
        QMessageLogger(nullptr, 0, nullptr).debug("Unable to create single instance.");
    }
}

void Application::joinLockHolder()
{
    // The holder makes its segment only some time after it took the lock (the
    // entry point takes it before the start-up), so a segment not found means
    // "not yet", never "no first instance". Only a process that holds the
    // lock makes a segment: this one when the holder ends meanwhile, and then
    // any segment found is one the holder left.
    anotherInstance = true;
    if (attachToLiveSegment())
        return;
    logWriter().info(QStringLiteral("Waiting for the segment of the instance that holds the lock for \"%1\"").arg(key_));
    Platform::InstanceLock& lock = Platform::PlatformServices::instanceLock();
    const QDeadlineTimer deadline(segmentWait);
    do {
        QThread::msleep(segmentRetryInterval);
        if (lock.acquire(key_) == Platform::InstanceLock::Result::Acquired) {
            logWriter().info(QStringLiteral("The instance that held the lock for \"%1\" ended before it made its segment").arg(key_));
            startAsFirst(replaceSegment());
            return;
        }
        if (attachToLiveSegment())
            return;
    } while (!deadline.hasExpired());
    logWriter().warning(QStringLiteral("The instance that holds the lock for \"%1\" has no segment to reach (%2); this start hands nothing over")
                            .arg(key_, sharedMemory.errorString()));
}

bool Application::attachToLiveSegment()
{
    // A segment nobody is attached to, or whose maker has ended, was left by a
    // killed run: the holder replaces it, and a message put there would reach
    // nobody. It is not attached either, which would keep it from being removed.
    if (Platform::systemVSegmentCreator(sharedMemory.nativeKey()) == Platform::SegmentCreator::Ended) {
        if (!staleSegmentSeen) {
            staleSegmentSeen = true;
            logWriter().info(QStringLiteral("The single-instance segment for \"%1\" was left by an ended run; waiting for the lock holder's own").arg(key_));
        }
        return false;
    }
    return sharedMemory.attach(QSharedMemory::ReadWrite);
}

bool Application::replaceSegment()
{
    // The lock is ours, so a segment found under the key is left over from a
    // run that ended without detaching (System V segments outlive their
    // processes); detaching the last attachment removes it with its key
    // file. The new key file may meet another such segment, hence a few rounds.
    constexpr int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        if (sharedMemory.attach(QSharedMemory::ReadWrite)) {
            logWriter().info(QStringLiteral("Replacing a single-instance segment left by an ended run"));
            sharedMemory.detach();
        }
        if (createSegment())
            return true;
        if (sharedMemory.error() != QSharedMemory::AlreadyExists)
            return false;
    }
    return false;
}

bool Application::createSegment()
{
    if (!sharedMemory.create(segmentSize, QSharedMemory::ReadWrite))
        return false;
    withSegment([](char* data, int size) {
        if (size > 0)
            data[0] = idle;
    });
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Application::checkForMessage);
    timer->start(pollInterval);
    connect(this, &QCoreApplication::aboutToQuit, this, &Application::announceQuitting, Qt::UniqueConnection);
    return true;
}

void Application::announceQuitting()
{
    if (!singleInstanceSet || anotherInstance)
        return;
    bool dropped = false;
    withSegment([&dropped](char* data, int size) {
        if (size <= 0)
            return;
        dropped = data[0] == pending;
        data[0] = closing;
    });
    if (dropped)
        logWriter().warning(QStringLiteral("A message from a later instance came as this instance quit; it is not read"));
}

bool Application::isAnotherInstanceRunning() const
{
    return anotherInstance;
}

bool Application::sendMessage(const QString& message)
{
    if (!anotherInstance)
        return false;
    if (!sharedMemory.isAttached()) {
        logWriter().warning(QStringLiteral("The first instance's segment was not reached; the message is not sent"));
        return false;
    }
    const QByteArray text = message.toUtf8();
    Delivery delivery = deliver(text);
    if (delivery == Delivery::HolderQuitting)
        delivery = deliverAfterQuittingHolder(text);
    switch (delivery) {
    case Delivery::Written:
        return true;
    case Delivery::NoSegmentLock:
        logWriter().warning(QStringLiteral("Cannot lock the single-instance segment; the message is not sent"));
        return false;
    case Delivery::HolderQuitting:
        logWriter().warning(QStringLiteral("The first instance for \"%1\" is still quitting; the message is not sent").arg(key_));
        return false;
    case Delivery::BecameFirst:
        return false;
    }
    return false;
}

Application::Delivery Application::deliver(const QByteArray& text)
{
    bool quitting = false;
    const bool locked = withSegment([&text, &quitting](char* data, int size) {
        if (size <= 0)
            return;
        if (data[0] == closing) {
            quitting = true;
            return;
        }
        const int room = size - 1;
        const int length = wholeCharactersWithin(text, room);
        data[0] = pending;
        std::memcpy(data + 1, text.constData(), static_cast<std::size_t>(length));
        if (length < room)
            data[1 + length] = '\0';
    });
    if (!locked)
        return Delivery::NoSegmentLock;
    return quitting ? Delivery::HolderQuitting : Delivery::Written;
}

Application::Delivery Application::deliverAfterQuittingHolder(const QByteArray& text)
{
    // The holder reads nothing any more but keeps the lock until its process
    // ends. Once the lock comes free this process takes it and is the first
    // instance; when another start took it first, that one's segment is the
    // one to write to. The quitting segment is let go meanwhile, so that the
    // holder's detach removes it.
    logWriter().info(QStringLiteral("The first instance for \"%1\" is quitting; waiting for it to end").arg(key_));
    sharedMemory.detach();
    Platform::InstanceLock& lock = Platform::PlatformServices::instanceLock();
    const QDeadlineTimer deadline(quittingWait);
    do {
        QThread::msleep(segmentRetryInterval);
        const auto held = lock.acquire(key_);
        if (held == Platform::InstanceLock::Result::Acquired
            || (held == Platform::InstanceLock::Result::Unavailable
                && Platform::systemVSegmentCreator(sharedMemory.nativeKey()) == Platform::SegmentCreator::Ended)) {
            logWriter().info(QStringLiteral("The quitting first instance for \"%1\" ended; this start is the first").arg(key_));
            startAsFirst(replaceSegment());
            return Delivery::BecameFirst;
        }
        if (!attachToLiveSegment()) {
            // Without the lock only the segment tells: gone means no first instance.
            if (held == Platform::InstanceLock::Result::Unavailable && createSegment()) {
                startAsFirst(true);
                return Delivery::BecameFirst;
            }
            continue;
        }
        const Delivery delivery = deliver(text);
        if (delivery != Delivery::HolderQuitting)
            return delivery;
        sharedMemory.detach();
    } while (!deadline.hasExpired());
    return Delivery::HolderQuitting;
}

void Application::checkForMessage()
{
    if (!singleInstanceSet || anotherInstance)
        return;
    // Copy and reset under one lock, so a message written in between is
    // never overwritten unread.
    QByteArray copy;
    withSegment([&copy](char* data, int size) {
        if (size <= 0 || data[0] != pending)
            return;
        copy = QByteArray(data, size);
        data[0] = idle;
    });
    if (copy.isEmpty())
        return;
    const char* text = copy.constData() + 1;
    const int length = static_cast<int>(qstrnlen(text, static_cast<uint>(copy.size() - 1)));
    logWriter().info(QStringLiteral("Received a message of %1 bytes from a later instance").arg(length));
    emit messageAvailable(QString::fromUtf8(text, length));
}

bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationStateChange
        && static_cast<QApplicationStateChangeEvent*>(event)->applicationState() == Qt::ApplicationActive) {
        if (!firstActivation.exchange(false))
            emit dockIconClicked();
    }
    return QApplication::event(event);
}

} // namespace Base
