#pragma once

#include <QString>

#include <optional>

namespace Platform {

// The user's handler of "mailto:" links.
class MailHandler {
public:
    virtual ~MailHandler() = default;

    // The handler's name (a desktop id on Linux), "" when there is none, or
    // nothing when it cannot be found out.
    virtual std::optional<QString> defaultHandler() = 0;
    // True when the handler is a web browser.
    virtual bool isBrowser(const QString& handler) = 0;
    // Opens the URI with the user's handler; true when that worked.
    virtual bool open(const QString& uri) = 0;
};

} // namespace Platform
