#pragma once

#include "apputils/AppInitializer.h"
#include "apputils/MainViewModel.h"

#include <QString>

#include <memory>

namespace Mvvm::Qml {
class Dialog;
}

namespace AppUtils::Qml {

// The layer every QML application shares: Qt settings made before the
// application object exists, the "opengl" option, the QML import paths and
// bundles, the window and dialog manager, and the main window's event loop.
class AppInitializer : public AppUtils::AppInitializer {
public:
    AppInitializer(QString mainQmlUrl, ApplicationInfo info, lumora::http::HttpApplicationContext* httpContext,
        std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool, QString dialogDirectory);
    ~AppInitializer() override;

    // The option "opengl" ("o"): 'desktop', 'es' or 'software'.
    static const QCommandLineOption& openGlOption();

    QString mainQmlUrl() const { return mainQmlUrl_; }
    QString dialogDirectory() const { return dialogDirectory_; }

protected:
    // additionalCommandLineOptions, then "opengl".
    QList<QCommandLineOption> commandLineOptions() override;
    void initBeforeApplication() override;
    void initQml() override;
    // Shows the main window over a new main view model and runs the event
    // loop. A main window that does not load is reported to analytics and
    // thrown on; the view model is deleted either way.
    int exec(QSharedPointer<SoftwareUpdate::Manager> manager,
        std::unique_ptr<Feedback::MessageCenter>* messageCenter) override;

    virtual void addQmlImports() = 0;
    virtual void beforeApplicationHook();
    virtual QList<QCommandLineOption> additionalCommandLineOptions();
    // A new main view model, owned by the caller; it may take the message
    // centre out of its holder.
    virtual std::unique_ptr<MainViewModel> createMainViewModel(QSharedPointer<SoftwareUpdate::Manager> manager,
        std::unique_ptr<Feedback::MessageCenter>* messageCenter) = 0;

    Mvvm::Qml::Dialog* dialog() const { return dialog_.get(); }

private:
    QString mainQmlUrl_;
    QString dialogDirectory_;
    std::unique_ptr<Mvvm::Qml::Dialog> dialog_;
};

} // namespace AppUtils::Qml
