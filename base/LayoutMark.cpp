/*
 * Reads one named row of the meta table and sorts it into absent, unknown or known. The query
 * returns SQLite's storage type beside the value, and that type picks the branch that parses or
 * describes it. Text and integers go through a strict number parser; whatever it refuses stays
 * unknown but keeps a description for the log.
 */
#include "base/LayoutMark.h"

#include "lumora/Text.h"
#include "lumora/sqlite/SQLiteDataReader.h"
#include "lumora/sqlite/SQLiteStatement.h"

#include <climits>
#include <cstdint>
#include <optional>

namespace Base {

namespace {

const char* const selectSql = "SELECT typeof(value), value FROM meta WHERE name = ?";

// Longer marks are cut in the log line.
constexpr std::size_t loggedLength = 40;

// Decimal digits, a "-" before them at most, within int: no "+", blank or
// fraction.
std::optional<int> wholeNumber(const std::string& text)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t first = negative ? 1 : 0;
    // Empty text and a lone "-" hold no digits and are no number.
    if (text.size() == first)
        return std::nullopt;
    // INT_MIN is widened before it is negated, as its magnitude does not fit an int.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is:
        // "2147483648" ends here, while "-2147483648" passes.
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

LayoutMark LayoutMark::read(
    lumora::sqlite::Connection& connection, const lumora::sqlite::Connection::Lock& lock, const std::string& name)
{
    boost::shared_ptr<lumora::sqlite::Statement> select = connection.statement(lock, selectSql);
    select->bind(lock, 0, name);
    const boost::shared_ptr<lumora::sqlite::DataReader> reader = select->reader(lock);
    LayoutMark mark;
    // Without a row the mark keeps its defaults: absent, with an empty description.
    if (reader->eof())
        return mark;
    std::string type;
    std::string text;
    reader->get(lock, 0, type);
    reader->get(lock, 1, text);
    // A row exists, so the mark is unknown until a number has been parsed from it.
    mark.state_ = State::Unknown;
    std::optional<int> number;
    if (type == "text") {
        number = wholeNumber(text);
        mark.description_ = "\"" + lumora::shortLineForLog(text, loggedLength) + "\"";
    } else if (type == "integer") {
        // A meta table made without the text column stores numbers as such.
        number = wholeNumber(text);
        mark.description_ = text;
    } else if (type == "null") {
        mark.description_ = "NULL";
    } else if (type == "blob") {
        mark.description_ = "a blob of " + std::to_string(text.size()) + " bytes";
    } else {
        mark.description_ = "the " + type + " " + text;
    }
    if (number) {
        mark.state_ = State::Known;
        mark.value_ = *number;
    }
    return mark;
}

} // namespace Base
