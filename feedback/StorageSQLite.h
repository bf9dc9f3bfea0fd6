#pragma once

#include "feedback/FeedbackChannel.h"
#include "feedback/NewsStorage.h"

#include "base/Logger.h"

#include <boost/shared_ptr.hpp>

namespace lumora::sqlite {
class Connection;
}

namespace Feedback {

// The news-state store on the application database: table `News`, layout
// version under "NewsStorageVersion" in `meta` ("StorageVersion" in files of
// the first layout).
class StorageSQLite : public NewsStorage {
public:
    static constexpr int currentVersion = 2;

    // Raises when the stored version cannot be read or no transaction can be
    // begun; later failures are logged.
    explicit StorageSQLite(boost::shared_ptr<lumora::sqlite::Connection> connection);
    ~StorageSQLite() override;

private:
    boost::shared_ptr<lumora::sqlite::Connection> connection_;
    Base::Logger<FeedbackChannel, StorageSQLite> logger_;
};

} // namespace Feedback
