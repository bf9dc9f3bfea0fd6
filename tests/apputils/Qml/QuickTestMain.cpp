// QuickTest main for the main-window views: the shell's modules registered, the
// bundles loaded, the feedback and notification services alive, the Quilla
// theme as themeContext, and recording fakes as "dataContext" and
// "windowContext" (no "dataContext" for the files named *noviewmodel*); news
// pictures from a loopback server, compared on the screen with Qt's decode
// ("drawnPicture"), and web addresses opened into a recorder.
#include "CollectServer.h"
#include "DrawnPicture.h"
#include "FatalTaskExceptions.h"
#include "NewsFeedServer.h"
#include "NewsPictureServer.h"
#include "UrlRecorder.h"

#include "Quilla/Qml/QuillaResources.h"
#include "apputils/QmlResources.h"
#include "apputils/QmlTypes.h"
#include "base/qml/ImageProvider.h"
#include "base/qml/PictureNetworkAccessManagerFactory.h"
#include "base/qml/QmlModule.h"
#include "feedback/Analytics.h"
#include "feedback/NewsCenter.h"
#include "feedback/NewsFragment.h"
#include "feedback/NewsFragmentFilter.h"
#include "feedback/UrlParams.h"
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
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "QmlObjects.h"
#include "TestPaths.h"

namespace {

bool withViewModel = true;

} // namespace

// Pushes user notifications into the centre for the views to show.
class NotificationFixture : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void pushUserNotification(const QString& title, const QString& description = QString())
    {
        Notification::NotificationData data;
        data.title = title;
        data.description = description;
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

    // The row of the story with this title in the centre's sorted list, -1 when none.
    Q_INVOKABLE int row(const QString& title) const
    {
        const Feedback::NewsFragmentFilter* news = Feedback::NewsCenter::instance()->news();
        for (int row = 0; row < news->rowCount(); ++row) {
            if (storyAt(row)->title() == title)
                return row;
        }
        return -1;
    }

    // The story of that row; the centre keeps owning it (a plain invokable's
    // object would become the script engine's).
    Q_INVOKABLE QObject* story(int row) const
    {
        Feedback::NewsFragment* story = storyAt(row);
        if (story)
            QQmlEngine::setObjectOwnership(story, QQmlEngine::CppOwnership);
        return story;
    }

private:
    static Feedback::NewsFragment* storyAt(int row)
    {
        const Feedback::NewsFragmentFilter* news = Feedback::NewsCenter::instance()->news();
        return qobject_cast<Feedback::NewsFragment*>(news->index(row, 0).data(257).value<QObject*>());
    }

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

// The web addresses the views opened, as the desktop's handler got them.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    explicit OpenedUrls(const lumora::test::UrlRecorder& recorder)
        : recorder_(recorder)
    {
    }

    Q_INVOKABLE QStringList list() const
    {
        QStringList result;
        for (const QUrl& url : recorder_.opened)
            result << url.toString();
        return result;
    }

private:
    const lumora::test::UrlRecorder& recorder_;
};

#ifdef __SANITIZE_ADDRESS__
extern "C" void __sanitizer_purge_allocator();
#endif

// The process's memory as the kernel counts it, in KiB: resident now and at
// its peak (VmRSS and VmHWM).
class ProcessMemory : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE double residentKiB() const { return field("VmRSS:"); }
    Q_INVOKABLE double peakResidentKiB() const { return field("VmHWM:"); }
    // Under AddressSanitizer freed memory stays resident, in its quarantine
    // and then in its allocator's free lists, until purged: purged, the
    // kernel's figures count what the process still holds, as they do
    // without the sanitizer (which leaves glibc's own caching alone).
    Q_INVOKABLE void releaseFreed() const
    {
#ifdef __SANITIZE_ADDRESS__
        __sanitizer_purge_allocator();
#endif
    }

private:
    static double field(const char* name)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(name))
                return line.mid(int(qstrlen(name))).trimmed().split(' ').value(0).toDouble();
        }
        return -1;
    }
};

class ShellQmlTestSetup : public QObject {
    Q_OBJECT
public:
    ShellQmlTestSetup(CollectCounter* counter, NewsFixture* news, NewsPictureServer* pictures, OpenedUrls* opened)
        : counter_(counter)
        , news_(news)
        , pictures_(pictures)
        , opened_(opened)
    {
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        for (const char* path : {"qrc:/base/qml", "qrc:/gui/qml", "qrc:/Quilla/Qml", "qrc:/vexabase/Qml",
                                 "qrc:/AppUtils/Qml", "qrc:/notification/Gui"})
            engine->addImportPath(QString::fromLatin1(path));
        // News pictures come as in the program's windows.
        engine->setNetworkAccessManagerFactory(Base::Qml::PictureNetworkAccessManagerFactory::shared());
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("testScreenshotDir"), qEnvironmentVariable("LUMORA_SCREENSHOT_DIR"));
        context->setContextProperty(QStringLiteral("collectServer"), counter_);
        context->setContextProperty(QStringLiteral("newsFixture"), news_);
        context->setContextProperty(QStringLiteral("newsPictures"), pictures_);
        auto* drawn = new DrawnPicture([pictures = pictures_](const QString& url) { return pictures->body(url); });
        drawn->setParent(engine);
        context->setContextProperty(QStringLiteral("drawnPicture"), drawn);
        context->setContextProperty(QStringLiteral("openedUrls"), opened_);
        auto* memory = new ProcessMemory;
        memory->setParent(engine);
        context->setContextProperty(QStringLiteral("processMemory"), memory);
        // Time bounds of the tests stretch in a sanitizer build, which runs
        // several times slower.
#ifdef __SANITIZE_ADDRESS__
        context->setContextProperty(QStringLiteral("testTimeScale"), 6);
#else
        context->setContextProperty(QStringLiteral("testTimeScale"), 1);
#endif
        context->setContextProperty(QStringLiteral("themeContext"),
            lumora::test::createQmlObject(engine, QUrl(QStringLiteral("qrc:/Quilla/Qml/lumora/gui/quilla/Theme.qml"))));
        const QString dir = QString::fromStdString(lumora::test::inSourceTree(QUICK_TEST_SOURCE_DIR "/"));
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
    NewsPictureServer* pictures_;
    OpenedUrls* opened_;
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
    lumora::http::HttpApplicationContext httpContext{lumora::test::fatalOnTaskException(httpThread.get_executor())};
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
    Feedback::UrlParams::create(QStringLiteral("shelltest"), QStringLiteral("en_US"), QString());
    Notification::Center::instance();
    CollectCounter counter(collect);
    NewsFixture newsFixture(newsServer);
    NewsPictureServer pictures;
    lumora::test::UrlRecorder recorder;
    OpenedUrls opened(recorder);
    ShellQmlTestSetup setup(&counter, &newsFixture, &pictures, &opened);
    const int result = quick_test_main_with_setup(argc, argv, "shell_qml", lumora::test::inSourceTree(QUICK_TEST_SOURCE_DIR).c_str(), &setup);
    pool->stop();
    return result;
}

#include "QuickTestMain.moc"
