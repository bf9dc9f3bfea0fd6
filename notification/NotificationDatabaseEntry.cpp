/*
 * Converts between the entry of the storage interface and the row of the table, field by field.
 * The row's attributes have no counterpart in the entry: they stay empty on the way in and are
 * dropped on the way out.
 */
#include "notification/NotificationDatabaseEntry.h"

namespace Notification {

NotificationDatabaseEntry::NotificationDatabaseEntry(const StorageEntry& entry)
    : id(entry.id)
    , title(entry.title)
    , description{entry.description}
    , type(entry.type)
    , timestamp(entry.timestamp)
{
}

StorageEntry NotificationDatabaseEntry::toStorageEntry() const
{
    StorageEntry entry;
    entry.id = id;
    entry.title = title;
    entry.description = description.bytes;
    entry.type = type;
    entry.timestamp = timestamp;
    return entry;
}

} // namespace Notification
