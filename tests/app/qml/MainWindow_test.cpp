// The product's main window opened through the dialog layer over the real main
// view model, as the program opens it, on a real X server: a user pastes or
// opens a picture and the row reports the compression; the quit question; the
// advertisement of a served feed; screenshots of the main screens.
#include "app/QmlTypes.h"

#include "AdFeedServer.h"
#include "CollectServer.h"
#include "FatalTaskExceptions.h"
#include "LoopbackServer.h"
#include "LogCapture.h"
#include "SqliteShell.h"
#include "TempDir.h"
#include "UrlRecorder.h"
#include "WindowTestSupport.h"

#include "Quilla/Qml/QuillaResources.h"
#include "app/AdvancedCompressingSettings.h"
#include "picture/ExtensionType.h"
#include "app/ApplicationLinks.h"
#include "app/Main.h"
#include "app/Settings.h"
#include "app/MediaItem.h"
#include "app/ProductResources.h"
#include "apputils/QmlResources.h"
#include "apputils/QmlTypes.h"
#include "base/MetaTypes.h"
#include "base/qml/QmlModule.h"
#include "feedback/Advertisement.h"
#include "feedback/Analytics.h"
#include "feedback/Links.h"
#include "feedback/MessageCenter.h"
#include "feedback/NewsCenter.h"
#include "feedback/RunLogger.h"
#include "feedback/UrlParams.h"
#include "base/Platform.h"
#include "gui/Dialog.h"
#include "gui/MvvmModule.h"
#include "gui/QmlModule.h"
#include "gui/RegisterTypes.h"
#include "gui/Translator.h"
#include "lumora/AsyncContext.h"
#include "lumora/compressor/ApplicationContext.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"
#include "notification/Center.h"
#include "notification/QmlTypes.h"
#include "notification/Resources.h"
#include "platform/FakeDesktopNotifications.h"
#include "platform/PlatformServices.h"
#include "softwareupdate/Manager.h"
#include "softwareupdate/MetaTypes.h"
#include "TestPaths.h"

#include <boost/asio/thread_pool.hpp>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QSGRendererInterface>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using lumora::test::TempDir;

// The process's home and XDG folders, made before anything reads them.
TempDir& homeFolder()
{
    static TempDir dir;
    return dir;
}

QString homePath(const QString& name)
{
    return QString::fromStdString(homeFolder().str()) + QLatin1Char('/') + name;
}

void useTemporaryHome()
{
    for (const char* name : {"home", "config", "data", "cache", "runtime"})
        QDir().mkpath(homePath(QLatin1String(name)));
    QFile::setPermissions(homePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                   | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(homePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(homePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(homePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(homePath(QStringLiteral("cache"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(homePath(QStringLiteral("runtime"))));
}

// The first item under root, in the visual tree, whose object name is name
// and that is visible when visibleOnly.
QQuickItem* findItem(QQuickItem* root, const QString& name, bool visibleOnly = true)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && (!visibleOnly || root->isVisible()))
        return root;
    const auto children = root->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findItem(child, name, visibleOnly))
            return found;
    }
    return nullptr;
}

// A visible button showing text (the in-window dialogs' buttons).
QQuickItem* findButton(QQuickItem* root, const QString& text)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->property("text").toString() == text && root->metaObject()->indexOfSignal("clicked()") >= 0)
        return root;
    const auto children = root->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findButton(child, text))
            return found;
    }
    return nullptr;
}

QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Returns once every call queued so far (Qt.callLater included) has run:
// they run in order, this one last.
void flushQueuedCalls()
{
    bool done = false;
    QObject context;
    QMetaObject::invokeMethod(&context, [&done] { done = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(waitFor([&done] { return done; }));
}

// What still changes under item, named for a failure message; empty once
// every transition and finite animation has stopped (an endless spinner
// never does) and every picture and loader has read what it shows.
QString stillChanging(QQuickItem* item)
{
    const auto changing = [](QObject* object) -> QString {
        const QString name = QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ')
            + object->objectName();
        if (object->inherits("QQuickTransition") && object->property("running").toBool())
            return QStringLiteral("transition ") + name;
        if (object->inherits("QQuickAbstractAnimation") && object->property("running").toBool()) {
            const QMetaObject* meta = object->metaObject();
            const QMetaEnum loops = meta->enumerator(meta->indexOfEnumerator("Loops"));
            if (object->property("loops").toInt() != loops.keyToValue("Infinite"))
                return QStringLiteral("animation ") + name;
        }
        // Images and loaders: their Loading status.
        if (object->property("progress").isValid() && object->property("status").toInt() == 2)
            return QStringLiteral("loading ") + name;
        return QString();
    };
    QString found = changing(item);
    const auto held = item->findChildren<QObject*>();
    for (int i = 0; found.isEmpty() && i < held.size(); ++i)
        found = changing(held.at(i));
    const auto children = item->childItems();
    for (int i = 0; found.isEmpty() && i < children.size(); ++i)
        found = stillChanging(children.at(i));
    return found;
}

// Records the drag events a window receives, in order, and the last place
// a drag was at.
class DragEvents : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            lastPosition = static_cast<QDropEvent*>(event)->pos();
            if (event->type() == QEvent::DragEnter)
                types.append(event->type());
            break;
        case QEvent::DragLeave:
        case QEvent::Drop:
            types.append(event->type());
            break;
        default:
            break;
        }
        return false;
    }
    // The window saw the drag come in and end, dropped or gone: no later
    // event of that drag can reach it.
    bool over() const
    {
        return types.contains(QEvent::DragEnter)
            && (types.constLast() == QEvent::Drop || types.constLast() == QEvent::DragLeave);
    }
    QVector<QEvent::Type> types;
    QPoint lastPosition;
};

// The first visible card under root whose title reads title.
QQuickItem* findCard(QQuickItem* root, const QString& title)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->property("allNotificationsMode").isValid() && root->property("viewModel").value<QObject*>()
        && root->property("viewModel").value<QObject*>()->property("title").toString() == title)
        return root;
    const auto children = root->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findCard(child, title))
            return found;
    }
    return nullptr;
}

// The list row that holds item: the one with the hover buttons.
QQuickItem* rowOf(QQuickItem* item)
{
    while (item && !item->property("hoverButtons").isValid())
        item = item->parentItem();
    return item;
}

// A photo-like picture that compresses well: noise saved at quality 100.
QString writeNoisyJpeg(const QString& path)
{
    QImage image(480, 360, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int base = (x + y) / 4;
            image.setPixel(x, y, qRgb((base + random.bounded(60)) % 256, (base * 2 + random.bounded(60)) % 256,
                                     (200 - base + random.bounded(60)) % 256));
        }
    }
    EXPECT_TRUE(image.save(path, "JPG", 100));
    return path;
}

// Counts the pixels, on a grid, that differ from the first one.
int pixelsUnlikeTheFirst(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    int differing = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            if (image.pixel(x, y) != first)
                ++differing;
        }
    }
    return differing;
}

bool containsColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
        }
    }
    return false;
}

// QML warnings of the product's documents, recorded besides the usual output.
QStringList& qmlWarnings()
{
    static QStringList warnings;
    return warnings;
}

QtMessageHandler previousHandler = nullptr;
// The collect endpoint the analytics service sends its hits to.
lumora::test::CollectServer* collectServer = nullptr;
// The process's request pool, for the services a test makes.
std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool;

void recordQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type >= QtWarningMsg && (message.contains(QLatin1String("qrc:/qml/")) || message.contains(QLatin1String("qrc:/Gui/"))))
        qmlWarnings().append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// Decodes on a context of its own but never finishes a compression: items stay
// compressing for as long as the test needs.
class StalledEngine : public lumora::compressor::ApplicationContext {
public:
    StalledEngine()
        : async_(std::make_shared<lumora::AsyncContext>([](boost::exception_ptr) {}))
    {
    }
    ~StalledEngine() override { stop(); }
    void stop() override
    {
        if (async_)
            async_->stop();
        async_.reset();
    }
    void compress(lumora::compressor::Task, std::string, lumora::compressor::Completion) override {}
    std::weak_ptr<lumora::AsyncContext> asyncContext() const override { return async_; }

private:
    std::shared_ptr<lumora::AsyncContext> async_;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(outputFolder()).removeRecursively();
        QDir().mkpath(outputFolder());
        QDir().mkpath(inputFolder());
        QSettings settings;
        settings.clear();
        settings.setValue(QStringLiteral("Settings/path"), outputFolder());
        settings.sync();
    }

    void TearDown() override
    {
        dialog.reset();
        main.reset();
        EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join(QLatin1Char('\n')).toStdString();
        qmlWarnings().clear();
    }

    static QString outputFolder() { return homePath(QStringLiteral("out")); }
    static QString inputFolder() { return homePath(QStringLiteral("in")); }

    void openWindow(std::shared_ptr<lumora::compressor::ApplicationContext> engine = nullptr,
        std::unique_ptr<Feedback::MessageCenter> messages = nullptr)
    {
        main = std::make_unique<ViewModel::Main>(
            QSharedPointer<SoftwareUpdate::Manager>(), nullptr, std::move(messages), std::move(engine));
        dialog = Mvvm::Qml::Dialog::create(homePath(QStringLiteral("home")), QString());
        dialog->showDialog(QStringLiteral("qrc:/qml/Main.qml"), main.get(), Mvvm::Qml::Dialog::MainWindow);
        ASSERT_EQ(dialog->windows().size(), 1);
        view = dialog->windows().constFirst();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        view->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        root = view->rootObject();
        ASSERT_NE(root, nullptr);
    }

    // Saves a picture of the window in the build folder; it must not be blank.
    // Taken once the window is still: queued calls run, the popups' opening
    // transitions and the fades over, the pictures read, and a frame drawn
    // since, which also reads again what lies under the resting pointer (a
    // popup opened over a row takes the row's hover). The grab renders that
    // state.
    QImage screenshot(const QString& name)
    {
        flushQueuedCalls();
        const auto still = [&] {
            return waitFor([&] { return stillChanging(contentItem()).isEmpty(); });
        };
        EXPECT_TRUE(still()) << name.toStdString() << ": " << stillChanging(contentItem()).toStdString();
        waitForFrame();
        EXPECT_TRUE(still()) << name.toStdString() << ": " << stillChanging(contentItem()).toStdString();
        const QImage image = view->grabWindow();
        const QString folder = qEnvironmentVariable("LUMORA_SCREENSHOT_DIR", QDir::currentPath());
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name)) << name.toStdString();
        EXPECT_GT(pixelsUnlikeTheFirst(image), 500) << name.toStdString() << " is nearly one colour";
        return image;
    }

    int addEvents() const
    {
        return static_cast<int>(collectServer->count("Compression", "Add"));
    }

    ViewModel::MediaItem* firstItem() const
    {
        return main->itemList().isEmpty()
            ? nullptr
            : qobject_cast<ViewModel::MediaItem*>(main->itemList().at(0).data());
    }

    QQuickItem* contentItem() const { return view->contentItem(); }

    // A message centre on the process's pool, kept in `messages` once the view model owns it.
    std::unique_ptr<Feedback::MessageCenter> messageCentre(const QString& url)
    {
        auto centre = std::make_unique<Feedback::MessageCenter>(requestsPool,
            Feedback::MessageCenter::Params{url, QStringLiteral("1.5.0.0280"), Base::Platform::buildPlatform(), 3});
        messages = centre.get();
        return centre;
    }

    // Presses the open question's button once the question has opened and a
    // frame has laid its buttons out (positioners place them on polish).
    void pressDialogButton(const QString& text)
    {
        QQuickItem* button = nullptr;
        ASSERT_TRUE(waitFor([&] {
            button = findButton(contentItem(), text);
            return button && popupOf(button) && popupOf(button)->property("opened").toBool();
        })) << text.toStdString();
        waitForFrame();
        click(button);
    }

    // The popup whose item holds item.
    static QObject* popupOf(QQuickItem* item)
    {
        for (QQuickItem* at = item; at; at = at->parentItem()) {
            if (at->inherits("QQuickPopupItem"))
                return at->parent();
        }
        return nullptr;
    }

    // Returns once the window has drawn a frame asked for now: what was
    // polished or changed before is on the screen.
    void waitForFrame()
    {
        bool swapped = false;
        QObject context;
        QObject::connect(view, &QQuickWindow::frameSwapped, &context, [&swapped] { swapped = true; },
            Qt::QueuedConnection);
        view->update();
        EXPECT_TRUE(waitFor([&swapped] { return swapped; })) << "no frame drawn";
    }

    // As a hand clicks: the pointer moves there, then presses and releases
    // once the item shows it is under the pointer. A move can take an item
    // away until a frame reads the hover again: leaving a row's text for its
    // hover panel ends the row's hover before the panel's begins.
    void click(QQuickItem* item)
    {
        const QPoint point = centreOf(item);
        QTest::mouseMove(view, point);
        const char* hover = item->property("containsMouse").isValid() ? "containsMouse"
            : item->property("hovered").isValid()                      ? "hovered"
                                                                       : nullptr;
        EXPECT_TRUE(waitFor([&] { return item->isVisible() && (!hover || item->property(hover).toBool()); }))
            << item->metaObject()->className() << " " << item->objectName().toStdString() << " takes no hover";
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, point);
    }

    std::unique_ptr<ViewModel::Main> main;
    std::unique_ptr<Mvvm::Qml::Dialog> dialog;
    QQuickView* view = nullptr;
    QQuickItem* root = nullptr;
    Feedback::MessageCenter* messages = nullptr;
    lumora::test::LogCapture log;
};

TEST_F(MainWindowTest, PastedFileIsCompressedIntoTheOutputFolderAndItsRowShowsTheSavings)
{
    const QString input = writeNoisyJpeg(inputFolder() + QStringLiteral("/noisy.jpg"));
    openWindow();
    QImage empty = screenshot(QStringLiteral("window-empty.png"));
    EXPECT_TRUE(containsColour(empty, qRgb(0x3F, 0x66, 0xFF))) << "the primary colour shows on the empty window";
    ASSERT_NE(findItem(contentItem(), QStringLiteral("placeholderText")), nullptr);

    QGuiApplication::clipboard()->setText(input);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return main->itemsCount() == 1; }));
    ViewModel::MediaItem* item = firstItem();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(waitFor([&] { return item->state() == ViewModel::MediaItem::DoneState; }))
        << "state " << item->state() << " error " << item->error();
    EXPECT_TRUE(waitFor([&] { return main->compressCount() == 0; }));

    const QFileInfo output(item->outputFilePath());
    EXPECT_TRUE(output.exists());
    EXPECT_EQ(output.absolutePath(), QFileInfo(outputFolder()).absoluteFilePath());
    EXPECT_LT(output.size(), QFileInfo(input).size());
    ASSERT_GT(item->savings(), 0);

    QQuickItem* description = nullptr;
    ASSERT_TRUE(waitFor([&] { return (description = findItem(contentItem(), QStringLiteral("description"))); }));
    EXPECT_EQ(description->property("text").toString(),
        QStringLiteral("JPG %1 → JPG %2 · %3% of space saved")
            .arg(item->inputSize(), item->outputSize())
            .arg(item->savings()));
    EXPECT_EQ(log.count("label=source ctrlv | files-number 1"), 1u);
    EXPECT_EQ(findItem(contentItem(), QStringLiteral("placeholderText")), nullptr);
    screenshot(QStringLiteral("window-row.png"));

    // The compare view from the row's hover button.
    QQuickItem* row = findItem(contentItem(), QStringLiteral("title"));
    ASSERT_NE(row, nullptr);
    QTest::mouseMove(view, centreOf(row));
    QQuickItem* compareButton = nullptr;
    ASSERT_TRUE(waitFor([&] { return (compareButton = findItem(contentItem(), QStringLiteral("compareButton"))); }));
    // The buttons' row places them on a later frame.
    ASSERT_TRUE(waitFor([&] {
        QQuickItem* folder = findItem(contentItem(), QStringLiteral("folderButton"));
        return folder && folder->x() > compareButton->x();
    }));
    click(compareButton);
    QQuickItem* picture = nullptr;
    ASSERT_TRUE(waitFor([&] {
        picture = findItem(contentItem(), QStringLiteral("splitOutput"));
        return picture && picture->property("status").toInt() == 1;
    }));
    EXPECT_EQ(log.count("event category=PostView action=Show"), 1u);
    screenshot(QStringLiteral("compare-view.png"));
}

// An input replaced, once its item is done, by a small PNG whose header says
// 23000 x 23000 pixels: the compare view has it from the picture decoder,
// whose rules refuse it; the view shows the output beside the failed input,
// logs the refusal once, and the window goes on.
TEST_F(MainWindowTest, ComparedInputReplacedPastTheRulesFailsAloneAndTheWindowGoesOn)
{
    const QString input = writeNoisyJpeg(inputFolder() + QStringLiteral("/replaced.jpg"));
    openWindow();
    ASSERT_TRUE(main->addItems({input}, QStringLiteral("ctrlo")));
    ViewModel::MediaItem* item = nullptr;
    ASSERT_TRUE(waitFor([&] {
        item = firstItem();
        return item && item->state() == ViewModel::MediaItem::DoneState;
    }, 60000));
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    QByteArray bomb;
    QBuffer buffer(&bomb);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&buffer, "PNG"));
    const auto putBigEndian = [&bomb](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bomb[at + i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
    };
    putBigEndian(16, 23000);
    putBigEndian(20, 23000);
    putBigEndian(29, static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(bomb.constData() + 12), 17)));
    QFile replaced(input);
    ASSERT_TRUE(replaced.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(replaced.write(bomb), bomb.size());
    replaced.close();

    QQuickItem* row = findItem(contentItem(), QStringLiteral("title"));
    ASSERT_NE(row, nullptr);
    QTest::mouseMove(view, centreOf(row));
    QQuickItem* compareButton = nullptr;
    ASSERT_TRUE(waitFor([&] { return (compareButton = findItem(contentItem(), QStringLiteral("compareButton"))); }));
    ASSERT_TRUE(waitFor([&] {
        QQuickItem* folder = findItem(contentItem(), QStringLiteral("folderButton"));
        return folder && folder->x() > compareButton->x();
    }));
    click(compareButton);
    const auto statusOf = [this](const char* name) {
        QQuickItem* picture = findItem(contentItem(), QString::fromLatin1(name));
        return picture ? picture->property("status").toInt() : -1;
    };
    ASSERT_TRUE(waitFor([&] { return statusOf("splitOutput") == 1 && statusOf("splitInput") == 3; }))
        << "output " << statusOf("splitOutput") << ", input " << statusOf("splitInput");
    const QImage shot = screenshot(QStringLiteral("compare-view-refused-input.png"));
    // Left of the divider the failed input hides the output beneath it and
    // says it cannot be shown.
    QQuickItem* area = findItem(contentItem(), QStringLiteral("pictureArea"));
    ASSERT_NE(area, nullptr);
    QQuickItem* failed = findItem(area, QStringLiteral("failedText"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->property("text").toString(), QStringLiteral("This picture cannot be shown"));
    EXPECT_LT(failed->mapToItem(area, QPointF(failed->width(), 0)).x(), area->width() / 2);
    const QPoint left = area->mapToScene(QPointF(area->width() / 4, area->height() / 4)).toPoint();
    EXPECT_EQ(shot.pixelColor(left * view->devicePixelRatio()).rgb(), area->property("color").value<QColor>().rgb());
    ASSERT_EQ(qmlWarnings().size(), 1) << qmlWarnings().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(qmlWarnings().constFirst().endsWith(
        QStringLiteral("QML Image: 23000 x 23000 pixels exceed the decode limit, not read: ") + input))
        << qmlWarnings().constFirst().toStdString();
    qmlWarnings().clear();

    // Side by side the output still shows; closing the view leaves the row.
    click(findItem(contentItem(), QStringLiteral("modeButton1")));
    ASSERT_TRUE(waitFor([&] { return statusOf("twoOutput") == 1 && statusOf("twoInput") == 3; }))
        << "output " << statusOf("twoOutput") << ", input " << statusOf("twoInput");
    EXPECT_EQ(qmlWarnings().size(), 1);
    qmlWarnings().clear();
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return findItem(contentItem(), QStringLiteral("pictureArea")) == nullptr; }));
    EXPECT_EQ(main->itemsCount(), 1);
    EXPECT_EQ(item->state(), ViewModel::MediaItem::DoneState);
}

// A target size missed even at the lowest quality fails the item, but the
// file the engine wrote is the item's own: its row's "Remove File" is offered
// and, once confirmed, removes the file and the row.
TEST_F(MainWindowTest, MissedTargetsOwnOutputIsRemovedFromItsRowsMenu)
{
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(200, 90, 30));
    const QString input = inputFolder() + QStringLiteral("/tiny.png");
    ASSERT_TRUE(photo.save(input));
    openWindow();
    ViewModel::AdvancedCompressingSettings* advanced = main->advancedCompressingSettings();
    advanced->extensionTypeList()->setIndex(ViewModel::Jpeg);
    advanced->optimizationList()->setIndex(2);
    advanced->unitList()->setIndex(0);
    advanced->setFileSize(100);
    main->addItems({input}, QStringLiteral("test"));
    ASSERT_TRUE(waitFor([&] { return main->itemsCount() == 1 && main->compressCount() == 0; }, 30000));
    ViewModel::MediaItem* item = firstItem();
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->state(), ViewModel::MediaItem::ErrorState);
    const QString output = item->outputFilePath();
    ASSERT_TRUE(QFileInfo::exists(output));

    QQuickItem* row = findItem(contentItem(), QStringLiteral("title"));
    ASSERT_NE(row, nullptr);
    QTest::mouseMove(view, centreOf(row));
    ASSERT_TRUE(waitFor([&] { return rowOf(row) && rowOf(row)->property("hovered").toBool(); }));
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, centreOf(row));
    QQuickItem* removeFile = nullptr;
    ASSERT_TRUE(waitFor([&] { return (removeFile = findItem(contentItem(), QStringLiteral("removeFileMenuItem"))); }));
    EXPECT_TRUE(removeFile->isEnabled());
    screenshot(QStringLiteral("row-menu-missed-target.png"));
    click(removeFile);
    pressDialogButton(QStringLiteral("Remove"));
    EXPECT_TRUE(waitFor([&] { return main->itemsCount() == 0; }));
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(output); }));
    EXPECT_TRUE(QFileInfo::exists(input));
}

TEST_F(MainWindowTest, OpenDialogAddsTheChosenFileAndACancelledOneAddsNothing)
{
    const QString input = writeNoisyJpeg(inputFolder() + QStringLiteral("/opened.jpg"));
    openWindow();
    const int eventsBefore = addEvents();

    const auto answered = std::make_shared<bool>(false);
    lumora::test::whenModal<QFileDialog>([answered](QFileDialog* fileDialog) {
        *answered = true;
        fileDialog->reject();
    });
    const std::size_t addsAsked = log.count("category=Compression action=Add");
    QTest::keyClick(view, Qt::Key_O, Qt::ControlModifier);
    // The dialog runs inside the call that opened it: its answer seen, that
    // call has returned, and a hit it asked for would be in the log.
    ASSERT_TRUE(waitFor([&] { return *answered; }));
    EXPECT_EQ(main->itemsCount(), 0);
    EXPECT_EQ(log.count("category=Compression action=Add"), addsAsked) << "a cancelled dialog asks for no event";
    EXPECT_EQ(addEvents(), eventsBefore) << "a cancelled dialog sends no event";

    lumora::test::whenModal<QFileDialog>([input](QFileDialog* fileDialog) {
        if (auto* edit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(input);
        static_cast<QDialog*>(fileDialog)->accept();
    });
    QTest::keyClick(view, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return main->itemsCount() == 1; }));
    EXPECT_EQ(firstItem()->inputFilePath(), input);
    EXPECT_EQ(log.count("label=source ctrlo | files-number 1"), 1u);
    EXPECT_TRUE(waitFor([&] { return addEvents() == eventsBefore + 1; })) << addEvents();
}

// Help → Support and Feedback hand a mailto link to the user's mail program:
// fake xdg-mime and xdg-open first on PATH record what the program asks.
TEST_F(MainWindowTest, SupportAndFeedbackMenuItemsOpenTheMailProgram)
{
    const TempDir tools;
    const QString bin = QString::fromStdString(tools.str());
    const QString calls = bin + QStringLiteral("/calls");
    const auto script = [&](const QString& name, const QByteArray& text) {
        QFile file(bin + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    script(QStringLiteral("xdg-mime"), "#!/bin/sh\necho mail-client.desktop\n");
    script(QStringLiteral("xdg-open"), "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"$LUMORA_TEST_CALLS\"\n");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    qputenv("LUMORA_TEST_CALLS", QFile::encodeName(calls));
    // A desktop whose opener takes the link: xdg-open's generic one would
    // give a browser a link whose handler has no entry.
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    Feedback::Links::setInstance(std::make_unique<VexaPixshrink::ApplicationLinks>());
    openWindow();
    const auto lines = [&] {
        QFile file(calls);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    };
    for (const char* name : {"supportMenuItem", "feedbackMenuItem"}) {
        QObject* item = root->findChild<QObject*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(QMetaObject::invokeMethod(item, "trigger")) << name;
    }
    ASSERT_TRUE(waitFor([&] { return lines().size() >= 2; })) << lines().join('\n').toStdString();
    const QStringList opened = lines();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].startsWith(
        "1|mailto:support@example.org?subject=Question&body=%0A%0AApplication%20Name%3A%20"))
        << opened[0].toStdString();
    EXPECT_TRUE(opened[1].startsWith("1|mailto:support@example.org?subject=Feedback&body="))
        << opened[1].toStdString();
    qputenv("PATH", path);
    qputenv("XDG_CURRENT_DESKTOP", desktop);
    screenshot(QStringLiteral("after-support-mail.png"));
}

TEST_F(MainWindowTest, DroppedUrlsAreAddedAsDragAndDrop)
{
    const QString input = writeNoisyJpeg(inputFolder() + QStringLiteral("/dropped.jpg"));
    openWindow();
    QQuickItem* list = findItem(contentItem(), QStringLiteral("placeholder"));
    ASSERT_NE(list, nullptr);
    const QPoint point(view->width() / 2, view->height() - 60);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(input)});
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    ASSERT_TRUE(waitFor([&] { return main->itemsCount() == 1; }));
    EXPECT_EQ(firstItem()->inputFilePath(), input);
    EXPECT_EQ(log.count("label=source drag-and-drop | files-number 1"), 1u);
}

// A source that proposes Move (Shift held) would delete the originals after a
// Move answer: the list takes a copy, whatever is proposed.
TEST_F(MainWindowTest, DropProposingMoveIsAcceptedAsCopy)
{
    const QString input = writeNoisyJpeg(inputFolder() + QStringLiteral("/moved.jpg"));
    openWindow();
    const QPoint point(view->width() / 2, view->height() - 60);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(input)});
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(view, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(drop.proposedAction(), Qt::MoveAction);
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    ASSERT_TRUE(waitFor([&] { return main->itemsCount() == 1; }));
    EXPECT_TRUE(QFileInfo::exists(input));
}

// A drop that no longer offers a copy, though the drag did as it came in, is
// refused: a Move answer lets the source delete the original. A copy dropped
// next is added alone.
TEST_F(MainWindowTest, DropOfferingNoCopyIsRefused)
{
    const QString moved = writeNoisyJpeg(inputFolder() + QStringLiteral("/moved.jpg"));
    const QString copied = writeNoisyJpeg(inputFolder() + QStringLiteral("/copied.jpg"));
    openWindow();
    const QPoint point(view->width() / 2, view->height() - 60);
    QMimeData movedData;
    movedData.setUrls({QUrl::fromLocalFile(moved)});
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &movedData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent moveOnly(point, Qt::MoveAction, &movedData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());

    QMimeData copiedData;
    copiedData.setUrls({QUrl::fromLocalFile(copied)});
    QDragEnterEvent again(point, Qt::CopyAction, &copiedData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &again);
    ASSERT_TRUE(again.isAccepted());
    QDropEvent copy(point, Qt::CopyAction, &copiedData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &copy);
    ASSERT_TRUE(waitFor([&] { return main->itemsCount() >= 1; }));
    flushQueuedCalls();
    EXPECT_EQ(main->itemsCount(), 1);
    EXPECT_EQ(firstItem()->inputFilePath(), copied);
}

// A real drag through the X server's drag protocol from a file manager's
// stand-in in a process of its own (it takes the action from the window's
// answers): the pointer, driven by xdotool, presses on the source, crosses into
// the list in steps and lets go there. The source deletes its file after a
// Move answer.
TEST_F(MainWindowTest, RealDragIsAnsweredAsCopyOrRefusedThroughout)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is missing";
    struct Case {
        const char* offered;
        Qt::DropAction result;
        int items;
    };
    const Case cases[] = {
        {"copy-move", Qt::CopyAction, 1},
        {"move", Qt::IgnoreAction, 0},
    };
    openWindow(std::make_shared<StalledEngine>());
    view->setPosition(300, 100);
    // The X server has placed the window where the pointer will go.
    QGuiApplication::sync();
    const QPoint from(80, 160);
    const QPoint to = view->mapToGlobal(QPoint(view->width() / 2, view->height() - 80));
    const QPoint last = to + QPoint(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        const QString input = writeNoisyJpeg(inputFolder() + QStringLiteral("/%1.jpg").arg(QLatin1String(c.offered)));
        const int itemsBefore = main->itemsCount();
        DragEvents events;
        view->installEventFilter(&events);
        QProcess source;
        source.start(QString::fromStdString(lumora::test::inBuildTree(LUMORA_TEST_DRAG_SOURCE)),
            {input, QString::number(from.x() - 60), QString::number(from.y() - 60), QLatin1String(c.offered)});
        QStringList said;
        const auto readSource = [&] {
            while (source.canReadLine())
                said << QString::fromUtf8(source.readLine().trimmed());
        };
        ASSERT_TRUE(waitFor([&] {
            readSource();
            return !said.isEmpty() || source.state() == QProcess::NotRunning;
        }));
        ASSERT_EQ(said.value(0), QStringLiteral("ready"));

        // The hand presses on the source and crosses into the list in steps:
        // each gives the window a position and the source an answer.
        QStringList script{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
            QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + (to - from) * step / 8;
            script << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
                   << QString::number(at.x()) << QString::number(at.y());
        }
        script << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
               << QString::number(last.x()) << QString::number(last.y());
        QProcess pointer;
        pointer.start(QStringLiteral("xdotool"), script);
        // It lets go once the window has answered the drag at its last place
        // and, where the list takes a copy, the source has that answer.
        const QString copyAnswer = QStringLiteral("answer %1").arg(Qt::CopyAction);
        ASSERT_TRUE(waitFor([&] {
            readSource();
            return pointer.state() == QProcess::NotRunning && events.lastPosition == view->mapFromGlobal(last)
                && (c.items == 0 || said.contains(copyAnswer));
        })) << said.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(pointer.exitCode(), 0) << pointer.readAllStandardError().toStdString();
        pointer.start(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        ASSERT_TRUE(waitFor([&] {
            readSource();
            return pointer.state() == QProcess::NotRunning && source.state() == QProcess::NotRunning;
        }));
        readSource();
        EXPECT_EQ(pointer.exitCode(), 0) << pointer.readAllStandardError().toStdString();
        EXPECT_EQ(said.constLast().toStdString(), "result " + std::to_string(c.result));
        EXPECT_TRUE(QFileInfo::exists(input)) << "the original is gone";
        // The drag has come into the window and ended there, dropped or gone.
        ASSERT_TRUE(waitFor([&] { return events.over(); }));
        EXPECT_EQ(main->itemsCount(), itemsBefore + c.items);
        view->removeEventFilter(&events);
    }
}

// The visible row title under root that reads text.
QQuickItem* findTitle(QQuickItem* root, const QString& text)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == QLatin1String("title") && root->property("text").toString() == text)
        return root;
    const auto children = root->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findTitle(child, text))
            return found;
    }
    return nullptr;
}

// Colours, of at most 4000 sampled, in the part of image under item.
int coloursUnder(const QImage& image, QQuickItem* item)
{
    const QRect rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect()
        & image.rect();
    QSet<QRgb> colours;
    const int step = qMax(1, rect.width() * rect.height() / 4000);
    for (int i = 0; i < rect.width() * rect.height(); i += step)
        colours.insert(image.pixel(rect.x() + i % rect.width(), rect.y() + i / rect.width()));
    return colours.size();
}

// The window's icon controls with rows, drawn by the renderer the run uses:
// OpenGL, or the software renderer of a user without OpenGL
// (QT_QUICK_BACKEND=software). Each icon's pixels differ from its background.
TEST_F(MainWindowTest, IconControlsDrawWithTheRenderer)
{
    QStringList inputs;
    for (const char* name : {"first", "second", "third"})
        inputs << writeNoisyJpeg(inputFolder() + QStringLiteral("/%1.jpg").arg(QLatin1String(name)));
    const QString broken = inputFolder() + QStringLiteral("/broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    openWindow();
    const bool software = view->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    EXPECT_EQ(software, qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software"));
    const QString renderer = software ? QStringLiteral("software") : QStringLiteral("opengl");
    SCOPED_TRACE(renderer.toStdString());
    main->addItems(inputs + QStringList{broken}, QStringLiteral("ctrlo"));
    ASSERT_TRUE(waitFor([&] { return main->itemsCount() == 4 && main->compressCount() == 0; }, 60000));

    // Rows show their buttons while hovered; the newest row is on top.
    const auto hoverRow = [&](const QString& title) {
        QQuickItem* label = findTitle(contentItem(), title);
        ASSERT_NE(label, nullptr) << title.toStdString();
        QTest::mouseMove(view, centreOf(label));
        ASSERT_TRUE(waitFor([&] { return rowOf(label) && rowOf(label)->property("hovered").toBool(); }))
            << title.toStdString();
    };
    hoverRow(QStringLiteral("third"));
    QQuickItem* folderButton = nullptr;
    ASSERT_TRUE(waitFor([&] {
        QQuickItem* compare = findItem(contentItem(), QStringLiteral("compareButton"));
        folderButton = findItem(contentItem(), QStringLiteral("folderButton"));
        return compare && folderButton && folderButton->x() > compare->x();
    }));
    const QImage rows = screenshot(QStringLiteral("window-rows-%1.png").arg(renderer));
    QQuickItem* compressButton = findItem(contentItem(), QStringLiteral("compressButton"));
    ASSERT_NE(compressButton, nullptr);
    QQuickItem* formatBox = findItem(contentItem(), QStringLiteral("formatBox"));
    ASSERT_NE(formatBox, nullptr);
    const QList<QPair<const char*, QQuickItem*>> icons{
        {"filter button", findItem(contentItem(), QStringLiteral("optimizationSettingsButton"))},
        {"+ on Compress", findItem(compressButton, QStringLiteral("icon"))},
        {"format arrow", findItem(formatBox, QStringLiteral("indicator"))},
        {"Compare", findItem(contentItem(), QStringLiteral("compareButton"))},
        {"Show in Folder", folderButton},
        {"More", findItem(contentItem(), QStringLiteral("moreButton"))},
    };
    for (const auto& icon : icons) {
        ASSERT_NE(icon.second, nullptr) << icon.first;
        EXPECT_GE(coloursUnder(rows, icon.second), 3) << icon.first << " is not drawn";
    }
    QQuickItem* background = findItem(contentItem(), QStringLiteral("toolBarBackground"));
    ASSERT_NE(background, nullptr);
    const QPoint inBar = background->mapToScene(QPointF(background->width() / 2, 4)).toPoint();
    EXPECT_EQ(QColor(rows.pixel(inBar)), background->property("color").value<QColor>())
        << "the tool bar's background is not drawn";

    // The broken picture's row offers Remove.
    hoverRow(QStringLiteral("broken"));
    QQuickItem* removeButton = nullptr;
    ASSERT_TRUE(waitFor([&] { return (removeButton = findItem(contentItem(), QStringLiteral("removeButton"))); }));
    const QImage error = screenshot(QStringLiteral("window-error-row-%1.png").arg(renderer));
    EXPECT_GE(coloursUnder(error, removeButton), 3) << "Remove is not drawn";
}

// Pictures of three kinds dropped with HEIC selected all end done, after Qt
// listed its image formats as the open dialog does (its HEIF plugin starts and
// ends libheif on its own).
TEST_F(MainWindowTest, DroppedPicturesCompressToHeic)
{
    QImageReader::supportedImageFormats();
    QImage alpha(320, 240, QImage::Format_ARGB32);
    alpha.fill(QColor(40, 160, 90, 200));
    const QString png = inputFolder() + QStringLiteral("/leaf.png");
    const QString webp = inputFolder() + QStringLiteral("/sky.webp");
    ASSERT_TRUE(alpha.save(png));
    ASSERT_TRUE(QImage(writeNoisyJpeg(inputFolder() + QStringLiteral("/tmp.jpg"))).save(webp, "WEBP", 95));
    const QStringList inputs{writeNoisyJpeg(inputFolder() + QStringLiteral("/noisy.jpg")), png, webp};
    openWindow();
    main->advancedCompressingSettings()->extensionTypeList()->setIndex(ViewModel::Heic);
    main->settingsViewModel()->qualityPresetsListModel()->setIndex(ViewModel::Settings::Hard);
    QList<QUrl> urls;
    for (const QString& input : inputs)
        urls << QUrl::fromLocalFile(input);
    const QPoint point(view->width() / 2, view->height() - 60);
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    ASSERT_TRUE(waitFor([&] { return main->itemsCount() == 3; }));
    ASSERT_TRUE(waitFor([&] { return main->compressCount() == 0; }, 60000));
    for (const Base::NotifyList::Item& entry : main->itemList()) {
        const auto* item = qobject_cast<ViewModel::MediaItem*>(entry.data());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->state(), ViewModel::MediaItem::DoneState) << item->inputFilePath().toStdString();
        EXPECT_EQ(QFileInfo(item->outputFilePath()).suffix(), QStringLiteral("heic"));
        EXPECT_GT(item->savings(), 0) << item->inputFilePath().toStdString();
    }
    screenshot(QStringLiteral("window-heic-rows.png"));
}

TEST_F(MainWindowTest, QuitAsksWhileCompressingAndCancelKeepsTheWindow)
{
    const QString input = writeNoisyJpeg(inputFolder() + QStringLiteral("/slow.jpg"));
    openWindow(std::make_shared<StalledEngine>());
    main->addItems({input}, QStringLiteral("test"));
    ASSERT_TRUE(waitFor([&] { return main->compressCount() == 1; }));

    // Closing is refused while the question is open; Cancel keeps everything.
    // A quit from either comes within the call or from a queued one: none is
    // left once the question has closed.
    const QPointer<QQuickView> window = view;
    EXPECT_EQ(lumora::test::runUntilSettled([&] {
        view->close();
        // A close let through has quit already, and its window may go.
        if (view->isVisible())
            pressDialogButton(QStringLiteral("Cancel"));
    }, [&] { return !window || findButton(window->contentItem(), QStringLiteral("Cancel")) == nullptr; }),
        lumora::test::LoopEnd::settled);
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(main->compressCount(), 1);

    // Quit ends the application without asking again.
    EXPECT_TRUE(lumora::test::quitsWhile([&] {
        view->close();
        pressDialogButton(QStringLiteral("Quit"));
    }, 10000));
}

TEST_F(MainWindowTest, ClosingWithNothingRunningQuitsAtOnce)
{
    openWindow();
    EXPECT_TRUE(lumora::test::quitsWhile([&] { view->close(); }, 5000));
}

TEST_F(MainWindowTest, SettingsPagesOpenFromTheWindow)
{
    openWindow();
    QObject* preferences = root->property("preferencesAction").value<QObject*>();
    ASSERT_NE(preferences, nullptr);
    QMetaObject::invokeMethod(preferences, "trigger");
    ASSERT_TRUE(waitFor([&] { return findItem(contentItem(), QStringLiteral("folderField")) != nullptr; }));
    EXPECT_EQ(findItem(contentItem(), QStringLiteral("folderField"))->property("text").toString(), outputFolder());
    screenshot(QStringLiteral("settings-general.png"));

    QMetaObject::invokeMethod(root, "showOptimizationTab");
    ASSERT_TRUE(waitFor([&] { return findItem(contentItem(), QStringLiteral("qualityField")) != nullptr; }));
    screenshot(QStringLiteral("settings-optimization.png"));
}

TEST_F(MainWindowTest, MessageBecomesAWindowCardWithABadgeAndOpensItsLink)
{
    Feedback::UrlParams::create(QStringLiteral("app"), QStringLiteral("de_DE"), QString());
    lumora::test::UrlRecorder recorder;
    const std::string document = "<messages><message><id>spring</id><title>Spring offer</title>"
                                 "<content>&lt;b&gt;Save&lt;/b&gt; on every picture</content>"
                                 "<actions><action title=\"Open\" url=\"https://example.org/spring\"/></actions>"
                                 "</message></messages>";
    lumora::test::LoopbackServer server(lumora::test::LoopbackServer::Mode::concurrent,
        lumora::test::LoopbackServer::answerByTarget({{"/messages.xml", {200, document, {}}}}));
    openWindow(nullptr, messageCentre(QStringLiteral("http://127.0.0.1:%1/messages.xml").arg(server.port())));
    const std::string database = main->databasePath().toStdString();
    QMetaObject::invokeMethod(messages, "reload");

    QQuickItem* popup = findItem(contentItem(), QStringLiteral("notificationList"));
    ASSERT_NE(popup, nullptr);
    QQuickItem* card = nullptr;
    ASSERT_TRUE(waitFor([&] { return (card = findCard(popup, QStringLiteral("Spring offer"))) != nullptr; }));
    EXPECT_EQ(findItem(card, QStringLiteral("kindIcon"))->property("source").toUrl(),
        QUrl(QStringLiteral("qrc:/image/notification-web.png")));
    ASSERT_NE(findButton(card, QStringLiteral("Open")), nullptr);
    QQuickItem* userButton = findItem(contentItem(), QStringLiteral("userButton"));
    ASSERT_NE(userButton, nullptr);
    EXPECT_EQ(userButton->property("badgeCount").toInt(), 1);
    screenshot(QStringLiteral("window-notification.png"));

    QObject* popupWindow = root->property("controlPanelPopup").value<QObject*>();
    ASSERT_NE(popupWindow, nullptr);
    QMetaObject::invokeMethod(popupWindow, "open");
    ASSERT_TRUE(waitFor([&] { return popupWindow->property("opened").toBool(); }));
    EXPECT_EQ(userButton->property("badgeCount").toInt(), 0);
    QQuickItem* full = nullptr;
    ASSERT_TRUE(waitFor([&] {
        full = findItem(contentItem(), QStringLiteral("fullList"));
        return full && findCard(full, QStringLiteral("Spring offer"));
    }));
    screenshot(QStringLiteral("window-control-panel-notifications.png"));
    QMetaObject::invokeMethod(popupWindow, "close");
    ASSERT_TRUE(waitFor([&] { return !popupWindow->property("visible").toBool(); }));

    ASSERT_TRUE(waitFor([&] { return (card = findCard(popup, QStringLiteral("Spring offer"))) != nullptr; }));
    click(findButton(card, QStringLiteral("Open")));
    ASSERT_TRUE(waitFor([&] { return !recorder.opened.isEmpty(); }));
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/spring?source=app&redirect-locale=de"))});
    EXPECT_TRUE(waitFor([&] { return findCard(popup, QStringLiteral("Spring offer")) == nullptr; }));
    Feedback::UrlParams::destroyInstance();

    // The database is read once the window, the view model and the centre let it go.
    dialog.reset();
    main.reset();
    Notification::Center::instance()->setStorage(nullptr);
    EXPECT_EQ(lumora::test::sqliteShell(database, "SELECT title FROM Notifications").output, "Spring offer");
}

// The process's run count is 3 (set in main): the window shows advertisements.
TEST_F(MainWindowTest, AdvertisementOfTheServedFeedShowsOpensAndCloses)
{
    lumora::test::AdFeedServer ads;
    Feedback::Advertisement* service = Feedback::Advertisement::create(
        &ads.context, QStringLiteral("pixshrink"), QStringLiteral("1.5.0.0280"), ads.feedUrl());
    bool loaded = false;
    QObject::connect(service, &Feedback::Advertisement::initialized, [&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    lumora::test::UrlRecorder recorder;

    const QString input = writeNoisyJpeg(inputFolder() + QStringLiteral("/advertised.jpg"));
    openWindow(std::make_shared<StalledEngine>());
    auto* advertisement = root->property("advertisement").value<QQuickItem*>();
    ASSERT_NE(advertisement, nullptr);
    EXPECT_FALSE(advertisement->isVisible());
    main->addItems({input}, QStringLiteral("test"));
    ASSERT_TRUE(waitFor([&] { return advertisement->isVisible(); }));
    EXPECT_EQ(advertisement->property("image").toString(), QStringLiteral("image://bannerProvider/ad-1"));
    // As a URL the provider's name reads in lower case.
    EXPECT_EQ(advertisement->property("imageSource").toUrl(), QUrl(QStringLiteral("image://bannerProvider/ad-1")));
    QTextDocument shown;
    shown.setHtml(advertisement->property("text").toString());
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("Save <50%> & more"));
    // The row shows the picture's thumbnail, made as it is read.
    ASSERT_TRUE(waitFor([&] { return firstItem() && !firstItem()->thumbnail().isEmpty(); }));
    const QImage picture = screenshot(QStringLiteral("advertisement.png"));
    EXPECT_TRUE(containsColour(picture, lumora::test::AdFeedServer::bannerColour)) << "the banner shows";

    click(advertisement);
    ASSERT_TRUE(waitFor([&] { return recorder.opened.size() == 1; }));
    EXPECT_EQ(recorder.opened.front(), QUrl(QStringLiteral("https://ads.example.org/p")));
    ASSERT_TRUE(waitFor([&] { return collectServer->count("Advertisement", "Click") == 1; }));
    for (const auto& hit : collectServer->hits()) {
        if (hit.value("ec") == "Advertisement") {
            EXPECT_EQ(hit.value("el"), "ad-1") << hit.value("ea");
        }
    }
    EXPECT_EQ(collectServer->count("Advertisement", "Show"), 1u);

    QQuickItem* close = findItem(advertisement, QStringLiteral("advertisementCloseButton"));
    ASSERT_NE(close, nullptr);
    click(close);
    ASSERT_TRUE(waitFor([&] { return !advertisement->isVisible(); }));
    EXPECT_FALSE(service->visible());
    EXPECT_EQ(recorder.opened.size(), 1);

    dialog.reset();
    main.reset();
    Feedback::Advertisement::destroyInstance();
}

TEST_F(MainWindowTest, UnreachableMessageCentreShowsNoCardAndNoDialog)
{
    std::unique_ptr<lumora::test::LoopbackServer> gone =
        std::make_unique<lumora::test::LoopbackServer>(lumora::test::LoopbackServer::silent());
    const QString url = QStringLiteral("http://127.0.0.1:%1/messages.xml").arg(gone->port());
    gone.reset();
    openWindow(nullptr, messageCentre(url));
    int received = 0;
    QObject receiver;
    QObject::connect(messages, &Feedback::MessageCenter::messageReceived, &receiver, [&received] { ++received; });
    // The centre's own line: the news centre fails the same way, earlier.
    const auto centreFailed = [&] {
        const auto records = log.containing("failed to download");
        return std::any_of(records.begin(), records.end(),
            [](const lumora::test::CapturedRecord& record) { return record.className == "MessageCenter"; });
    };
    QMetaObject::invokeMethod(messages, "reload");
    ASSERT_TRUE(waitFor(centreFailed));
    // The failure is logged as the round ends. It received no message, the
    // only way to a card or a dialog, and the next round waits for the timer.
    EXPECT_EQ(received, 0);
    QQuickItem* popup = findItem(contentItem(), QStringLiteral("notificationList"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->property("count").toInt(), 0);
    EXPECT_EQ(findButton(contentItem(), QStringLiteral("OK")), nullptr);
    EXPECT_EQ(dialog->windows().size(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    useTemporaryHome();
    Base::addMetaTypesPreRoutine(0);
    Base::Qml::registerModulePreRoutine();
    Gui::registerTypesPreRoutine();
    Gui::Qml::registerModulePreRoutine();
    Mvvm::Qml::registerModulePreRoutine();
    AppUtils::Qml::registerQmlTypesPreRoutine(nullptr);
    Notification::registerQmlTypesPreRoutine(nullptr);
    SoftwareUpdate::registerMetaTypesPreRoutine(nullptr);
    VexaPixshrink::registerQmlTypesPreRoutine(nullptr);

    // Made before the application object, whose post-routines release the
    // analytics service and with it the pool.
    boost::asio::thread_pool httpThread(1);
    lumora::http::HttpApplicationContext httpContext{lumora::test::fatalOnTaskException(httpThread.get_executor())};
    const auto pool = lumora::http::HttpRequestsPool::create(httpContext, 20);
    lumora::test::CollectServer collect;
    collectServer = &collect;
    requestsPool = pool;

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("MainWindowTest"));
    QApplication::setQuitOnLastWindowClosed(false);
    QSettings().setValue(QStringLiteral("Notification/runCount"), 3);
    Feedback::RunLogger::runCount(); // read once per process
    Q_INIT_RESOURCE(base);
    Q_INIT_RESOURCE(gui);
    Quilla::Qml::initResources();
    AppUtils::Qml::initResources();
    Notification::registerResources();
    VexaPixshrink::initResources();
    for (const char* path : {"qrc:/base/qml", "qrc:/gui/qml", "qrc:/Quilla/Qml", "qrc:/vexabase/Qml",
                             "qrc:/AppUtils/Qml", "qrc:/notification/Gui"})
        Mvvm::Qml::Dialog::addImportPath(QString::fromLatin1(path));
    Mvvm::Qml::Dialog::addContextComponent(QStringLiteral("themeContext"), QStringLiteral("qrc:/Gui/Theme.qml"));

    Feedback::Analytics::create(pool, QString(), QStringLiteral("client"), app.applicationName(), QString(),
        QStringList{QString::fromStdString(collect.endpoint())});
    Feedback::NewsCenter::create(nullptr, QString());
    // Toasts stay in the process.
    Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
    Notification::Center::instance();
    Gui::Translator::create(QStringLiteral("vexaPixshrink"), QString());

    previousHandler = qInstallMessageHandler(&recordQmlWarnings);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    pool->stop();
    return result;
}
