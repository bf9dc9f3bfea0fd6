#pragma once

#include "lumora/sqlite/SQLiteConnection.h"

#include <boost/fusion/include/adapt_struct.hpp>

#include <string>

namespace lumora::sqlite {
class DataReader;
class Statement;
}

namespace Feedback {

// One row of the table `News`: the story's id in Qt's braced text form and
// its state.
struct NewsFragmentDatabaseEntry {
    std::string id;
    int state = 0;

    // The id as text at `start`, the state as an integer at the next
    // parameter. Raises "sqlite: invalid bind index" for a negative start and
    // "sqlite: too many fields expected" without room for both.
    void bindTo(const lumora::sqlite::Statement& statement, const lumora::sqlite::Connection::Lock& lock,
        int start) const;
    // Column 0 as the id, column 1 as the state; raises "sqlite: too many
    // fields expected" for a row of fewer columns.
    void readFrom(const lumora::sqlite::DataReader& reader, const lumora::sqlite::Connection::Lock& lock);
};

} // namespace Feedback

BOOST_FUSION_ADAPT_STRUCT(Feedback::NewsFragmentDatabaseEntry, id, state)
