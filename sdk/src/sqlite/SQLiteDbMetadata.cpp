/*
 * Keeps named values in the table meta of the owning connection. The methods that take a Lock do
 * the work through statements; those without one acquire it for a single call and forward. The
 * owner is held weakly and turned into a strong reference during a call, so a Metadata object does
 * not keep the database open and raises once the connection is gone.
 */
#include "lumora/sqlite/SQLiteDbMetadata.h"

#include "lumora/sqlite/SQLiteDataReader.h"
#include "lumora/sqlite/SQLiteStatement.h"

#include <boost/fusion/include/vector.hpp>
#include <boost/optional/optional.hpp>
#include <boost/throw_exception.hpp>

#include <stdexcept>

namespace lumora::sqlite {

Metadata::Metadata(const boost::weak_ptr<Connection>& owner) : owner_(owner) {}

Metadata::~Metadata() = default;

boost::shared_ptr<Connection> Metadata::owner() const
{
    boost::shared_ptr<Connection> owner = owner_.lock();
    if (!owner)
        boost::throw_exception(std::runtime_error("sqlite metadata: owner is dead"), BOOST_CURRENT_LOCATION);
    return owner;
}

bool Metadata::exists(const Lock& lock) const
{
    return owner()->has_table(lock, "meta");
}

// A second call raises because the table is already there; Connection::metadata() asks exists()
// first.
void Metadata::create(const Lock& lock) const
{
    owner()->execute(lock, "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID");
}

namespace {

// The name is the primary key, so the count is 0 or 1. The connection comes in as a reference so
// that set() can reuse the one it holds.
int countOf(const Connection::Lock& lock, Connection& connection, const std::string& name)
{
    boost::shared_ptr<Statement> query = connection.statement(lock, "SELECT count(*) FROM meta WHERE name = ?");
    query->bind(lock, 0, name);
    boost::shared_ptr<DataReader> reader = query->reader(lock);
    int count = 0;
    if (!reader->eof())
        reader->get(lock, 0, count);
    return count;
}

} // namespace

bool Metadata::contains(const Lock& lock, const std::string& name) const
{
    return countOf(lock, *owner(), name) == 1;
}

// Returns 1 if an entry was removed and 0 if the name was absent.
int Metadata::remove(const Lock& lock, const std::string& name) const
{
    boost::shared_ptr<Statement> statement = owner()->statement(lock, "DELETE FROM meta WHERE name = ?");
    statement->bind(lock, 0, name);
    return statement->execute(lock);
}

template <class T>
T Metadata::get(const Lock& lock, const std::string& name, const T& fallback) const
{
    boost::shared_ptr<Statement> query = owner()->statement(lock, "SELECT value FROM meta WHERE name = ?");
    query->bind(lock, 0, name);
    boost::shared_ptr<DataReader> reader = query->reader(lock);
    if (reader->eof())
        return fallback;
    // The optional separates a row without a usable value from a real one, so the fallback covers
    // that case as well as the missing row.
    boost::optional<T> value;
    reader->get(lock, boost::fusion::vector<boost::optional<T>&>(value));
    return value ? *value : fallback;
}

// The caller's lock spans the count and the write, so another thread using this connection cannot
// get in between. The placeholders differ in order: UPDATE takes the value first, INSERT the name.
// The column is TEXT, so the int 7 is stored as '7'.
template <class T>
void Metadata::set(const Lock& lock, const std::string& name, const T& value) const
{
    boost::shared_ptr<Connection> connection = owner();
    boost::shared_ptr<Statement> write;
    if (countOf(lock, *connection, name) == 1) {
        write = connection->statement(lock, "UPDATE meta SET value = ? WHERE name = ?");
        write->bind(lock, 0, value);
        write->bind(lock, 1, name);
    } else {
        write = connection->statement(lock, "INSERT INTO meta(name, value) VALUES(?, ?)");
        write->bind(lock, 0, name);
        write->bind(lock, 1, value);
    }
    write->execute(lock);
}

// The forms that take the owner's lock for the one call.
bool Metadata::exists() const
{
    // The strong reference is declared before the lock, so the lock is released before the
    // connection can be destroyed. The forms below need the same order.
    auto connection = owner();
    Lock lock(*connection);
    return exists(lock);
}

void Metadata::create() const
{
    auto connection = owner();
    Lock lock(*connection);
    create(lock);
}

// The lock ends with the call. To check and then change an entry as one action, hold one Lock and
// use the forms above.
bool Metadata::contains(const std::string& name) const
{
    auto connection = owner();
    Lock lock(*connection);
    return contains(lock, name);
}

int Metadata::remove(const std::string& name) const
{
    auto connection = owner();
    Lock lock(*connection);
    return remove(lock, name);
}

template <class T>
T Metadata::get(const std::string& name, const T& fallback) const
{
    auto connection = owner();
    Lock lock(*connection);
    return get(lock, name, fallback);
}

template <class T>
void Metadata::set(const std::string& name, const T& value) const
{
    auto connection = owner();
    Lock lock(*connection);
    set(lock, name, value);
}

// The template bodies are in this source, so other sources can link just the types listed here. A
// new type needs get and set lines in both forms, and a Statement::bind that accepts it.
template int Metadata::get<int>(const Lock&, const std::string&, const int&) const;
template std::string Metadata::get<std::string>(const Lock&, const std::string&, const std::string&) const;
template int Metadata::get<int>(const std::string&, const int&) const;
template std::string Metadata::get<std::string>(const std::string&, const std::string&) const;
template void Metadata::set<int>(const Lock&, const std::string&, const int&) const;
template void Metadata::set<std::string>(const Lock&, const std::string&, const std::string&) const;
template void Metadata::set<int>(const std::string&, const int&) const;
template void Metadata::set<std::string>(const std::string&, const std::string&) const;

} // namespace lumora::sqlite
