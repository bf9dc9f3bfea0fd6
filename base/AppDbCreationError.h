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

    // True for this error and for a SQLite error that says the file is damaged
    // or not a database; false for a locked or unreachable file and the rest.
    static bool isDamage(const std::exception_ptr& failure);

private:
    std::string report_;
};

} // namespace Base
