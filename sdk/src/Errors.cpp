/*
 * Defines a boost error category in which only value 1 has its own message.
 */
#include "lumora/Errors.h"

namespace lumora::errors {

const char* dt_category_::name() const noexcept
{
    return "lumora.dt";
}

std::string dt_category_::message(int value) const
{
    return value == 1 ? "file write failed" : "unknown dt error";
}

const boost::system::error_category& dt_category()
{
    // One object, so codes made anywhere share it.
    static const dt_category_ category;
    return category;
}

} // namespace lumora::errors
