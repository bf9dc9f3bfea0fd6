#pragma once

#include "feedback/FeedbackChannel.h"
#include "feedback/NewsStorage.h"

#include "base/Logger.h"

#include <boost/shared_ptr.hpp>

#include <set>
#include <string>

namespace lumora::sqlite {
class Connection;
}

namespace Feedback {

// The news-state store on the application database: table `News`, layout
// version under "NewsStorageVersion" in `meta` ("StorageVersion" in files of
// the first layout, read but never written).
class StorageSQLite : public NewsStorage {
public:
    static constexpr int currentVersion = 2;

    // Raises when the stored version cannot be read, is no whole number
    // (logged, the database untouched) or no transaction can be begun; later
    // failures are logged.
    explicit StorageSQLite(boost::shared_ptr<lumora::sqlite::Connection> connection);
    ~StorageSQLite() override;

    // Rows are keyed by NewsId::key. Database errors reach the caller. A
    // state SQLite holds as anything but an integer is unknownState, logged
    // once a story.
    std::optional<int> state(const NewsId& id) override;
    // Never raises; errors are logged. Refused while the first layout stays.
    void setState(const NewsId& id, int state) override;
    // Only 1 to 2 exists. A failed step rolls the whole migration back.
    void migrate(int from, int to) override;

private:
    // The News table by its columns: Unknown when they cannot be read.
    enum class TableLayout { Missing, First, Current, Both, Neither, Unknown };

    // -1 when none is stored; raises for a mark that is no whole number.
    int storedVersion();
    // The first layout's watched flag as the migration turns it into a state.
    std::optional<int> firstLayoutState(const std::string& key);
    // unknownState, with a log line at the key's first time.
    int unknownStateOf(const std::string& key);
    // The table when it is missing; the version then is the current one.
    void createTable(int& version);
    // Read failures are logged.
    TableLayout tableLayout();
    // False when the migration failed: the version stays as it was.
    bool migrateTo(int from, int to);
    void writeVersion();
    void logCurrentException(const char* prefix = "Error: ");

    boost::shared_ptr<lumora::sqlite::Connection> connection_;
    // The table still has the first layout after a failed migration.
    bool outdatedLayout_ = false;
    std::set<std::string> unknownStateKeys_;
    Base::Logger<FeedbackChannel, StorageSQLite> logger_;
};

} // namespace Feedback
