#pragma once

#include "notification/StorageEntry.h"

#include <boost/uuid/uuid.hpp>

#include <vector>

namespace Notification {

// The notification store as the notification centre sees it. No operation
// throws; failures are logged by the implementation.
class Storage {
public:
    virtual ~Storage() = default;

    // Stores the entry under a new random id (any id it carries is ignored).
    virtual boost::uuids::uuid add(const StorageEntry& entry) = 0;
    virtual std::vector<StorageEntry> list() = 0;
    // Updates the row of the entry's id, or adds the entry when it has none.
    virtual boost::uuids::uuid save(const StorageEntry& entry) = 0;
    virtual void remove(const boost::uuids::uuid& id) = 0;
    virtual void removeAll() = 0;
    // Upgrades the table from an older layout version (-1: none stored).
    virtual void migrate(int fromVersion) = 0;
};

} // namespace Notification
