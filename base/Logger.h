#pragma once

#include "base/QStringStream.h"

#include "lumora/Logger.h"

#include <boost/core/demangle.hpp>

#include <string>
#include <typeinfo>

namespace Base {

// The last component of a qualified type name, template arguments shown as
// "<...>": "class lumora::ExecutionQueue<...>" gives "ExecutionQueue<...>".
// A name without "::" (outside template arguments) gives an empty text.
std::string shortClassName(const std::string& typeName);

// A lumora::logger_t<N> whose channel comes from the tag class Channel (a
// constant text `Channel::name`) and whose "Class" is the short name of Class.
// The third parameter is kept for the spelling Logger<Channel, Class, 0, N>.
template <class Channel, class Class, int Unused = 0, int N = 0>
class Logger : public lumora::logger_t<N> {
public:
    Logger()
        : lumora::logger_t<N>(std::string(Channel::name), shortClassName(boost::core::demangle(typeid(Class).name())))
    {
    }
    Logger(const Logger&) = default;
    Logger(Logger&&) = default;
    ~Logger() override = default;

    static std::string shortClassName(const std::string& typeName) { return Base::shortClassName(typeName); }
};

} // namespace Base
