// The program's start-up chain as the entry point builds it, with a few
// recording hooks, for the tests of the whole run. Its arguments are the
// program's arguments. What it sees is appended, one a line, to the file
// named by LUMORA_PROBE_EVENTS, as it happens, beginning with its program
// path ("start <path>") and its arguments ("argument <text>", one each).
//   LUMORA_PROBE_MAIN   the main document (default: the program's own)
//   LUMORA_PROBE_KEY    the single-instance key
//   LUMORA_PROBE_QUIT   "1": quit once the event loop runs, after recording
//                       the windows
// The network reachability waits on a lookup that never answers, requests
// reach only 127.0.0.1 and the advertisement feed is on a closed port there,
// so the probe never leaves the machine. As the program's entry point, it
// takes the instance lock before anything else.
#include "TestInitializer.h"

#include "apputils/MainViewModel.h"
#include "feedback/Analytics.h"
#include "gui/Dialog.h"

#include "lumora/LogSetup.h"
#include "lumora/Severity.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <boost/asio/thread_pool.hpp>
#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/make_shared.hpp>

#include <cstdio>

namespace {

std::FILE* events = nullptr;

void record(const QString& line)
{
    if (!events)
        return;
    const QByteArray bytes = line.toUtf8().replace('\n', "\\n") + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), events);
    std::fflush(events);
}

// Pages the program asks the desktop to open are recorded, never opened.
class PageRecorder : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { record(QStringLiteral("page ") + url.toString()); }
};

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Analytics events and fatal lines.
class EventSink : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
public:
    void consume(const boost::log::record_view& rec)
    {
        const auto severity = boost::log::extract<lumora::severity_level>(lumora::attr_names::severity, rec);
        const auto message = boost::log::extract<std::string>(lumora::attr_names::message, rec);
        if (!message)
            return;
        if (message->rfind("event category=", 0) == 0)
            record(QStringLiteral("analytics ") + QString::fromStdString(*message));
        else if (severity && *severity == lumora::severity_level::fatal)
            record(QStringLiteral("fatal ") + QString::fromStdString(*message));
    }
};

class ProbeInitializer : public VexaPixshrink::AppInitializer {
public:
    template <class... Args>
    explicit ProbeInitializer(Args&&... args)
        : VexaPixshrink::AppInitializer(std::forward<Args>(args)...)
    {
        Feedback::Links::setInstance(std::make_unique<lumora::test::LoopbackAdvertisementLinks>());
    }

protected:
    std::unique_ptr<AppUtils::Qml::MainViewModel> createMainViewModel(
        QSharedPointer<SoftwareUpdate::Manager> manager,
        std::unique_ptr<Feedback::MessageCenter>* messageCenter) override
    {
        auto viewModel = VexaPixshrink::AppInitializer::createMainViewModel(manager, messageCenter);
        record(QStringLiteral("viewModel created %1").arg(QString::fromLatin1(viewModel->metaObject()->className())));
        QObject::connect(viewModel.get(), &QObject::destroyed, [] { record(QStringLiteral("viewModel destroyed")); });
        if (env("LUMORA_PROBE_QUIT") == QLatin1String("1"))
            QTimer::singleShot(0, [] {
                for (QQuickView* view : Mvvm::Qml::Dialog::instance()->windows())
                    record(QStringLiteral("window title=%1 source=%2 visible=%3")
                               .arg(view->title(), view->source().toString())
                               .arg(view->isVisible()));
                QCoreApplication::quit();
            });
        return viewModel;
    }

    lumora::http::ProbeSettings reachabilitySettings() const override { return lumora::test::idleProbeSettings(); }
};

} // namespace

int main(int argc, char** argv)
{
    PageRecorder pages;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &pages, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &pages, "open");
    Q_INIT_RESOURCE(probe);
    // The analytics event lines are written at debug severity.
    lumora::setChannelLevel("Feedback", static_cast<int>(lumora::severity_level::debug));
    events = std::fopen(qgetenv("LUMORA_PROBE_EVENTS").constData(), "a");
    record(QStringLiteral("start ") + QFile::decodeName(argv[0]));
    for (int i = 1; i < argc; ++i)
        record(QStringLiteral("argument ") + QString::fromLocal8Bit(argv[i]));
    auto sink = boost::make_shared<boost::log::sinks::synchronous_sink<EventSink>>();
    boost::log::core::get()->add_sink(sink);

    AppUtils::ApplicationInfo info = VexaPixshrink::applicationInfo();
    if (!env("LUMORA_PROBE_KEY").isEmpty())
        info.instanceKey = env("LUMORA_PROBE_KEY");
    const QString mainUrl =
        env("LUMORA_PROBE_MAIN").isEmpty() ? QString::fromLatin1(VexaPixshrink::mainQmlUrl) : env("LUMORA_PROBE_MAIN");

    AppUtils::AppInitializer::acquireInstanceLock(info, argc);

    int result = -1;
    {
        boost::asio::thread_pool thread(1);
        {
            lumora::http::HttpApplicationContext context = lumora::test::loopbackOnly(VexaPixshrink::httpContext(thread));
            {
                ProbeInitializer initializer(mainUrl, info, &context, lumora::http::HttpRequestsPool::create(context, 20));
                result = initializer.run(argc, argv);
                record(QStringLiteral("run returned %1 analytics=%2")
                           .arg(result)
                           .arg(Feedback::Analytics::instance() ? QStringLiteral("yes") : QStringLiteral("no")));
            }
            record(QStringLiteral("initializer destroyed analytics=%1")
                       .arg(Feedback::Analytics::instance() ? QStringLiteral("yes") : QStringLiteral("no")));
        }
    }
    boost::log::core::get()->remove_sink(sink);
    record(QStringLiteral("exit %1").arg(result));
    std::fclose(events);
    return result;
}

#include "ProductProbe.moc"
