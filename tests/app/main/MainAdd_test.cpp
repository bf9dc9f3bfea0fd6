// Paths, folders, URLs and the clipboard becoming items of the main list:
// order, counting, the analytics label and the advertisement asks.
#include "FileAccessChecks.h"
#include "MainFixture.h"

#include "lumora/image/DecodeLimit.h"
#include "gui/ListModelWithIndex.h"
#include "picture/ExtensionType.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

using lumora::test::FileAccessChecks;
using lumora::test::MainFixture;
using ViewModel::MediaItem;

namespace {

// A picture on the system clipboard as Qt's platform mime data serves
// another program's: its bytes under the names offered, and the picture
// imageData() asks for decoded from them in this process, in the first of
// Qt's reader formats offered (PNG first).
class ClipboardPicture : public QMimeData {
public:
    explicit ClipboardPicture(QList<QPair<QString, QByteArray>> offered)
        : offered_(std::move(offered))
    {
    }
    QStringList formats() const override
    {
        QStringList names;
        for (const auto& entry : offered_)
            names << entry.first;
        return names << QStringLiteral("application/x-qt-image");
    }
    bool hasFormat(const QString& name) const override { return formats().contains(name); }

protected:
    QVariant retrieveData(const QString& name, QVariant::Type type) const override
    {
        if (name != QLatin1String("application/x-qt-image"))
            return bytes(name);
        QStringList order{QStringLiteral("image/png")};
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            order << QStringLiteral("image/") + QString::fromLatin1(format);
        for (const QString& format : order) {
            const QByteArray found = bytes(format);
            if (!found.isEmpty())
                return type == QVariant::ByteArray ? QVariant(found) : QVariant(QImage::fromData(found));
        }
        return QVariant();
    }

private:
    QByteArray bytes(const QString& name) const
    {
        for (const auto& entry : offered_)
            if (entry.first == name)
                return entry.second;
        return QByteArray();
    }
    QList<QPair<QString, QByteArray>> offered_;
};

// The process works in the folder while this lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& folder)
        : saved_(QDir::currentPath())
    {
        EXPECT_TRUE(QDir::setCurrent(folder)) << folder.toStdString();
    }
    ~WorkingFolder() { QDir::setCurrent(saved_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString saved_;
};

const QByteArray postScript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n"
                              "newpath 10 10 moveto 90 90 lineto stroke\nshowpage\n";

class MainAddTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        makeMain();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        MainFixture::TearDown();
        if (!savedPath.isNull())
            qputenv("PATH", savedPath);
        lumora::image::setMaxDecodedBytes(lumora::image::kDefaultMaxDecodedBytes);
        MediaItem::setDecodeHookForTesting({});
    }
    static void putOnClipboard(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); }
    static QByteArray encoded(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format)) << format;
        return bytes;
    }
    // Puts a Ghostscript first on PATH that only notes it was run, at the
    // path returned.
    QString fakeGhostscript()
    {
        const QString folder = QString::fromStdString(files.str()) + "/bin";
        const QString mark = QString::fromStdString(files.str()) + "/gs-ran";
        QDir().mkpath(folder);
        QFile script(folder + "/gs");
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ncat > /dev/null\necho ran >> '" + QFile::encodeName(mark) + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(folder) + ":" + savedPath);
        return mark;
    }
    QByteArray savedPath;
    // Pasted pictures have no type of their own to keep.
    void writePng() { main->advancedCompressingSettings()->extensionTypeList()->setIndex(ViewModel::Png); }
    // Puts a picture under the raw bytes of a name inside the folder.
    void writeImageAtBytes(const QString& folder, const QByteArray& name, int seed) const
    {
        const QString staged = writeImage(QFileInfo(folder).fileName() + "/staged.png", seed);
        ASSERT_EQ(::rename(QFile::encodeName(staged).constData(), (QFile::encodeName(folder) + "/" + name).constData()),
            0);
    }
    // The lines that name a skipped input, logged after the first `since` records.
    std::vector<std::string> skippedLines(std::size_t since) const
    {
        std::vector<std::string> lines;
        const auto records = log.records();
        for (std::size_t i = since; i < records.size(); ++i)
            if (records[i].message.find("skipped: ") != std::string::npos)
                lines.push_back(records[i].message);
        return lines;
    }
};

TEST_F(MainAddTest, EmptyListAddsNothingSendsZeroAndReturnsTrue)
{
    EXPECT_TRUE(main->addItems({}, QStringLiteral("ctrlo")));
    EXPECT_EQ(main->itemsCount(), 0);
    EXPECT_EQ(addLabels(), QStringList{"source ctrlo | files-number 0"});
    EXPECT_EQ(retreiveCount(), 0);
}

TEST_F(MainAddTest, NewestItemComesFirstAndTheSameFileAddsAgain)
{
    const QString a = writeImage("a.png", 1);
    const QString b = writeImage("b.png", 2);
    EXPECT_TRUE(main->addItems({a, b}, QStringLiteral("compress-button")));
    EXPECT_EQ(inputPaths(), (QStringList{b, a}));
    EXPECT_TRUE(main->addItems({a}, QStringLiteral("compress-button")));
    EXPECT_EQ(inputPaths(), (QStringList{a, b, a}));
    EXPECT_NE(items().at(0)->outputFilePath(), items().at(2)->outputFilePath());
    EXPECT_EQ(main->itemsCount(), 3);
    EXPECT_EQ(addLabels(),
        (QStringList{"source compress-button | files-number 2", "source compress-button | files-number 1"}));
}

TEST_F(MainAddTest, FolderAddsOnlyItsMatchingRegularFiles)
{
    const QString folder = inputs() + "/folder";
    const QString jpeg = writeImage("folder/a.JPG", 1, "JPG");
    writeBytes("folder/b.txt", "text");
    writeImage("folder/sub/c.png", 2);
    writeImage("folder/.hidden.png", 3);
    makeFifo("folder/pipe.png");

    EXPECT_TRUE(main->addItems({folder}, QStringLiteral("drag-and-drop")));
    EXPECT_EQ(inputPaths(), QStringList{jpeg});
    EXPECT_EQ(addLabels(), QStringList{"source drag-and-drop | files-number 1"});
}

TEST_F(MainAddTest, FolderEntriesAreListedNewestFirst)
{
    const QString folder = inputs() + "/many";
    for (int i = 0; i < 4; ++i)
        writeImage(QStringLiteral("many/%1.png").arg(i), i);
    QStringList scanned;
    QDirIterator it(folder, ViewModel::inputNameFilters, QDir::Files);
    while (it.hasNext())
        scanned.prepend(it.next());

    EXPECT_TRUE(main->addItems({folder}, QStringLiteral("ctrlo")));
    EXPECT_EQ(inputPaths(), scanned);
}

TEST_F(MainAddTest, InputNameFiltersHoldTheFourteenPatternsInOrder)
{
    EXPECT_EQ(ViewModel::inputNameFilters,
        (QStringList{"*.jpg", "*.jpeg", "*.png", "*.webp", "*.heic", "*.heif", "*.pdf", "*.bmp", "*.jfif", "*.raw",
            "*.gif", "*.ico", "*.svg", "*.eps"}));
}

// The open dialog's patterns pick, as GTK's dialog matches them (with case),
// exactly the suffixes the folder scan takes, in any letter case.
TEST_F(MainAddTest, OpenDialogPatternsMatchTheScannedSuffixesInAnyCase)
{
    const QStringList patterns = main->inputFilePatterns().split(QLatin1Char(' '));
    ASSERT_EQ(patterns.size(), ViewModel::inputNameFilters.size());
    const auto matches = [](const QString& pattern, const QString& name) {
        return fnmatch(pattern.toUtf8().constData(), name.toUtf8().constData(), 0) == 0;
    };
    for (int i = 0; i < patterns.size(); ++i) {
        const QString suffix = ViewModel::inputNameFilters.at(i).mid(2);
        SCOPED_TRACE(patterns.at(i).toStdString());
        const QString capitalized = suffix.left(1).toUpper() + suffix.mid(1);
        for (const QString& name : {"A." + suffix.toUpper(), "a." + suffix, "a." + capitalized, "x.y." + suffix})
            EXPECT_TRUE(matches(patterns.at(i), name)) << name.toStdString();
        for (const QString& name : {"a." + suffix + ".txt", "a." + suffix + "x", "a" + suffix, "." + suffix + "~"})
            EXPECT_FALSE(matches(patterns.at(i), name)) << name.toStdString();
        for (int j = 0; j < patterns.size(); ++j) {
            const QString other = ViewModel::inputNameFilters.at(j).mid(2);
            if (j != i) {
                EXPECT_FALSE(matches(patterns.at(i), "A." + other.toUpper())) << other.toStdString();
            }
        }
    }
}

TEST_F(MainAddTest, UnsupportedFileNamedDirectlyBecomesAnItemThatRefusesIt)
{
    const QString text = writeBytes("b.txt", "not a picture");
    EXPECT_TRUE(main->addItems({text}, QStringLiteral("ctrlo")));
    ASSERT_EQ(main->itemsCount(), 1);
    ASSERT_TRUE(waitAllFinal());
    EXPECT_EQ(items().at(0)->state(), MediaItem::ErrorState);
    EXPECT_EQ(items().at(0)->error(), MediaItem::InvalidFormatError);
    EXPECT_EQ(main->compressCount(), 0);
}

TEST_F(MainAddTest, PathFormsReachTheItemAsLocalPaths)
{
    const QString path = writeImage("p/a.png", 1);
    const QString spaced = writeImage("p q/b c.png", 2);
    const struct {
        const char* name;
        QString given;
        QString expected;
    } cases[] = {
        {"plain path", path, path},
        {"file URL", QUrl::fromLocalFile(path).toString(), path},
        {"file URL with escapes", QUrl::fromLocalFile(spaced).toString(QUrl::FullyEncoded), spaced},
        {"plain path with blanks", spaced, spaced},
    };
    for (const auto& c : cases) {
        main->clearItems();
        EXPECT_TRUE(main->addItems({c.given}, QStringLiteral("ctrlo"))) << c.name;
        EXPECT_EQ(inputPaths(), QStringList{c.expected}) << c.name;
    }
}

TEST_F(MainAddTest, MissingPathIsSkippedAndNotCounted)
{
    const QString a = writeImage("a.png", 1);
    const std::size_t recordsBefore = log.records().size();
    EXPECT_TRUE(main->addItems({inputs() + "/missing.png", a}, QStringLiteral("ctrlo")));
    EXPECT_EQ(inputPaths(), QStringList{a});
    EXPECT_EQ(addLabels(), QStringList{"source ctrlo | files-number 1"});
    for (std::size_t i = recordsBefore; i < log.records().size(); ++i)
        EXPECT_EQ(log.records()[i].message.find("missing.png"), std::string::npos) << log.records()[i].message;
}

TEST_F(MainAddTest, AdvertisementIsAskedForTheLastPathOnly)
{
    const QString a = writeImage("a.png", 1);
    const QString folder = inputs() + "/f";
    for (int i = 0; i < 3; ++i)
        writeImage(QStringLiteral("f/%1.png").arg(i), i);
    const struct {
        const char* name;
        QStringList paths;
        int asks;
    } cases[] = {
        {"file then folder of three", {a, folder}, 3},
        {"folder then file", {folder, a}, 1},
        {"one file", {a}, 1},
        {"file then missing path", {a, inputs() + "/none.png"}, 0},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases) {
        const int before = retreiveCount();
        main->addItems(c.paths, QStringLiteral("ctrlo"));
        EXPECT_EQ(retreiveCount() - before, c.asks) << c.name;
    }
    // Every request named the empty context, whose ad stands second in the feed.
    for (const QString& id : shownAds)
        EXPECT_EQ(id, QStringLiteral("ad-1"));
}

TEST_F(MainAddTest, FifoInAFolderIsNotListedButNamedDirectlyIsRefusedAtOnce)
{
    const QString fifo = makeFifo("pipe.png");
    EXPECT_FALSE(main->addItems({fifo}, QStringLiteral("ctrlo")));
    ASSERT_EQ(main->itemsCount(), 1);
    EXPECT_EQ(items().at(0)->state(), MediaItem::ErrorState);
    EXPECT_EQ(items().at(0)->error(), MediaItem::InvalidInputError);
    EXPECT_EQ(addLabels(), QStringList{"source ctrlo | files-number 1"});
    EXPECT_EQ(main->compressCount(), 0);

    engine->hold = false;
    const QString a = writeImage("a.png", 1);
    EXPECT_TRUE(main->addItems({a}, QStringLiteral("ctrlo")));
    ASSERT_TRUE(waitAllFinal());
    EXPECT_EQ(items().at(0)->state(), MediaItem::DoneState);
}

// A folder that cannot be listed, or whose matching entries cannot be looked
// up, is not taken for one without pictures: what cannot be read is logged as
// a dropped file that cannot be reached is, the rest is added, and the add
// reports that it fell short. Subfolders are not scanned, readable or not.
// A dropped file that cannot be looked up, or whose name holds U+FFFD in a
// folder that cannot be listed for a twin, falls short the same way.
TEST_F(MainAddTest, FolderThatCannotBeReadIsLoggedAndNotTakenForEmpty)
{
    const QString pics = inputs() + "/pics";
    const QString a = writeImage("pics/a.jpg", 1, "JPG");
    const QString b = writeImage("pics/b.png", 2);
    writeBytes("pics/c.txt", "text");
    const QString odd = writeBytes(QStringLiteral("pics/e\uFFFD.txt"), "text");
    const QString open = inputs() + "/open";
    const QString c = writeImage("open/c.png", 3);
    const QString locked = inputs() + "/open/locked";
    writeImage("open/locked/d.png", 4);
    const QString links = inputs() + "/links";
    const QString good = writeImage("links/good.png", 5);
    const QByteArray linkBytes = QFile::encodeName(links);
    ASSERT_EQ(::symlink("loop2.png", (linkBytes + "/loop1.png").constData()), 0);
    ASSERT_EQ(::symlink("loop1.png", (linkBytes + "/loop2.png").constData()), 0);
    ASSERT_EQ(::symlink("nothing.png", (linkBytes + "/dangling.png").constData()), 0);
    ASSERT_EQ(::symlink("../open", (linkBytes + "/folder.png").constData()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);

    const std::string denied = "folder not readable (Permission denied), skipped: " + pics.toStdString();
    const std::string unreachable = "file not reachable (Permission denied), skipped: ";
    const std::string looped = "file not reachable (Too many levels of symbolic links), skipped: ";
    const std::string unchecked = "file name not checked (folder not readable (Permission denied): "
        + pics.toStdString() + "), skipped: " + pics.toStdString() + "/e\\xef\\xbf\\xbd.txt";
    const struct {
        const char* name;
        mode_t picsMode;
        QStringList paths;
        QStringList expected;
        bool result;
        std::set<std::string> lines;
    } cases[] = {
        {"readable", 0755, {pics}, {a, b}, true, {}},
        {"search only", 0311, {pics}, {}, false, {denied}},
        {"no access", 0, {pics}, {}, false, {denied}},
        {"search only beside a readable folder", 0311, {open, pics}, {c}, false, {denied}},
        {"listed but not searchable", 0644, {pics}, {}, false,
            {unreachable + a.toStdString(), unreachable + b.toStdString()}},
        {"link loops beside a picture", 0755, {links}, {good}, false,
            {looped + links.toStdString() + "/loop1.png", looped + links.toStdString() + "/loop2.png"}},
        {"file dropped from a folder not searchable", 0644, {a}, {}, false, {unreachable + a.toStdString()}},
        {"file dropped from a folder not searchable beside a readable one", 0644, {a, c}, {c}, false,
            {unreachable + a.toStdString()}},
        {"file dropped from a search-only folder", 0311, {a}, {a}, true, {}},
        {"name with U+FFFD dropped from a search-only folder", 0311, {odd}, {}, false, {unchecked}},
        {"name with U+FFFD dropped from a readable folder", 0755, {odd}, {odd}, true, {}},
    };
    {
        FileAccessChecks checks;
        DIR* probe = ::opendir(QFile::encodeName(locked).constData());
        if (probe)
            ::closedir(probe);
        if (!checks.active() || probe) {
            ::chmod(QFile::encodeName(locked).constData(), 0755);
            GTEST_SKIP() << "file permissions are not enforced for this process";
        }
    }
    for (const auto& c : cases) {
        main->clearItems();
        ASSERT_EQ(::chmod(QFile::encodeName(pics).constData(), c.picsMode), 0) << c.name;
        const std::size_t before = log.records().size();
        bool result = false;
        {
            FileAccessChecks checks;
            result = main->addItems(c.paths, QStringLiteral("drag-and-drop"));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(pics).constData(), 0755), 0) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        QStringList added = inputPaths();
        added.sort();
        EXPECT_EQ(added, c.expected) << c.name;
        EXPECT_EQ(addLabels().last(), QStringLiteral("source drag-and-drop | files-number %1").arg(c.expected.size()))
            << c.name;
        const std::vector<std::string> lines = skippedLines(before);
        EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), c.lines) << c.name;
        EXPECT_EQ(lines.size(), c.lines.size()) << c.name;
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST_F(MainAddTest, AddItemsFromUrlsTakesEveryFormQmlAndTheClipboardHand)
{
    const QString a = writeImage("a.png", 1);
    const QString b = writeImage("b.png", 2);
    const QUrl ua = QUrl::fromLocalFile(a);
    const QUrl ub = QUrl::fromLocalFile(b);
    const struct {
        const char* name;
        QVariant paths;
        QStringList expected;
    } cases[] = {
        {"string list", QStringList{a, b}, {b, a}},
        {"list of URLs in variants", QVariantList{ua, ub}, {b, a}},
        {"URL list", QVariant::fromValue(QList<QUrl>{ua, ub}), {b, a}},
        {"single string", a, {a}},
        {"single URL string", ua.toString(), {a}},
        {"a number", 7, {}},
        {"nothing", QVariant(), {}},
    };
    for (const auto& c : cases) {
        main->clearItems();
        EXPECT_TRUE(main->addItemsFromUrls(c.paths, QStringLiteral("drag-and-drop"))) << c.name;
        EXPECT_EQ(inputPaths(), c.expected) << c.name;
        EXPECT_EQ(addLabels().last(), QStringLiteral("source drag-and-drop | files-number %1").arg(c.expected.size()))
            << c.name;
    }
}

TEST_F(MainAddTest, ClipboardTextNamingAFileAddsIt)
{
    const QString a = writeImage("a.png", 1);
    auto* data = new QMimeData;
    data->setText(a);
    putOnClipboard(data);
    main->pasteFromClipboard();
    EXPECT_EQ(inputPaths(), QStringList{a});
    EXPECT_EQ(addLabels(), QStringList{"source ctrlv | files-number 1"});
}

TEST_F(MainAddTest, ClipboardTextNamingAFolderAddsItsFiles)
{
    const QString a = writeImage("f/a.png", 1);
    auto* data = new QMimeData;
    data->setText(inputs() + "/f");
    putOnClipboard(data);
    main->pasteFromClipboard();
    EXPECT_EQ(inputPaths(), QStringList{a});
    EXPECT_EQ(addLabels(), QStringList{"source ctrlv | files-number 1"});
}

TEST_F(MainAddTest, ClipboardTextOfTwoPathsAddsNothing)
{
    const QString a = writeImage("a.png", 1);
    const QString b = writeImage("b.png", 2);
    auto* data = new QMimeData;
    data->setText(a + "\n" + b);
    putOnClipboard(data);
    main->pasteFromClipboard();
    EXPECT_EQ(main->itemsCount(), 0);
    EXPECT_TRUE(addLabels().isEmpty());
}

TEST_F(MainAddTest, ClipboardUrlsAddTheirFilesEvenBesideOtherText)
{
    const QString a = writeImage("a.png", 1);
    const QString b = writeImage("b.png", 2);
    auto* data = new QMimeData;
    data->setText(a + "\n" + b);
    data->setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    putOnClipboard(data);
    main->pasteFromClipboard();
    EXPECT_EQ(inputPaths(), (QStringList{b, a}));
    EXPECT_EQ(addLabels(), QStringList{"source ctrlv | files-number 2"});
}

TEST_F(MainAddTest, ClipboardImageAddsOnePastedItemWithoutAnAddEvent)
{
    putOnClipboard(new ClipboardPicture({{"image/png", encoded(picture(4), "PNG")}}));
    main->pasteFromClipboard();
    ASSERT_EQ(main->itemsCount(), 1);
    EXPECT_TRUE(items().at(0)->inputFilePath().isEmpty());
    EXPECT_EQ(items().at(0)->title(), QStringLiteral("Pasted Image"));
    EXPECT_TRUE(addLabels().isEmpty());
    EXPECT_EQ(retreiveCount(), 1);
}

// A browser's copied picture comes with a URL list that names no file here
// (the page's address, or none); the URLs are taken only when one is a file
// URL of this machine, whether or not the file is there.
TEST_F(MainAddTest, ClipboardUrlsWinOverAPictureOnlyWhenOneIsAFileOfThisMachine)
{
    const QString a = writeImage("a.png", 1);
    const QByteArray fileA = QUrl::fromLocalFile(a).toEncoded();
    const QByteArray missing = QUrl::fromLocalFile(inputs() + "/missing.png").toEncoded();
    const QByteArray otherHost = "file://otherhost" + QFile::encodeName(a);
    const QByteArray png = encoded(picture(4), "PNG");
    const struct {
        const char* name;
        QList<QPair<QString, QByteArray>> offered;
        QStringList expected; // input paths; a pasted picture is ""
        QStringList labels;
        const char* logged; // part of a skipped line, or none
    } cases[] = {
        {"a browser's picture with the page's address",
            {{"text/html", "<img src=\"https://example.com/photo.png\">"}, {"text/plain", ""},
                {"text/uri-list", "https://example.com/photo.png\r\n"}, {"image/png", png}},
            {""}, {}, nullptr},
        {"a picture with an empty URL list", {{"text/uri-list", ""}, {"image/png", png}}, {""}, {}, nullptr},
        {"a picture with a file URL of another host", {{"text/uri-list", otherHost + "\r\n"}, {"image/png", png}},
            {""}, {}, nullptr},
        {"control: a file URL beside a picture", {{"text/uri-list", fileA + "\r\n"}, {"image/png", png}}, {a},
            {"source ctrlv | files-number 1"}, nullptr},
        {"control: a file URL after a web address",
            {{"text/uri-list", "https://example.com/photo.png\r\n" + fileA + "\r\n"}, {"image/png", png}}, {a},
            {"source ctrlv | files-number 1"},
            "file not reachable (not a local file: https), skipped: https://example.com/photo.png"},
        {"control: a missing file URL beside a picture", {{"text/uri-list", missing + "\r\n"}, {"image/png", png}},
            {}, {"source ctrlv | files-number 0"}, nullptr},
        {"control: a file URL of another host alone", {{"text/uri-list", otherHost + "\r\n"}}, {},
            {"source ctrlv | files-number 0"}, "file not reachable (on host otherhost), skipped: "},
    };
    for (const auto& c : cases) {
        main->clearItems();
        const int labelsBefore = addLabels().size();
        const std::size_t before = log.records().size();
        putOnClipboard(new ClipboardPicture(c.offered));
        main->pasteFromClipboard();
        EXPECT_EQ(inputPaths(), c.expected) << c.name;
        if (c.expected == QStringList{""} && main->itemsCount() == 1) {
            EXPECT_EQ(items().at(0)->title(), QStringLiteral("Pasted Image")) << c.name;
        }
        EXPECT_EQ(addLabels().mid(labelsBefore), c.labels) << c.name;
        const std::vector<std::string> lines = skippedLines(before);
        if (!c.logged) {
            EXPECT_TRUE(lines.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines.front().find(c.logged), std::string::npos) << c.name << ": " << lines.front();
    }
}

// Clipboard text is read as a dropped path is: a file URL by the path it
// names, and one path that cannot be looked up (a link loop on the way, a
// name too long) is logged as skipped when nothing else on the clipboard is
// taken, never passed over quietly. Beside a picture or a file URL list it
// is left, and a missing path or a link to nothing names nothing.
TEST_F(MainAddTest, ClipboardTextIsReadAsADroppedPathIs)
{
    const QString a = writeImage("paste/a.png", 1);
    const QString b = writeImage("paste/f/b.png", 2);
    const QString folder = inputs() + "/paste";
    const QByteArray folderBytes = QFile::encodeName(folder);
    ASSERT_EQ(::symlink("loop", (folderBytes + "/loop").constData()), 0);
    ASSERT_EQ(::symlink("nothing.png", (folderBytes + "/dangling.png").constData()), 0);
    const QString looped = folder + "/loop/a.png";
    const QString tooLong = folder + "/" + QString(300, QLatin1Char('n')) + ".png";
    const QString fileUrlA = QUrl::fromLocalFile(a).toString();
    const QByteArray png = encoded(picture(4), "PNG");
    const std::string loopLine = "file not reachable (Too many levels of symbolic links), skipped: "
        + looped.toStdString();

    const struct {
        const char* name;
        QString text;
        QList<QUrl> urls;
        bool picture;
        QStringList expected; // input paths; a pasted picture is ""
        QStringList labels;
        std::string line; // the skipped line, or none
    } cases[] = {
        {"file URL of a file", fileUrlA, {}, false, {a}, {"source ctrlv | files-number 1"}, {}},
        {"file URL of a folder", QUrl::fromLocalFile(folder + "/f").toString(), {}, false, {b},
            {"source ctrlv | files-number 1"}, {}},
        {"path through a link loop", looped, {}, false, {}, {"source ctrlv | files-number 0"}, loopLine},
        {"file URL through a link loop", QUrl::fromLocalFile(looped).toString(), {}, false, {},
            {"source ctrlv | files-number 0"}, loopLine},
        {"name too long", tooLong, {}, false, {}, {"source ctrlv | files-number 0"},
            "file not reachable (File name too long), skipped: " + tooLong.toStdString()},
        {"control: path through a link loop beside a picture", looped, {}, true, {""}, {}, {}},
        {"control: path through a link loop beside a file URL", looped, {QUrl::fromLocalFile(a)}, false, {a},
            {"source ctrlv | files-number 1"}, {}},
        {"control: missing path", folder + "/missing.png", {}, false, {}, {}, {}},
        {"control: link to nothing", folder + "/dangling.png", {}, false, {}, {}, {}},
        {"control: two lines through a link loop", looped + "\n" + folder + "/loop/b.png", {}, false, {}, {}, {}},
        {"control: path of a file", a, {}, false, {a}, {"source ctrlv | files-number 1"}, {}},
    };
    for (const auto& c : cases) {
        main->clearItems();
        const int labelsBefore = addLabels().size();
        const std::size_t before = log.records().size();
        QMimeData* data = nullptr;
        if (c.picture) {
            data = new ClipboardPicture({{"text/plain", c.text.toUtf8()}, {"image/png", png}});
        } else {
            data = new QMimeData;
            data->setText(c.text);
            if (!c.urls.isEmpty())
                data->setUrls(c.urls);
        }
        putOnClipboard(data);
        main->pasteFromClipboard();
        EXPECT_EQ(inputPaths(), c.expected) << c.name;
        EXPECT_EQ(addLabels().mid(labelsBefore), c.labels) << c.name;
        const std::vector<std::string> lines = skippedLines(before);
        EXPECT_EQ(lines, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line}) << c.name;
    }
}

TEST_F(MainAddTest, EmptyClipboardAddsNothing)
{
    putOnClipboard(new QMimeData);
    main->pasteFromClipboard();
    EXPECT_EQ(main->itemsCount(), 0);
    EXPECT_TRUE(addLabels().isEmpty());
}

TEST_F(MainAddTest, TwoPastedImagesGetTwoOutputs)
{
    main->addImageItem(encoded(picture(1), "PNG"), QStringLiteral("ctrlv"), true);
    main->addImageItem(encoded(picture(2), "PNG"), QStringLiteral("ctrlv"), true);
    ASSERT_EQ(main->itemsCount(), 2);
    EXPECT_NE(items().at(0)->outputFilePath(), items().at(1)->outputFilePath());
}

// PostScript on the clipboard, under its own name or a picture's, is never
// handed to Qt's readers here, whose PostScript reader runs Ghostscript in
// the window's process: the item fails with its line.
TEST_F(MainAddTest, PastedPostScriptFailsWithoutRunningGhostscript)
{
    const QString ran = fakeGhostscript();
    writePng();
    const struct {
        const char* name;
        const char* format;
    } cases[] = {
        {"under a PNG's name", "image/png"},
        {"under its own name", "image/eps"},
    };
    for (const auto& c : cases) {
        main->clearItems();
        const std::size_t before = log.containing("PostScript is not read: a pasted picture").size();
        putOnClipboard(new ClipboardPicture({{c.format, postScript}}));
        main->pasteFromClipboard();
        ASSERT_EQ(main->itemsCount(), 1) << c.name;
        const auto item = items().at(0);
        ASSERT_TRUE(waitUntil([&] { return isFinal(item); })) << c.name;
        EXPECT_EQ(item->state(), MediaItem::ErrorState) << c.name;
        EXPECT_EQ(item->error(), MediaItem::InvalidFormatError) << c.name;
        EXPECT_EQ(log.containing("PostScript is not read: a pasted picture").size(), before + 1) << c.name;
        EXPECT_FALSE(QFileInfo::exists(ran)) << c.name;
    }
}

// A pasted picture is decoded as a file is, in the picture decoder under
// its limits; the clipboard's PNG is taken first, PostScript last.
TEST_F(MainAddTest, PastedPictureIsDecodedByThePictureDecoder)
{
    const QString ran = fakeGhostscript();
    writePng();
    const QImage small = picture(5).copy(0, 0, 20, 10);
    const struct {
        const char* name;
        QList<QPair<QString, QByteArray>> offered;
        uint64_t decodeLimit;
        uint64_t inputBytes; // 0: refused past the decode limit
    } cases[] = {
        {"a PNG", {{"image/png", encoded(picture(4), "PNG")}}, 0, 48 * 40 * 4},
        {"a PNG before a BMP", {{"image/bmp", encoded(small, "BMP")}, {"image/png", encoded(picture(4), "PNG")}}, 0,
            48 * 40 * 4},
        {"a JPEG before PostScript", {{"image/eps", postScript}, {"image/jpeg", encoded(small, "JPEG")}}, 0,
            20 * 10 * 4},
        // A name offered without bytes (a conversion the source failed) is passed over.
        {"a BMP after a PNG offered empty", {{"image/png", QByteArray()}, {"image/bmp", encoded(small, "BMP")}}, 0,
            20 * 10 * 4},
        {"a PNG past the decode limit", {{"image/png", encoded(picture(4), "PNG")}}, 4096, 0},
    };
    for (const auto& c : cases) {
        main->clearItems();
        lumora::image::setMaxDecodedBytes(c.decodeLimit ? c.decodeLimit : lumora::image::kDefaultMaxDecodedBytes);
        std::atomic<int> decodes{0};
        MediaItem::setDecodeHookForTesting([&](const QString&) { ++decodes; });
        putOnClipboard(new ClipboardPicture(c.offered));
        main->pasteFromClipboard();
        ASSERT_EQ(main->itemsCount(), 1) << c.name;
        const auto item = items().at(0);
        ASSERT_TRUE(waitUntil([&] { return item->state() != MediaItem::InitState; })) << c.name;
        EXPECT_EQ(decodes, 1) << c.name;
        EXPECT_FALSE(QFileInfo::exists(ran)) << c.name;
        if (c.inputBytes == 0) {
            EXPECT_EQ(item->state(), MediaItem::ErrorState) << c.name;
            EXPECT_EQ(item->error(), MediaItem::InvalidFormatError) << c.name;
            EXPECT_EQ(log.containing("48 x 40 pixels exceed the decode limit, not read: a pasted picture").size(), 1u)
                << c.name;
        } else {
            EXPECT_EQ(item->state(), MediaItem::CompressState) << c.name;
            EXPECT_EQ(item->inputBytes(), c.inputBytes) << c.name;
        }
    }
    MediaItem::setDecodeHookForTesting({});
}

// The honest pasted picture is still compressed whole.
TEST_F(MainAddTest, PastedPngIsCompressed)
{
    main.reset();
    makeMain(true);
    writePng();
    std::atomic<int> decodes{0};
    MediaItem::setDecodeHookForTesting([&](const QString&) { ++decodes; });
    putOnClipboard(new ClipboardPicture({{"image/png", encoded(picture(4), "PNG")}}));
    main->pasteFromClipboard();
    ASSERT_EQ(main->itemsCount(), 1);
    ASSERT_TRUE(waitAllFinal());
    const auto item = items().at(0);
    EXPECT_TRUE(item->state() == MediaItem::DoneState || item->state() == MediaItem::WarningState);
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(QImage(item->outputFilePath()).size(), QSize(48, 40));
    MediaItem::setDecodeHookForTesting({});
}

} // namespace

// Qt 5 cannot hold a name whose bytes are not valid UTF-8: such a file is
// skipped, but never silently.
TEST_F(MainAddTest, FolderEntryWhoseNameIsNotUtf8IsSkippedWithAWarning)
{
    const QString folder = inputs() + "/names";
    const QString good = writeImage("names/good.png", 1);
    const QByteArray badName = QFile::encodeName(folder) + "/bad\xff\xfe.png";
    if (QFile::encodeName(QFile::decodeName(badName)) == badName)
        GTEST_SKIP() << "this locale's file-name encoding holds every byte";
    QFile::copy(good, QFile::decodeName(QFile::encodeName(folder) + "/tmp.png"));
    ASSERT_EQ(::rename((QFile::encodeName(folder) + "/tmp.png").constData(), badName.constData()), 0);
    writeBytes("names/other\xc3\xa9.txt", "text");

    main->addItems({folder}, QStringLiteral("drag-and-drop"));
    EXPECT_EQ(inputPaths(), QStringList{good});
    const auto warnings = log.containing("file name not supported (not valid UTF-8), skipped: ");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings.front().message.find("/names/bad\\xff\\xfe.png"), std::string::npos)
        << warnings.front().message;
    EXPECT_EQ(warnings.front().severity, lumora::severity_level::warning);
}

// The warning names the folder as well: its name, which may hold a line
// break, is escaped as the file's is.
TEST_F(MainAddTest, TheFolderOfASkippedNameIsLoggedEscaped)
{
    const QString folder = inputs() + "/names\n[error] forged";
    const QByteArray folderBytes = QFile::encodeName(folder);
    QDir().mkpath(folder);
    if (QFile::encodeName(QFile::decodeName(folderBytes + "/b\xff.png")) == folderBytes + "/b\xff.png")
        GTEST_SKIP() << "this locale's file-name encoding holds every byte";
    writeImageAtBytes(folder, "b\xff.png", 1);

    main->addItems({folder}, QStringLiteral("drag-and-drop"));
    const auto warnings = log.containing("file name not supported (not valid UTF-8), skipped: ");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().message,
        "file name not supported (not valid UTF-8), skipped: " + inputs().toStdString()
            + "/names\\x0a[error] forged/b\\xff.png");
}

// The scan reads names by their bytes: a name that is not UTF-8 is skipped
// and never hides the file whose valid name reads the same once decoded.
TEST_F(MainAddTest, FolderEntryBesideItsUndecodableTwinIsAdded)
{
    const QString folder = inputs() + "/twins";
    const QByteArray folderBytes = QFile::encodeName(folder);
    QDir().mkpath(folder);
    if (QFile::encodeName(QFile::decodeName(folderBytes + "/b\xff.png")) == folderBytes + "/b\xff.png")
        GTEST_SKIP() << "this locale's file-name encoding holds every byte";
    writeImageAtBytes(folder, "b\xff.png", 1);
    const QString twin = writeImage(QStringLiteral("twins/b\uFFFD.png"), 2);

    EXPECT_TRUE(main->addItems({folder}, QStringLiteral("drag-and-drop")));
    EXPECT_EQ(inputPaths(), QStringList{twin});
    const auto warnings = log.containing("file name not supported (not valid UTF-8), skipped: ");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings.front().message.find("/twins/b\\xff.png"), std::string::npos) << warnings.front().message;
}

// A dropped URL carries the name's bytes: one that is not UTF-8, or a path the
// system cannot look up, adds no item, says why, and never stands for a file
// whose decoded name is the same.
TEST_F(MainAddTest, DroppedUrlIsReadByItsBytesAndWhatCannotBeReadIsLogged)
{
    const QString folder = inputs() + "/drop";
    const QString good = writeImage("drop/good.png", 1);
    const QByteArray folderBytes = QFile::encodeName(folder);
    if (QFile::encodeName(QFile::decodeName(folderBytes + "/a\xff.png")) == folderBytes + "/a\xff.png")
        GTEST_SKIP() << "this locale's file-name encoding holds every byte";
    writeImageAtBytes(folder, "a\xff.png", 2);
    writeImageAtBytes(folder, "b\xff.png", 3);
    const QString twin = writeImage(QStringLiteral("drop/b\uFFFD.png"), 4);
    ASSERT_EQ(::symlink("nothing.png", (folderBytes + "/dangling.png").constData()), 0);
    ASSERT_EQ(::symlink("loop2.png", (folderBytes + "/loop1.png").constData()), 0);
    ASSERT_EQ(::symlink("loop1.png", (folderBytes + "/loop2.png").constData()), 0);

    const QByteArray base = "file://" + folderBytes.toPercentEncoding("/") + "/";
    const struct {
        const char* name;
        QByteArray uri;
        QStringList expected;
        const char* logged; // the skipped line's text, or none
        bool result = true; // false: what the URL names could not be read
    } cases[] = {
        {"name not UTF-8", base + "a%FF.png", {}, "file name not supported (not valid UTF-8), skipped: "},
        {"name not UTF-8 beside its decoded twin", base + "b%FF.png", {},
            "file name not supported (not valid UTF-8), skipped: "},
        {"the twin itself", base + "b%EF%BF%BD.png", {twin}, nullptr},
        {"dangling link", base + "dangling.png", {}, "file not reachable (symbolic link to nothing), skipped: "},
        {"file taken for a folder", base + "good.png/x.png", {},
            "file not reachable (Not a directory), skipped: "},
        {"link loop", base + "loop1.png", {}, "file not reachable (Too many levels of symbolic links), skipped: ",
            false},
        {"missing", base + "missing.png", {}, nullptr},
        {"plain file", base + "good.png", {good}, nullptr},
    };
    const std::map<std::string, std::string> namedAs{{"name not UTF-8", "/drop/a\\xff.png"},
        {"name not UTF-8 beside its decoded twin", "/drop/b\\xff.png"}, {"dangling link", "/drop/dangling.png"},
        {"file taken for a folder", "/drop/good.png/x.png"}, {"link loop", "/drop/loop1.png"}};
    for (const auto& c : cases) {
        main->clearItems();
        QMimeData dropped;
        dropped.setData(QStringLiteral("text/uri-list"), c.uri + "\r\n");
        ASSERT_EQ(dropped.urls().size(), 1) << c.name;
        const std::size_t before = log.records().size();
        EXPECT_EQ(main->addItemsFromUrls(QVariant::fromValue(dropped.urls()), QStringLiteral("drag-and-drop")),
            c.result)
            << c.name;
        EXPECT_EQ(inputPaths(), c.expected) << c.name;
        EXPECT_EQ(addLabels().last(), QStringLiteral("source drag-and-drop | files-number %1").arg(c.expected.size()))
            << c.name;
        const std::vector<std::string> lines = skippedLines(before);
        if (!c.logged) {
            EXPECT_TRUE(lines.empty()) << c.name << ": " << (lines.empty() ? "" : lines.front());
            continue;
        }
        EXPECT_EQ(lines.size(), 1u) << c.name;
        if (lines.empty())
            continue;
        EXPECT_NE(lines.front().find(c.logged), std::string::npos) << c.name << ": " << lines.front();
        EXPECT_NE(lines.front().find(namedAs.at(c.name)), std::string::npos) << c.name << ": " << lines.front();
    }
}

// A file URL names a file of this machine with no host or "localhost" in any
// case; one of another host is refused with a line, and its path is never
// read as a local one ("file://tmp/x" is not /tmp/x).
TEST_F(MainAddTest, FileUrlIsAddedFromThisMachineOnlyAndAnotherHostIsLogged)
{
    const QString good = writeImage("hosts/good.png", 1);
    const QString spaced = writeImage(QStringLiteral("hosts/a b\u00e9.png"), 2);
    const QByteArray raw = QFile::encodeName(inputs() + "/hosts");
    const QByteArray folder = raw.toPercentEncoding("/");
    ASSERT_TRUE(raw.startsWith('/'));
    // The folder's first part taken for a host: "file://tmp/..." for /tmp/...
    const QByteArray firstPart = raw.mid(1, raw.indexOf('/', 1) - 1);
    const struct {
        const char* name;
        QByteArray uri;
        QStringList expected;
        QByteArray logged; // the skipped line's text, or none
    } cases[] = {
        {"no host", "file://" + folder + "/good.png", {good}, {}},
        {"localhost", "file://localhost" + folder + "/good.png", {good}, {}},
        {"localhost in capitals", "file://LOCALHOST" + folder + "/good.png", {good}, {}},
        {"percent-encoded name on localhost", "file://localhost" + folder + "/a%20b%C3%A9.png", {spaced}, {}},
        {"missing on localhost", "file://localhost" + folder + "/missing.png", {}, {}},
        {"another host", "file://otherhost" + folder + "/good.png", {},
            "file not reachable (on host otherhost), skipped: " + raw + "/good.png"},
        {"first folder as the host", "file:/" + folder + "/good.png", {},
            "file not reachable (on host " + firstPart + "), skipped: " + raw.mid(firstPart.size() + 1)
                + "/good.png"},
    };
    for (const auto& c : cases) {
        // Dropped or pasted as a URL list, and handed in as text.
        QMimeData dropped;
        dropped.setData(QStringLiteral("text/uri-list"), c.uri + "\r\n");
        ASSERT_EQ(dropped.urls().size(), 1) << c.name;
        const QVariant forms[] = {QVariant::fromValue(dropped.urls()), QStringList{QString::fromLatin1(c.uri)}};
        for (const QVariant& form : forms) {
            main->clearItems();
            const std::size_t before = log.records().size();
            EXPECT_TRUE(main->addItemsFromUrls(form, QStringLiteral("drag-and-drop"))) << c.name;
            EXPECT_EQ(inputPaths(), c.expected) << c.name;
            const std::vector<std::string> lines = skippedLines(before);
            if (c.logged.isEmpty()) {
                EXPECT_TRUE(lines.empty()) << c.name << ": " << (lines.empty() ? "" : lines.front());
                continue;
            }
            EXPECT_EQ(lines.size(), 1u) << c.name;
            if (!lines.empty()) {
                EXPECT_NE(lines.front().find(c.logged.toStdString()), std::string::npos)
                    << c.name << ": " << lines.front();
            }
        }
    }
}

// A URL of another scheme (a share, a phone, the trash, a web address) is no
// path: dropped, handed in or pasted as a URL list it is skipped with a line
// naming its scheme, and the add reports that what it names is unknown;
// pasted as text it names no entry. It is never read as a name in the working
// folder, where "smb:/srv/pics/a.jpg" may be a file, and its user name and
// password are never logged. A name with a colon, or a scheme of one letter,
// stays a path.
TEST_F(MainAddTest, UrlOfAnotherSchemeIsSkippedAndNeverReadAsAPath)
{
    const QString share = writeImage("cwd/smb:/srv/pics/a.jpg", 1, "JPG");
    writeImage("cwd/photo:1.jpg", 2, "JPG");
    writeImage("cwd/c:/x.jpg", 3, "JPG");
    const QString rooted = writeImage("cwd/a:b.png", 4);
    const std::string skipped = "file not reachable (not a local file: ";
    const struct {
        const char* name;
        QString text;
        QStringList expected;
        std::string line; // the skipped line, or none
    } cases[] = {
        {"share", "smb://srv/pics/a.jpg", {}, skipped + "smb), skipped: smb://srv/pics/a.jpg"},
        {"share as a KDE URL", "smb:/srv/pics/a.jpg", {}, skipped + "smb), skipped: smb:/srv/pics/a.jpg"},
        {"phone", "mtp://Phone/DCIM/a.jpg", {}, skipped + "mtp), skipped: mtp://phone/DCIM/a.jpg"},
        {"SFTP", "sftp://h/a.jpg", {}, skipped + "sftp), skipped: sftp://h/a.jpg"},
        {"trash", "trash:///a.jpg", {}, skipped + "trash), skipped: trash:///a.jpg"},
        {"web address with a password", "https://user:secret@example.com/a.jpg", {},
            skipped + "https), skipped: https://example.com/a.jpg"},
        {"web address with a token", "https://example.com/a.jpg?token=secret#secret", {},
            skipped + "https), skipped: https://example.com/a.jpg"},
        {"control: relative name with a colon", "photo:1.jpg", {"photo:1.jpg"}, {}},
        {"control: scheme of one letter", "c:/x.jpg", {"c:/x.jpg"}, {}},
        {"control: absolute path with a colon", rooted, {rooted}, {}},
        {"control: file URL", QUrl::fromLocalFile(share).toString(), {share}, {}},
    };
    enum Form { Text, Drop, PastedUrls, PastedText };
    const char* const formNames[] = {"handed in as text", "dropped", "pasted as a URL list", "pasted as text"};
    WorkingFolder working(inputs() + "/cwd");
    for (const auto& c : cases) {
        for (const Form form : {Text, Drop, PastedUrls, PastedText}) {
            SCOPED_TRACE(std::string(c.name) + ", " + formNames[form]);
            main->clearItems();
            const int labelsBefore = addLabels().size();
            const std::size_t before = log.records().size();
            const QUrl url(c.text, QUrl::TolerantMode);
            bool result = true;
            if (form == Text) {
                result = main->addItems({c.text}, QStringLiteral("drag-and-drop"));
            } else if (form == Drop) {
                result = main->addItemsFromUrls(QVariantList{url}, QStringLiteral("drag-and-drop"));
            } else {
                auto* data = new QMimeData;
                if (form == PastedUrls)
                    data->setUrls({url});
                else
                    data->setText(c.text);
                putOnClipboard(data);
                main->pasteFromClipboard();
            }
            // Text pasted alone names no entry when it is a URL of another
            // scheme, and is passed over as a file URL of another host is.
            const bool named = form != PastedText || c.line.empty();
            EXPECT_EQ(inputPaths(), c.expected);
            if (form == Text || form == Drop) {
                EXPECT_EQ(result, c.line.empty());
            }
            const QStringList labels = addLabels().mid(labelsBefore);
            EXPECT_EQ(labels,
                named ? QStringList{QStringLiteral("source %1 | files-number %2")
                                        .arg(form >= PastedUrls ? "ctrlv" : "drag-and-drop")
                                        .arg(c.expected.size())}
                      : QStringList{});
            const std::vector<std::string> lines = skippedLines(before);
            EXPECT_EQ(lines, named && !c.line.empty() ? std::vector<std::string>{c.line} : std::vector<std::string>{});
            const auto records = log.records();
            for (std::size_t i = before; i < records.size(); ++i)
                EXPECT_EQ(records[i].message.find("secret"), std::string::npos) << records[i].message;
        }
    }
    main->clearItems();
}

// Paths handed in as text (the open dialog's, pasted text) come decoded: a
// name holding U+FFFD where a folder on the path holds a name that is not
// UTF-8 and decodes to it may stand for either, and is not added.
TEST_F(MainAddTest, PathTextThatMayStandForANameNotUtf8IsNotAdded)
{
    const QString folder = inputs() + "/text";
    const QByteArray folderBytes = QFile::encodeName(folder);
    writeImage("text/good.png", 1);
    if (QFile::encodeName(QFile::decodeName(folderBytes + "/b\xff.png")) == folderBytes + "/b\xff.png")
        GTEST_SKIP() << "this locale's file-name encoding holds every byte";
    writeImageAtBytes(folder, "b\xff.png", 2);
    const QString twin = writeImage(QStringLiteral("text/b\uFFFD.png"), 3);
    ASSERT_EQ(::mkdir((folderBytes + "/d\xff").constData(), 0700), 0);
    const QString nestedTwin = writeImage(QStringLiteral("text/d\uFFFD/c.png"), 4);
    const QString alone = writeImage(QStringLiteral("text/e\uFFFD.png"), 5);

    const struct {
        const char* name;
        QString path;
        QStringList expected;
        const char* logged; // the part of the skipped line that names the file, or none
    } cases[] = {
        {"decoded name beside its undecodable source", twin, {}, "/text/b\\xff.png"},
        {"decoded folder beside its undecodable source", nestedTwin, {}, "/text/d\\xff/c.png"},
        {"U+FFFD with no undecodable name beside it", alone, {alone}, nullptr},
    };
    for (const auto& c : cases) {
        main->clearItems();
        const std::size_t before = log.records().size();
        EXPECT_TRUE(main->addItems({c.path}, QStringLiteral("ctrlo"))) << c.name;
        EXPECT_EQ(inputPaths(), c.expected) << c.name;
        const std::vector<std::string> lines = skippedLines(before);
        if (!c.logged) {
            EXPECT_TRUE(lines.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(lines.size(), 1u) << c.name;
        if (lines.empty())
            continue;
        EXPECT_NE(lines.front().find("file name not supported (not valid UTF-8), skipped: "), std::string::npos)
            << c.name << ": " << lines.front();
        EXPECT_NE(lines.front().find(c.logged), std::string::npos) << c.name << ": " << lines.front();
    }

    main->clearItems();
    auto* data = new QMimeData;
    data->setText(twin);
    putOnClipboard(data);
    main->pasteFromClipboard();
    EXPECT_EQ(main->itemsCount(), 0);
}
