#pragma once

#include "apputils/QmlAppInitializer.h"

namespace Vexa::Qml {

// The layer the product family shares: its QML modules and theme, the
// advertisement feed and the recommendation service, with four hooks for
// the product.
class AppInitializer : public AppUtils::Qml::AppInitializer {
public:
    using AppUtils::Qml::AppInitializer::AppInitializer;

protected:
    void initAfterApplication() override;
    // The advertisement feed, the recommendation service, then the product's.
    void createSingletons() override;
    // The family's bundles, import paths and theme, then the product's.
    void addQmlImports() override;
    void beforeApplicationHook() override;

    virtual void createProductSingletons();
    virtual void addProductQmlImports();
    virtual void afterApplicationHook();
    virtual void productBeforeApplicationHook();
};

} // namespace Vexa::Qml
