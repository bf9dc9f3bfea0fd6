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
// layout version under "NotificationsStorageVersion" in `meta`.
class StorageSQLite : public Storage {
public:
    static constexpr int currentVersion = 1;

    // Raises when the stored version cannot be read or no transaction can be
    // begun; later failures are logged.
    explicit StorageSQLite(boost::shared_ptr<lumora::sqlite::Connection> connection);
    ~StorageSQLite() override;

private:
    boost::shared_ptr<lumora::sqlite::Connection> connection_;
    Base::Logger<LogChannel, StorageSQLite> logger_;
};

} // namespace Notification
