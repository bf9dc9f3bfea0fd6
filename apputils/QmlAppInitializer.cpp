/*
 * Prepares Qt for a QML application and runs its main window. The steps build on each other:
 * initBeforeApplication() reads the parsed command line and makes the early Qt settings, initQml()
 * creates the dialog manager, and exec() uses that manager without a null check, so it must come
 * after initQml(). Subclasses supply the import paths and the main view model, and may add options
 * and early settings of their own.
 */
#include "apputils/QmlAppInitializer.h"

#include "apputils/MainViewModel.h"
#include "feedback/Analytics.h"
#include "feedback/MessageCenter.h"
#include "gui/Dialog.h"
#include "softwareupdate/Manager.h"

#include <QApplication>
#include <QFont>
#include <QLoggingCategory>

#include <stdexcept>

// Q_INIT_RESOURCE declares a function of its own name, which must not land in a namespace.
static void initQmlFrameworkBundles()
{
    // Resources linked in from a static library are not sure to be registered by themselves; these
    // calls see to it.
    Q_INIT_RESOURCE(base);
    Q_INIT_RESOURCE(gui);
}

namespace AppUtils::Qml {

AppInitializer::AppInitializer(QString mainQmlUrl, ApplicationInfo info,
    lumora::http::HttpApplicationContext* httpContext, std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool,
    QString dialogDirectory)
    : AppUtils::AppInitializer(std::move(info), httpContext, std::move(requestsPool))
    , mainQmlUrl_(std::move(mainQmlUrl))
    , dialogDirectory_(std::move(dialogDirectory))
{
}

AppInitializer::~AppInitializer()
{
    dialog_.reset();
}

const QCommandLineOption& AppInitializer::openGlOption()
{
    // Built on first use and then shared, so the option offered to the parser is the same one that
    // is looked up later.
    static const QCommandLineOption option({QStringLiteral("o"), QStringLiteral("opengl")},
        QStringLiteral("OpenGL render mode: 'desktop', 'es' or 'software'."), QStringLiteral("opengl"));
    return option;
}

QList<QCommandLineOption> AppInitializer::commandLineOptions()
{
    QList<QCommandLineOption> options = additionalCommandLineOptions();
    options.append(openGlOption());
    return options;
}

QList<QCommandLineOption> AppInitializer::additionalCommandLineOptions()
{
    return {};
}

void AppInitializer::initBeforeApplication()
{
    QGuiApplication::setFont(QFont(QStringLiteral("Segoe UI"), -1, -1, false));

    // Qt needs these attributes before the application object is built; set later, they have no
    // effect. A mode other than the three sets none and leaves the choice to Qt.
    if (parser.isSet(openGlOption())) {
        const QString mode = parser.value(openGlOption());
        if (mode == QLatin1String("desktop"))
            QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
        else if (mode == QLatin1String("es"))
            QCoreApplication::setAttribute(Qt::AA_UseOpenGLES);
        else if (mode == QLatin1String("software"))
            QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    }

    QLoggingCategory::setFilterRules(QStringLiteral("qt.scenegraph.general=true\nqt.gui.icc=false"));
    // Closing the last window does not end the event loop, so exec() goes on until quit or exit is
    // called.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Keeps fractional scaling: a factor of 1.5 stays 1.5 instead of being rounded.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    beforeApplicationHook();
}

void AppInitializer::beforeApplicationHook()
{
}

void AppInitializer::initQml()
{
    initQmlFrameworkBundles();
    Mvvm::Qml::Dialog::addImportPath(QStringLiteral("qrc:/base/qml"));
    Mvvm::Qml::Dialog::addImportPath(QStringLiteral("qrc:/gui/qml"));
    addQmlImports();
    // The new manager is the process-wide one; one held before goes first.
    dialog_.reset();
    dialog_ = Mvvm::Qml::Dialog::create(dialogDirectory_, QString());
}

int AppInitializer::exec(
    QSharedPointer<SoftwareUpdate::Manager> manager, std::unique_ptr<Feedback::MessageCenter>* messageCenter)
{
    std::unique_ptr<MainViewModel> viewModel = createMainViewModel(manager, messageCenter);
    try {
        dialog_->showDialog(mainQmlUrl_, viewModel.get(), Mvvm::Qml::Dialog::MainWindow, nullptr, hideMainWindow);
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        Feedback::Analytics::addEvent(QStringLiteral("Dialog"), QStringLiteral("ShowFailed"), text, boost::none,
            QVariantMap(), true);
        // Only the text is passed on; the caller does not see the type of the first exception.
        throw std::runtime_error(error.what());
    }
    // Made once the window is shown. Qt drops the connection when the view model is deleted.
    QObject::connect(application.get(), &Base::Application::messageAvailable, viewModel.get(),
        &MainViewModel::receiveAlert);
    checkAgreement();
    const int result = QApplication::exec();
    // Deleted before returning, while the dialog manager still exists.
    viewModel.reset();
    return result;
}

} // namespace AppUtils::Qml
