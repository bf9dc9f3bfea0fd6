/*
 * Opens QML documents from the program's resources as windows and shows file, folder and message
 * dialogs. The showDialog overloads all end in openView, which prepares a view, loads the document
 * and applies the root's dialog* properties. A modal window then runs a nested event loop and
 * yields its dialogResult; another stays in windows_ until onDialogClosed deletes it. Context
 * properties, components and paths come from one shared LayerState and have to be registered
 * before the window that needs them opens. Remembered folders and the main window's rectangle are
 * read on construction and stored on destruction.
 */
#include "gui/Dialog.h"

#include "base/FileSystem.h"
#include "base/StoredSettings.h"
#include "base/qml/ImageProvider.h"
#include "base/qml/PictureNetworkAccessManagerFactory.h"
#include "base/qml/ProxyImageProvider.h"
#include "gui/DialogCallbacks.h"
#include "gui/DialogNativeEventFilter.h"
#include "gui/MvvmModule.h"
#include "gui/WindowPlacement.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QQuickImageProvider>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QStandardPaths>

#include <stdexcept>

namespace Mvvm::Qml {
namespace {

// Process-wide state of the layer, used on the GUI thread only.
struct LayerState {
    // Copied into each window as it is opened; a later change does not reach windows already open.
    QMap<QString, QVariant> contextProperties;
    QMap<QString, QString> contextComponents;
    QStringList importPaths;
    QStringList pluginPaths;
    QRect mainWindowRect;
    bool closeEnabled = true;
    bool endSessionQueried = false;
    // Becomes null when the Dialog is destroyed, so instance() returns null from then on.
    QPointer<Dialog> instance;
};

LayerState& layer()
{
    // Built on first use, so that static initialisers may register paths and properties before
    // main runs.
    static LayerState state;
    return state;
}

// The settings suffix is appended to the three folder keys, so dialogs with different suffixes
// remember their own folders. The rectangle's key takes no suffix and is shared.
const QString openKey = QStringLiteral("Dialog/openDialogDirectory");
const QString saveKey = QStringLiteral("Dialog/saveDialogDirectory");
const QString dirKey = QStringLiteral("Dialog/dirDialogDirectory");
const QString mainWindowRectKey = QStringLiteral("Dialog/mainWindowRect");

// Installed during static initialisation of every program that opens windows.
const bool preRoutineInstalled = (registerModulePreRoutine(), true);

// QML is loaded only from the program's own resources.
bool isResourceUrl(const QString& url)
{
    // A plain resource path such as ":/main.qml" has no scheme and is refused; it has to be
    // written "qrc:/main.qml".
    return QUrl(url, QUrl::TolerantMode).scheme() == QLatin1String("qrc");
}

Base::Logger<MvvmChannel, Dialog>& layerLogger()
{
    static Base::Logger<MvvmChannel, Dialog> logger;
    return logger;
}

QString resourcePath(QString path)
{
    // QIcon and QPixmap take file paths, not URLs: "qrc:/img/a.png" becomes ":/img/a.png", and a
    // text without the prefix stays as it is.
    return path.replace(QStringLiteral("qrc:/"), QStringLiteral(":/"));
}

// Deletes a view without running the dialog contract once more.
void destroyView(QQuickView* view)
{
    // The callbacks go first, while the view is still whole, so they cannot react to its
    // destruction.
    qDeleteAll(view->findChildren<DialogCallbacks*>(QString(), Qt::FindDirectChildrenOnly));
    delete view;
}

QObject* objectOf(const QVariant& value)
{
    // A pointer to a class derived from QObject converts as well; an invalid or other value gives
    // null.
    if (value.canConvert<QObject*>())
        return value.value<QObject*>();
    return nullptr;
}

void setContext(QQuickView* view)
{
    QQmlContext* context = view->rootContext();
    const LayerState& state = layer();
    for (auto it = state.contextProperties.cbegin(); it != state.contextProperties.cend(); ++it)
        context->setContextProperty(it.key(), it.value());
    // Set after the registered properties, so that one of the same name cannot hide the view.
    context->setContextProperty(QStringLiteral("windowContext"), view);
}

void setModality(QQuickView* view, int type, QWindow* parent)
{
    switch (type) {
    case Dialog::ApplicationModalDialog:
        view->setProperty("dialogType", static_cast<int>(Dialog::ApplicationModalDialog));
        view->setTransientParent(parent);
        view->setModality(Qt::ApplicationModal);
        break;
    case Dialog::WindowModalDialog:
        view->setProperty("dialogType", static_cast<int>(Dialog::WindowModalDialog));
        // Window modality blocks the transient parent and its ancestors, so it needs the parent.
        // Both are set before the window is shown, since a change of modality has no effect on a
        // visible window.
        view->setTransientParent(parent);
        view->setModality(Qt::WindowModal);
        break;
    case Dialog::MainWindow:
        // showMainWindow and quitApplication find the main window by this property among all the
        // windows of the application.
        view->setProperty("dialogType", static_cast<int>(Dialog::MainWindow));
        break;
    default:
        break;
    }
}

void setEnginePaths(QQuickView* view)
{
    const LayerState& state = layer();
    for (const QString& path : state.importPaths)
        view->engine()->addImportPath(path);
    for (const QString& path : state.pluginPaths)
        view->engine()->addPluginPath(path);
    // Pictures from feeds come through checked, bounded and cached network access.
    view->engine()->setNetworkAccessManagerFactory(Base::Qml::PictureNetworkAccessManagerFactory::shared());
}

// Every "QQuickImageProvider*" property of the view model that holds a
// provider serves its images under the property's name in this window.
void registerImageProviders(QQuickView* view, const QVariant& viewModel)
{
    const QObject* model = objectOf(viewModel);
    if (!model)
        return;
    const QMetaObject* meta = model->metaObject();
    // The count includes inherited properties, so providers declared in a base class of the view
    // model are found too.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // The type is compared as text: a property declared with a subclass or an alias of
        // QQuickImageProvider is passed over.
        if (!property.isReadable() || qstrcmp(property.typeName(), "QQuickImageProvider*") != 0)
            continue;
        auto* provider = property.read(model).value<QQuickImageProvider*>();
        // An engine takes ownership of a provider added to it, and this engine ends with its
        // window. The proxy is handed over so that the view model's own provider is not given
        // away.
        QQmlImageProviderBase* proxy = provider ? Base::Qml::ProxyImageProvider::forTarget(provider) : nullptr;
        if (proxy)
            view->engine()->addImageProvider(QString::fromLatin1(property.name()), proxy);
    }
}

void setDataContext(QQuickView* view, const QVariant& viewModel)
{
    // Without a view model the name is not set, which a document sees differently from a
    // dataContext that is null.
    if (!viewModel.isValid())
        return;
    view->rootContext()->setContextProperty(QStringLiteral("dataContext"), viewModel);
}

void createContextComponents(QQuickView* view)
{
    const LayerState& state = layer();
    // The map runs in order of the names, so a component can refer to those whose names sort
    // before its own.
    for (auto it = state.contextComponents.cbegin(); it != state.contextComponents.cend(); ++it) {
        QQmlComponent component(view->engine(), QUrl(it.value(), QUrl::TolerantMode));
        QObject* object = component.create(view->rootContext());
        // The object that create() returns belongs to the caller; as a child of the engine it
        // lives until the window is deleted.
        if (object)
            object->setParent(view->engine());
        else
            layerLogger().warning("Context component ", it.key(), " did not load: ", component.errorString());
        // Also done after a failed load: the name then exists and is null, which the document can
        // test.
        view->rootContext()->setContextProperty(it.key(), object);
    }
}

QString errorLines(const QQuickView* view)
{
    QString text;
    const auto errors = view->errors();
    for (const QQmlError& error : errors)
        text += error.toString() + QLatin1Char('\n');
    return text;
}

struct RootSettings {
    // The remembered main window rectangle is smaller than the document's minimum size;
    // placeMainWindow then ignores it.
    bool rectTooSmall = false;
};

// Applies the dialog* properties of the root to its window.
RootSettings applyRootProperties(QQuickView* view, const QObject* root)
{
    RootSettings result;
    const QRect remembered = layer().mainWindowRect;
    // A property that the root does not declare reads as an invalid QVariant, so a document
    // declares just the settings it needs and the others keep their defaults.
    const auto value = [root](const char* name) { return root->property(name); };

    if (const QVariant title = value("dialogTitle"); title.isValid())
        view->setTitle(title.toString());
    if (const QVariant icon = value("dialogIcon"); icon.isValid())
        view->setIcon(QIcon(resourcePath(icon.toString())));
    if (const QVariant path = value("dialogFilePath"); path.isValid())
        view->setFilePath(path.toString());

    if (const QVariant minWidth = value("dialogMinWidth"); minWidth.isValid()) {
        view->setMinimumWidth(minWidth.toInt());
        // A remembered width of 800 is too small for a minimum of 1000. A null rectangle, with
        // nothing remembered, does not count as too small.
        result.rectTooSmall = !remembered.isNull() && remembered.width() < minWidth.toInt();
    }
    if (const QVariant minHeight = value("dialogMinHeight"); minHeight.isValid()) {
        view->setMinimumHeight(minHeight.toInt());
        if (!result.rectTooSmall)
            result.rectTooSmall = !remembered.isNull() && remembered.height() < minHeight.toInt();
    }
    if (const QVariant maxWidth = value("dialogMaxWidth"); maxWidth.isValid())
        view->setMaximumWidth(maxWidth.toInt());
    if (const QVariant maxHeight = value("dialogMaxHeight"); maxHeight.isValid())
        view->setMaximumHeight(maxHeight.toInt());

    Qt::WindowStates state = view->windowStates();
    // CustomizeWindowHint turns off the platform's default decorations, so the title, menu and
    // buttons wanted are named one by one.
    Qt::WindowFlags flags = view->flags() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
        | Qt::WindowFullscreenButtonHint | Qt::CustomizeWindowHint;

    // "Qt::Tool" is the one text looked for here; other flag names have no effect.
    if (value("dialogWindowFlags").toString().contains(QLatin1String("Qt::Tool")))
        flags |= Qt::Tool;

    // An explicit false is needed; without the property the window stays resizable.
    if (const QVariant resizable = value("dialogResizable"); resizable.isValid() && !resizable.toBool()) {
        flags &= ~Qt::WindowFullscreenButtonHint;
        flags |= Qt::MSWindowsFixedSizeDialogHint;
        resetSizeLimits(view);
        fixSize(view);
    }

    // Applied after the fixed-size step, so dialogFullScreenButton set to true can bring back the
    // hint removed there.
    const std::pair<const char*, Qt::WindowType> buttons[] = {
        {"dialogMinimizeButton", Qt::WindowMinimizeButtonHint},
        {"dialogMaximizeButton", Qt::WindowMaximizeButtonHint},
        {"dialogCloseButton", Qt::WindowCloseButtonHint},
        {"dialogFullScreenButton", Qt::WindowFullscreenButtonHint},
    };
    for (const auto& [name, hint] : buttons) {
        const QVariant shown = value(name);
        if (shown.isValid())
            flags.setFlag(hint, shown.toBool());
    }

    if (const QVariant fullScreen = value("dialogFullScreen"); fullScreen.isValid() && fullScreen.toBool())
        state = Qt::WindowFullScreen;

    flags &= ~Qt::WindowContextHelpButtonHint;
    view->setFlags(flags);
    view->setWindowStates(state);
    return result;
}

// Moves the remembered rectangle to lie 5 pixels inside the desktop.
void keepMainWindowRectOnDesktop(const QQuickView* view)
{
    // A reference to the shared rectangle: the corrected position is what placeMainWindow uses and
    // what the destructor stores.
    QRect& rect = layer().mainWindowRect;
    if (rect.isNull() || !view->screen())
        return;
    const QRect desk = view->screen()->virtualGeometry();
    // On a desktop from 0 to 1920 a rectangle 800 wide may start between 5 and 1115: 1500 becomes
    // 1115 and -50 becomes 5. The outer max wins when the rectangle is wider than the desktop,
    // which keeps its left edge in view.
    const int x = std::max(desk.x() + 5, std::min(desk.x() + desk.width() - rect.width() - 5, rect.x()));
    const int y = std::max(desk.y() + 5, std::min(desk.y() + desk.height() - rect.height() - 5, rect.y()));
    rect.moveTo(x, y);
}

int resultOf(const QQuickView* view)
{
    const QObject* root = view->rootObject();
    const QVariant result = root ? root->property("dialogResult") : QVariant();
    bool ok = false;
    const int value = result.toInt(&ok);
    // 0 stands for a missing root, a missing dialogResult and a value that is no number, as well
    // as for a real 0.
    return ok ? value : 0;
}

QString titleOr(const QString& caption)
{
    return caption.isEmpty() ? QCoreApplication::applicationName() : caption;
}

// Gives the focus back to the window that had it before a platform dialog.
class FocusKeeper {
public:
    FocusKeeper()
        : window_(QGuiApplication::focusWindow())
    {
    }
    ~FocusKeeper()
    {
        if (window_)
            window_->requestActivate();
    }
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

private:
    // Guarded, because the window may be deleted while the platform dialog runs its event loop.
    QPointer<QWindow> window_;
};

} // namespace

Dialog::Dialog(const QString& defaultDirectory, const QString& settingsSuffix)
    : settingsSuffix_(settingsSuffix)
    , nativeEventFilter_(std::make_unique<DialogNativeEventFilter>())
{
    QString defaultDir = defaultDirectory;
    if (defaultDir.isEmpty())
        defaultDir = Base::FileSystem::location(QStandardPaths::DocumentsLocation);

    const Base::StoredSettings settings;
    // A stored folder wins over the default, which counts only while nothing is stored under the
    // key.
    openDialogDirectory_ = settings.preference(openKey + settingsSuffix_, defaultDir).toString();
    saveDialogDirectory_ = settings.preference(saveKey + settingsSuffix_, defaultDir).toString();
    dirDialogDirectory_ = settings.preference(dirKey + settingsSuffix_, defaultDir).toString();
    layer().mainWindowRect = settings.preference(mainWindowRectKey).toRect();

    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installNativeEventFilter(nativeEventFilter_.get());
        // commitDataRequest belongs to QGuiApplication, so a plain QCoreApplication skips the
        // connection.
        if (auto* guiApp = qobject_cast<QGuiApplication*>(app)) {
            connect(guiApp, &QGuiApplication::commitDataRequest, this,
                [] { DialogNativeEventFilter::sessionEndQueried(); });
        }
    }
}

Dialog::~Dialog()
{
    Base::StoredSettings settings;
    const std::pair<const QString*, const QString*> folders[] = {
        {&openKey, &openDialogDirectory_},
        {&saveKey, &saveDialogDirectory_},
        {&dirKey, &dirDialogDirectory_},
    };
    for (const auto& [key, folder] : folders) {
        // canonicalPath gives an empty text for a path that no longer exists; skipping it keeps
        // the folder stored before.
        if (!folder->isEmpty())
            settings.setPreference(*key + settingsSuffix_, *folder);
    }
    if (!layer().mainWindowRect.isEmpty())
        settings.setPreference(mainWindowRectKey, layer().mainWindowRect);

    // The application holds just a raw pointer to the filter, so it is removed there before it is
    // deleted.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(nativeEventFilter_.get());
    nativeEventFilter_.reset();

    // The list is emptied before the views are deleted, so an onDialogClosed reached meanwhile
    // finds nothing to delete a second time.
    const QList<QQuickView*> remaining = std::exchange(windows_, {});
    for (QQuickView* view : remaining)
        destroyView(view);
}

std::unique_ptr<Dialog> Dialog::create(const QString& defaultDirectory, const QString& settingsSuffix)
{
    std::unique_ptr<Dialog> dialog(new Dialog(defaultDirectory, settingsSuffix));
    // The newest Dialog replaces an earlier one as the instance. The caller owns it; this pointer
    // only observes.
    layer().instance = dialog.get();
    return dialog;
}

Dialog* Dialog::instance()
{
    return layer().instance;
}

void Dialog::addImportPath(const QString& path)
{
    if (!isResourceUrl(path)) {
        layerLogger().warning("Import path refused, not a qrc: URL: ", path);
        return;
    }
    layer().importPaths.append(path);
}

void Dialog::addPluginPath(const QString& path)
{
    layer().pluginPaths.append(path);
}

void Dialog::addContextProperty(const QString& name, const QVariant& value)
{
    layer().contextProperties.insert(name, value);
}

void Dialog::addContextComponent(const QString& name, const QString& url)
{
    if (!isResourceUrl(url)) {
        layerLogger().warning("Context component ", name, " refused, not a qrc: URL: ", url);
        return;
    }
    layer().contextComponents.insert(name, url);
}

void Dialog::setCloseEnabled(bool enabled)
{
    layer().closeEnabled = enabled;
}

void Dialog::setViewSettingsName(const QString& /*name*/)
{
}

void Dialog::setSettingsContext(const QString& /*context*/)
{
}

QStringList Dialog::importPaths()
{
    return layer().importPaths;
}

QString Dialog::contextComponent(const QString& name)
{
    return layer().contextComponents.value(name);
}

bool Dialog::closeEnabled()
{
    return layer().closeEnabled;
}

bool Dialog::endSessionQueried()
{
    return layer().endSessionQueried;
}

void Dialog::setEndSessionQueried()
{
    layer().endSessionQueried = true;
}

QRect Dialog::mainWindowRect()
{
    return layer().mainWindowRect;
}

void Dialog::setMainWindowRect(const QRect& rect)
{
    layer().mainWindowRect = rect;
}

QList<QQuickView*> Dialog::windows() const
{
    return windows_;
}

void Dialog::showMainWindow()
{
    const auto windows = QGuiApplication::allWindows();
    for (QWindow* window : windows) {
        bool ok = false;
        // toInt gives 0 for a window without dialogType, so ok must hold too. The comparison
        // stands first because it is the toInt call that sets ok.
        if (window->property("dialogType").toInt(&ok) == MainWindow && ok) {
            window->show();
            window->raise();
        }
    }
}

// The first main window found decides: if its root object refuses to close, the application keeps
// running. With no main window, or one without a loaded root, it quits without asking.
void Dialog::quitApplication()
{
    const auto windows = QGuiApplication::allWindows();
    for (QWindow* window : windows) {
        bool ok = false;
        if (!(window->property("dialogType").toInt(&ok) == MainWindow && ok))
            continue;
        auto* view = qobject_cast<QQuickView*>(window);
        QObject* root = view ? view->rootObject() : nullptr;
        if (!root || askDialogCanClose(root))
            QCoreApplication::quit();
        return;
    }
    QCoreApplication::quit();
}

void Dialog::onDialogClosed(QPointer<QQuickView> dialog)
{
    // The call arrives queued, so the view may be gone already or reported twice. Only a view
    // still listed in windows_ is deleted here; modal views are not in the list, since openView
    // deletes them itself.
    if (!dialog || !windows_.removeOne(dialog.data()))
        return;
    destroyView(dialog.data());
}

int Dialog::showDialog(const QString& view, QObject* viewModel, DialogType type, QObject* parent, bool hideView)
{
    return showDialog(view, viewModel ? QVariant::fromValue(viewModel) : QVariant(), type, parent, hideView);
}

int Dialog::showDialog(const QString& view, const QVariant& viewModel, DialogType type, QObject* parent,
    bool hideView)
{
    // A parent that is no window casts to null, and openView then looks for one itself. Exceptions
    // for a refused URL or a document that does not load reach the C++ caller.
    return openView(view, viewModel, type, qobject_cast<QWindow*>(parent), hideView);
}

int Dialog::showDialog(const QString& view, int type)
{
    return showDialogFromQml(view, QVariant(), type, nullptr, false);
}

int Dialog::showDialog(const QString& view, QObject* viewModel, int type, QObject* parent, bool hideView)
{
    // A null view model stays a valid variant here, so the document sees dataContext as null,
    // whereas the DialogType overload leaves it unset.
    return showDialogFromQml(view, QVariant::fromValue(viewModel), type, parent, hideView);
}

int Dialog::showDialog(const QString& view, const QVariant& viewModel, int type, QObject* parent, bool hideView)
{
    return showDialogFromQml(view, viewModel, type, parent, hideView);
}

int Dialog::showDialogFromQml(const QString& view, const QVariant& viewModel, int type, QObject* parent,
    bool hideView)
{
    // An exception must not pass into the QML engine's call machinery.
    try {
        return openView(view, viewModel, type, qobject_cast<QWindow*>(parent), hideView);
    } catch (const std::exception& e) {
        logger_.error("showDialog ", view, " failed: ", e.what());
    }
    // Equal to a dialogResult of 0 for the caller; the log line tells the two apart.
    return 0;
}

int Dialog::openView(const QString& view, const QVariant& viewModel, int type, QWindow* parent, bool hideView)
{
    // Checked before the view is created, so the throw leaves nothing to clean up.
    if (!isResourceUrl(view)) {
        logger_.error("Refused to open ", view, ": only qrc: documents are opened");
        throw std::runtime_error("Refused to open " + view.toStdString() + ": only qrc: documents are opened\n");
    }

    auto* window = new QQuickView();
    if (!parent)
        parent = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : QGuiApplication::modalWindow();

    // These steps go before setSource: imports are resolved and bindings evaluated while the
    // document loads, so paths, providers and context properties have to be in place by then.
    setContext(window);
    setModality(window, type, parent);
    setEnginePaths(window);
    registerImageProviders(window, viewModel);
    setDataContext(window, viewModel);
    // Last of the preparations, because the components are created in the root context and may use
    // what was set above.
    createContextComponents(window);

    window->setSource(QUrl(view, QUrl::TolerantMode));
    // Changed only after loading: under the default mode the view takes its first size from the
    // root. From here on the root follows the window.
    window->setResizeMode(QQuickView::SizeRootObjectToView);

    QObject* root = window->rootObject();
    if (!root) {
        // Copied out before the view that holds the errors is deleted.
        const QString errors = errorLines(window);
        destroyView(window);
        throw std::runtime_error(errors.toStdString());
    }

    const RootSettings rootSettings = applyRootProperties(window, root);

    auto* callbacks = new DialogCallbacks(window);
    // Queued, so that the view is not deleted while one of its own handlers is still on the call
    // stack.
    connect(callbacks, &DialogCallbacks::dialogClosed, this, &Dialog::onDialogClosed, Qt::QueuedConnection);
    connect(callbacks, &DialogCallbacks::mainWindowClosed, this, &Dialog::mainWindowClosed, Qt::QueuedConnection);

    // Has to come before placeMainWindow, which reads the corrected rectangle.
    keepMainWindowRectOnDesktop(window);

    if (type == ApplicationModalDialog || type == WindowModalDialog) {
        window->show();
        QEventLoop loop;
        connect(window, &QWindow::visibleChanged, &loop, &QEventLoop::quit);
        // A document may close itself while it is being shown. The change of visibility has then
        // passed already, and the loop would wait for one that does not come.
        if (window->isVisible())
            loop.exec(QEventLoop::DialogExec);
        // Read before destroyView, which deletes the root object holding it.
        const int result = resultOf(window);
        destroyView(window);
        return result;
    }

    if (type == MainWindow)
        placeMainWindow(window, rootSettings.rectTooSmall);
    if (hideView)
        window->hide();
    else
        window->show();
    windows_.append(window);
    // The window has only just opened, so this is the value dialogResult has at that moment, not
    // the user's later choice.
    return resultOf(window);
}

void Dialog::placeMainWindow(QQuickView* view, bool rectTooSmall)
{
    const QRect remembered = layer().mainWindowRect;
    if (remembered.isEmpty() || rectTooSmall) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        // On a 1920 by 1080 screen at the origin, a view of 800 by 600 gets (959, 539) minus (399,
        // 299), which is (560, 240).
        if (primary)
            view->setPosition(primary->geometry().center() - QRect(QPoint(0, 0), view->size()).center());
        return;
    }
    view->setGeometry(remembered);
}

QUrl Dialog::getQmlUrl(const QString& url)
{
    return QUrl(url, QUrl::TolerantMode);
}

void Dialog::retranslate()
{
    // Each window has an engine of its own, so each is told to evaluate its translated texts
    // again.
    for (QQuickView* view : qAsConst(windows_))
        view->engine()->retranslate();
}

QStringList Dialog::showOpenDialog(bool singleSelect, const QString& filters, const QString& directory,
    const QString& caption)
{
    const FocusKeeper focus;
    const QString start = directory.isEmpty() ? openDialogDirectory_ : directory;
    // The type list names each filter by its label alone, as the GTK and
    // portal dialogs do: the patterns may be long letter-case classes.
    const QFileDialog::Options options = QFileDialog::HideNameFilterDetails;
    QStringList files;
    if (singleSelect) {
        const QString file = QFileDialog::getOpenFileName(nullptr, titleOr(caption), start, filters, nullptr, options);
        if (!file.isEmpty())
            files.append(file);
    } else {
        files = QFileDialog::getOpenFileNames(nullptr, titleOr(caption), start, filters, nullptr, options);
    }
    // A cancelled dialog returns an empty list and leaves the remembered folder as it was.
    if (!files.isEmpty())
        openDialogDirectory_ = QFileInfo(files.constFirst()).canonicalPath();
    return files;
}

QString Dialog::showSaveDialog(const QString& filters, const QString& directory, const QString& caption,
    const QString& fileName)
{
    const FocusKeeper focus;
    // Without a file name the path ends in the separator, so it names the folder alone.
    const QString start = (directory.isEmpty() ? saveDialogDirectory_ : directory) + QDir::separator() + fileName;
    const QString file = QFileDialog::getSaveFileName(nullptr, titleOr(caption), start, filters);
    // The chosen file may not exist yet, and a missing file has no canonical path; the folder is
    // therefore taken first and resolved by itself.
    if (!file.isEmpty())
        saveDialogDirectory_ = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
    return file;
}

QString Dialog::showDirectoryDialog(const QString& directory, const QString& caption)
{
    const FocusKeeper focus;
    const QString start = directory.isEmpty() ? dirDialogDirectory_ : directory;
    const QString folder =
        QFileDialog::getExistingDirectory(nullptr, titleOr(caption), start, QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        dirDialogDirectory_ = QDir(folder).canonicalPath();
    return folder;
}

int Dialog::showMessageDialog(const QString& text, int icon, const QString& caption, const QVariantList& buttons,
    int defaultIndex, int escapeIndex, const QString& informativeText, const QString& detailedText, QObject* extra)
{
    const FocusKeeper focus;
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), titleOr(caption), text, QMessageBox::NoButton, nullptr,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setInformativeText(informativeText);
    box.setDetailedText(detailedText);

    if (extra) {
        const QVariant pixmap = extra->property("iconPixmap");
        const QVariant source = extra->property("iconSource");
        // A pixmap wins over a source, and either one replaces the standard icon chosen by the
        // icon argument.
        if (pixmap.isValid())
            box.setIconPixmap(pixmap.value<QPixmap>());
        else if (source.isValid())
            box.setIconPixmap(QPixmap(resourcePath(source.toString())));
    }

    QList<QPushButton*> added;
    for (const QVariant& button : buttons) {
        const QVariantMap description = button.toMap();
        // A button without a role reads as 0, which is QMessageBox::AcceptRole.
        added.append(box.addButton(description.value(QStringLiteral("text")).toString(),
            static_cast<QMessageBox::ButtonRole>(description.value(QStringLiteral("role")).toInt())));
    }
    // An index outside the list, such as -1, leaves the choice of the default button to
    // QMessageBox.
    if (defaultIndex >= 0 && defaultIndex < added.size())
        box.setDefaultButton(added.at(defaultIndex));
    if (escapeIndex >= 0 && escapeIndex < added.size())
        box.setEscapeButton(added.at(escapeIndex));

    // Sized before it is centred, so that the position is worked out from the size shown.
    box.resize(box.sizeHint());
    Gui::centerInActiveWindow(&box, true);
    box.exec();
    // The position in buttons, or -1 when the box closed without one of them, for instance through
    // the button Qt adds to a box that has none.
    return added.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
}

} // namespace Mvvm::Qml
