#pragma once

#include "app/vexa/ApplicationLinks.h"

namespace VexaPixshrink {

// The product's links: its feeds, help and crash-report addresses.
class ApplicationLinks : public Vexa::ApplicationLinks {
public:
    QString appcastUrl() const override;
    QString helpUrl() const override;
    QString messagesUrl() const override;
    QString newsUrl() const override;
    QString crashReportUrl() const override;
    QString crashSettingsUrl() const override;
    QString helpCenterUrl() const override;
    QString advertisementUrl() const override;
};

} // namespace VexaPixshrink
