#pragma once

#include "lumora/sqlite/SQLiteAPI.h"
#include "lumora/sqlite/SQLiteConnection.h"

#include <boost/fusion/include/at_c.hpp>
#include <boost/fusion/include/size.hpp>
#include <boost/optional/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/throw_exception.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace lumora::sqlite {

class DataReader;

// A byte string that binds as a blob, so no column affinity changes it (a text
// "007" in an INT column would come back "7"). Read back it holds the stored
// value's text form, whatever its type.
struct Blob {
    std::string bytes;
};

// The prepared handle, shared with the connection so that closing the
// connection can finalize it while the statement object still exists.
struct StatementHandle {
    sqlite3_stmt* stmt = nullptr;
};

// One prepared statement of a connection. Parameter indexes are 0-based.
// Text and identifiers bound without copy must stay alive until the statement has run.
class Statement : public boost::enable_shared_from_this<Statement> {
public:
    using Lock = Connection::Lock;

    virtual ~Statement();

    boost::shared_ptr<Connection> owner() const;
    void checkLock(const Lock& lock) const;
    int parameterCount() const;

    void bind(const Lock& lock, int index, const std::string& value) const;
    // A temporary would be gone before the statement runs: use bindCopy.
    void bind(const Lock& lock, int index, std::string&& value) const = delete;
    void bindCopy(const Lock& lock, int index, const std::string& value) const;
    void bindText(const Lock& lock, int index, const char* value) const;
    void bindNull(const Lock& lock, int index) const;
    void bind(const Lock& lock, int index, int value) const;
    void bind(const Lock& lock, int index, std::int64_t value) const;
    void bind(const Lock& lock, int index, const boost::uuids::uuid& value) const;
    // Copies the bytes.
    void bindBlob(const Lock& lock, int index, const std::string& bytes) const;
    void bind(const Lock& lock, int index, const Blob& value) const;
    void bind(const Lock& lock, int index, boost::uuids::uuid&& value) const = delete;

    template <class T>
    void bind(const Lock& lock, int index, const boost::optional<T>& value) const
    {
        if (value)
            bind(lock, index, *value);
        else
            bindNull(lock, index);
    }

    // Binds the record's fields I... at consecutive parameters from `first`.
    template <std::size_t... I, class Record>
    void bind(const Lock& lock, const Record& record, int first) const
    {
        if (first < 0)
            boost::throw_exception(std::runtime_error("sqlite: invalid bind index"), BOOST_CURRENT_LOCATION);
        if (parameterCount() < first + static_cast<int>(sizeof...(I)))
            boost::throw_exception(std::runtime_error("sqlite: too many fields expected"), BOOST_CURRENT_LOCATION);
        int index = first;
        (bind(lock, index++, boost::fusion::at_c<I>(record)), ...);
    }

    // Runs a statement that yields no rows; returns the owner's change count.
    int execute(const Lock& lock) const;
    // A reader standing on the first row (or at its end).
    boost::shared_ptr<DataReader> reader(const Lock& lock);
    void reset(const Lock& lock);
    std::string expandedSql(const Lock& lock) const;
    std::string sql() const;

protected:
    Statement(SQLiteAPI* api, const boost::weak_ptr<Connection>& owner);

private:
    friend class Connection;
    friend class DataReader;

    sqlite3_stmt* handle() const { return handle_->stmt; }

    SQLiteAPI* api_;
    boost::weak_ptr<Connection> owner_;
    boost::shared_ptr<StatementHandle> handle_;
};

} // namespace lumora::sqlite
