// The list once filled: the working count, the clear action, removal with and
// without the outputs, and the filter model.
#include "MainFixture.h"

#include "picture/ExtensionType.h"
#include "base/ListChangedSignalArgs.h"
#include "gui/ListModelWithIndex.h"
#include "lumora/pixshrink/ErrorCategory.h"

#include "SignalCounter.h"

#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QSet>

#include <chrono>
#include <functional>
#include <thread>

using lumora::test::MainFixture;
using lumora::test::SignalCounter;
using ViewModel::MediaItem;

namespace {

class MainItemsTest : public MainFixture {
protected:
    // A picture the engine takes a while to encode losslessly.
    static QImage noisePicture(quint32 seed)
    {
        QImage noise(1200, 1200, QImage::Format_RGB32);
        quint32 state = seed;
        for (int y = 0; y < noise.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                state = state * 1664525u + 1013904223u;
                line[x] = 0xff000000u | (state >> 8);
            }
        }
        return noise;
    }
    // The real engine compressing losslessly one such picture, handed to it
    // when this returns: the input's path and hash, and its item.
    void startBusyItem(quint32 seed, QString& input, QByteArray& inputHash, QPointer<MediaItem>& item)
    {
        makeMain(true);
        main->advancedCompressingSettings()->optimizationList()->setIndex(1);
        ASSERT_TRUE(main->advancedCompressingSettings()->isLosslessOptimization());
        input = inputs() + "/big.png";
        ASSERT_TRUE(noisePicture(seed).save(input, "PNG"));
        inputHash = hash(input);
        ASSERT_TRUE(main->addItems({input}, QStringLiteral("ctrlo")));
        item = items().at(0).data();
        ASSERT_TRUE(waitUntil([&] { return item->state() != MediaItem::InitState; }));
        ASSERT_EQ(item->state(), MediaItem::CompressState);
    }
    // Done, or warned that the output is not smaller: either way written.
    static bool wroteOutput(const QSharedPointer<MediaItem>& item)
    {
        return item->state() == MediaItem::DoneState || item->state() == MediaItem::WarningState;
    }
    // Adds the pictures one by one, newest first in the list.
    void addPictures(const QStringList& names)
    {
        int seed = 0;
        for (const QString& name : names)
            ASSERT_TRUE(main->addItems({writeImage(name, ++seed)}, QStringLiteral("ctrlo")));
    }
    // Releases the held task whose output is the item's.
    void finish(const QSharedPointer<MediaItem>& item)
    {
        for (std::size_t i = 0; i < engine->heldPaths.size(); ++i) {
            if (QString::fromStdString(engine->heldPaths[i]) == item->outputFilePath()) {
                engine->release(i);
                ASSERT_TRUE(waitUntil([&] { return isFinal(item); }));
                return;
            }
        }
        FAIL() << "no task for " << item->outputFilePath().toStdString();
    }
    void expectAnswerCoversOnlyTheListed(bool deleteFiles);
};

TEST_F(MainItemsTest, CompressCountFollowsStatesAndRemovals)
{
    makeMain();
    SignalCounter changes(main.get(), &ViewModel::Main::compressCountChanged);
    addPictures({"a.png", "b.png", "c.png"});
    EXPECT_EQ(main->compressCount(), 3);
    ASSERT_TRUE(waitHeld(3));
    EXPECT_EQ(main->compressCount(), 3);

    const auto list = items();
    finish(list.at(0));
    EXPECT_EQ(list.at(0)->state(), MediaItem::DoneState);
    EXPECT_EQ(main->compressCount(), 2);

    list.at(0)->deleteItem();
    EXPECT_EQ(main->itemsCount(), 2);
    EXPECT_EQ(main->compressCount(), 2);

    list.at(1)->deleteItem();
    EXPECT_EQ(main->itemsCount(), 1);
    EXPECT_EQ(main->compressCount(), 1);

    const int before = changes.count;
    main->clearItems();
    EXPECT_EQ(main->itemsCount(), 0);
    EXPECT_EQ(main->compressCount(), 0);
    EXPECT_EQ(changes.count, before + 1);
}

TEST_F(MainItemsTest, StateChangeSignalsEvenWhenTheCountStays)
{
    makeMain();
    addPictures({"a.png"});
    ASSERT_TRUE(waitHeld(1));
    SignalCounter changes(main.get(), &ViewModel::Main::compressCountChanged);
    const auto item = items().at(0);
    const struct {
        MediaItem::State to;
        int count;
    } steps[] = {
        {MediaItem::InitState, 1},
        {MediaItem::WarningState, 0},
        {MediaItem::ErrorState, 0},
        {MediaItem::CompressState, 1},
        {MediaItem::DoneState, 0},
    };
    int emitted = 0;
    for (const auto& step : steps) {
        item->setState(step.to);
        EXPECT_EQ(main->compressCount(), step.count) << step.to;
        EXPECT_EQ(changes.count, ++emitted) << step.to;
    }
}

TEST_F(MainItemsTest, ItemInErrorAtConstructionIsNeverCounted)
{
    makeMain();
    main->advancedCompressingSettings()->extensionTypeList()->setIndex(ViewModel::Pdf);
    SignalCounter changes(main.get(), &ViewModel::Main::compressCountChanged);
    addPictures({"a.png"});
    ASSERT_EQ(main->itemsCount(), 1);
    EXPECT_EQ(items().at(0)->state(), MediaItem::ErrorState);
    EXPECT_EQ(items().at(0)->error(), MediaItem::ImposibleConvertToPdf);
    EXPECT_EQ(main->compressCount(), 0);
    EXPECT_EQ(changes.count, 1);
    main->clearItems();
    EXPECT_EQ(main->compressCount(), 0);
}

TEST_F(MainItemsTest, ClearActionIsEnabledExactlyWhileTheListHoldsItems)
{
    makeMain();
    Base::Action* action = main->clearItemsAction();
    EXPECT_FALSE(action->enabled());
    action->trigger();
    EXPECT_EQ(main->itemsCount(), 0);

    addPictures({"a.png"});
    EXPECT_TRUE(action->enabled());
    addPictures({"b.png"});
    EXPECT_TRUE(action->enabled());
    items().at(0)->deleteItem();
    EXPECT_TRUE(action->enabled());
    items().at(0)->deleteItem();
    EXPECT_FALSE(action->enabled());

    addPictures({"c.png", "d.png"});
    ASSERT_TRUE(waitHeld(2));
    engine->release(0);
    engine->release(1);
    ASSERT_TRUE(waitAllFinal());
    const QStringList outputs{items().at(0)->outputFilePath(), items().at(1)->outputFilePath()};
    action->trigger();
    EXPECT_EQ(main->itemsCount(), 0);
    EXPECT_FALSE(action->enabled());
    for (const QString& output : outputs)
        EXPECT_TRUE(QFileInfo::exists(output)) << output.toStdString();
}

TEST_F(MainItemsTest, ClearingAnEmptyListEmitsNothing)
{
    makeMain();
    SignalCounter items(main.get(), &ViewModel::Main::itemsCountChanged);
    SignalCounter counts(main.get(), &ViewModel::Main::compressCountChanged);
    SignalCounter enabled(main->clearItemsAction(), &Base::Action::enabledChanged);
    main->clearItems();
    main->clearItems(true);
    EXPECT_EQ(items.count, 0);
    EXPECT_EQ(counts.count, 0);
    EXPECT_EQ(enabled.count, 0);
}

TEST_F(MainItemsTest, DeleteRequestFromAnUnlistedSenderChangesNothing)
{
    makeMain();
    engine->hold = false;
    addPictures({"a.png"});
    ASSERT_TRUE(waitAllFinal());
    const auto listed = items().at(0);

    // Another item on the same output folder, never listed, that wrote its output.
    const QSharedPointer<MediaItem> stranger = MediaItem::create(writeImage("s.png", 9),
        QSharedPointer<ViewModel::Settings>(main->settingsViewModel(), [](ViewModel::Settings*) {}),
        QSharedPointer<ViewModel::AdvancedCompressingSettings>(
            main->advancedCompressingSettings(), [](ViewModel::AdvancedCompressingSettings*) {}),
        main->thumbnails(), {listed->outputFilePath()});
    ASSERT_TRUE(waitUntil([&] { return isFinal(stranger); }));
    ASSERT_TRUE(QFileInfo::exists(stranger->outputFilePath()));
    QObject::connect(stranger.data(), &MediaItem::deleteRequested, main.get(),
        qOverload<bool>(&ViewModel::Main::deleteItemRequested));

    SignalCounter changes(main.get(), &ViewModel::Main::itemsCountChanged);
    stranger->deleteItem(true);
    QObject plain;
    QObject::connect(&plain, &QObject::objectNameChanged, main.get(),
        [this] { main->deleteItemRequested(true); });
    plain.setObjectName(QStringLiteral("x"));
    main->deleteItemRequested(true);

    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(items(), QList<QSharedPointer<MediaItem>>{listed});
    EXPECT_TRUE(QFileInfo::exists(stranger->outputFilePath()));
    EXPECT_TRUE(QFileInfo::exists(listed->outputFilePath()));
}

TEST_F(MainItemsTest, DeleteRequestRemovesTheSenderAndOnlyAskedForItsOutput)
{
    makeMain();
    engine->hold = false;
    addPictures({"a.png", "b.png", "c.png"});
    ASSERT_TRUE(waitAllFinal());
    const auto list = items();
    const QByteArray inputHash = hash(list.at(1)->inputFilePath());

    list.at(1)->deleteItem(true);
    EXPECT_EQ(items(), (QList<QSharedPointer<MediaItem>>{list.at(0), list.at(2)}));
    EXPECT_FALSE(QFileInfo::exists(list.at(1)->outputFilePath()));
    EXPECT_EQ(hash(list.at(1)->inputFilePath()), inputHash);

    list.at(0)->deleteItem(false);
    EXPECT_EQ(items(), QList<QSharedPointer<MediaItem>>{list.at(2)});
    EXPECT_TRUE(QFileInfo::exists(list.at(0)->outputFilePath()));
}

// The remove question's answer: items listed when it was asked go, with their
// outputs when asked so; an item added or removed since is left alone.
void MainItemsTest::expectAnswerCoversOnlyTheListed(bool deleteFiles)
{
    makeMain();
    engine->hold = false;
    addPictures({"a.png", "b.png", "c.png"});
    ASSERT_TRUE(waitAllFinal());
    const auto asked = items();
    const QVariant listed = main->listedItems();

    addPictures({"dropped.png"});
    ASSERT_TRUE(waitAllFinal());
    const auto dropped = items().at(0);
    ASSERT_TRUE(wroteOutput(dropped));
    asked.at(2)->deleteItem(false);

    main->removeItems(listed, deleteFiles);
    EXPECT_EQ(items(), QList<QSharedPointer<MediaItem>>{dropped});
    EXPECT_TRUE(QFileInfo::exists(dropped->outputFilePath()));
    EXPECT_TRUE(QFileInfo::exists(asked.at(2)->outputFilePath()));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(QFileInfo::exists(asked.at(i)->outputFilePath()), !deleteFiles) << i;

    // Nothing listed any more, or no snapshot at all: nothing changes.
    main->removeItems(listed, true);
    main->removeItems(QVariant(), true);
    main->removeItems(QVariant(QStringLiteral("x")), true);
    EXPECT_EQ(items(), QList<QSharedPointer<MediaItem>>{dropped});
    EXPECT_TRUE(QFileInfo::exists(dropped->outputFilePath()));
}

TEST_F(MainItemsTest, RemoveAnswerCoversOnlyTheItemsListedWhenAsked)
{
    expectAnswerCoversOnlyTheListed(false);
}

TEST_F(MainItemsTest, DeleteFilesAnswerCoversOnlyTheItemsListedWhenAsked)
{
    expectAnswerCoversOnlyTheListed(true);
}

TEST_F(MainItemsTest, RemoveAnswerOverTheWholeListEmptiesIt)
{
    makeMain();
    engine->hold = false;
    addPictures({"a.png", "b.png"});
    ASSERT_TRUE(waitAllFinal());
    const auto asked = items();
    main->removeItems(main->listedItems(), true);
    EXPECT_EQ(main->itemsCount(), 0);
    EXPECT_FALSE(main->clearItemsAction()->enabled());
    for (const auto& item : asked)
        EXPECT_FALSE(QFileInfo::exists(item->outputFilePath()));
}

TEST_F(MainItemsTest, RemovedItemIsDisconnectedAndReleased)
{
    makeMain();
    addPictures({"a.png"});
    ASSERT_TRUE(waitHeld(1));
    QPointer<MediaItem> item = items().at(0).data();
    QSharedPointer<MediaItem> kept = items().at(0);
    main->clearItems();
    SignalCounter changes(main.get(), &ViewModel::Main::compressCountChanged);
    kept->setState(MediaItem::DoneState);
    kept->deleteItem(false);
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(main->compressCount(), 0);
    kept.reset();
    // Held while the engine may still write its output, released once it answers.
    EXPECT_FALSE(item.isNull());
    engine->release(0);
    EXPECT_TRUE(waitUntil([&] { return item.isNull(); }));
    EXPECT_EQ(main->compressCount(), 0);
}

TEST_F(MainItemsTest, ListChangesReachTheFilterModel)
{
    makeMain();
    ViewModel::MediaFilter* filter = main->mediaItems();
    EXPECT_EQ(filter->rowCount(), 0);
    addPictures({"a.png", "b.png"});
    ASSERT_EQ(filter->rowCount(), 2);
    const QModelIndex first = filter->index(0, 0);
    EXPECT_EQ(filter->roleNames().value(257), QByteArray("object"));
    EXPECT_EQ(first.data(257).value<QObject*>(), items().at(0).data());
    main->clearItems();
    EXPECT_EQ(filter->rowCount(), 0);
}

TEST_F(MainItemsTest, FilterPhraseMatchesTitlesIgnoringCase)
{
    makeMain();
    addPictures({"img_001.png", "photo.png", "IMG_002.png", "my-img.png"});
    ViewModel::MediaFilter* filter = main->mediaItems();
    auto shownTitles = [filter] {
        QStringList titles;
        for (int row = 0; row < filter->rowCount(); ++row)
            titles << qobject_cast<MediaItem*>(filter->index(row, 0).data(257).value<QObject*>())->title();
        return titles;
    };
    const struct {
        QString phrase;
        QStringList shown;
    } cases[] = {
        {"IMG", {"my-img", "IMG_002", "img_001"}},
        {"img_0", {"IMG_002", "img_001"}},
        {"photo", {"photo"}},
        {"nothing like it", {}},
        {"", {"my-img", "IMG_002", "photo", "img_001"}},
    };
    for (const auto& c : cases) {
        filter->setFilterPhrase(c.phrase);
        EXPECT_EQ(shownTitles(), c.shown) << c.phrase.toStdString();
        EXPECT_EQ(filter->property("filterPhrase").toString(), c.phrase);
    }
}

TEST_F(MainItemsTest, SettingTheSamePhraseAnnouncesNothing)
{
    makeMain();
    ViewModel::MediaFilter* filter = main->mediaItems();
    SignalCounter changes(filter, &ViewModel::MediaFilter::filterPhraseChanged);
    filter->setFilterPhrase(QString());
    EXPECT_EQ(changes.count, 0);
    filter->setFilterPhrase(QStringLiteral("a"));
    filter->setFilterPhrase(QStringLiteral("a"));
    EXPECT_EQ(changes.count, 1);
}

TEST_F(MainItemsTest, ClearWithFilesDeletesOnlyOutputsTheItemsWroteUnchanged)
{
    makeMain(true);
    const QString a = writeImage("a.png", 1);
    const QString b = writeImage("b.png", 2);
    const QString c = writeImage("c.png", 3);
    const QString text = writeBytes("d.txt", "not a picture");
    const QStringList inputs{a, b, c, text};
    QMap<QString, QByteArray> hashes;
    for (const QString& input : inputs)
        hashes[input] = hash(input);

    ASSERT_TRUE(main->addItems(inputs, QStringLiteral("ctrlo")));
    ASSERT_TRUE(waitAllFinal());
    const auto list = items();
    ASSERT_EQ(list.size(), 4);
    for (int i = 1; i < 4; ++i)
        ASSERT_TRUE(wroteOutput(list.at(i))) << i;
    const auto errored = list.at(0);
    ASSERT_EQ(errored->state(), MediaItem::ErrorState);

    // c's output is rewritten after it was finished; something else lies
    // where the failed item would have written.
    const QString rewritten = list.at(1)->outputFilePath();
    {
        QFile file(rewritten);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("changed");
    }
    ASSERT_FALSE(errored->outputFilePath().isEmpty());
    {
        QFile file(errored->outputFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's");
    }

    const QString outputA = list.at(3)->outputFilePath();
    const QString outputB = list.at(2)->outputFilePath();
    ASSERT_TRUE(QFileInfo::exists(outputA));
    ASSERT_TRUE(QFileInfo::exists(outputB));
    main->clearItems(true);

    EXPECT_EQ(main->itemsCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(outputA));
    EXPECT_FALSE(QFileInfo::exists(outputB));
    EXPECT_TRUE(QFileInfo::exists(rewritten));
    EXPECT_TRUE(QFileInfo::exists(errored->outputFilePath()));
    for (const QString& input : inputs)
        EXPECT_EQ(hash(input), hashes[input]) << input.toStdString();
}

// Both answers of a target size not reached fail their items. "Delete Files"
// takes the result written at the lowest quality, which is the item's own,
// and keeps the file another program made where the search wrote nothing.
TEST_F(MainItemsTest, DeleteFilesTakesAMissedTargetsResultButNotAFileMadeMeanwhile)
{
    makeMain();
    addPictures({"written.png", "unwritten.png"});
    ASSERT_TRUE(waitHeld(2));
    const auto unwritten = items().at(0);
    const auto written = items().at(1);
    engine->answer = lumora::pixshrink::makeErrorCode(2);
    finish(written);
    {
        QFile theirs(unwritten->outputFilePath());
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
        theirs.write("theirs");
    }
    engine->writeBytes = 0;
    finish(unwritten);
    for (const auto& item : {written, unwritten}) {
        EXPECT_EQ(item->state(), MediaItem::ErrorState);
        EXPECT_EQ(item->error(), MediaItem::CompressError);
    }
    ASSERT_TRUE(QFileInfo::exists(written->outputFilePath()));

    main->clearItems(true);
    EXPECT_FALSE(QFileInfo::exists(written->outputFilePath()));
    QFile kept(unwritten->outputFilePath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("theirs"));
}

TEST_F(MainItemsTest, SameNamesInOneCallGetTheirOwnOutputsBothWritten)
{
    makeMain(true);
    const QString a = writeImage("a.jpg", 1, "JPG");
    const QString nested = writeImage("sub/a.jpg", 2, "JPG");
    ASSERT_TRUE(main->addItems({a, nested, a}, QStringLiteral("ctrlo")));
    ASSERT_TRUE(waitAllFinal());
    const auto list = items();
    ASSERT_EQ(list.size(), 3);
    QSet<QString> outputs;
    for (const auto& item : list) {
        EXPECT_TRUE(wroteOutput(item)) << item->inputFilePath().toStdString();
        EXPECT_TRUE(QFileInfo(item->outputFilePath()).isFile()) << item->outputFilePath().toStdString();
        outputs.insert(item->outputFilePath());
    }
    EXPECT_EQ(outputs.size(), 3);
}

// An item removed while the engine holds its task: the engine writes its
// output all the same. Its name stays taken until then, so the same file
// added again gets another one, and the output is deleted once written when
// the removal asked for it, kept when not. Every way to remove, both roads.
TEST_F(MainItemsTest, RemovedWhileCompressingItsOutputStaysTakenAndGoesWhenAsked)
{
    using Remove = std::function<void(ViewModel::Main&, const QSharedPointer<MediaItem>&)>;
    const Remove itself = [](ViewModel::Main&, const QSharedPointer<MediaItem>& item) { item->deleteItem(true); };
    const Remove itselfKeeping = [](ViewModel::Main&, const QSharedPointer<MediaItem>& item) { item->deleteItem(false); };
    // The answer over this item only, others listed beside it.
    auto answer = [](bool deleteFiles) {
        return Remove([deleteFiles](ViewModel::Main& main, const QSharedPointer<MediaItem>& item) {
            ASSERT_GT(main.itemsCount(), 1);
            ViewModel::ListedItems listed;
            listed.items << item.toWeakRef();
            main.removeItems(QVariant::fromValue(listed), deleteFiles);
        });
    };
    const Remove answerOverAll = [](ViewModel::Main& main, const QSharedPointer<MediaItem>&) {
        main.removeItems(main.listedItems(), true);
    };
    const Remove removeAll = [](ViewModel::Main& main, const QSharedPointer<MediaItem>&) {
        main.clearItemsAction()->trigger();
    };
    const struct {
        QString input;
        bool deleteFiles;
        Remove remove;
    } cases[] = {
        {"itself.png", true, itself},
        {"itself-kept.png", false, itselfKeeping},
        {"answered.png", true, answer(true)},
        {"answered-kept.png", false, answer(false)},
        {"answered.pdf", true, answer(true)},
        {"answered-kept.pdf", false, answer(false)},
        {"all.png", true, answerOverAll},
        {"all.pdf", true, answerOverAll},
        {"all-kept.png", false, removeAll},
    };
    makeMain();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const QString input = c.input.endsWith(".pdf") ? writeBytes(c.input, "%PDF-1.4\n%%EOF\n") : writeImage(c.input);
        const std::size_t first = engine->heldPaths.size();
        ASSERT_TRUE(main->addItems({input}, QStringLiteral("ctrlo")));
        ASSERT_TRUE(waitHeld(first + 1));
        QPointer<MediaItem> removed;
        QString output;
        {
            const auto item = items().at(0);
            ASSERT_EQ(item->state(), MediaItem::CompressState);
            removed = item.data();
            output = item->outputFilePath();
            c.remove(*main, item);
            ASSERT_EQ(main->itemList().indexOf(item.data()), -1);
        }

        ASSERT_TRUE(main->addItems({input}, QStringLiteral("ctrlo")));
        const auto again = items().at(0);
        EXPECT_NE(again->outputFilePath(), output);
        ASSERT_TRUE(waitHeld(first + 2));

        engine->release(first);
        ASSERT_TRUE(waitUntil([&] { return removed.isNull(); }));
        EXPECT_EQ(QFileInfo::exists(output), !c.deleteFiles);
        engine->release(first + 1);
        ASSERT_TRUE(waitUntil([&] { return isFinal(again); }));
        EXPECT_TRUE(wroteOutput(again));
        EXPECT_TRUE(QFileInfo::exists(again->outputFilePath()));
    }
}

// The real engine encoding a large picture losslessly: "Delete Files" while
// it works deletes the output it writes afterwards, and the same file added
// again is compressed to a name of its own.
TEST_F(MainItemsTest, DeleteFilesWhileTheEngineEncodesDeletesItsOutputOnceWritten)
{
    QString input;
    QByteArray inputHash;
    QPointer<MediaItem> removed;
    // Removed as soon as it is handed to the engine, before any answer is taken in.
    ASSERT_NO_FATAL_FAILURE(startBusyItem(12345u, input, inputHash, removed));
    const QString output = removed->outputFilePath();
    main->removeItems(main->listedItems(), true);
    ASSERT_EQ(main->itemsCount(), 0);

    ASSERT_TRUE(main->addItems({input}, QStringLiteral("ctrlo")));
    const auto again = items().at(0);
    EXPECT_NE(again->outputFilePath(), output);
    ASSERT_TRUE(waitUntil([&] { return removed.isNull() && isFinal(again); }, 120000));
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_TRUE(wroteOutput(again)) << again->state();
    EXPECT_TRUE(QFileInfo(again->outputFilePath()).isFile());
    EXPECT_EQ(hash(input), inputHash);
}

} // namespace

namespace {

// The program quits while the engine still owes the answers of removed
// items: it finishes what it runs as it stops (Stop) or has answered
// without the answer being taken in (Answer). The outputs the removal asked
// for are gone, what the engine did not place for the item stays, and so do
// the outputs of items kept or still listed.
TEST_F(MainItemsTest, QuitBeforeTheEngineAnswersDeletesTheOutputsAskedFor)
{
    enum class Road { Stop, Answer };
    enum class Removal { DeleteFiles, KeepFiles, None };
    const struct {
        QString input;
        Removal removal;
        Road road;
        std::error_code answer;
        bool outputStays;
    } cases[] = {
        {"stopped.png", Removal::DeleteFiles, Road::Stop, {}, false},
        {"stopped.pdf", Removal::DeleteFiles, Road::Stop, {}, false},
        {"answered.png", Removal::DeleteFiles, Road::Answer, {}, false},
        {"answered.pdf", Removal::DeleteFiles, Road::Answer, {}, false},
        // Missed at the lowest quality: the item's own file all the same.
        {"missed.png", Removal::DeleteFiles, Road::Answer, lumora::pixshrink::makeErrorCode(2), false},
        // The name was taken meanwhile: the file there is another program's.
        {"taken.png", Removal::DeleteFiles, Road::Answer, lumora::pixshrink::makeErrorCode(1), true},
        {"stopped-kept.png", Removal::KeepFiles, Road::Stop, {}, true},
        {"answered-kept.pdf", Removal::KeepFiles, Road::Answer, {}, true},
        {"listed.png", Removal::None, Road::Stop, {}, true},
    };
    makeMain();
    engine->finishOnStop = true;
    struct Added {
        QPointer<MediaItem> item;
        QString input;
        QString output;
        std::size_t task;
    };
    std::vector<Added> added;
    for (const auto& c : cases) {
        const QString input = c.input.endsWith(".pdf") ? writeBytes(c.input, "%PDF-1.4\n%%EOF\n") : writeImage(c.input);
        const std::size_t task = engine->heldPaths.size();
        ASSERT_TRUE(main->addItems({input}, QStringLiteral("ctrlo")));
        ASSERT_TRUE(waitHeld(task + 1)) << c.input.toStdString();
        const auto item = items().at(0);
        ASSERT_EQ(QString::fromStdString(engine->heldPaths.at(task)), item->outputFilePath());
        added.push_back({item.data(), input, item->outputFilePath(), task});
    }
    // From here on no event is served: no answer is taken in before the quit.
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (cases[i].removal != Removal::None)
            added[i].item->deleteItem(cases[i].removal == Removal::DeleteFiles);
    }
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (cases[i].road != Road::Answer)
            continue;
        engine->answer = cases[i].answer;
        engine->release(added[i].task);
        ASSERT_TRUE(QFileInfo::exists(added[i].output)) << cases[i].input.toStdString();
    }
    engine->answer = {};
    main.reset();
    // The program has ended: whatever the engine still ran is written by now.
    engine->stop();

    for (std::size_t i = 0; i < added.size(); ++i) {
        SCOPED_TRACE(cases[i].input.toStdString());
        EXPECT_TRUE(added[i].item.isNull());
        EXPECT_EQ(QFileInfo::exists(added[i].output), cases[i].outputStays);
        EXPECT_TRUE(QFileInfo::exists(added[i].input));
        if (cases[i].outputStays) {
            // As the engine (or the other program) wrote it.
            EXPECT_EQ(hash(added[i].output),
                QCryptographicHash::hash(QByteArray(16, 'x'), QCryptographicHash::Sha256).toHex());
        }
    }
}

// The real engine encoding a large picture losslessly: "Delete Files", and
// quit once the engine has begun to write, before any answer is taken in.
// The engine finishes the picture as it stops; neither the output nor a
// temporary file of it stays.
TEST_F(MainItemsTest, QuitWhileTheEngineWritesARemovedItemLeavesNoOutput)
{
    QString input;
    QByteArray inputHash;
    QPointer<MediaItem> removed;
    ASSERT_NO_FATAL_FAILURE(startBusyItem(777u, input, inputHash, removed));
    const QString output = removed->outputFilePath();
    removed->deleteItem(true);
    ASSERT_EQ(main->itemsCount(), 0);
    // Watched without serving events, so the answer stays untaken.
    const QDir folder(outputs());
    const auto started = std::chrono::steady_clock::now();
    while (folder.entryList(QDir::Files | QDir::Hidden).isEmpty()) {
        ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::minutes(2));
        std::this_thread::yield();
    }
    main.reset();

    EXPECT_TRUE(removed.isNull());
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_EQ(QDir(outputs()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(hash(input), inputHash);
}

} // namespace
