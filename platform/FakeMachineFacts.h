/*
 * Each getter returns a public field as the test last set it; until then the file system id is
 * absent and the others are empty.
 */
#pragma once

#include "platform/MachineFacts.h"

namespace Platform {

// Facts given by the test.
class FakeMachineFacts : public MachineFacts {
public:
    QByteArray machineId() const override { return id; }
    std::optional<quint64> rootFileSystemId() const override { return fileSystemId; }
    QList<QByteArray> networkAddresses() const override { return addresses; }

    QByteArray id;
    std::optional<quint64> fileSystemId;
    QList<QByteArray> addresses;
};

} // namespace Platform
