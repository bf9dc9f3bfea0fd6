#pragma once

#include <string>
#include <system_error>

namespace lumora::docshrink {

// "docshrink_error": 0 success, 1 copy failed, 2 writer not started,
// 3 input not opened, 4 no parser, 5 unexpected error.
class ErrorCategory : public std::error_category {
public:
    ~ErrorCategory() override = default;
    const char* name() const noexcept override;
    std::string message(int value) const override;
};

const ErrorCategory& errorCategory();
std::error_code makeErrorCode(int value);

} // namespace lumora::docshrink
