// The feed picture item in a window, fed through the program's picture
// network access from a loopback server.
#include "gui/FeedPicture.h"
#include "gui/QmlModule.h"

#include "base/qml/FeedPictureDecoder.h"
#include "base/qml/PictureNetworkAccessManagerFactory.h"

#include "DecoderProcesses.h"
#include "FeedPictureFixtures.h"
#include "HostilePictures.h"
#include "LogCapture.h"
#include "LoopbackServer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QQuickItemGrabResult>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

using Base::Qml::FeedPictureDecoder;
using Gui::Qml::FeedPicture;
using lumora::test::LoopbackServer;

const bool installed = (Gui::Qml::registerModulePreRoutine(), true);

LoopbackServer::Answer answer(const QByteArray& body, const char* type)
{
    return {200, body.toStdString(), {{"Content-Type", type}}};
}

// A JPEG that keeps a reader busy for a minute or more on a loaded machine.
const QByteArray& slowJpeg()
{
    static const QByteArray bytes = lumora::test::repeatedScanJpeg(4096, 6000);
    return bytes;
}

const QByteArray& manyAttributesSvg()
{
    static const QByteArray bytes = lumora::test::svgOfManyAttributes(100000);
    return bytes;
}

// One-pixel lines across and down, so that any resampling shows.
QImage linesImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool line = x % 3 == 0 || y % 5 == 0;
            image.setPixel(x, y, line ? qRgb(255, 255, 255) : qRgb(20 + x % 200, 40, 60 + y % 180));
        }
    }
    return image;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Made once: some take a while to draw.
const std::map<std::string, LoopbackServer::Answer>& pictures()
{
    static const std::map<std::string, LoopbackServer::Answer> answers{
        {"/wide.png", answer(lumora::test::filledPng(2048, 1024, Qt::blue), "image/png")},
        {"/loop.gif", answer(lumora::test::screenGif(40, 40, 3, true), "image/gif")},
        {"/text", answer("no picture here", "image/png")},
        {"/slow.jpg", answer(slowJpeg(), "image/jpeg")},
        {"/attributes.svg", answer(manyAttributesSvg(), "image/svg+xml")},
        {"/story.gif", answer(lumora::test::storyGif(540, 960, 20), "image/gif")},
        // Its frame alone is all but the whole held budget.
        {"/budget.png", answer(lumora::test::filledPng(2896, 2896, Qt::darkGreen), "image/png")},
        {"/lines-101x160.png", answer(pngOf(linesImage(101, 160)), "image/png")},
        {"/lines-90x150.png", answer(pngOf(linesImage(90, 150)), "image/png")},
        {"/lines-180x320.png", answer(pngOf(linesImage(180, 320)), "image/png")},
    };
    return answers;
}

template <class Done>
bool processUntil(Done done, int milliseconds = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class FeedPictureTest : public testing::Test {
protected:
    FeedPictureTest()
        : server(LoopbackServer::Mode::concurrent, LoopbackServer::answerByTarget(pictures()))
    {
        engine.setNetworkAccessManagerFactory(Base::Qml::PictureNetworkAccessManagerFactory::shared());
        window.resize(400, 400);
        window.show();
    }

    QUrl url(const char* path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(QLatin1String(path)));
    }

    // A picture of 90 x 160 in the window, not yet given a source.
    std::unique_ptr<FeedPicture> make(const char* fillMode = "PreserveAspectCrop", qreal x = 50)
    {
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick 2.15\nimport lumora.gui 1.0 as Gui\n"
                                     "Gui.FeedPicture { y: 50; width: 90; height: 160; fillMode: Gui.FeedPicture.")
                              + fillMode + "; x: " + QByteArray::number(x) + " }",
            QUrl(QStringLiteral("qrc:/feedpicture.qml")));
        std::unique_ptr<FeedPicture> picture(qobject_cast<FeedPicture*>(component.create()));
        EXPECT_TRUE(picture) << component.errorString().toStdString();
        if (picture)
            picture->setParentItem(window.contentItem());
        return picture;
    }

    // The window's scene as drawn, null when it could not be had. The
    // offscreen platform reads no window back: the scene is drawn into a
    // picture by the same renderer.
    QImage drawnScene()
    {
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
        const QSharedPointer<QQuickItemGrabResult> grab = window.contentItem()->grabToImage();
        if (!grab)
            return {};
        bool grabbed = false;
        QObject::connect(grab.data(), &QQuickItemGrabResult::ready, [&grabbed] { grabbed = true; });
        return processUntil([&] { return grabbed; }) ? grab->image() : QImage();
    }

    LoopbackServer server;
    QQmlEngine engine;
    QQuickWindow window;
};

struct FitCase {
    const char* fillMode;
    QSize decoded;
};

class FeedPictureFitTest : public FeedPictureTest, public testing::WithParamInterface<FitCase> {};

TEST_P(FeedPictureFitTest, DrawsAPictureDecodedAtTheItemsSize)
{
    auto picture = make(GetParam().fillMode);
    ASSERT_TRUE(picture);
    picture->setSource(url("/wide.png"));
    ASSERT_TRUE(processUntil([&] { return picture->status() != FeedPicture::Loading; }));
    ASSERT_EQ(picture->status(), FeedPicture::Ready);
    EXPECT_EQ(picture->sourceSize(), GetParam().decoded);
    EXPECT_EQ(picture->frameCount(), 1);
}

// 2048 x 1024 over 90 x 160: covering, 320 x 160 (cut to the tile when
// drawn); fitted, 90 x 45. The screenshots of the news views show them drawn.
INSTANTIATE_TEST_SUITE_P(FillModes, FeedPictureFitTest,
    testing::Values(FitCase{"PreserveAspectCrop", {320, 160}}, FitCase{"PreserveAspectFit", {90, 45}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.fillMode); });

TEST_F(FeedPictureTest, ALargerItemDecodesThePictureAgainAtItsSize)
{
    auto picture = make();
    ASSERT_TRUE(picture);
    picture->setSource(url("/wide.png"));
    ASSERT_TRUE(processUntil([&] { return picture->status() == FeedPicture::Ready; }));
    EXPECT_EQ(picture->sourceSize(), QSize(320, 160));
    picture->setSize(QSizeF(180, 320));
    EXPECT_TRUE(processUntil([&] { return picture->sourceSize() == QSize(640, 320); }));
    EXPECT_EQ(picture->status(), FeedPicture::Ready);
}

// With the decoder's threads taken, a fetched picture waits for them: the
// GUI thread never decodes it.
TEST_F(FeedPictureTest, DecodesOffTheGuiThread)
{
    auto picture = make();
    ASSERT_TRUE(picture);
    FeedPictureDecoder& decoder = FeedPictureDecoder::shared();
    lumora::test::HeldThreads held(decoder.pool());
    picture->setSource(url("/wide.png"));
    EXPECT_FALSE(processUntil([&] { return picture->status() != FeedPicture::Loading; }, 500));
    EXPECT_EQ(server.requests().size(), 1u);
    held.release();
    EXPECT_TRUE(processUntil([&] { return picture->status() == FeedPicture::Ready; }));
}

TEST_F(FeedPictureTest, AnAnimationPlaysOnlyWhilePlaying)
{
    auto picture = make("PreserveAspectFit");
    ASSERT_TRUE(picture);
    picture->setSource(url("/loop.gif"));
    ASSERT_TRUE(processUntil([&] { return picture->status() == FeedPicture::Ready; }));
    EXPECT_EQ(picture->frameCount(), 3);
    // Frames of 100 ms, looping: every frame shows in time, the first again.
    QSet<int> seen;
    processUntil([&] {
        seen.insert(picture->currentFrame());
        return seen.size() == 3;
    }, 3000);
    EXPECT_EQ(seen.size(), 3);
    processUntil([&] { return picture->currentFrame() == 0; }, 3000);
    EXPECT_EQ(picture->currentFrame(), 0);

    picture->setPlaying(false);
    const int stopped = picture->currentFrame();
    processUntil([] { return false; }, 400);
    EXPECT_EQ(picture->currentFrame(), stopped);
    picture->setPlaying(true);
    EXPECT_TRUE(processUntil([&] { return picture->currentFrame() != stopped; }, 3000));
}

TEST_F(FeedPictureTest, AFailedOrMissingPictureIsNoPicture)
{
    struct Case {
        const char* path;
        FeedPicture::Status status;
    };
    for (const Case& c : {Case{"/missing.png", FeedPicture::Error}, Case{"/text", FeedPicture::Error}}) {
        SCOPED_TRACE(c.path);
        auto picture = make();
        ASSERT_TRUE(picture);
        picture->setSource(url(c.path));
        EXPECT_EQ(picture->status(), FeedPicture::Loading);
        ASSERT_TRUE(processUntil([&] { return picture->status() != FeedPicture::Loading; }));
        EXPECT_EQ(picture->status(), c.status);
        EXPECT_EQ(picture->frameCount(), 0);
    }
    auto picture = make();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status(), FeedPicture::Null);
    picture->setSource(url("/wide.png"));
    picture->setSource(QUrl());
    EXPECT_EQ(picture->status(), FeedPicture::Null);
    processUntil([] { return false; }, 300);
    EXPECT_EQ(picture->status(), FeedPicture::Null);
}

// The frames count against the decoder's held budget while the item lives.
TEST_F(FeedPictureTest, FramesAreGivenBackWithTheItemAndWithANewSource)
{
    FeedPictureDecoder& decoder = FeedPictureDecoder::shared();
    const qint64 before = decoder.heldBytes();
    auto picture = make();
    ASSERT_TRUE(picture);
    picture->setSource(url("/wide.png"));
    ASSERT_TRUE(processUntil([&] { return picture->status() == FeedPicture::Ready; }));
    EXPECT_EQ(decoder.heldBytes() - before, 320 * 160 * 4);
    picture->setSource(url("/missing.png"));
    EXPECT_EQ(decoder.heldBytes(), before);
    picture->setSource(url("/wide.png"));
    ASSERT_TRUE(processUntil([&] { return picture->status() == FeedPicture::Ready; }));
    picture.reset();
    EXPECT_EQ(decoder.heldBytes(), before);
}

// Nine tiles of one animation asking at once: every one holds its 20
// frames, 1.15 MB a tile.
TEST_F(FeedPictureTest, ManyAnimatedTilesEachPlayAllTheirFrames)
{
    std::vector<std::unique_ptr<FeedPicture>> tiles;
    for (int i = 0; i < 9; ++i) {
        tiles.push_back(make());
        ASSERT_TRUE(tiles.back());
        tiles.back()->setSource(url("/story.gif"));
    }
    for (const auto& tile : tiles) {
        ASSERT_TRUE(processUntil([&] { return tile->status() == FeedPicture::Ready; }));
        EXPECT_EQ(tile->frameCount(), 20);
        EXPECT_EQ(tile->sourceSize(), QSize(90, 160));
    }
}

// An animation that finds the held budget taken keeps one frame, for its
// whole time; once those bytes come back it is decoded again and plays all
// its frames, but only while it is visible.
TEST_F(FeedPictureTest, ACutAnimationGetsItsFramesWhenBytesComeBackWhileVisible)
{
    auto still = make();
    ASSERT_TRUE(still);
    still->setSize(QSizeF(2896, 2896));
    still->setSource(url("/budget.png"));
    ASSERT_TRUE(processUntil([&] { return still->status() == FeedPicture::Ready; }));

    auto tile = make();
    ASSERT_TRUE(tile);
    tile->setSource(url("/story.gif"));
    ASSERT_TRUE(processUntil([&] { return tile->status() == FeedPicture::Ready; }));
    ASSERT_EQ(tile->frameCount(), 1);

    tile->setVisible(false);
    still.reset();
    processUntil([] { return false; }, 500);
    EXPECT_EQ(tile->frameCount(), 1);

    tile->setVisible(true);
    EXPECT_TRUE(processUntil([&] { return tile->frameCount() == 20; }));
    EXPECT_EQ(tile->status(), FeedPicture::Ready);
    EXPECT_EQ(FeedPictureDecoder::shared().heldBytes(), 20 * 90 * 160 * 4);
}

// A picture decoded at the size it is drawn lands on whole device pixels,
// also where the item sits between them: what the window shows is Qt's own
// decode at that size, pixel for pixel.
struct PlacementCase {
    const char* name;
    qreal x;
    const char* path;
    const char* fillMode;
    QRect shown; // of Qt's decode at the drawn size, and where it shows (relative to the item's pixel)
    QPoint at;
};

class FeedPicturePlacementTest : public FeedPictureTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(FeedPicturePlacementTest, DrawsTheDecodedFramePixelForPixel)
{
    const PlacementCase& c = GetParam();
    auto picture = make(c.fillMode, c.x);
    ASSERT_TRUE(picture);
    picture->setSource(url(c.path));
    ASSERT_TRUE(processUntil([&] { return picture->status() == FeedPicture::Ready; }));

    QByteArray bytes = QByteArray::fromStdString(pictures().at(c.path).body);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setScaledSize(picture->sourceSize());
    const QImage reference = reader.read().convertToFormat(QImage::Format_RGB32).copy(c.shown);

    const QImage drawn = drawnScene().convertToFormat(QImage::Format_RGB32).copy(
        QRect(QPoint(int(std::round(c.x)), 50) + c.at, c.shown.size()));
    ASSERT_FALSE(drawn.isNull());
    ASSERT_EQ(drawn.size(), reference.size());
    double difference = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    }
    EXPECT_LT(difference / (3.0 * drawn.width() * drawn.height()), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Offsets, FeedPicturePlacementTest,
    testing::Values(
        PlacementCase{"whole", 50, "/lines-101x160.png", "PreserveAspectCrop", {5, 0, 90, 160}, {0, 0}},
        PlacementCase{"quarter", 50.25, "/lines-101x160.png", "PreserveAspectCrop", {5, 0, 90, 160}, {0, 0}},
        PlacementCase{"half", 50.5, "/lines-101x160.png", "PreserveAspectCrop", {5, 0, 90, 160}, {0, 0}},
        PlacementCase{"threeQuarters", 50.75, "/lines-101x160.png", "PreserveAspectCrop", {5, 0, 90, 160}, {0, 0}},
        PlacementCase{"fitted", 50.75, "/lines-90x150.png", "PreserveAspectFit", {0, 0, 90, 150}, {0, 5}},
        PlacementCase{"scaledDown", 50.25, "/lines-180x320.png", "PreserveAspectCrop", {0, 0, 90, 160}, {0, 0}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// With a radius the corners are cut from the picture itself: clear at the
// corner, the picture everywhere along the edges between the corners.
TEST_F(FeedPictureTest, ARadiusCutsTheCornersOfThePicture)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nimport lumora.gui 1.0 as Gui\n"
                      "Gui.FeedPicture { x: 50; y: 50; width: 90; height: 160; radius: 10;"
                      " fillMode: Gui.FeedPicture.PreserveAspectCrop }",
        QUrl(QStringLiteral("qrc:/feedpicture.qml")));
    std::unique_ptr<FeedPicture> picture(qobject_cast<FeedPicture*>(component.create()));
    ASSERT_TRUE(picture) << component.errorString().toStdString();
    picture->setParentItem(window.contentItem());
    picture->setSource(url("/wide.png"));
    ASSERT_TRUE(processUntil([&] { return picture->status() == FeedPicture::Ready; }));

    const QImage drawn = drawnScene().convertToFormat(QImage::Format_ARGB32).copy(QRect(50, 50, 90, 160));
    ASSERT_FALSE(drawn.isNull());
    const QRgb blue = qRgb(0, 0, 255);
    for (const QPoint corner : {QPoint(0, 0), QPoint(89, 0), QPoint(0, 159), QPoint(89, 159), QPoint(1, 1)})
        EXPECT_EQ(qAlpha(drawn.pixel(corner)), 0) << corner.x() << ", " << corner.y();
    for (const QPoint inside : {QPoint(10, 0), QPoint(0, 10), QPoint(79, 159), QPoint(89, 149), QPoint(3, 3), QPoint(45, 80)})
        EXPECT_EQ(drawn.pixel(inside), blue) << inside.x() << ", " << inside.y();
}

// Qt's SVG reader takes some 25 s to tell the size of this one; the GUI
// thread asked it twice. Now the window goes on answering, and the picture
// ends one way or the other.
TEST_F(FeedPictureTest, APictureSlowToMeasureLeavesTheGuiThreadFree)
{
    auto picture = make();
    ASSERT_TRUE(picture);
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(10);
    picture->setSource(url("/attributes.svg"));
    EXPECT_TRUE(processUntil([&] { return picture->status() != FeedPicture::Loading; }, 120000));
    longestStall = std::max(longestStall, sinceTick.elapsed());
    EXPECT_LT(longestStall, 1000) << "the GUI thread stood still";
}

// The control panel closes its news as a popup does (the strip hidden) or
// lets the player's slides go (the items deleted): their decodes end, the
// reader's work with them, and a shown picture loads again.
TEST_F(FeedPictureTest, AHiddenOrDeletedPictureEndsItsDecode)
{
    FeedPictureDecoder& decoder = FeedPictureDecoder::shared();
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "hidden");
        auto picture = make();
        ASSERT_TRUE(picture);
        picture->setSource(url("/slow.jpg"));
        ASSERT_TRUE(processUntil([&] { return decoder.workingBytes() > 0; }));
        const pid_t busy = lumora::test::awaitDecoderProcess();
        ASSERT_NE(busy, 0) << "no decoder process at work";
        if (deleted)
            picture.reset();
        else
            picture->setVisible(false);
        EXPECT_TRUE(processUntil([&] { return decoder.workingBytes() == 0; }, 2000)) << "the decode ran on";
        EXPECT_TRUE(lumora::test::processGoneWithin(busy, 2000)) << "its decoder process was not ended";
        if (deleted)
            continue;
        EXPECT_EQ(picture->status(), FeedPicture::Loading);
        picture->setVisible(true);
        EXPECT_TRUE(processUntil([&] { return decoder.workingBytes() > 0; })) << "shown again, it did not load";
        picture.reset();
        EXPECT_TRUE(processUntil([&] { return decoder.workingBytes() == 0; }, 2000));
    }
}

struct RefusedCase {
    const char* name;
    QByteArray (*bytes)();
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeedPictureRefused : public FeedPictureTest, public testing::WithParamInterface<RefusedCase> {};

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Pictures too large to decode, or whose reader decodes far more than their
// size says, shown as news pictures: each fails with a log line naming it,
// and the program stays small (decoded, each takes gigabytes).
TEST_P(FeedPictureRefused, FailsWithALogLineWithinTheBudget)
{
    LoopbackServer hostile(LoopbackServer::Mode::concurrent,
        LoopbackServer::answerByTarget({{"/hostile", answer(GetParam().bytes(), "image/png")}}));
    lumora::test::LogCapture log;
    auto picture = make();
    ASSERT_TRUE(picture);
    const long before = peakResidentKiB();
    picture->setSource(QUrl(QStringLiteral("http://127.0.0.1:%1/hostile").arg(hostile.port())));
    ASSERT_TRUE(processUntil([&] { return picture->status() != FeedPicture::Loading; }, 60000));
    EXPECT_EQ(picture->status(), FeedPicture::Error);
    EXPECT_LT(peakResidentKiB() - before, 100 * 1024);
    const auto lines = log.containing("/hostile");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& line) { return line.channel == "Picture"; }), 1)
        << "no line, or more than one, on the picture channel names the picture";
}

INSTANTIATE_TEST_SUITE_P(Pictures, FeedPictureRefused,
    testing::Values(RefusedCase{"png20000", [] { return lumora::test::zeroRgbaPng(20000, 20000); }},
        RefusedCase{"iconHoldingAHugePng", [] { return lumora::test::iconHoldingAPngOf(23000); }},
        RefusedCase{"layerLargerThanItsCanvas", [] { return lumora::test::layerLargerThanItsCanvas(30000); }},
        RefusedCase{"svgReferenceFan", [] { return lumora::test::svgReferenceFan(); }}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Answers the first request for /picture with one answer and every later
// one with another, as a captive portal that lets the picture through once
// its page was seen.
LoopbackServer::Script firstThen(LoopbackServer::Answer first, LoopbackServer::Answer later)
{
    auto served = std::make_shared<std::atomic<int>>(0);
    return [served, first = std::move(first), later = std::move(later)](LoopbackServer::Peer& peer) {
        const std::string request = peer.readRequest();
        if (request.empty())
            return;
        LoopbackServer::answer(peer, request, {{"/picture", (*served)++ == 0 ? first : later}});
    };
}

LoopbackServer::Answer redPicture()
{
    return answer(lumora::test::filledPng(180, 320, Qt::red), "image/png");
}

struct RefetchCase {
    const char* name;
    LoopbackServer::Answer (*first)();
    FeedPicture::Status firstStatus;
    std::size_t fetches;
};

void PrintTo(const RefetchCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeedPictureRefetch : public FeedPictureTest, public testing::WithParamInterface<RefetchCase> {};

// Bytes the decoder refused are not kept: the next item of that address
// fetches it again and shows the picture the server sends now, which is kept.
TEST_P(FeedPictureRefetch, OnlyBytesThatDecodedAnswerTheAddressAgain)
{
    const RefetchCase& c = GetParam();
    LoopbackServer feed(LoopbackServer::Mode::concurrent, firstThen(c.first(), redPicture()));
    const QUrl address(QStringLiteral("http://127.0.0.1:%1/picture").arg(feed.port()));
    std::vector<std::unique_ptr<FeedPicture>> shown;
    for (const FeedPicture::Status status : {c.firstStatus, FeedPicture::Ready, FeedPicture::Ready}) {
        SCOPED_TRACE(shown.size());
        shown.push_back(make());
        FeedPicture* picture = shown.back().get();
        ASSERT_TRUE(picture);
        picture->setSource(address);
        ASSERT_TRUE(processUntil([&] { return picture->status() != FeedPicture::Loading; }));
        EXPECT_EQ(picture->status(), status);
        if (status == FeedPicture::Ready) {
            EXPECT_EQ(picture->sourceSize(), QSize(90, 160));
        }
    }
    EXPECT_EQ(feed.requests().size(), c.fetches);
}

INSTANTIATE_TEST_SUITE_P(FirstAnswers, FeedPictureRefetch,
    testing::Values(
        RefetchCase{"portalPage",
            [] { return answer("<html><body>Sign in to the network</body></html>", "text/html"); },
            FeedPicture::Error, 2},
        RefetchCase{"noPictureAsPng", [] { return answer("no picture here", "image/png"); }, FeedPicture::Error, 2},
        RefetchCase{"picture", redPicture, FeedPicture::Ready, 1}),
    [](const testing::TestParamInfo<RefetchCase>& info) { return std::string(info.param.name); });

// A picture whose reader takes longer than the decoder's time limit fails
// there, with a line that says so.
TEST_F(FeedPictureTest, APictureSlowToDecodeFailsAtTheTimeLimit)
{
    FeedPictureDecoder& decoder = FeedPictureDecoder::shared();
    decoder.setTimeLimit(std::chrono::seconds(1));
    lumora::test::LogCapture log;
    auto picture = make();
    ASSERT_TRUE(picture);
    picture->setSource(url("/slow.jpg"));
    EXPECT_TRUE(processUntil([&] { return picture->status() != FeedPicture::Loading; }, 15000));
    decoder.setTimeLimit(FeedPictureDecoder::timeLimit);
    EXPECT_EQ(picture->status(), FeedPicture::Error);
    EXPECT_EQ(log.count("not decoded within 1 s"), 1u);
}

} // namespace
