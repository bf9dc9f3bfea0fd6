#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace lumora::test {

// An environment variable set while one lives; the value before (or its
// absence) comes back at its end.
class SetVariable {
public:
    SetVariable(const char* name, const QByteArray& value)
        : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            saved_ = qgetenv(name);
        qputenv(name, value);
    }
    ~SetVariable()
    {
        if (saved_)
            qputenv(name_, *saved_);
        else
            qunsetenv(name_);
    }
    SetVariable(const SetVariable&) = delete;
    SetVariable& operator=(const SetVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> saved_;
};

} // namespace lumora::test
