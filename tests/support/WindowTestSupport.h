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
