#pragma once

#include "platform/MailHandler.h"

#include <QStringList>

namespace Platform {

// A mail handler for tests: a chosen handler, browser answer and result;
// records the URIs it was asked to open.
class FakeMailHandler : public MailHandler {
public:
    std::optional<QString> handler = QString();
    bool browser = false;
    bool opens = true;
    QStringList opened;

    std::optional<QString> defaultHandler() override { return handler; }
    bool isBrowser(const QString&) override { return browser; }
    bool open(const QString& uri) override
    {
        opened.append(uri);
        return opens;
    }
};

} // namespace Platform
