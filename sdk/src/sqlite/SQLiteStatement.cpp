/*
 * Runs one prepared statement of a connection: values are bound by zero-based index, then
 * execute() runs it or reader() reads its rows. Methods that take a Lock first confirm that it
 * belongs to the owner. The raw handle sits in a shared object that the connection also watches,
 * so whichever finalizes it first leaves null for the other. To run again, call reset() before
 * binding new values.
 */
#include "lumora/sqlite/SQLiteStatement.h"

#include "lumora/MakeSharedHelper.h"
#include "lumora/sqlite/SQLiteDataReader.h"

#include <boost/make_shared.hpp>
#include <boost/thread/lock_guard.hpp>

#include <cstring>

namespace lumora::sqlite {

Statement::Statement(SQLiteAPI* api, const boost::weak_ptr<Connection>& owner)
    : api_(api), owner_(owner), handle_(boost::make_shared<StatementHandle>())
{
}

Statement::~Statement()
{
    // Without a live owner the connection has finalized the handle on closing.
    if (boost::shared_ptr<Connection> owner = owner_.lock()) {
        // The thread may already hold this connection, which its recursive mutex allows.
        boost::lock_guard<Connection> guard(*owner);
        if (handle_->stmt) {
            api_->finalize(handle_->stmt);
            handle_->stmt = nullptr;
        }
    }
}

boost::shared_ptr<Connection> Statement::owner() const
{
    boost::shared_ptr<Connection> owner = owner_.lock();
    if (!owner)
        boost::throw_exception(std::runtime_error("sqlite statement: owner is dead"), BOOST_CURRENT_LOCATION);
    return owner;
}

void Statement::checkLock(const Lock& lock) const
{
    boost::shared_ptr<Connection> connection = owner();
    if (!lock.owns_lock(connection.get()))
        boost::throw_exception(std::runtime_error("sqlite statement: wrong lock"), BOOST_CURRENT_LOCATION);
}

int Statement::parameterCount() const
{
    return api_->bind_parameter_count(handle());
}

// Nothing is copied: the string must stay alive and unchanged until the parameter is bound again
// or the statement is finalized. Use bindCopy for temporaries.
void Statement::bind(const Lock& lock, int index, const std::string& value) const
{
    checkLock(lock);
    api_->bind(handle(), index, value.data(), static_cast<int>(value.size()), false);
}

void Statement::bindCopy(const Lock& lock, int index, const std::string& value) const
{
    checkLock(lock);
    api_->bind(handle(), index, value.data(), static_cast<int>(value.size()), true);
}

void Statement::bindText(const Lock& lock, int index, const char* value) const
{
    checkLock(lock);
    // The -1 lets SQLite look for the terminator; the text is used in place.
    api_->bind(handle(), index, value, -1, false);
}

void Statement::bindNull(const Lock& lock, int index) const
{
    checkLock(lock);
    api_->bind(handle(), index);
}

void Statement::bind(const Lock& lock, int index, int value) const
{
    checkLock(lock);
    api_->bind(handle(), index, value);
}

void Statement::bind(const Lock& lock, int index, std::int64_t value) const
{
    checkLock(lock);
    api_->bind(handle(), index, value);
}

// The 16 bytes are referenced, not copied, so the uuid must outlive the run.
void Statement::bind(const Lock& lock, int index, const boost::uuids::uuid& value) const
{
    checkLock(lock);
    api_->bind(handle(), index, static_cast<const void*>(value.data), static_cast<int>(value.size()), false);
}

// SQLite copies the bytes, so a temporary may be passed.
void Statement::bindBlob(const Lock& lock, int index, const std::string& bytes) const
{
    checkLock(lock);
    api_->bind(handle(), index, static_cast<const void*>(bytes.data()), static_cast<std::uint64_t>(bytes.size()), true);
}

void Statement::bind(const Lock& lock, int index, const Blob& value) const
{
    bindBlob(lock, index, value.bytes);
}

// Meant for statements without result rows; a first row raises.
int Statement::execute(const Lock& lock) const
{
    checkLock(lock);
    if (api_->step(handle()))
        boost::throw_exception(std::runtime_error("statement: use data reader interface"), BOOST_CURRENT_LOCATION);
    return owner()->changes(lock);
}

boost::shared_ptr<DataReader> Statement::reader(const Lock& lock)
{
    checkLock(lock);
    boost::shared_ptr<Connection> connection = owner();
    boost::shared_ptr<DataReader> reader =
        boost::make_shared<MakeSharedHelper<DataReader>>(api_, shared_from_this(), boost::weak_ptr<Connection>(connection));
    // The first step happens here, so errors in running the query surface from this call. Readers
    // of one statement share its position.
    reader->next();
    return reader;
}

// A reader that reached the end stays there, so ask for a new one after a reset.
void Statement::reset(const Lock& lock)
{
    checkLock(lock);
    api_->reset(handle());
}

// Expanding reads the bound values, so those bound in place must still exist.
std::string Statement::expandedSql(const Lock& lock) const
{
    checkLock(lock);
    return api_->expandedSql(handle());
}

std::string Statement::sql() const
{
    const char* text = api_->sql(handle());
    return text ? text : "";
}

} // namespace lumora::sqlite
