/*
 * Gives the SDK's exceptions a common base that carries their text, and declares a category for
 * errors that travel as codes. The two derived exceptions add only a type to catch, so a handler
 * for dt_error takes either.
 */
#pragma once

#include <boost/exception/exception.hpp>
#include <boost/system/error_category.hpp>

#include <exception>
#include <string>

namespace lumora::errors {

// The SDK's exception base. Thrown through boost::throw_exception.
class dt_error : public virtual std::exception, public virtual boost::exception {
public:
    dt_error() : message_("lumora sdk error") {}
    explicit dt_error(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    // what() points into this string, so its result is valid only while the exception object
    // lives.
    std::string message_;
};

struct error : dt_error {
    using dt_error::dt_error;
};

struct invalid_operation : dt_error {
    using dt_error::dt_error;
};

// "lumora.dt": value 1 is "file write failed".
class dt_category_ : public boost::system::error_category {
public:
    const char* name() const noexcept override;
    std::string message(int value) const override;
};

const boost::system::error_category& dt_category();

} // namespace lumora::errors
