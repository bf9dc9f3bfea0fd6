/*
 * Starts a dbus-daemon child process and hands out connections to it. The constructor chooses the
 * arguments, waits for the first line of the daemon's output and keeps it as the address that
 * connect() passes to Qt; a return before that leaves the address empty. waitFor() keeps Qt events
 * running meanwhile, and the destructor drops the recorded connections before it ends the daemon.
 */
#include "PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

#include <sys/types.h>

namespace lumora::test {

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // The condition is tested before the deadline, so one that already holds succeeds even
        // with a timeout of 0.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() returns at once when nothing is pending; the pause keeps the loop from
        // spinning.
        QThread::msleep(5);
    }
    return true;
}

namespace {

// The session bus's rules, with services started from one folder only.
QByteArray configWithServices(const QString& serviceFolder)
{
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:tmpdir=/tmp</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <servicedir>"
        + serviceFolder.toHtmlEscaped().toUtf8()
        + "</servicedir>\n"
          "  <policy context=\"default\">\n"
          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
          "    <allow eavesdrop=\"true\"/>\n"
          "    <allow own=\"*\"/>\n"
          "  </policy>\n"
          "</busconfig>\n";
}

} // namespace

PrivateSessionBus::PrivateSessionBus(const QString& serviceFolder, Activation activation)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty())
        return;
    QStringList arguments {QStringLiteral("--session")};
    if (!serviceFolder.isEmpty()) {
        QFile config(configFolder_.filePath(QStringLiteral("bus.conf")));
        // The flush matters: the daemon opens the file itself and would miss bytes still in the
        // buffer.
        if (!configFolder_.isValid() || !config.open(QIODevice::WriteOnly)
            || !config.write(configWithServices(serviceFolder)) || !config.flush())
            return;
        arguments = QStringList {QStringLiteral("--config-file=") + config.fileName()};
    }
    if (activation == Activation::Systemd)
        arguments << QStringLiteral("--systemd-activation");
    // With --nofork the daemon stays the direct child, so processId() is the process that pause()
    // and resume() signal.
    daemon_.start(program, arguments + QStringList {QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000))
        return;
    // A daemon that exits early ends the wait too; readLine() then yields nothing and the address
    // stays empty.
    waitFor([this] { return daemon_.canReadLine() || daemon_.state() != QProcess::Running; }, 5000);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString& name : qAsConst(connections_))
        QDBusConnection::disconnectFromBus(name);
    // SIGKILL also ends a daemon that pause() left stopped.
    daemon_.kill();
    daemon_.waitForFinished(5000);
}

bool PrivateSessionBus::pause()
{
    return daemon_.state() == QProcess::Running && ::kill(static_cast<pid_t>(daemon_.processId()), SIGSTOP) == 0;
}

bool PrivateSessionBus::resume()
{
    return daemon_.state() == QProcess::Running && ::kill(static_cast<pid_t>(daemon_.processId()), SIGCONT) == 0;
}

QDBusConnection PrivateSessionBus::connect(const QString& name)
{
    connections_ << name;
    return QDBusConnection::connectToBus(address_, name);
}

} // namespace lumora::test
