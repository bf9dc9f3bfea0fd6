#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace Platform {

// Raw facts that identify the machine. They never leave the machine as they
// are: callers send only keyed hashes of them (see MachineIdHash).
class MachineFacts {
public:
    virtual ~MachineFacts() = default;

    // The machine id text; empty when unreadable.
    virtual QByteArray machineId() const = 0;
    // The id of the file system that holds the root folder.
    virtual std::optional<quint64> rootFileSystemId() const = 0;
    // Hardware addresses of the network adapters, in the system's order;
    // the loopback and adapters without an address are left out.
    virtual QList<QByteArray> networkAddresses() const = 0;
};

} // namespace Platform
