/*
 * Binds and reads a news row through the struct's Boost.Fusion adaptation, so the order given
 * there, id then state, must match the parameters and columns.
 */
#include "feedback/NewsFragmentDatabaseEntry.h"

#include "lumora/sqlite/SQLiteDataReader.h"
#include "lumora/sqlite/SQLiteStatement.h"

namespace Feedback {

void NewsFragmentDatabaseEntry::bindTo(const lumora::sqlite::Statement& statement,
    const lumora::sqlite::Connection::Lock& lock, int start) const
{
    statement.bind<0, 1>(lock, *this, start);
}

void NewsFragmentDatabaseEntry::readFrom(const lumora::sqlite::DataReader& reader,
    const lumora::sqlite::Connection::Lock& lock)
{
    reader.get(lock, *this);
}

} // namespace Feedback
