#pragma once

#include "notification/LogChannel.h"
#include "notification/Storage.h"

#include "base/Logger.h"

#include <boost/shared_ptr.hpp>

namespace lumora::sqlite {
class Connection;
}

namespace Notification {

// The notification store on the application database: table `Notifications`,
// layout version under "NotificationsStorageVersion" in `meta`. Every
// failure after construction is logged "Error: ..." and swallowed.
class StorageSQLite : public Storage {
public:
    static constexpr int currentVersion = 1;

    // Raises when the stored version cannot be read, is no whole number
    // (logged, the database untouched) or no transaction can be begun; later
    // failures are logged.
    explicit StorageSQLite(boost::shared_ptr<lumora::sqlite::Connection> connection);
    ~StorageSQLite() override;

    boost::uuids::uuid add(const StorageEntry& entry) override;
    // Rows that cannot be read are logged and left out; the table keeps them.
    // So are rows whose type or timestamp SQLite holds as anything but an
    // integer, with one warning: read as numbers, NULL is 1970 and a date text
    // its year, and the centre's sweep would delete them. A row whose id is
    // NULL is first given a fresh id in the table, so that save and remove
    // find it; when that write fails it is left out too, with one warning.
    std::vector<StorageEntry> list() override;
    boost::uuids::uuid save(const StorageEntry& entry) override;
    void remove(const boost::uuids::uuid& id) override;
    void removeAll() override;
    void migrate(int fromVersion) override;

private:
    void createTable(int& version);
    void writeVersion();
    boost::uuids::uuid insert(const StorageEntry& entry);
    void logCurrentException();

    boost::shared_ptr<lumora::sqlite::Connection> connection_;
    Base::Logger<LogChannel, StorageSQLite> logger_;
};

} // namespace Notification
