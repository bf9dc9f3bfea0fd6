#include "base/AppDbCreationError.h"

namespace Base {

AppDbCreationError::AppDbCreationError(std::string report) : report_(std::move(report)) {}

const char* AppDbCreationError::what() const noexcept
{
    return report_.c_str();
}

} // namespace Base
