// QuickTest main for the product's window documents: the modules and bundles
// registered as the program has them, the product's theme as themeContext,
// recording fakes as "windowContext" and "dataContext" (none for the files
// named *noviewmodel*), a thumbnail provider, the compare view's picture
// provider (recording its requests) and "testSupport".
#include "AppQmlTestSupport.h"
#include "RecordingPictureProvider.h"
#include "app/ComparePictureProvider.h"
#include "app/QmlTypes.h"

#include "Quilla/Qml/QuillaResources.h"
#include "app/ProductResources.h"
#include "apputils/QmlResources.h"
#include "apputils/QmlTypes.h"
#include "base/qml/ImageProvider.h"
#include "base/qml/QmlModule.h"
#include "feedback/Analytics.h"
#include "feedback/NewsCenter.h"
#include "gui/Dialog.h"
#include "gui/MvvmModule.h"
#include "gui/QmlModule.h"
#include "gui/RegisterTypes.h"
#include "gui/Translator.h"
#include "notification/Center.h"
#include "notification/QmlTypes.h"
#include "notification/Resources.h"
#include "softwareupdate/MetaTypes.h"

#include <QApplication>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSharedPointer>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "QmlObjects.h"
#include "TestPaths.h"

namespace {

// Cleared by main before the tests start and read each time an engine is set up, so one value
// holds for the whole run.
bool withViewModel = true;

} // namespace

// Prepares each QML engine of the run before its test document loads.
class AppQmlTestSetup : public QObject {
    Q_OBJECT
public:
    explicit AppQmlTestSetup(AppQmlTestSupport* support)
        : support_(support)
    {
    }

public slots:
    // Qt Quick Test finds this slot by its exact name and signature through the meta-object, and
    // calls it once per test file, each with a new engine. Nothing set here carries over from one
    // file to the next.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // The import paths come first, because the documents instantiated below may import modules
        // from them.
        for (const char* path : {"qrc:/base/qml", "qrc:/gui/qml", "qrc:/Quilla/Qml", "qrc:/vexabase/Qml",
                                 "qrc:/AppUtils/Qml", "qrc:/notification/Gui"})
            engine->addImportPath(QString::fromLatin1(path));
        QQmlContext* context = engine->rootContext();
        // Empty when the variable is not set.
        context->setContextProperty(QStringLiteral("testScreenshotDir"), qEnvironmentVariable("LUMORA_SCREENSHOT_DIR"));
        context->setContextProperty(QStringLiteral("testSupport"), support_);
        context->setContextProperty(
            QStringLiteral("themeContext"), lumora::test::createQmlObject(engine, QUrl(QStringLiteral("qrc:/Gui/Theme.qml"))));
        // The trailing slash lets file names be appended directly, as in dir +
        // "FakeWindowContext.qml".
        const QString dir = QString::fromStdString(lumora::test::inSourceTree(QUICK_TEST_SOURCE_DIR "/"));
        context->setContextProperty(QStringLiteral("windowContext"),
            lumora::test::createQmlObject(engine, QUrl::fromLocalFile(dir + QStringLiteral("FakeWindowContext.qml"))));
        // Thumbnail "green" is a small green picture; the engine owns the provider.
        auto* thumbnails = new Base::Qml::ImageProvider(Qt::IgnoreAspectRatio);
        QPixmap thumbnail(40, 40);
        thumbnail.fill(QColor(QStringLiteral("#2E9E6B")));
        thumbnails->addImage(QStringLiteral("green"), thumbnail);
        engine->addImageProvider(QStringLiteral("thumbnailProvider"), thumbnails);
        // The compare view's pictures, from the picture decoder as in the program;
        // the sizes asked for are recorded.
        const auto pictures = QSharedPointer<ViewModel::ComparePictureProvider>::create();
        // The recorder captures this plain pointer by value, so it doesn't depend on the setup
        // object. The support object must live as long as requests can arrive.
        AppQmlTestSupport* support = support_;
        engine->addImageProvider(QStringLiteral("comparePictureProvider"),
            new RecordingPictureProvider(pictures.data(), [support](const QString& id, const QSize& requestedSize) {
                support->recordPictureRequest(id, requestedSize);
            }));
        // Without this property the documents see "dataContext" as undefined, which is the state
        // the *noviewmodel* files test.
        if (withViewModel)
            context->setContextProperty(QStringLiteral("dataContext"),
                lumora::test::createQmlObject(engine, QUrl::fromLocalFile(dir + QStringLiteral("FakeMainViewModel.qml"))));
    }

private:
    // Not owned: main declares it before the setup object, so it is destroyed after it.
    AppQmlTestSupport* support_;
};

// The order matters here: environment variables and type registrations come before the application
// object, resources and singletons after it but before the first engine exists.
int main(int argc, char** argv)
{
    // Looks at each argument, so a test file given by path counts, such as "-input
    // tst_main_noviewmodel.qml". One match switches the view model off for the whole run, so such
    // files need a run of their own.
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]).contains(QLatin1String("noviewmodel")))
            withViewModel = false;
    }
    // Settings written by the views stay in a folder of this run.
    QTemporaryDir configDir;
    // Set before anything below can ask for the configuration folder. configDir is declared ahead
    // of the application, so the folder is removed only after the application is gone.
    qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
    Base::Qml::registerModulePreRoutine();
    Gui::registerTypesPreRoutine();
    Gui::Qml::registerModulePreRoutine();
    Mvvm::Qml::registerModulePreRoutine();
    AppUtils::Qml::registerQmlTypesPreRoutine(nullptr);
    Notification::registerQmlTypesPreRoutine(nullptr);
    SoftwareUpdate::registerMetaTypesPreRoutine(nullptr);
    VexaPixshrink::registerQmlTypesPreRoutine(nullptr);
    // The QApplication constructor loads the platform plugin, so the default has to be in place by
    // now. A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Product Views Test"));
    app.setOrganizationName(QStringLiteral("LumoraTest"));
    // Otherwise a test that closes its only window would ask the application to quit while other
    // tests are still to run.
    QApplication::setQuitOnLastWindowClosed(false);
    // Resources linked in from a static library have to be initialised explicitly. The "qrc:"
    // import paths and the theme are looked up once the engine is set up, so this must happen
    // before the tests start.
    Q_INIT_RESOURCE(base);
    Q_INIT_RESOURCE(gui);
    Quilla::Qml::initResources();
    AppUtils::Qml::initResources();
    Notification::registerResources();
    VexaPixshrink::initResources();
    // Reads the application name, so it has to follow setApplicationName above.
    Feedback::Analytics::create(nullptr, QString(), QStringLiteral("client"), app.applicationName(), QString(), 0);
    Feedback::NewsCenter::create(nullptr, QString());
    Notification::Center::instance();
    Gui::Translator::create(QStringLiteral("vexaPixshrink"), QString());
    // Held in a local so that it lasts until the tests have finished.
    const auto dialog = Mvvm::Qml::Dialog::create(configDir.path(), QString());
    AppQmlTestSupport support;
    AppQmlTestSetup setup(&support);
    return quick_test_main_with_setup(argc, argv, "app_qml", lumora::test::inSourceTree(QUICK_TEST_SOURCE_DIR).c_str(), &setup);
}

#include "QuickTestMain.moc"
