#include "lumora/Uri.h"

#include <boost/url/parse.hpp>

namespace lumora::uri {

bool isValid(std::string_view text)
{
    // parse_uri fails unless the grammar consumes every character.
    return boost::urls::parse_uri(boost::core::string_view(text.data(), text.size())).has_value();
}

} // namespace lumora::uri
