#pragma once

#include <string_view>

// The SDK's URI syntax check (RFC 3986), kept behind this one function so
// that callers do not depend on the parser library.
namespace lumora::uri {

// True only when the whole text is an absolute URI (a scheme followed by
// ":" and the rest of a URI, with an optional query and fragment).
bool isValid(std::string_view text);

} // namespace lumora::uri
