#pragma once

#include "notification/StorageEntry.h"

#include "lumora/sqlite/SQLiteStatement.h"

#include <boost/fusion/include/adapt_struct.hpp>

#include <cstdint>
#include <string>

namespace Notification {

// One row of the table `Notifications`, bound and read as a record. The
// description is bound as a blob, so the column's numeric affinity leaves
// texts such as "007" or "1e3" as they are.
struct NotificationDatabaseEntry {
    NotificationDatabaseEntry() = default;
    explicit NotificationDatabaseEntry(const StorageEntry& entry);

    StorageEntry toStorageEntry() const;

    boost::optional<boost::uuids::uuid> id;
    std::string title;
    lumora::sqlite::Blob description;
    int type = 0;
    std::int64_t timestamp = 0;
    std::string attributes;
};

} // namespace Notification

BOOST_FUSION_ADAPT_STRUCT(Notification::NotificationDatabaseEntry, id, title, description, type, timestamp, attributes)
