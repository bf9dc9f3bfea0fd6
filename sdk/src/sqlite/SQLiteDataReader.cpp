/*
 * Walks the rows of a running statement and converts column values to C++ types.
 * Statement::reader() creates it and steps once, so values can be read straight away, until next()
 * returns false. It shares ownership of the statement, which therefore lives at least as long as
 * the reader.
 */
#include "lumora/sqlite/SQLiteDataReader.h"

#include <cstring>

namespace lumora::sqlite {

DataReader::DataReader(SQLiteAPI* api, boost::shared_ptr<Statement> statement, const boost::weak_ptr<Connection>& owner)
    : api_(api), statement_(std::move(statement)), owner_(owner)
{
}

DataReader::~DataReader() = default;

bool DataReader::next()
{
    // Stepping a finished statement would start it over.
    if (eof_)
        return false;
    const bool row = api_->step(handle());
    eof_ = !row;
    return row;
}

int DataReader::columnCount() const
{
    return api_->column_count(handle());
}

bool DataReader::isNull(int column) const
{
    return api_->isNull(handle(), column);
}

void DataReader::get(const Lock&, int column, std::string& value) const
{
    // The length comes from SQLite, so zero characters inside the text are kept. NULL gives an
    // empty string; isNull tells the two apart.
    int bytes = 0;
    const unsigned char* text = api_->columnText(handle(), column, bytes);
    if (text)
        value.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
    else
        value.clear();
}

void DataReader::get(const Lock& lock, int column, Blob& value) const
{
    get(lock, column, value.bytes);
}

void DataReader::get(const Lock&, int column, int& value) const
{
    value = api_->columnInt(handle(), column);
}

void DataReader::get(const Lock&, int column, std::int64_t& value) const
{
    value = api_->columnInt64(handle(), column);
}

bool DataReader::isBlob(const Lock&, int column) const
{
    return api_->isBlob(handle(), column);
}

void DataReader::get(const Lock&, int column, boost::uuids::uuid& value) const
{
    // Asked first: reading the bytes converts a text or number.
    const bool blob = api_->isBlob(handle(), column);
    int bytes = 0;
    const void* data = api_->columnBlob(handle(), column, bytes);
    // A uuid is 16 raw bytes. NULL fails here on size, while a 16-character text passes and then
    // fails on type.
    if (!data || bytes != static_cast<int>(value.size()))
        boost::throw_exception(std::runtime_error("sqlite: invalid object size"), BOOST_CURRENT_LOCATION);
    if (!blob)
        boost::throw_exception(std::runtime_error("sqlite: invalid object type"), BOOST_CURRENT_LOCATION);
    std::memcpy(value.data, data, value.size());
}

} // namespace lumora::sqlite
