#pragma once

#include "lumora/sqlite/SQLiteConnection.h"

#include <string>

namespace Base {

// A store's table layout version in the `meta` table of its database, as
// the store writes it: a whole number within int, kept as its decimal text.
// Anything else under the name (other text, a real, a blob, NULL, a number
// beyond int) is unknown: no layout can be told from it.
class LayoutMark {
public:
    // Reads the mark under the name; the meta table must be there. Raises
    // the database layer's errors.
    static LayoutMark read(lumora::sqlite::Connection& connection, const lumora::sqlite::Connection::Lock& lock,
        const std::string& name);

    bool absent() const { return state_ == State::Absent; }
    bool unknown() const { return state_ == State::Unknown; }
    // The layout of a known mark, else the fallback.
    int valueOr(int fallback) const { return state_ == State::Known ? value_ : fallback; }
    // The stored value for a log line: the text in quotes (bounded), else
    // its type ("NULL", "a blob of 3 bytes", "the real 2.0").
    const std::string& description() const { return description_; }

private:
    enum class State { Absent, Known, Unknown };

    State state_ = State::Absent;
    int value_ = 0;
    std::string description_;
};

} // namespace Base
