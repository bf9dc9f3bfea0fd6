// Construction and destruction of the main view model, its QML interface,
// the links, mails and messages, and its thumbnails outliving it in a window.
#include "MainFixture.h"
#include "NewsFeedServer.h"
#include "ThreadCount.h"
#include "UrlRecorder.h"

#include "base/qml/ImageProvider.h"
#include "platform/FakeMailHandler.h"
#include "platform/PlatformServices.h"
#include "base/qml/ProxyImageProvider.h"
#include "base/NotifyList.h"
#include "feedback/NewsFragmentFilter.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"
#include "notification/Notification.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QPixmap>
#include <QQmlEngine>
#include <QQuickAsyncImageProvider>
#include <QQuickTextureFactory>
#include <QTimer>
#include <QUrl>

#include <boost/asio/thread_pool.hpp>

#include <chrono>
#include <stdexcept>
#include <thread>

using lumora::test::MainFixture;
using lumora::test::threadCount;
using lumora::test::threadsBackWithin;
using ViewModel::MediaItem;

namespace {

// Builds the view model, through the fixture or straight through its constructor, and checks what
// that starts and stores, what QML can look up by name, and what remains once main is reset.
// Anything construction depends on, such as the seeded store, the news centre or the data folder,
// is put in place before main is built. The tests about destruction take a thread count before
// building, reset main while the test still runs, and then look at what outlived it.
class MainLifecycleTest : public MainFixture {
protected:
    // The view model started the centre: its first download is 30 s away.
    void expectReloadArmedForTheFirstDownload()
    {
        // A failed ASSERT returns from this helper and not from the calling test, which then
        // carries on.
        ASSERT_NE(messageCenter, nullptr);
        // Found by object name in the centre's child tree, so renaming the timer or giving it a
        // parent elsewhere makes this null.
        const auto* timer = messageCenter->findChild<QTimer*>(QStringLiteral("reloadTimer"));
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
        // interval() is the configured period, not the time left, so a slow construction does not
        // disturb the comparison.
        EXPECT_EQ(timer->interval(), 30000);
    }

    // Belongs to the derived class, so it is built after the fixture's base part and destroyed
    // before it. gtest makes a new fixture object per test, so no addresses carry over.
    lumora::test::UrlRecorder recorder;
};

TEST_F(MainLifecycleTest, ConstructionFetchesTheNewsOnceAndListsTheStories)
{
    lumora::test::NewsFeedServer server;
    server.push(R"({"news": [
        {"title": "A", "preview_image": "a.png", "timestamp": 1, "id": "11111111-1111-1111-1111-111111111111"},
        {"title": "B", "preview_image": "b.png", "timestamp": 2, "id": "22222222-2222-2222-2222-222222222222"}]})");
    // Declared before the context and the request pool because locals are destroyed in reverse
    // order: the thread that runs their work has to outlive both.
    boost::asio::thread_pool thread{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(thread.get_executor())};
    auto pool = lumora::http::HttpRequestsPool::create(context, 20);
    // Has to exist before makeMain, since building the view model is what sets off the fetch.
    Feedback::NewsCenter* news = Feedback::NewsCenter::create(pool, server.url());
    makeMain();
    // The list fills through this thread's event loop, so events are served until both stories are
    // in. After 5 s the loop gives up and the expectations below report the failure instead of the
    // test hanging.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (news->news()->rowCount() < 2 && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(news->news()->rowCount(), 2);
    EXPECT_EQ(news->receivedCount(), 2);
    EXPECT_EQ(server.requests(), 1u);
    // Torn down from user to used: the view model, then the news centre, then the request pool
    // that the centre was given.
    main.reset();
    Feedback::NewsCenter::destroyInstance();
    pool->stop();
}

TEST_F(MainLifecycleTest, ConstructionStartsTheServicesAndLoadsTheDatabase)
{
    Feedback::NewsCenter* news = Feedback::NewsCenter::create(nullptr, QStringLiteral("news.json"));
    makeMain();
    ASSERT_NE(messageCenter, nullptr);
    expectReloadArmedForTheFirstDownload();
    // Without a pool the one fetch fails at once and arms the long wait.
    const auto* refetch = news->findChild<QTimer*>(QStringLiteral("refetchTimer"));
    ASSERT_NE(refetch, nullptr);
    EXPECT_TRUE(refetch->isActive());
    EXPECT_EQ(refetch->interval(), Feedback::NewsCenter::failedFeedWaitMs);
    EXPECT_TRUE(news->storage());
    EXPECT_TRUE(main->appDb());
    // The added slash keeps a sibling folder from matching: for a data folder /tmp/data, the path
    // /tmp/data2/app.db fails here, though it starts with /tmp/data.
    EXPECT_TRUE(main->databasePath().startsWith(dataFolder() + "/")) << main->databasePath().toStdString();
    EXPECT_TRUE(main->databasePath().endsWith("/app.db")) << main->databasePath().toStdString();
    EXPECT_TRUE(QFileInfo(main->databasePath()).isFile());
    EXPECT_FALSE(main->clearItemsAction()->enabled());
    EXPECT_EQ(main->itemsCount(), 0);
    EXPECT_EQ(main->compressCount(), 0);
    EXPECT_FALSE(main->about().companyName.isEmpty());
    // Counts the rows of the source model and not of the filter, so zero means an empty list and
    // not rows hidden by a phrase.
    EXPECT_EQ(main->mediaItems()->sourceModel()->rowCount(), 0);
}

TEST_F(MainLifecycleTest, ConstructionRestoresAndStoresTheOutputFolder)
{
    const QString seeded = inputs() + "/chosen";
    // Seeded first, because the folder is read back during construction; a seed written later
    // would not reach the settings.
    store.seed(("[Settings]\npath=" + seeded + "\n").toUtf8());
    auto centre = std::make_unique<Feedback::MessageCenter>(nullptr, Feedback::MessageCenter::Params{});
    // The centre is moved in, so the local pointer is null from here on. The scripted engine
    // stands in for the real one.
    main = std::make_unique<ViewModel::Main>(nullptr, nullptr, std::move(centre),
        std::make_shared<lumora::test::ScriptedEngine>());
    EXPECT_EQ(main->settingsViewModel()->path(), seeded);
    // The stored value must survive construction: writing the folder back may not replace the
    // chosen one with the default.
    EXPECT_EQ(store.value("Settings/path").toString(), seeded);
}

TEST_F(MainLifecycleTest, DefaultOutputFolderIsStoredAtConstruction)
{
    auto centre = std::make_unique<Feedback::MessageCenter>(nullptr, Feedback::MessageCenter::Params{});
    main = std::make_unique<ViewModel::Main>(nullptr, nullptr, std::move(centre),
        std::make_shared<lumora::test::ScriptedEngine>());
    EXPECT_FALSE(main->settingsViewModel()->path().isEmpty());
    // With nothing seeded the default depends on the machine, so the stored value is compared with
    // the view model's own path and not with a fixed text.
    EXPECT_EQ(store.value("Settings/path").toString(), main->settingsViewModel()->path());
}

TEST_F(MainLifecycleTest, ConstructionWithoutANewsCentreStillStarts)
{
    // The centre is shared by the whole process. One left by an earlier test would let this test
    // pass without covering its case.
    ASSERT_TRUE(Feedback::NewsCenter::weakInstance().isNull());
    makeMain();
    expectReloadArmedForTheFirstDownload();
}

TEST_F(MainLifecycleTest, UnusableDataFolderFailsConstructionAndJoinsTheEngine)
{
    // A plain file used as the data home: no folder can be created beneath it, so preparing the
    // database has to fail.
    const QString blocker = dataFolder() + "/file";
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker));
    // Counted before the real engine is built, so threads it starts and leaves behind show up as a
    // surplus.
    const auto before = threadCount();
    try {
        makeMain(true);
        // Reached when no exception came, which is a failure here. An exception of another type
        // passes the handler and gtest reports it.
        FAIL() << "constructed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "loadAppDb: Failed to create a backup");
    }
    // The constructor threw, so the assignment to main did not happen. The view model's destructor
    // does not run in that case; just its finished members and bases are destroyed, and that alone
    // has to end the engine's threads.
    EXPECT_FALSE(main);
    // Other threads of the process may end meanwhile; none may stay.
    EXPECT_TRUE(threadsBackWithin(before, std::chrono::seconds(5))) << threadCount() << " threads, " << before << " before";
}

TEST_F(MainLifecycleTest, QmlInterfaceHasThePropertiesAndTypeNames)
{
    makeMain();
    const QMetaObject* meta = main->metaObject();
    const struct {
        const char* name;
        const char* type;
        bool constant;
    } properties[] = {
        {"thumbnailProvider", "QQuickImageProvider*", true},
        {"bannerProvider", "QQuickImageProvider*", true},
        {"comparePictureProvider", "QQuickImageProvider*", true},
        {"settingsViewModel", "Settings*", true},
        {"advancedCompressingSettings", "AdvancedCompressingSettings*", true},
        {"mediaItems", "MediaFilter*", true},
        {"adReceiver", "AppUtils::Qml::AdReceiver*", true},
        {"itemsCount", "int", false},
        {"compressCount", "int", false},
        {"clearItemsAction", "Base::Action*", true},
    };
    // Starts one below the class's own first property. With an offset of 1, previous is 0 and the
    // first entry must have index 1 or more.
    int previous = meta->propertyOffset() - 1;
    for (const auto& p : properties) {
        const int index = meta->indexOfProperty(p.name);
        // An unknown name gives -1 and an inherited property an index below the offset; both fail
        // here.
        ASSERT_GE(index, meta->propertyOffset()) << p.name;
        const QMetaProperty property = meta->property(index);
        // The type is compared as the text in the property declaration, so adding or dropping a
        // namespace there counts as a change.
        EXPECT_STREQ(property.typeName(), p.type) << p.name;
        EXPECT_EQ(property.isConstant(), p.constant) << p.name;
        EXPECT_FALSE(property.isWritable()) << p.name;
        // Indexes follow declaration order. They must rise but need not be adjacent, so a new
        // property between two entries passes while swapping two entries fails.
        EXPECT_GT(index, previous) << p.name;
        previous = index;
    }
    EXPECT_EQ(meta->property(meta->indexOfProperty("itemsCount")).notifySignal().name(), "itemsCountChanged");
    EXPECT_EQ(meta->property(meta->indexOfProperty("compressCount")).notifySignal().name(), "compressCountChanged");

    // Readable from QML: the providers and the filter come back as the objects.
    EXPECT_EQ(main->property("thumbnailProvider").value<QQuickImageProvider*>(), main->thumbnails().data());
    EXPECT_EQ(main->property("mediaItems").value<ViewModel::MediaFilter*>(), main->mediaItems());
    EXPECT_EQ(main->property("adReceiver").value<AppUtils::Qml::AdReceiver*>(), main->adReceiver());
    EXPECT_EQ(main->property("clearItemsAction").value<Base::Action*>(), main->clearItemsAction());
    EXPECT_EQ(main->property("bannerProvider").value<QQuickImageProvider*>(),
        main->adReceiver()->bannerProvider().data());
}

TEST_F(MainLifecycleTest, QmlInterfaceHasTheMethodsInOrder)
{
    makeMain();
    const QMetaObject* meta = main->metaObject();
    // The signatures are in Qt's normalized form, without const references or spaces. A default
    // argument gives a second, shorter entry right after the full one, as with clearItems(bool)
    // and clearItems().
    const char* const methods[] = {
        "itemsCountChanged()",
        "compressCountChanged()",
        "outputPathChanged()",
        "clearItems(bool)",
        "clearItems()",
        "onMediaListChanged(Base::ListChangedSignalArgs)",
        "onMediaItemStateChanged(MediaItem::State)",
        "deleteItemRequested(bool)",
        "deleteItemRequested()",
        "onMessageReceived(Feedback::Message)",
        "addItemsFromUrls(QVariant,QString)",
        "addItems(QStringList,QString)",
        "listedItems()",
        "removeItems(QVariant,bool)",
        "pasteFromClipboard()",
        "showSite()",
        "showHelpCenter()",
        "showFeedback()",
        "showSupport()",
        "showTwitter()",
        "showReddit()",
        "showYoutube()",
    };
    int previous = meta->methodOffset() - 1;
    for (const char* signature : methods) {
        const int index = meta->indexOfMethod(signature);
        ASSERT_GE(index, meta->methodOffset()) << signature;
        EXPECT_GT(index, previous) << signature;
        previous = index;
    }
    // Qt finds argument types by the name written in the signature, so the short name has to lead
    // to the same id as the type itself. An unregistered name gives 0.
    EXPECT_EQ(QMetaType::type("MediaItem::State"), qMetaTypeId<MediaItem::State>());
    EXPECT_EQ(QMetaType::type("Feedback::Message"), qMetaTypeId<Feedback::Message>());
}

TEST_F(MainLifecycleTest, LinkMethodsOpenTheLinksAddresses)
{
    makeMain();
    const struct {
        const char* method;
        QUrl url;
    } cases[] = {
        {"showSite", QUrl("https://site.example.org/")},
        {"showHelpCenter", QUrl("https://help.example.org/start")},
        {"showTwitter", QUrl("https://social.example.org/vexa")},
        {"showReddit", QUrl("https://forum.example.org/r/vexa/")},
        {"showYoutube", QUrl("http://video.example.org/vexa")},
    };
    for (const auto& c : cases) {
        // Emptied per case, so the comparison below demands exactly one opened address and not one
        // among earlier ones.
        recorder.opened.clear();
        // Called by name, as QML does; it returns false when no invokable method has that name.
        ASSERT_TRUE(QMetaObject::invokeMethod(main.get(), c.method)) << c.method;
        EXPECT_EQ(recorder.opened, QList<QUrl>{c.url}) << c.method;
    }
}

TEST_F(MainLifecycleTest, FeedbackAndSupportStartMailsWithAnEmptyText)
{
    auto fake = std::make_unique<Platform::FakeMailHandler>();
    fake->handler = QStringLiteral("mail-client.desktop");
    // Ownership moves to the platform services on the next line, so this plain pointer may be used
    // just until the handler is replaced at the end of the test.
    Platform::FakeMailHandler* mail = fake.get();
    Platform::PlatformServices::setMailHandler(std::move(fake));
    makeMain();
    ASSERT_TRUE(QMetaObject::invokeMethod(main.get(), "showFeedback"));
    ASSERT_TRUE(QMetaObject::invokeMethod(main.get(), "showSupport"));
    ASSERT_EQ(mail->opened.size(), 2);
    // Decoded, the body starts with two line breaks and then "Application Name: ", which leaves
    // room for the user's text above the program details.
    EXPECT_TRUE(mail->opened[0].contains("?subject=Feedback&body=%0A%0AApplication%20Name%3A%20")) << mail->opened[0].toStdString();
    EXPECT_TRUE(mail->opened[1].contains("?subject=Question&body=%0A%0AApplication%20Name%3A%20")) << mail->opened[1].toStdString();
    EXPECT_TRUE(recorder.opened.isEmpty());
    Platform::PlatformServices::setMailHandler(nullptr);
}

TEST_F(MainLifecycleTest, MessagesReachTheNotificationCentreUnchanged)
{
    makeMain();
    Feedback::Message first;
    first.id = QStringLiteral("m1");
    first.title = QStringLiteral("Title");
    first.attributes.insert(QStringLiteral("k"), QStringLiteral("v"));
    Feedback::Message second;
    second.id = QStringLiteral("m2");
    // Emitting the centre's signal directly takes the place of a download.
    emit messageCenter->messageReceived(first);
    emit messageCenter->messageReceived(second);
    // Repeats m1: the list must stay at two entries, with m2 still in front.
    emit messageCenter->messageReceived(first);

    // One pinned web notification per message id, the newest first.
    Base::NotifyList* list = Notification::Center::instance()->notificationList();
    ASSERT_EQ(list->count(), 2);
    auto newest = list->at<Notification::Notification>(0);
    auto older = list->at<Notification::Notification>(1);
    ASSERT_TRUE(newest && older);
    EXPECT_TRUE(newest->title().isEmpty());
    EXPECT_EQ(older->title(), "Title");
    EXPECT_EQ(older->type(), uchar(Notification::Type::Web));
    EXPECT_TRUE(older->pin());
}

TEST_F(MainLifecycleTest, AlertFromASecondInstanceAddsNothing)
{
    makeMain();
    const QString a = writeImage("a.png", 1);
    main->receiveAlert(a);
    // The same file in its other form, a file URL instead of a path.
    main->receiveAlert(QUrl::fromLocalFile(a).toString());
    EXPECT_EQ(main->itemsCount(), 0);
    EXPECT_TRUE(addLabels().isEmpty());
}

TEST_F(MainLifecycleTest, DestructionEmptiesTheListAndJoinsTheEngine)
{
    const auto before = threadCount();
    makeMain(true);
    ASSERT_TRUE(main->addItems({writeImage("a.png", 1), writeImage("b.png", 2)}, QStringLiteral("ctrlo")));
    // Just a QPointer is kept. A shared pointer held here would keep the item alive and defeat the
    // null check after the reset.
    QPointer<MediaItem> item = items().at(0).data();
    int itemsChanges = 0;
    int lastCount = -1;
    // reset() clears the unique_ptr before it deletes the object, so main is already null when the
    // handler below runs during destruction.
    ViewModel::Main* dying = main.get();
    QObject::connect(dying, &ViewModel::Main::itemsCountChanged, [&] {
        ++itemsChanges;
        lastCount = dying->itemsCount();
    });
    main.reset();
    // Two items go but one change is announced: the list is emptied in a single step, and the
    // count already reads 0 inside the handler.
    EXPECT_EQ(itemsChanges, 1);
    EXPECT_EQ(lastCount, 0);
    EXPECT_TRUE(item.isNull());
    EXPECT_TRUE(threadsBackWithin(before, std::chrono::seconds(5))) << threadCount() << " threads, " << before << " before";
}

TEST_F(MainLifecycleTest, ThumbnailAskedThroughAWindowAfterDestructionIsNull)
{
    // Created before the threads are counted, so what the QML engine itself starts here is not
    // blamed on the view model.
    QQmlEngine window;
    const auto before = threadCount();
    makeMain(true);

    // What the window layer does for every provider property of its view model.
    const QMetaObject* meta = main->metaObject();
    QStringList registered;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (qstrcmp(property.typeName(), "QQuickImageProvider*") != 0)
            continue;
        auto* provider = property.read(main.get()).value<QQuickImageProvider*>();
        ASSERT_NE(provider, nullptr) << property.name();
        // The QML engine takes ownership of the provider it is given, so it receives a proxy and
        // not the object the view model still uses.
        window.addImageProvider(QString::fromLatin1(property.name()), Base::Qml::ProxyImageProvider::forTarget(provider));
        registered << QString::fromLatin1(property.name());
    }
    EXPECT_EQ(registered, (QStringList{"thumbnailProvider", "bannerProvider", "comparePictureProvider"}));

    ASSERT_TRUE(main->addItems({writeImage("a.png", 1)}, QStringLiteral("ctrlo")));
    QString id;
    ASSERT_TRUE(waitUntil([&] {
        id = items().at(0)->thumbnail();
        return !id.isEmpty();
    }));
    auto* proxy = static_cast<QQuickImageProvider*>(window.imageProvider(QStringLiteral("thumbnailProvider")));
    ASSERT_NE(proxy, nullptr);
    QSize size;
    // Shows that the id yields a picture while the view model lives, so the null after the reset
    // comes from its destruction and not from a bad id.
    EXPECT_FALSE(proxy->requestPixmap(id, &size, QSize()).isNull());
    ASSERT_TRUE(waitAllFinal());

    main.reset();
    EXPECT_TRUE(proxy->requestPixmap(id, &size, QSize()).isNull());
    // A default QSize is -1 by -1, so 0 by 0 has to be written by the provider.
    EXPECT_EQ(size, QSize(0, 0));
    EXPECT_TRUE(threadsBackWithin(before, std::chrono::seconds(5))) << threadCount() << " threads, " << before << " before";
}

TEST_F(MainLifecycleTest, ComparePictureAskedThroughAWindowAfterDestructionIsStillDecoded)
{
    QQmlEngine window;
    makeMain(true);
    auto* provider = main->property("comparePictureProvider").value<QQuickImageProvider*>();
    ASSERT_NE(provider, nullptr);
    // The proxy must be of the same kind as its target: for this type QML expects an asynchronous
    // provider, which the dynamic_cast below confirms.
    ASSERT_EQ(provider->imageType(), QQmlImageProviderBase::ImageResponse);
    window.addImageProvider(QStringLiteral("comparePictureProvider"), Base::Qml::ProxyImageProvider::forTarget(provider));
    auto* proxy = dynamic_cast<QQuickAsyncImageProvider*>(window.imageProvider(QStringLiteral("comparePictureProvider")));
    ASSERT_NE(proxy, nullptr);
    const QString picture = writeImage("a.png", 1);

    // The window's engine holds the provider: it answers once the view model is gone.
    main.reset();
    // The caller owns the response, and likewise the texture factory taken from it further down;
    // no QML item is there to free them.
    std::unique_ptr<QQuickImageResponse> response(
        proxy->requestImageResponse(QUrl::fromLocalFile(picture).toString(), QSize()));
    bool finished = false;
    QObject::connect(response.get(), &QQuickImageResponse::finished, [&finished] { finished = true; });
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(response->errorString(), QString());
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    ASSERT_NE(factory, nullptr);
    // The request carried an empty size, meaning no scaling, so the result must match the file's
    // own dimensions.
    EXPECT_EQ(factory->image().size(), QImage(picture).size());
}

} // namespace

