#pragma once

#include "lumora/sqlite/SQLiteAPI.h"
#include "lumora/sqlite/SQLiteConnection.h"
#include "lumora/sqlite/SQLiteStatement.h"

#include <boost/fusion/include/at_c.hpp>
#include <boost/fusion/include/size.hpp>
#include <boost/optional/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/throw_exception.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace lumora::sqlite {

// Walks the rows of a statement, which it keeps alive. Its operations assume the
// caller holds the owner's lock and has tested eof() before reading.
class DataReader {
public:
    using Lock = Connection::Lock;

    virtual ~DataReader();

    bool next();
    bool eof() const { return eof_; }
    int columnCount() const;

    // NULL reads as an empty text.
    void get(const Lock& lock, int column, std::string& value) const;
    // Any stored value as its text form; NULL reads as empty.
    void get(const Lock& lock, int column, Blob& value) const;
    // NULL reads as 0.
    void get(const Lock& lock, int column, int& value) const;
    void get(const Lock& lock, int column, std::int64_t& value) const;
    // A blob of exactly 16 bytes. Any other size, NULL included, raises
    // "sqlite: invalid object size"; 16 bytes of text or a number's text form
    // raise "sqlite: invalid object type": an id bound as a blob never equals
    // them. Read before any other read of the column.
    void get(const Lock& lock, int column, boost::uuids::uuid& value) const;

    // The value when SQLite holds an integer within the range of Integer;
    // none for NULL, real, text, blob or an integer out of range, which the
    // readers above would convert. Ask before any other read of the column:
    // such a read may convert the value held.
    template <class Integer>
    boost::optional<Integer> integer(const Lock&, int column) const
    {
        static_assert(std::is_integral_v<Integer> && std::is_signed_v<Integer>
                && sizeof(Integer) <= sizeof(std::int64_t),
            "a signed integer of at most 64 bits");
        if (!api_->isInteger(handle(), column))
            return boost::none;
        const std::int64_t value = api_->columnInt64(handle(), column);
        if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max())
            return boost::none;
        return static_cast<Integer>(value);
    }

    // Whether SQLite holds NULL, or a blob, in the column. Ask before any
    // other read of the column, as for integer().
    bool isNull(const Lock&, int column) const { return isNull(column); }
    bool isBlob(const Lock&, int column) const;

    template <class T>
    void get(const Lock& lock, int column, boost::optional<T>& value) const
    {
        if (isNull(column)) {
            value = boost::none;
            return;
        }
        T contained{};
        get(lock, column, contained);
        value = std::move(contained);
    }

    // Reads the current row into the record's fields, column k into field k.
    template <class Record>
    void get(const Lock& lock, Record&& record) const
    {
        using Plain = std::remove_cv_t<std::remove_reference_t<Record>>;
        constexpr int fields = static_cast<int>(boost::fusion::result_of::size<Plain>::type::value);
        if (columnCount() < fields)
            boost::throw_exception(std::runtime_error("sqlite: too many fields expected"), BOOST_CURRENT_LOCATION);
        readFields(lock, record, std::make_index_sequence<fields>());
    }

protected:
    DataReader(SQLiteAPI* api, boost::shared_ptr<Statement> statement, const boost::weak_ptr<Connection>& owner);

private:
    friend class Statement;

    template <class Record, std::size_t... K>
    void readFields(const Lock& lock, Record& record, std::index_sequence<K...>) const
    {
        (get(lock, static_cast<int>(K), boost::fusion::at_c<K>(record)), ...);
    }

    bool isNull(int column) const;
    sqlite3_stmt* handle() const { return statement_->handle(); }

    SQLiteAPI* api_;
    boost::shared_ptr<Statement> statement_;
    boost::weak_ptr<Connection> owner_;
    bool eof_ = false;
};

} // namespace lumora::sqlite
