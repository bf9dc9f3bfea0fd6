#pragma once

#include <boost/system/error_category.hpp>
#include <boost/system/error_code.hpp>

#include <string>

namespace lumora::http::error {

// Reply fields of a SOCKS5 reply ("lumora.http.socks5").
class socks5_category : public boost::system::error_category {
public:
    const char* name() const noexcept override;
    boost::system::error_condition default_error_condition(int value) const noexcept override;
    std::string message(int value) const override;
};

const boost::system::error_category& get_socks5_category() noexcept;

namespace socks5 {
// (reply field, "lumora.http.socks5").
boost::system::error_code make_error_code(int value) noexcept;
} // namespace socks5

} // namespace lumora::http::error
