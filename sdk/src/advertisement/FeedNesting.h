#pragma once

#include <cstddef>
#include <string>

namespace lumora::advertisement::details {

// The XML reader descends recursively, so a deeply nested document would
// exhaust the stack. This scan follows the reader's grammar without
// recursion and throws boost::property_tree::xml_parser_error when elements
// nest deeper than maxDepth. Where the reader would reject the document the
// scan stops and leaves the rejection to the reader, which gets no deeper
// than the scan has counted.
void checkFeedNesting(const std::string& document, std::size_t maxDepth);

} // namespace lumora::advertisement::details
