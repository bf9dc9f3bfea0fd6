#include "apputils/AppInitializer.h"

#include "apputils/QmlResources.h"
#include "apputils/QmlTypes.h"
#include "apputils/QtArguments.h"

#include "agreement/Manager.h"
#include "base/CrashDump.h"
#include "base/FileSystem.h"
#include "base/Log.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformServices.h"
#include "platform/ProgramLocation.h"
#include "platform/SettingsFileState.h"
#include "platform/XdgBaseDirectories.h"
#include "base/MetaTypes.h"
#include "base/Platform.h"
#include "base/SafeSingletonImpl.h"
#include "base/Url.h"
#include "base/Version.h"
#include "base/qml/QmlModule.h"
#include "feedback/ABTesting.h"
#include "feedback/Analytics.h"
#include "feedback/Links.h"
#include "feedback/MessageCenter.h"
#include "feedback/MetaTypes.h"
#include "feedback/NewsCenter.h"
#include "feedback/RunLogger.h"
#include "feedback/UrlParams.h"
#include "gui/DarkTheme.h"
#include "gui/MvvmModule.h"
#include "gui/QmlModule.h"
#include "gui/RegisterTypes.h"
#include "gui/SystemNotificationCenter.h"
#include "gui/Translator.h"
#include "notification/QmlTypes.h"
#include "notification/Resources.h"
#include "softwareupdate/Installer.h"
#include "softwareupdate/InstallerController.h"
#include "softwareupdate/Manager.h"
#include "softwareupdate/ManagerController.h"
#include "softwareupdate/MetaTypes.h"
#include "softwareupdate/Parameters.h"
#include "softwareupdate/RollbackCopy.h"
#include "softwareupdate/UninstallRecord.h"

#include "lumora/Files.h"
#include "lumora/Log.h"
#include "lumora/http/HttpRequestsPool.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPalette>
#include <QQuickItem>
#include <QSettings>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>

#include <exception>

// Q_INIT_RESOURCE declares a function of its own name, which must not land in a namespace.
static void initFrameworkBundles()
{
    Q_INIT_RESOURCE(base);
    Q_INIT_RESOURCE(gui);
}

namespace AppUtils {

namespace {

const QString messagesOption = QStringLiteral("messages");
const QString appcastOption = QStringLiteral("appcast");
const QString localeOption = QStringLiteral("locale");
const QString logOption = QStringLiteral("log");
const QString newsOption = QStringLiteral("news");
const QString directoriesRecord = QStringLiteral("ApplicationDirectories");

// Built once per process, on the first call.
const QList<QCommandLineOption>& baseOptionList()
{
    static const QList<QCommandLineOption> options{
        QCommandLineOption({QStringLiteral("m"), messagesOption}, QStringLiteral("Path to messages xml."),
            QStringLiteral("path")),
        QCommandLineOption({QStringLiteral("a"), appcastOption}, QStringLiteral("Path to appcast xml."),
            QStringLiteral("path")),
        QCommandLineOption({QStringLiteral("l"), localeOption},
            QStringLiteral("Change app locale: 'en', 'de', 'fr' etc."), QStringLiteral("locale")),
        QCommandLineOption({QStringLiteral("lg"), logOption}, QStringLiteral("Enable additional logging sources"),
            QStringLiteral("log sources")),
        QCommandLineOption({QStringLiteral("n"), newsOption}, QStringLiteral("Path to news json."),
            QStringLiteral("path")),
    };
    return options;
}

// Every registration routine of the program is handed to Qt before the
// application object is made, whichever units the linker kept.
void addRegistrationRoutines()
{
    Base::addMetaTypesPreRoutine(0);
    Gui::registerTypesPreRoutine();
    Base::Qml::registerModulePreRoutine();
    Gui::Qml::registerModulePreRoutine();
    Mvvm::Qml::registerModulePreRoutine();
    Feedback::registerMetaTypesPreRoutine(nullptr);
    AppUtils::Qml::registerQmlTypesPreRoutine(nullptr);
    SoftwareUpdate::registerMetaTypesPreRoutine(nullptr);
    Notification::registerQmlTypesPreRoutine(nullptr);
}

// The bundles of the libraries below this one, by name, since a static
// library may drop a bundle's own start-up registration. The layers above
// load theirs; loading one again changes nothing.
void initResourceBundles()
{
    initFrameworkBundles();
    AppUtils::Qml::initResources();
    Notification::registerResources();
}

// A link of the installed links, empty while none is installed.
QString link(QString (Feedback::Links::*getter)() const)
{
    const Feedback::Links* links = Feedback::Links::instance();
    return links ? (links->*getter)() : QString();
}

// The arguments with each single-dash word that names an option of more than
// one letter ("-lg x", "-lg=x", "-locale de") in its double-dash form, which
// the parser would read as one-letter options ("-l" with the value "g").
// Any other single-dash argument stays a group of one-letter options ("-lde",
// "-hv"); an option's value and whatever follows "--" stay as they are.
QStringList wordOptionsAsLong(const QStringList& arguments, const QStringList& flags,
    const QList<QCommandLineOption>& options)
{
    QHash<QString, bool> takesValue;
    for (const QString& name : flags)
        takesValue.insert(name, false);
    for (const QCommandLineOption& option : options) {
        for (const QString& name : option.names())
            takesValue.insert(name, !option.valueName().isEmpty());
    }
    QStringList result;
    result.reserve(arguments.size());
    bool valueNext = false;
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        if (i == 0 || optionsEnded || valueNext) {
            valueNext = false;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            valueNext = !argument.contains(QLatin1Char('='))
                && takesValue.value(argument.mid(2), false);
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            const QString word = argument.mid(1).section(QLatin1Char('='), 0, 0);
            if (word.size() > 1 && takesValue.contains(word)) {
                argument.prepend(QLatin1Char('-'));
                valueNext = !argument.contains(QLatin1Char('=')) && takesValue.value(word);
            } else {
                // As the parser reads a group: the first letter that takes a
                // value takes the rest, or the next argument when no rest.
                for (int pos = 1; pos < argument.size(); ++pos) {
                    if (takesValue.value(argument.mid(pos, 1), false)) {
                        valueNext = pos + 1 == argument.size();
                        break;
                    }
                    if (pos + 1 < argument.size() && argument.at(pos + 1) == QLatin1Char('='))
                        break;
                }
            }
        }
        result << argument;
    }
    return result;
}

QString optionValue(const QCommandLineParser& parser, const QString& name)
{
    return parser.isSet(name) ? parser.value(name) : QString();
}

// A feed's address: the option's value, a URL or a local path, or else the link.
QString feedAddress(const QCommandLineParser& parser, const QString& name, QString (Feedback::Links::*getter)() const)
{
    return parser.isSet(name) ? Base::Url::fromPathOrUrl(parser.value(name)) : link(getter);
}

QSettings directoryRecord()
{
    return QSettings(QCoreApplication::organizationName(), directoriesRecord);
}

// Everything the program looks up beside itself (its helper programs, the
// agreement, an update's target) would be looked for in a folder that is not
// there: it says so and does not run, rather than run with those missing.
void refuseUnknownProgramFolder()
{
    const QString message = AppInitializer::unknownProgramFolderMessage(Platform::ProgramLocation::linkText());
    Base::Log().fatal(QStringLiteral("AppInitializer"), QStringLiteral("Not started: ") + message);
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        AppInitializer::unknownProgramFolderBox(message)->exec();
}

} // namespace

AppInitializer::AppInitializer(ApplicationInfo info, lumora::http::HttpApplicationContext* httpContext,
    std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool)
    : info(std::move(info))
    , httpContext(httpContext)
    , requestsPool(std::move(requestsPool))
{
}

AppInitializer::~AppInitializer()
{
    if (application) {
        // Later starts during the teardown below wait for its end and then
        // become the first instance themselves.
        application->announceQuitting();
        const QObjectList children = application->children();
        for (QObject* child : children)
            if (qobject_cast<QQuickItem*>(child))
                delete child;
    }
    if (requestsPool)
        requestsPool->stop();
    Base::Log::shutdown();
    updateParameters.reset();
    crashAttachments.clear();
    requestsPool.reset();
    // Runs Qt's post-routines: the singletons go in reverse creation order.
    application.reset();
}

void AppInitializer::acquireInstanceLock(const ApplicationInfo& info, int argc)
{
    // Before Qt reads the folders and before any program is started, the
    // installer included: all of them then agree on the folders.
    Platform::XdgBaseDirectories::settleHome();
    Platform::XdgBaseDirectories::dropRelativePaths();
    // The arguments and the parser the run routine reads them with.
    if (SoftwareUpdate::Parameters(argumentsLeftByQt(Base::Application::commandLineArguments(argc))).isInstall())
        return;
    // The lock lives in the application's data folder, which these name;
    // the run routine sets the same names again once the application exists.
    QCoreApplication::setOrganizationName(info.organization);
    QCoreApplication::setApplicationName(info.displayName);
    Platform::PlatformServices::instanceLock().acquire(info.instanceKey);
}

int AppInitializer::run(int& argc, char** argv)
{
    try {
        return runSteps(argc, argv);
    } catch (const std::exception& error) {
        Base::Log().fatal(QString::fromUtf8(error.what()));
    } catch (...) {
        Base::Log().fatal(QStringLiteral("unknown exception"));
    }
    return 1;
}

int AppInitializer::runSteps(int& argc, char** argv)
{
    const QStringList arguments = Base::Application::commandLineArguments(argc);
    parseCommandLine(arguments);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.icc=false"));
    initBeforeApplication();

    addRegistrationRoutines();
    initResourceBundles();
    createApplication(argc, argv);
    QCoreApplication::setOrganizationName(info.organization);
    QCoreApplication::setApplicationName(info.displayName);
    QCoreApplication::setApplicationVersion(info.version);
    QApplication::setWindowIcon(QIcon(info.windowIcon));

    if (!startLogAndCrashReporting())
        return 1;

    Gui::Translator::create(info.camelCaseId, optionValue(parser, localeOption));
    if (!Feedback::UrlParams::instance()) {
        const Gui::Translator* translator = Gui::Translator::instance();
        Feedback::UrlParams::create(
            info.urlSource, translator ? translator->currentLanguage() : QString(), Feedback::affiliateId());
    }

    // The installer that started this process needs time to end.
    if (updateParameters->isUpdated())
        QThread::sleep(2);
    // An installer reads no messages and lives on through its copy: it takes
    // no part in the protocol, so that no start meanwhile, its own relaunch
    // included, hands its arguments to it.
    if (updateParameters->isInstall()) {
        qInstallMessageHandler(&Base::Application::messageHandler);
    } else {
        application->setSingleInstance(info.instanceKey, true);
        // A first instance found quitting leaves this start to be the first.
        if (application->isAnotherInstanceRunning())
            application->sendMessage(arguments.join(QLatin1Char(' ')));
        if (application->isAnotherInstanceRunning())
            return 0;
    }

    QTimer::singleShot(0, application.get(), [] { Gui::SystemNotificationCenter::authorize(); });
    createFeedbackSingletons();
    QCoreApplication::addLibraryPath(Platform::ProgramLocation::folderPath());
    initQml();
    applyDarkPalette(application.get());

    if (updateParameters->isInstall())
        return runInstaller();
    return runNormal();
}

void AppInitializer::createApplication(int argc, char** argv)
{
    // Qt keeps the count and vector for the application object's life. No
    // platform argument is added: dark mode is the palette's business alone.
    applicationArgvStorage.clear();
    for (int i = 0; i < argc; ++i)
        applicationArgvStorage.emplace_back(argv[i]);
    applicationArgv.clear();
    for (QByteArray& argument : applicationArgvStorage)
        applicationArgv.push_back(argument.data());
    applicationArgv.push_back(nullptr);
    applicationArgc = argc;
    application = std::make_unique<Base::Application>(applicationArgc, applicationArgv.data());
}

bool AppInitializer::startLogAndCrashReporting()
{
    Base::Log::initialize(logSources());
    for (const std::string& name : Platform::XdgBaseDirectories::ignored())
        Base::Log().warning(QStringLiteral("AppInitializer"),
            QStringLiteral("a relative path in %1 is ignored").arg(QString::fromStdString(name)));
    const std::string homeNote = Platform::XdgBaseDirectories::homeNote();
    if (!homeNote.empty())
        Base::Log().warning(QStringLiteral("AppInitializer"), QString::fromStdString(homeNote));
    crashAttachments.append(Base::Log::logFilePath());
    if (!Platform::ProgramLocation::isKnown()) {
        refuseUnknownProgramFolder();
        return false;
    }

    initAfterApplication();

    // The report database stands beside the data folder; without that folder
    // there is no place for it.
    const QString dataFolder = Base::FileSystem::location(QStandardPaths::AppLocalDataLocation, true, true);
    if (dataFolder.isEmpty()) {
        Base::Log().warning(QStringLiteral("AppInitializer"),
            QStringLiteral("crash reporting not started: the data folder cannot be made"));
        return true;
    }
    Base::CrashDump::start(QFileInfo(dataFolder).path() + QStringLiteral("/crashdb"),
        link(&Feedback::Links::crashReportUrl), crashAttachments);
    Base::CrashDump::updateSettings(requestsPool, link(&Feedback::Links::crashSettingsUrl));
    return true;
}

int AppInitializer::runNormal()
{
    // An installer killed during its copy left its backup: put the old files
    // back before the manager's reset removes the update it came from.
    QString restoreError;
    if (!SoftwareUpdate::RollbackCopy::restoreInterrupted(Platform::ProgramLocation::folderPath(), &restoreError))
        lumora::log::warning("AppInitializer", "Interrupted update not restored: " + restoreError.toStdString());
    const QString appcast = feedAddress(parser, appcastOption, &Feedback::Links::appcastUrl);
    auto manager = QSharedPointer<SoftwareUpdate::Manager>::create(info.productId,
        QCoreApplication::applicationName(), QCoreApplication::applicationVersion(), appcast, *httpContext,
        requestsPool, nullptr);

    const QString messages = feedAddress(parser, messagesOption, &Feedback::Links::messagesUrl);
    std::unique_ptr<Feedback::MessageCenter> messageCenter = std::make_unique<Feedback::MessageCenter>(requestsPool,
        Feedback::MessageCenter::Params{
            messages, info.version, Base::Platform::buildPlatform(), Feedback::RunLogger::runCount()},
        nullptr);

    auto controller = std::make_unique<SoftwareUpdate::ManagerController>(
        manager, link(&Feedback::Links::siteUrl), link(&Feedback::Links::supportEmail), nullptr);

    const int result = exec(manager, &messageCenter);

    controller.reset();
    messageCenter.reset();
    manager.reset();
    return result;
}

void AppInitializer::initAfterApplication()
{
}

void AppInitializer::parseCommandLine(const QStringList& arguments)
{
    parser.addHelpOption();
    parser.addVersionOption();
    const QList<QCommandLineOption> options = commandLineOptionList();
    parser.addOptions(options);
    const QStringList helpAndVersion{QStringLiteral("?"), QStringLiteral("h"), QStringLiteral("help"),
        QStringLiteral("help-all"), QStringLiteral("v"), QStringLiteral("version")};
    // The application object takes its own options ("-platform xcb",
    // "-style=Fusion") out of argv: they are not read as the program's.
    const QStringList left = argumentsLeftByQt(arguments);
    // Unknown options, missing values, help and version never stop the start.
    (void)parser.parse(wordOptionsAsLong(left, helpAndVersion, options));
    updateParameters = QSharedPointer<SoftwareUpdate::Parameters>::create(left);
}

QList<QCommandLineOption> AppInitializer::commandLineOptionList()
{
    return commandLineOptions() + baseOptionList();
}

QStringList AppInitializer::logSources() const
{
    return optionValue(parser, logOption).split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

int AppInitializer::runInstaller()
{
    auto installer = QSharedPointer<SoftwareUpdate::Installer>::create(updateParameters, info.upgradeCode, nullptr);
    // Queued: a quit asked for before the event loop runs still ends it.
    QObject::connect(installer.data(), &SoftwareUpdate::Installer::quitRequested, application.get(),
        &QCoreApplication::quit, Qt::QueuedConnection);
    auto controller = std::make_unique<SoftwareUpdate::InstallerController>(
        installer, link(&Feedback::Links::siteUrl), link(&Feedback::Links::supportEmail), nullptr);
    installer->install();
    const int result = QApplication::exec();
    controller.reset();
    installer.reset();
    return result;
}

void AppInitializer::checkAgreement()
{
    QTimer::singleShot(100, QCoreApplication::instance(), [] {
        Agreement::Manager* manager = Agreement::Manager::instance();
        if (manager && !manager->requestAcceptance())
            QCoreApplication::quit();
    });
}

void AppInitializer::createFeedbackSingletons()
{
    QString analyticsVersion = QCoreApplication::applicationVersion();
    if (!info.versionSuffix.isEmpty())
        analyticsVersion += QLatin1Char('/') + info.versionSuffix;
    const bool updated = updateParameters && updateParameters->isUpdated();
    const bool install = updateParameters && updateParameters->isInstall();

    if (!Feedback::Analytics::instance())
        Feedback::Analytics::create(requestsPool, QString(), Feedback::Analytics::clientId(),
            QCoreApplication::applicationName(), analyticsVersion, 1);
    if (!Feedback::ABTesting::instance())
        Feedback::ABTesting::create();
    if (!Agreement::Manager::instance())
        Agreement::Manager::create(info.productId, QStringLiteral("eula"), info.agreementVersion);
    Feedback::RunLogger::logRun(!updated, true);
    if (!install) {
        saveApplicationDirectory();
        registerInstallation();
    }
    const QString news = feedAddress(parser, newsOption, &Feedback::Links::newsUrl);
    if (!Feedback::NewsCenter::instance())
        Feedback::NewsCenter::create(requestsPool, news);
    createSingletons();
}

boost::shared_ptr<FILE> AppInitializer::openCrashAttachment(const std::wstring& fileName)
{
    // Without a data folder the name would be read against the working folder.
    const QString folder = Base::FileSystem::location(QStandardPaths::AppLocalDataLocation, true, true);
    if (folder.isEmpty())
        return nullptr;
    const QString path = QDir(folder).filePath(QString::fromStdWString(fileName));
    const std::string bytes = QFile::encodeName(path).toStdString();
    boost::shared_ptr<FILE> file = lumora::dt_fopen(bytes, "ab");
    if (!file)
        file = lumora::dt_fopen(bytes, "wb");
    if (file)
        crashAttachments.append(path);
    return file;
}

void AppInitializer::saveApplicationDirectory()
{
    const QString folder = Platform::ProgramLocation::folderPath();
    if (folder.isEmpty()) {
        Base::Log().warning(QStringLiteral("AppInitializer"),
            QStringLiteral("the folder of this version is not recorded: it is not known"));
        return;
    }
    QSettings record = directoryRecord();
    // Written over a file it cannot read, QSettings would keep only the
    // lines it understood.
    if (Platform::settingsFileUnreadable(record)) {
        Base::Log().warning(QStringLiteral("AppInitializer"),
            QStringLiteral("the folder of this version is not recorded: cannot read %1 (%2)")
                .arg(record.fileName(), Platform::settingsFileProblem(record)));
        return;
    }
    record.setValue(QStringLiteral("%1/%2/%3")
                        .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
                            QStringLiteral("Directory")),
        folder);
}

void AppInitializer::registerInstallation() const
{
    // The installer's check reads the installed version from this record.
    SoftwareUpdate::UninstallRecord::Logger logger;
    SoftwareUpdate::UninstallRecord::registerInstallation(Platform::PlatformServices::uninstallRecordStore(),
        info.upgradeCode, QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
        Platform::ProgramLocation::folderPath(), logger);
}

QList<QPair<QString, QString>> AppInitializer::readApplicationDirectories(const QString& applicationName)
{
    QList<QPair<QString, QString>> entries;
    QSettings record = directoryRecord();
    if (!record.childGroups().contains(applicationName))
        return entries;
    record.beginGroup(applicationName);
    const QStringList versions = record.childGroups();
    for (const QString& version : versions)
        entries.append(qMakePair(
            version, record.value(QStringLiteral("%1/%2").arg(version, QStringLiteral("Directory"))).toString()));
    return entries;
}

std::optional<QPair<QString, QString>> AppInitializer::latestApplicationDirectory(const QString& applicationName)
{
    std::optional<QPair<QString, QString>> latest;
    const auto entries = readApplicationDirectories(applicationName);
    for (const auto& entry : entries) {
        // An empty path would name the current folder.
        if (entry.second.isEmpty() || !QDir(entry.second).exists())
            continue;
        if (!latest || Base::Version::isLess(latest->first, entry.first))
            latest = entry;
    }
    return latest;
}

void AppInitializer::applyDarkPalette(QApplication* application)
{
    if (!application || !Gui::Win::isDarkThemeEnabled())
        return;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));

    const QColor window(53, 53, 53);
    const QColor disabledText(127, 127, 127);
    const QColor link(42, 130, 218);
    const struct {
        std::optional<QPalette::ColorGroup> group; // none: every group
        QPalette::ColorRole role;
        QColor color;
    } brushes[] = {
        {{}, QPalette::Window, window},
        {{}, QPalette::WindowText, Qt::white},
        {QPalette::Disabled, QPalette::WindowText, disabledText},
        {{}, QPalette::Base, QColor(42, 42, 42)},
        {{}, QPalette::AlternateBase, QColor(66, 66, 66)},
        {{}, QPalette::ToolTipBase, window},
        {{}, QPalette::ToolTipText, Qt::white},
        {{}, QPalette::Text, Qt::white},
        {QPalette::Disabled, QPalette::Text, disabledText},
        {{}, QPalette::Dark, QColor(35, 35, 35)},
        {{}, QPalette::Shadow, QColor(20, 20, 20)},
        {{}, QPalette::Button, window},
        {{}, QPalette::ButtonText, Qt::white},
        {QPalette::Disabled, QPalette::ButtonText, disabledText},
        {{}, QPalette::BrightText, Qt::red},
        {{}, QPalette::Link, link},
        {{}, QPalette::Highlight, link},
        {QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80)},
        {{}, QPalette::HighlightedText, Qt::white},
        {QPalette::Disabled, QPalette::HighlightedText, disabledText},
    };
    QPalette palette = QApplication::palette();
    for (const auto& brush : brushes) {
        if (brush.group)
            palette.setBrush(*brush.group, brush.role, QBrush(brush.color));
        else
            palette.setBrush(brush.role, QBrush(brush.color));
    }
    QApplication::setPalette(palette);
    application->setStyleSheet(
        QStringLiteral("QToolTip {color: #ffffff;background-color: #353535;border: 1px solid #353535;}"));
}

QString AppInitializer::unknownProgramFolderMessage(const QByteArray& link)
{
    const QString why = link.isEmpty()
        ? QStringLiteral("the program's own file cannot be found")
        : QStringLiteral("its path is not UTF-8: %1").arg(Base::FileSystem::escapedName(link));
    return QStringLiteral("%1 cannot run from this folder, as it cannot find its own files there: %2. "
                          "Move it to a folder whose name is UTF-8.")
        .arg(QCoreApplication::applicationName(), why);
}

std::unique_ptr<QMessageBox> AppInitializer::unknownProgramFolderBox(const QString& message)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QCoreApplication::applicationName(), message);
    // The message holds a path: a tag in it is part of the name.
    box->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace AppUtils
