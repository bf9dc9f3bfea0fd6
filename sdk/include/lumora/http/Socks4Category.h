#pragma once

#include <boost/system/error_category.hpp>
#include <boost/system/error_code.hpp>

#include <string>

namespace lumora::http::error {

// Status bytes of a SOCKS4 reply ("lumora.http.socks4").
class socks4_category : public boost::system::error_category {
public:
    const char* name() const noexcept override;
    boost::system::error_condition default_error_condition(int value) const noexcept override;
    std::string message(int value) const override;
};

const boost::system::error_category& get_socks4_category() noexcept;

namespace socks4 {
// (status byte, "lumora.http.socks4").
boost::system::error_code make_error_code(int value) noexcept;
} // namespace socks4

} // namespace lumora::http::error
