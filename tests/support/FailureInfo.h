#pragma once

#include <boost/exception/exception.hpp>
#include <boost/exception/get_error_info.hpp>

#include <exception>
#include <optional>
#include <string>

namespace lumora::test {

// The exception a call raised, or null.
template <class Call>
std::exception_ptr failureOf(Call&& call)
{
    try {
        call();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// what() of the failure; empty for none.
inline std::string messageOf(const std::exception_ptr& failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return {};
}

// A boost error information of the failure, when attached.
template <class Info>
std::optional<typename Info::value_type> errorInfo(const std::exception_ptr& failure)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const boost::exception& e) {
        if (auto value = boost::get_error_info<Info>(e))
            return *value;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace lumora::test
