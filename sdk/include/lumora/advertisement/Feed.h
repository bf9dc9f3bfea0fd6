#pragma once

#include "lumora/advertisement/Context.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace lumora::advertisement {

// Reads the advertisement feed (XML) and keeps the contexts of the groups and
// ads that target this installation, in document order. Writes the line
// "ADVERTISEMENT: <country>:<language>" to standard output first. An ad whose
// "min-version" or "max-version" is given but is no version (parseVersion)
// is skipped with a warning on the channel "advertisement.feed". Throws
// boost::property_tree::xml_parser_error for a body that is not well-formed
// or that nests elements too deeply.
std::vector<boost::shared_ptr<details::context>> parseFeed(std::istream& body, const std::string& applicationName,
    const std::string& platform, const std::string& version, const std::string& country,
    const std::string& language);

// A comma list of codes (blanks ignored, letter case ignored, "*" for all)
// against a value. An empty list or an empty value matches.
bool matchList(const std::string& list, const std::string& value);

// True when either is empty or both are equal byte for byte.
bool matchValue(const std::string& first, const std::string& second);

// One to four 16-bit parts separated by "." or ",", packed first part
// highest; a missing part is 0 ("1.6" is 1.6.0.0). On false the result is
// left untouched.
bool parseVersion(const std::string& text, std::uint64_t& result);

} // namespace lumora::advertisement
