// QuickTest main for the main-window views: the shell's modules registered, the
// bundles loaded, the feedback and notification services alive, the Quilla
// theme as themeContext, and recording fakes as "dataContext" and
// "windowContext" (no "dataContext" for the files named *noviewmodel*).
#include "CollectServer.h"
#include "NewsFeedServer.h"

#include "Quilla/Qml/QuillaResources.h"
#include "apputils/QmlResources.h"
#include "apputils/QmlTypes.h"
#include "base/qml/ImageProvider.h"
#include "base/qml/QmlModule.h"
#include "feedback/Analytics.h"
#include "feedback/NewsCenter.h"
#include "gui/MvvmModule.h"
#include "gui/QmlModule.h"
#include "gui/RegisterTypes.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"
#include "notification/Center.h"
#include "notification/QmlTypes.h"
#include "notification/Resources.h"

#include <boost/asio/thread_pool.hpp>

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "QmlObjects.h"

namespace {

bool withViewModel = true;

} // namespace

// Pushes user notifications into the centre for the views to show.
class NotificationFixture : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void pushUserNotification(const QString& title)
    {
        Notification::NotificationData data;
        data.title = title;
        Notification::Center::instance()->pushNotification(std::move(data), QString(), nullptr, false);
    }
};

// Serves a news feed document to the next fetch of the news centre and fetches.
class NewsFixture : public QObject {
    Q_OBJECT
public:
    explicit NewsFixture(lumora::test::NewsFeedServer& server)
        : server_(server)
    {
        // Every good parse signals the counts once.
        connect(Feedback::NewsCenter::instance(), &Feedback::NewsCenter::receivedCountChanged, this,
            [this] { ++countSignals_; });
    }

    // The number of count signals once this document is parsed, when nothing
    // else changes a state meanwhile.
    Q_INVOKABLE int serve(const QString& document)
    {
        server_.push(document.toStdString());
        Feedback::NewsCenter::instance()->update();
        return countSignals_ + 1;
    }
    Q_INVOKABLE int countSignals() const { return countSignals_; }

private:
    lumora::test::NewsFeedServer& server_;
    int countSignals_ = 0;
};

// The hits the analytics service sent, as "collectServer" sees them.
class CollectCounter : public QObject {
    Q_OBJECT
public:
    explicit CollectCounter(const lumora::test::CollectServer& server)
        : server_(server)
    {
    }

    Q_INVOKABLE int count(const QString& category, const QString& action) const
    {
        return static_cast<int>(server_.count(category.toStdString(), action.toStdString()));
    }

private:
    const lumora::test::CollectServer& server_;
};

class ShellQmlTestSetup : public QObject {
    Q_OBJECT
public:
    ShellQmlTestSetup(CollectCounter* counter, NewsFixture* news)
        : counter_(counter)
        , news_(news)
    {
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        for (const char* path : {"qrc:/base/qml", "qrc:/gui/qml", "qrc:/Quilla/Qml", "qrc:/vexabase/Qml",
                                 "qrc:/AppUtils/Qml", "qrc:/notification/Gui"})
            engine->addImportPath(QString::fromLatin1(path));
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("testScreenshotDir"), qEnvironmentVariable("LUMORA_SCREENSHOT_DIR"));
        context->setContextProperty(QStringLiteral("collectServer"), counter_);
        context->setContextProperty(QStringLiteral("newsFixture"), news_);
        context->setContextProperty(QStringLiteral("themeContext"),
            lumora::test::createQmlObject(engine, QUrl(QStringLiteral("qrc:/Quilla/Qml/lumora/gui/quilla/Theme.qml"))));
        const QString dir = QStringLiteral(QUICK_TEST_SOURCE_DIR "/");
        context->setContextProperty(QStringLiteral("windowContext"),
            lumora::test::createQmlObject(engine, QUrl::fromLocalFile(dir + QStringLiteral("FakeWindowContext.qml"))));
        // The engine owns the provider; banner "7" is a small orange picture.
        auto* banners = new Base::Qml::ImageProvider(Qt::IgnoreAspectRatio);
        QPixmap banner(40, 24);
        banner.fill(QColor(QStringLiteral("#FF8800")));
        banners->addImage(QStringLiteral("7"), banner);
        engine->addImageProvider(QStringLiteral("bannerProvider"), banners);
        auto* notifications = new NotificationFixture;
        notifications->setParent(engine);
        context->setContextProperty(QStringLiteral("notificationFixture"), notifications);
        if (withViewModel)
            context->setContextProperty(QStringLiteral("dataContext"),
                lumora::test::createQmlObject(engine, QUrl::fromLocalFile(dir + QStringLiteral("FakeDataContext.qml"))));
    }

private:
    CollectCounter* counter_;
    NewsFixture* news_;
};

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]).contains(QLatin1String("noviewmodel")))
            withViewModel = false;
    }
    // Settings written by the views stay in a folder of this run.
    QTemporaryDir configDir;
    qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
    Base::Qml::registerModulePreRoutine();
    Gui::registerTypesPreRoutine();
    Gui::Qml::registerModulePreRoutine();
    Mvvm::Qml::registerModulePreRoutine();
    AppUtils::Qml::registerQmlTypesPreRoutine(nullptr);
    Notification::registerQmlTypesPreRoutine(nullptr);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made before the application object, whose post-routines release the
    // analytics service and with it the pool.
    boost::asio::thread_pool httpThread(1);
    lumora::http::HttpApplicationContext httpContext{boost::asio::executor(httpThread.get_executor())};
    const auto pool = lumora::http::HttpRequestsPool::create(httpContext, 20);
    lumora::test::CollectServer collect;

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Shell Test"));
    app.setOrganizationName(QStringLiteral("LumoraTest"));
    Q_INIT_RESOURCE(base);
    Q_INIT_RESOURCE(gui);
    Quilla::Qml::initResources();
    AppUtils::Qml::initResources();
    Notification::registerResources();
    Feedback::Analytics::create(pool, QString(), QStringLiteral("client"), app.applicationName(), QString(),
        QStringList{QString::fromStdString(collect.endpoint())});
    lumora::test::NewsFeedServer newsServer;
    Feedback::NewsCenter::create(pool, newsServer.url());
    Notification::Center::instance();
    CollectCounter counter(collect);
    NewsFixture newsFixture(newsServer);
    ShellQmlTestSetup setup(&counter, &newsFixture);
    const int result = quick_test_main_with_setup(argc, argv, "shell_qml", QUICK_TEST_SOURCE_DIR, &setup);
    pool->stop();
    return result;
}

#include "QuickTestMain.moc"
