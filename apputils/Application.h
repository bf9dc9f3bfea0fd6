#pragma once

#include <QApplication>
#include <QSharedMemory>
#include <QString>
#include <QStringList>

namespace Base {

// The program's application object. Lets one instance run per user and key:
// a later start hands its message to the first through a shared-memory
// segment of 1024 bytes (a state byte, "0" when empty, "1" with a message,
// "2" once the first is quitting; then UTF-8 text ended by a NUL when it
// fits), which the first polls every second. Also reports re-activations and
// routes Qt's messages into the application log.
class Application : public QApplication {
    Q_OBJECT

public:
    // argc and argv must stay valid while the object lives.
    Application(int& argc, char** argv);
    ~Application() override;

    // The process's arguments, program path first, each decoded as UTF-8.
    // Works before the application object exists; argc sizes the list.
    static QStringList commandLineArguments(int argc);
    // The running application object when it is a Base::Application.
    static Application* instance();
    // Qt's message handler: every message goes to the application log; a
    // fatal one then aborts the process.
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

    // Decides once whether this process is the first instance for key. A
    // second call changes nothing.
    void setSingleInstance(const QString& key, bool installMessageHandler);
    bool isAnotherInstanceRunning() const;
    // Hands message to the first instance; false, with nothing written, when
    // this process is not a later instance. A message longer than the
    // segment is cut after its last whole character that fits. When the
    // first instance is quitting, waits a bounded time for it to end: then
    // this process is the first instance (isAnotherInstanceRunning() turns
    // false) and the message is its own to act on, or another start that
    // took over gets it.
    bool sendMessage(const QString& message);
    // Marks this first instance's segment as quitting, so that later starts
    // wait for it to end instead of handing over what nobody reads. Runs on
    // aboutToQuit; the start-up calls it where it ends without the loop.
    void announceQuitting();

    bool event(QEvent* event) override;

signals:
    void messageAvailable(const QString& message);
    void dockIconClicked();

public slots:
    void checkForMessage();

private:
    enum class Delivery { Written, NoSegmentLock, HolderQuitting, BecameFirst };

    // Settles this process as the first instance; segmentMade says whether it
    // has the segment (the protocol) or goes on without.
    void startAsFirst(bool segmentMade);
    // Another process holds the lock: waits a bounded time for its segment.
    // Without one this is still a later instance, one that cannot hand over.
    void joinLockHolder();
    bool attachToLiveSegment();
    bool createSegment();
    bool replaceSegment();
    // Writes text unless the first instance is quitting.
    Delivery deliver(const QByteArray& text);
    Delivery deliverAfterQuittingHolder(const QByteArray& text);
    // Runs access on the segment's bytes under the lock shared with the
    // other instances; false when the lock cannot be had.
    template <class Access>
    bool withSegment(Access&& access);

    bool singleInstanceSet = false;
    bool anotherInstance = false;
    bool staleSegmentSeen = false;
    QSharedMemory sharedMemory;
    QString key_;
};

} // namespace Base
