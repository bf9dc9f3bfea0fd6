// A program that runs the start-up chain with a recording layer, for the
// tests of the run routine. Its arguments are the application's arguments.
// Every hook, every log record and every teardown step it sees is appended,
// one a line, to the file named by LUMORA_PROBE_EVENTS, as it happens.
//   LUMORA_PROBE_KEY        the single-instance key
//   LUMORA_PROBE_EXEC       what exec does: "quit" (default), "throw", "refuse"
//                           (the agreement check, answered with Cancel), "answer-after-messages"
//                           (the agreement check; while its dialog is up the message centre
//                           reads its document once, and once that reply has been handled
//                           the dialog is answered as LUMORA_PROBE_ANSWER says, "accept" or
//                           "cancel"; "message received <id>" is recorded; after an
//                           acceptance the probe quits)
//   LUMORA_PROBE_PRECREATE  "1": A/B testing (id 7) and analytics (tracking
//                           id "early") exist before the feedback singletons
//   LUMORA_PROBE_DARK       "1": the desktop prefers dark
//   LUMORA_PROBE_AGREEMENT  the folder searched for the agreement text
//   LUMORA_PROBE_ATTACH     a file that initAfterApplication attaches to crash reports
//   LUMORA_PROBE_BOXES      "close": every message box is recorded ("box <text>|<informative
//                           text>", line breaks as "\n") and answered with its escape button
//   LUMORA_PROBE_LINGER     "1": an installer run (the option "suinstall"), once its run
//                           routine returned, waits for the end of its standard input
//                           before the chain is torn down
//   LUMORA_PROBE_FEEDS      "1": exec asks the update manager, the message centre and the
//                           news centre for their feeds once, beside the agreement check,
//                           and quits when all three have their answer ("appcast ...",
//                           "message received <id>", "news received=<n>")
// As the program's entry point, it takes the instance lock before anything else.
#include "apputils/AppInitializer.h"

#include "BlankLinks.h"
#include "LoopbackOnlyFactory.h"

#include "agreement/AgreementView.h"
#include "agreement/Manager.h"
#include "feedback/ABTesting.h"
#include "feedback/Analytics.h"
#include "feedback/Links.h"
#include "feedback/MessageCenter.h"
#include "feedback/NewsCenter.h"
#include "feedback/UrlParams.h"
#include "gui/Translator.h"
#include "platform/FakeColorSchemeSource.h"
#include "platform/PlatformServices.h"
#include "softwareupdate/Manager.h"
#include "softwareupdate/Parameters.h"

#include "base/SafeSingletonImpl.h"

#include "lumora/Severity.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"

#include <QDesktopServices>
#include <QUrl>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QQuickItem>
#include <QTimer>

#include <boost/asio/thread_pool.hpp>
#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/make_shared.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

namespace {

QElapsedTimer clock_;
std::FILE* events = nullptr;
std::weak_ptr<lumora::http::HttpRequestsPool> watchedPool;
// Set once the message centre has logged a handled download.
std::atomic<bool> messagesDownloaded{false};

void record(const QString& line)
{
    if (!events)
        return;
    const QByteArray bytes = QByteArray::number(clock_.elapsed()) + ' ' + line.toUtf8() + '\n';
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

class EventSink : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
public:
    void consume(const boost::log::record_view& rec)
    {
        const auto severity = boost::log::extract<lumora::severity_level>(lumora::attr_names::severity, rec);
        const auto message = boost::log::extract<std::string>(lumora::attr_names::message, rec);
        const auto className = boost::log::extract<std::string>(lumora::attr_names::className, rec);
        QString line = QStringLiteral("log %1 %2")
                           .arg(severity ? static_cast<int>(*severity) : -1)
                           .arg(QString::fromStdString(message ? *message : std::string()));
        if (className)
            line += QStringLiteral(" {%1}").arg(QString::fromStdString(*className));
        if (className && *className == "MessageCenter" && message && *message == "downloaded")
            messagesDownloaded = true;
        record(line);
    }
};

class ProbeLinks : public lumora::test::BlankLinks {
public:
    QString appcastUrl() const override { return QStringLiteral("https://dl.example.org/appcast.xml"); }
    QString supportEmail() const override { return QStringLiteral("mailto:support@example.org"); }
    QString siteUrl() const override { return QStringLiteral("https://www.example.org/pixshrink"); }
    QString homePageUrl() const override { return QStringLiteral("https://www.example.org"); }
    QString messagesUrl() const override { return QStringLiteral("https://dl.example.org/messages.xml"); }
    QString newsUrl() const override { return QStringLiteral("https://dl.example.org/news.json"); }
    QString crashReportUrl() const override { return QStringLiteral("https://crash.example.org/report"); }
    // A loopback port where nothing listens: the settings request is really
    // sent and fails at once, without leaving the machine.
    QString crashSettingsUrl() const override { return QStringLiteral("http://127.0.0.1:1/crash.json"); }
};

// Records its deletion with what had already been torn down by then.
void watchDeletion(QObject* object, const QString& name)
{
    if (!object)
        return;
    QObject::connect(object, &QObject::destroyed, [name] {
        const auto pool = watchedPool.lock();
        record(QStringLiteral("destroyed %1 poolStopped=%2 logging=%3")
                   .arg(name)
                   .arg(pool && pool->isStopped() ? 1 : 0)
                   .arg(boost::log::core::get()->get_logging_enabled() ? 1 : 0));
    });
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

class ProbeInitializer : public AppUtils::AppInitializer {
public:
    using AppInitializer::AppInitializer;

protected:
    QList<QCommandLineOption> commandLineOptions() override
    {
        record(QStringLiteral("hook commandLineOptions"));
        return {QCommandLineOption({QStringLiteral("o"), QStringLiteral("opengl")},
            QStringLiteral("OpenGL render mode: 'desktop', 'es' or 'software'."), QStringLiteral("opengl"))};
    }

    void initBeforeApplication() override
    {
        record(QStringLiteral("hook initBeforeApplication application=%1").arg(yesNo(QCoreApplication::instance())));
    }

    void initAfterApplication() override
    {
        record(QStringLiteral("hook initAfterApplication"));
        record(QStringLiteral("identity %1|%2|%3")
                   .arg(QCoreApplication::organizationName(), QCoreApplication::applicationName(),
                       QCoreApplication::applicationVersion()));
        record(QStringLiteral("logSources [%1] count=%2").arg(logSources().join(QLatin1Char('|'))).arg(logSources().size()));
        record(QStringLiteral("arguments %1").arg(QCoreApplication::arguments().join(QLatin1Char('|'))));
        record(QStringLiteral("bundles base=%1 gui=%2 apputils=%3 notification=%4")
                   .arg(yesNo(QDir(QStringLiteral(":/base/qml/lumora/base")).exists()),
                       yesNo(QDir(QStringLiteral(":/gui/qml/lumora/gui")).exists()),
                       yesNo(QDir(QStringLiteral(":/AppUtils/Qml/lumora/view/apputils")).exists()),
                       yesNo(QDir(QStringLiteral(":/notification/Gui/lumora/notification")).exists())));
        record(QStringLiteral("before crash start translator=%1 urlParams=%2")
                   .arg(yesNo(Gui::Translator::instance()), yesNo(Feedback::UrlParams::instance())));
        if (!env("LUMORA_PROBE_ATTACH").isEmpty())
            record(QStringLiteral("attached %1").arg(yesNo(openCrashAttachment(env("LUMORA_PROBE_ATTACH").toStdWString()) != nullptr)));
        if (env("LUMORA_PROBE_PRECREATE") == QLatin1String("1")) {
            Feedback::ABTesting::create(7u);
            Feedback::Analytics::create(requestsPool, QStringLiteral("early"), QStringLiteral("c"),
                QStringLiteral("n"), QStringLiteral("v"), 2);
        }
    }

    void createSingletons() override
    {
        record(QStringLiteral("hook createSingletons"));
        // The translator and the URL parameters exist before this hook.
        watchDeletion(Gui::Translator::instance(), QStringLiteral("Translator"));
        watchDeletion(Feedback::UrlParams::instance(), QStringLiteral("UrlParams"));
        watchDeletion(Feedback::Analytics::instance(), QStringLiteral("Analytics"));
        watchDeletion(Feedback::ABTesting::instance(), QStringLiteral("ABTesting"));
        watchDeletion(Agreement::Manager::instance(), QStringLiteral("Agreement"));
        watchDeletion(Feedback::NewsCenter::instance(), QStringLiteral("NewsCenter"));
        if (const auto* translator = Gui::Translator::instance())
            record(QStringLiteral("translator language=%1 languages=%2")
                       .arg(translator->currentLanguage())
                       .arg(translator->availableLanguages().size()));
        if (const auto* params = Feedback::UrlParams::instance())
            record(QStringLiteral("urlParams %1|%2|%3").arg(params->source(), params->locale(), params->affiliateId()));
        if (const auto* analytics = Feedback::Analytics::instance())
            record(QStringLiteral("analytics pool=%1 tracking='%2' client=%3 name=%4 version=%5 endpoints=%6")
                       .arg(yesNo(analytics->pool() == requestsPool), analytics->trackingId(),
                           analytics->eventClientId(),
                           analytics->applicationName(), analytics->applicationVersion())
                       .arg(analytics->endpointFlags()));
        if (const auto* testing = Feedback::ABTesting::instance()) {
            const auto id = testing->id();
            record(QStringLiteral("abtesting id=%1").arg(id ? QString::number(*id) : QStringLiteral("none")));
        }
        if (const auto* agreement = Agreement::Manager::instance())
            record(QStringLiteral("agreement %1|%2|%3")
                       .arg(agreement->productId(), agreement->name(), agreement->version()));
        if (const auto* news = Feedback::NewsCenter::instance())
            record(QStringLiteral("news pool=%1 url=%2").arg(yesNo(news->pool() == requestsPool), news->newsUrl()));
    }

    void initQml() override
    {
        record(QStringLiteral("hook initQml"));
        if (env("LUMORA_PROBE_BOXES") != QLatin1String("close"))
            return;
        auto* poll = new QTimer(application.get());
        QObject::connect(poll, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->escapeButton())
                return;
            record(QStringLiteral("box %1|%2").arg(box->text(), box->informativeText()).replace('\n', QStringLiteral("\\n")));
            box->escapeButton()->click();
        });
        poll->start(10);
    }

    int exec(QSharedPointer<SoftwareUpdate::Manager> manager,
        std::unique_ptr<Feedback::MessageCenter>* messageCenter) override
    {
        record(QStringLiteral("hook exec"));
        record(QStringLiteral("manager %1|%2|%3|%4 pool=%5")
                   .arg(manager->appId(), manager->appName(), manager->appVersion(), manager->appcastUrl(),
                       yesNo(manager->pool() == requestsPool)));
        const auto& params = (*messageCenter)->params();
        record(QStringLiteral("messages %1|%2|%3|%4 pool=%5")
                   .arg(params.messagesUrl, params.version, params.platform)
                   .arg(params.runCount ? QString::number(*params.runCount) : QStringLiteral("unknown"))
                   .arg(yesNo((*messageCenter)->pool() == requestsPool)));
        watchDeletion(manager.data(), QStringLiteral("Manager"));
        watchDeletion(messageCenter->get(), QStringLiteral("MessageCenter"));
        auto* item = new QQuickItem;
        item->setParent(application.get());
        watchDeletion(item, QStringLiteral("QQuickItem"));

        const QString mode = env("LUMORA_PROBE_EXEC");
        if (mode == QLatin1String("throw"))
            throw std::runtime_error("main window failed to load");
        if (env("LUMORA_PROBE_FEEDS") == QLatin1String("1")) {
            // As in the program: messages wait for the agreement check.
            checkAgreement();
            readFeeds(*manager, **messageCenter);
        } else if (mode == QLatin1String("answer-after-messages")) {
            answerAfterMessages(**messageCenter, env("LUMORA_PROBE_ANSWER") == QLatin1String("accept"));
        } else if (mode == QLatin1String("refuse")) {
            checkAgreement();
            auto* poll = new QTimer(application.get());
            QObject::connect(poll, &QTimer::timeout, [] {
                if (auto* dialog = qobject_cast<Agreement::AgreementView*>(QApplication::activeModalWidget())) {
                    record(QStringLiteral("agreement shown"));
                    dialog->form().cancelButton->click();
                }
            });
            poll->start(10);
        } else {
            QTimer::singleShot(0, application.get(), &QCoreApplication::quit);
        }
        const int result = QApplication::exec();
        record(QStringLiteral("event loop ended %1").arg(result));
        return result;
    }

    // The agreement check with the messages read while its dialog is up; the
    // dialog is answered once that reply has been handled.
    void answerAfterMessages(Feedback::MessageCenter& messages, bool accept)
    {
        QObject::connect(&messages, &Feedback::MessageCenter::messageReceived,
            [](const Feedback::Message& message) { record(QStringLiteral("message received %1").arg(message.id)); });
        checkAgreement();
        auto read = std::make_shared<bool>(false);
        auto answered = std::make_shared<bool>(false);
        auto* poll = new QTimer(application.get());
        QObject::connect(poll, &QTimer::timeout, [&messages, accept, read, answered] {
            auto* dialog = qobject_cast<Agreement::AgreementView*>(QApplication::activeModalWidget());
            if (*answered) {
                // A refusal quits by itself.
                if (!dialog)
                    QCoreApplication::quit();
                return;
            }
            if (!dialog)
                return;
            if (!*read) {
                *read = true;
                record(QStringLiteral("agreement shown"));
                messages.reload();
                return;
            }
            if (!messagesDownloaded)
                return;
            *answered = true;
            (accept ? dialog->form().acceptButton : dialog->form().cancelButton)->click();
        });
        poll->start(10);
    }

    // Each centre starts its wait for the next reading once it has its answer.
    void readFeeds(SoftwareUpdate::Manager& manager, Feedback::MessageCenter& messages)
    {
        auto* news = Feedback::NewsCenter::instance();
        auto answered = std::make_shared<bool>(false);
        QObject::connect(&manager, &SoftwareUpdate::Manager::updateAvailable,
            [answered](const SoftwareUpdate::Patch& patch) {
                *answered = true;
                record(QStringLiteral("appcast available %1").arg(patch.version));
            });
        QObject::connect(&manager, &SoftwareUpdate::Manager::updateNotAvailable, [answered] {
            *answered = true;
            record(QStringLiteral("appcast none"));
        });
        QObject::connect(&manager, &SoftwareUpdate::Manager::updateFailed,
            [answered](SoftwareUpdate::Manager::Error, const QString& description) {
                *answered = true;
                record(QStringLiteral("appcast failed %1").arg(description));
            });
        QObject::connect(&messages, &Feedback::MessageCenter::messageReceived,
            [](const Feedback::Message& message) { record(QStringLiteral("message received %1").arg(message.id)); });
        const auto* messagesWait = messages.findChild<QTimer*>(QStringLiteral("reloadTimer"));
        const auto* newsWait = news ? news->findChild<QTimer*>(QStringLiteral("refetchTimer")) : nullptr;
        auto* poll = new QTimer(application.get());
        QObject::connect(poll, &QTimer::timeout, [=] {
            if (!*answered || !messagesWait->isActive() || (newsWait && !newsWait->isActive()))
                return;
            poll->stop();
            record(QStringLiteral("news received=%1").arg(news ? news->receivedCount() : -1));
            QCoreApplication::quit();
        });
        poll->start(10);
        manager.check(false);
        messages.reload();
        if (news)
            news->update();
    }
};

} // namespace

int main(int argc, char** argv)
{
    PageRecorder pages;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &pages, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &pages, "open");
    clock_.start();
    Q_INIT_RESOURCE(translations);
    events = std::fopen(qgetenv("LUMORA_PROBE_EVENTS").constData(), "a");
    auto sink = boost::make_shared<boost::log::sinks::synchronous_sink<EventSink>>();
    boost::log::core::get()->add_sink(sink);

    auto scheme = std::make_unique<Platform::FakeColorSchemeSource>();
    scheme->scheme = env("LUMORA_PROBE_DARK") == QLatin1String("1") ? Platform::ColorSchemeSource::PreferDark
                                                                    : Platform::ColorSchemeSource::PreferLight;
    Platform::PlatformServices::setColorSchemeSource(std::move(scheme));
    Feedback::Links::setInstance(std::make_unique<ProbeLinks>());
    if (!env("LUMORA_PROBE_AGREEMENT").isEmpty())
        Agreement::Manager::setSearchFolders({env("LUMORA_PROBE_AGREEMENT")});

    AppUtils::ApplicationInfo info;
    info.organization = QStringLiteral("example.org");
    info.displayName = QStringLiteral("Vexa Pixshrink");
    info.version = QStringLiteral("1.5.0.0280");
    info.productId = QStringLiteral("vexapixshrink");
    info.shortName = QStringLiteral("pixshrink");
    info.camelCaseId = QStringLiteral("vexaPixshrink");
    info.urlSource = QStringLiteral("pixshrink");
    info.instanceKey = env("LUMORA_PROBE_KEY");
    info.windowIcon = QStringLiteral(":/image/application-icon.ico");
    info.agreementVersion = 1;
    info.upgradeCode = QStringLiteral("0f3c2a1b-8d4e-4c6f-9a7b-1e2d3c4b5a69");

    AppUtils::AppInitializer::acquireInstanceLock(info, argc);
    const bool linger = env("LUMORA_PROBE_LINGER") == QLatin1String("1")
        && SoftwareUpdate::Parameters(Base::Application::commandLineArguments(argc)).isInstall();

    int result = -1;
    {
        boost::asio::thread_pool threads(1);
        {
            lumora::http::HttpApplicationContext context(boost::asio::executor(threads.get_executor()));
            // The start-up sends analytics hits: only loopback hosts are reached.
            context.setFactory(std::make_shared<lumora::test::LoopbackOnlyFactory>());
            {
                auto pool = lumora::http::HttpRequestsPool::create(context, 20);
                watchedPool = pool;
                // Kept alive here only so that the deletion records can ask it.
                const auto keep = pool;
                ProbeInitializer initializer(info, &context, std::move(pool));
                result = initializer.run(argc, argv);
                record(QStringLiteral("run returned %1 translator=%2 urlParams=%3 analytics=%4 news=%5")
                           .arg(result)
                           .arg(yesNo(Gui::Translator::instance()), yesNo(Feedback::UrlParams::instance()),
                               yesNo(Feedback::Analytics::instance()), yesNo(Feedback::NewsCenter::instance())));
                if (linger) {
                    char buffer[64];
                    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
                    }
                }
            }
            record(QStringLiteral("initializer destroyed"));
        }
        threads.join();
    }
    record(QStringLiteral("exit %1").arg(result));
    std::fclose(events);
    return result;
}

#include "InitializerProbe.moc"
