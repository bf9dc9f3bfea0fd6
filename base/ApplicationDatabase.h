#pragma once

#include <boost/shared_ptr.hpp>

#include <string>

namespace lumora::sqlite {
class Connection;
class Metadata;
} // namespace lumora::sqlite

namespace Base {

// The application's own database file: opened read-write (created when
// missing), refused when its quick check fails, then run in exclusive locking
// mode with a write-ahead log. The connection is shared with the feature stores.
class ApplicationDatabase {
public:
    // Raises AppDbCreationError for a damaged file, the SQLite error otherwise.
    explicit ApplicationDatabase(const std::string& path);
    virtual ~ApplicationDatabase();
    ApplicationDatabase(const ApplicationDatabase&) = delete;
    ApplicationDatabase& operator=(const ApplicationDatabase&) = delete;

    // The meta value stored under the name, or an empty text.
    std::string value(const std::string& name);
    void setValue(const std::string& name, const std::string& value);

    // The connection's operations under a strict lock taken for the one call.
    int execute(const std::string& sql);
    boost::shared_ptr<lumora::sqlite::Metadata> metadata();
    bool quick_integrity_check(std::string& report, int maximum);

protected:
    boost::shared_ptr<lumora::sqlite::Connection> connection_;
};

} // namespace Base
