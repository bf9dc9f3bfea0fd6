#pragma once

#include <exception>
#include <string>

namespace Base {

// The application database file is damaged or not a database; what() is the
// integrity check's report.
class AppDbCreationError : public std::exception {
public:
    explicit AppDbCreationError(std::string report);
    const char* what() const noexcept override;

private:
    std::string report_;
};

} // namespace Base
