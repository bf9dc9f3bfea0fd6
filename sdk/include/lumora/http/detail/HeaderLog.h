#pragma once

#include <boost/beast/http/fields.hpp>
#include <boost/beast/http/message.hpp>

#include <string>

namespace lumora::http::detail {

// The start line and the fields as they go on the wire, with the values of
// Authorization, Proxy-Authorization, Cookie and Set-Cookie as "<redacted>".
std::string printForLog(const boost::beast::http::request_header<>& header);
std::string printForLog(const boost::beast::http::response_header<>& header);

} // namespace lumora::http::detail
