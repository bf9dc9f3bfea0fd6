#pragma once

#include <boost/system/error_category.hpp>
#include <boost/system/error_code.hpp>

#include <string>

namespace lumora::http::detail {

// Error values that are HTTP status codes ("lumora.http"); the message is
// the status's reason phrase.
class http_category : public boost::system::error_category {
public:
    const char* name() const noexcept override;
    boost::system::error_condition default_error_condition(int value) const noexcept override;
    std::string message(int value) const override;
};

const boost::system::error_category& get_http_category() noexcept;

// (status, "lumora.http"); failed for every status but 0, 200 included.
boost::system::error_code make_error_code(int status) noexcept;

} // namespace lumora::http::detail
