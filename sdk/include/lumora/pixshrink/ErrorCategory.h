#pragma once

#include <string>
#include <system_error>

namespace lumora::pixshrink {

// "pixshrink_error": 0 success, 1 unexpected error, 2 unreachable desired weight.
class ErrorCategory : public std::error_category {
public:
    ~ErrorCategory() override = default;
    const char* name() const noexcept override;
    std::string message(int value) const override;
};

const ErrorCategory& errorCategory();
std::error_code makeErrorCode(int value);

} // namespace lumora::pixshrink
