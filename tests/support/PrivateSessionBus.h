#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace lumora::test {

// Runs the Qt event loop until done() is true or the time is up.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000);

// A session bus of its own for one test: a dbus-daemon started with
// --session --print-address, stopped with the object. Connections made
// through connect() are closed first.
class PrivateSessionBus {
public:
    // How the bus starts a service whose .service file names a systemd unit:
    // by its Exec line, or by asking systemd (org.freedesktop.systemd1 on the
    // bus, a stand-in in tests) to start the unit.
    enum class Activation { Direct, Systemd };

    // serviceFolder: when given, the bus starts services from the .service
    // files in that folder only, in place of the session's service folders.
    explicit PrivateSessionBus(const QString& serviceFolder = QString(), Activation activation = Activation::Direct);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // False when dbus-daemon is missing or did not start.
    bool available() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }
    // A new connection to the bus under the given (process-wide) name.
    QDBusConnection connect(const QString& name);

    // Stops the daemon, as a bus too busy to answer: calls get no answer
    // until resume().
    bool pause();
    bool resume();

private:
    QTemporaryDir configFolder_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

} // namespace lumora::test
