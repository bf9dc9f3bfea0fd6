/*
 * Carries an integrity report as an exception and sorts caught failures into file damage and
 * everything else, by type first and by the attached SQLite code second.
 */
#include "base/AppDbCreationError.h"

#include "lumora/sqlite/SQLiteAPI.h"

#include <boost/exception/get_error_info.hpp>

namespace Base {

AppDbCreationError::AppDbCreationError(std::string report) : report_(std::move(report)) {}

const char* AppDbCreationError::what() const noexcept
{
    return report_.c_str();
}

bool AppDbCreationError::isDamage(const std::exception_ptr& failure)
{
    // Rethrowing a null exception_ptr is undefined, so it is answered first.
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const AppDbCreationError&) {
        return true;
    } catch (const boost::exception& e) {
        const int* code = boost::get_error_info<lumora::sqlite::errinfo_sqlite_code>(e);
        // An exception that carries no SQLite code does not count as damage.
        return code && lumora::sqlite::isDamagedFileCode(*code);
    } catch (...) {
    }
    return false;
}

} // namespace Base
