/*
 * Rethrows the current exception to sort it by type; with none being handled, the bare throw would
 * end the program.
 */
#include "base/CaughtException.h"

#include <exception>

namespace Base {

QString caughtException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("an exception of no known type");
    }
}

} // namespace Base
