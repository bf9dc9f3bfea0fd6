#pragma once

// Helpers for tests of windows and dialogs: a settings store of the test's
// own, quit detection and driving of modal widgets from the nested loop.

#include "TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>

namespace lumora::test {

// Points the settings store of this process into a temporary folder (once,
// as QSettings keeps the folder) and empties it; returns the store's file.
inline QString useTemporarySettings()
{
    static TempDir config;
    static const bool set = [] {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.str()));
        QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("WindowTest"));
        return true;
    }();
    (void)set;
    QSettings settings;
    settings.clear();
    settings.sync();
    return settings.fileName();
}

inline QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the event loop while action runs from it; true when something quit
// the loop before timeoutMs passed.
inline bool quitsWhile(const std::function<void()>& action, int timeoutMs = 5000)
{
    bool timedOut = false;
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    QTimer::singleShot(0, action);
    failsafe.start(timeoutMs);
    QCoreApplication::exec();
    return !timedOut;
}

// How a loop run by runUntilSettled ended.
enum class LoopEnd { quit, settled, timedOut };

inline std::ostream& operator<<(std::ostream& out, LoopEnd end)
{
    return out << (end == LoopEnd::quit ? "quit" : end == LoopEnd::settled ? "settled" : "timed out");
}

// Runs the event loop while action runs from it, until settled() holds and
// the calls queued by then have run, or something quits the loop first. For
// a quit that must not come: settled() reads the state after which nothing
// left could quit.
inline LoopEnd runUntilSettled(const std::function<void()>& action, const std::function<bool()>& settled,
    int timeoutMs = 10000)
{
    // A quit ends the loop with 0; the codes here are others.
    constexpr int settledCode = 2;
    constexpr int timedOutCode = 1;
    QObject context;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &context, [&poll, &context, &settled] {
        if (!settled())
            return;
        poll.stop();
        QMetaObject::invokeMethod(&context, [] { QCoreApplication::exit(settledCode); }, Qt::QueuedConnection);
    });
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, &context, [] { QCoreApplication::exit(timedOutCode); });
    QTimer::singleShot(0, &context, [&action, &poll] {
        action();
        poll.start();
    });
    failsafe.start(timeoutMs);
    switch (QCoreApplication::exec()) {
    case settledCode:
        return LoopEnd::settled;
    case timedOutCode:
        return LoopEnd::timedOut;
    default:
        return LoopEnd::quit;
    }
}

// Calls handle with the first active modal widget of type T once one shows;
// gives up after timeoutMs. Set it up before the call that opens the widget.
template <class T>
void whenModal(std::function<void(T*)> handle, int timeoutMs = 10000)
{
    auto* poll = new QTimer();
    auto waited = std::make_shared<int>(0);
    constexpr int stepMs = 10;
    QObject::connect(poll, &QTimer::timeout, [poll, waited, handle, timeoutMs] {
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget()); widget && widget->isVisible()) {
            poll->stop();
            poll->deleteLater();
            handle(widget);
            return;
        }
        *waited += stepMs;
        if (*waited > timeoutMs) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(stepMs);
}

} // namespace lumora::test
