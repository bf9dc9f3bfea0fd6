#pragma once

#include "lumora/http/OptionTree.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/span_body.hpp>

#include <string>

namespace lumora::http::detail {

// The body is a view of the "content" option: the option tree must outlive
// the request and stay unchanged until the request has been written.
using Request = boost::beast::http::request<boost::beast::http::span_body<char>>;

// The one request of a stream, from its options. Only an opaque request
// (plain HTTP through a proxy) carries the proxy's credentials.
// Throws std::invalid_argument for a TRACE with a body, a field name that is
// not a token, or a field value or target holding CR, LF or NUL;
// std::length_error for a field name or value over 65533 bytes.
Request buildRequest(const std::string& target, const OptionTree& options, bool opaque);

} // namespace lumora::http::detail
