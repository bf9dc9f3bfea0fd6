#pragma once

#include "app/vexa/AppInitializer.h"

#include "lumora/http/DefaultNetworkReachability.h"

namespace VexaPixshrink {

// The product's layer of the start-up chain: the file dialogs' default
// folder, the product's links, its main view model, its singletons and its
// theme.
class AppInitializer : public Vexa::Qml::AppInitializer {
public:
    // Installs the product's links and asks for the product's QML types.
    AppInitializer(QString mainQmlUrl, AppUtils::ApplicationInfo info,
        lumora::http::HttpApplicationContext* httpContext,
        std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool);
    ~AppInitializer() override;

    // The user's videos folder, or empty when the system has none.
    static QString defaultDialogDirectory();

protected:
    std::unique_ptr<AppUtils::Qml::MainViewModel> createMainViewModel(
        QSharedPointer<SoftwareUpdate::Manager> manager,
        std::unique_ptr<Feedback::MessageCenter>* messageCenter) override;
    // The alert sound and the network reachability.
    void createProductSingletons() override;
    void addProductQmlImports() override;
    void afterApplicationHook() override;

    // How the network reachability probes; the defaults are the program's.
    virtual lumora::http::ProbeSettings reachabilitySettings() const;
};

} // namespace VexaPixshrink
