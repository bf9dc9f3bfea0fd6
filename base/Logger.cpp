/*
 * Shortens a qualified type name to its last component.
 */
#include "base/Logger.h"

namespace Base {

std::string shortClassName(const std::string& typeName)
{
    std::string name = typeName;
    const auto templateStart = name.find('<');
    // Arguments are cut first; otherwise "a::B<c::D>" would give "D>" instead of "B<...>".
    if (templateStart != std::string::npos)
        name = name.substr(0, templateStart) + "<...>";
    const auto lastScope = name.rfind("::");
    if (lastScope == std::string::npos)
        return std::string();
    return name.substr(lastScope + 2);
}

} // namespace Base
