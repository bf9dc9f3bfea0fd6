// Feed pictures decoded on the decoder's threads at their drawn size, within
// the budgets of decodes under way and of frames held.
#include "base/qml/FeedPictureDecoder.h"

#include "DecoderProcesses.h"
#include "FeedPictureFixtures.h"
#include "HostilePictures.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <sys/resource.h>

namespace {

using Base::Qml::FeedPictureDecoder;
using Fit = FeedPictureDecoder::Fit;
using Frames = FeedPictureDecoder::Frames;
using lumora::test::filledPng;
using lumora::test::screenGif;
using lumora::test::storyGif;
using lumora::test::storyGifBackground;

constexpr qint64 mebibyte = 1024 * 1024;
// A story's animation at a tile's size: 20 frames of 90 x 160 (540 x 960 drawn).
constexpr int storyFrames = 20;
constexpr qint64 tileFrameBytes = 90 * 160 * 4;

const QByteArray& storyAnimation()
{
    static const QByteArray gif = storyGif(540, 960, storyFrames);
    return gif;
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The default is a hang guard only: decodes under the sanitizers on a
// loaded machine take many times their usual time.
template <class Done>
bool processUntil(Done done, int milliseconds = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct SizeCase {
    const char* name;
    QSize picture;
    QSize target;
    Fit fit;
    QSize expected;
};

class ScaledSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(ScaledSizeTest, IsTheDrawnSizeNeverLargerThanThePicture)
{
    const SizeCase& c = GetParam();
    EXPECT_EQ(FeedPictureDecoder::scaledSize(c.picture, c.target, c.fit), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledSizeTest,
    testing::Values(
        SizeCase{"tileCovered", {4096, 4096}, {90, 160}, Fit::cover, {160, 160}},
        SizeCase{"tileCoveredAtRatioTwo", {4096, 4096}, {180, 320}, Fit::cover, {320, 320}},
        SizeCase{"wideCovered", {1000, 500}, {90, 160}, Fit::cover, {320, 160}},
        SizeCase{"slideContained", {4096, 4096}, {285, 507}, Fit::contain, {285, 285}},
        SizeCase{"wideContained", {1000, 500}, {285, 507}, Fit::contain, {285, 142}},
        SizeCase{"smallKept", {100, 50}, {285, 507}, Fit::contain, {100, 50}},
        SizeCase{"smallKeptCovered", {100, 50}, {90, 160}, Fit::cover, {100, 50}},
        SizeCase{"lineKeepsAPixel", {4096, 1}, {90, 160}, Fit::contain, {90, 1}},
        SizeCase{"noTargetKeepsThePicture", {300, 200}, {0, 0}, Fit::contain, {300, 200}},
        SizeCase{"emptyPicture", {0, 0}, {90, 160}, Fit::cover, {}}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

class FeedPictureDecoderTest : public testing::Test {
protected:
    // Decodes and waits for the frames.
    Frames decodeNow(FeedPictureDecoder& decoder, const QByteArray& bytes, const QSize& target, Fit fit)
    {
        std::optional<Frames> result;
        decoder.decode(bytes, target, fit, [&result](Frames frames) { result = std::move(frames); });
        EXPECT_TRUE(processUntil([&] { return result.has_value(); }));
        return result.value_or(Frames{});
    }
};

TEST_F(FeedPictureDecoderTest, ALargePictureIsDecodedAtItsDrawnSize)
{
    FeedPictureDecoder decoder(128 * mebibyte, 32 * mebibyte);
    const Frames frames = decodeNow(decoder, filledPng(2000, 3000, QColor(0x3F, 0x66, 0xFF)), {90, 160}, Fit::cover);
    ASSERT_EQ(frames.images.size(), 1) << frames.failure.toStdString();
    EXPECT_EQ(frames.images.first().size(), QSize(106, 160));
    EXPECT_EQ(frames.images.first().pixelColor(50, 80), QColor(0x3F, 0x66, 0xFF));
    EXPECT_EQ(decoder.heldBytes(), frames.bytes());
    decoder.release(frames.bytes());
    EXPECT_EQ(decoder.heldBytes(), 0);
    EXPECT_EQ(decoder.workingBytes(), 0);
}

TEST_F(FeedPictureDecoderTest, BytesThatAreNoPictureGiveNoFrames)
{
    FeedPictureDecoder decoder(128 * mebibyte, 32 * mebibyte);
    EXPECT_TRUE(decodeNow(decoder, QByteArray("not a picture"), {90, 160}, Fit::cover).images.isEmpty());
    EXPECT_TRUE(decodeNow(decoder, QByteArray(), {90, 160}, Fit::cover).images.isEmpty());
    EXPECT_EQ(decoder.heldBytes(), 0);
    EXPECT_EQ(decoder.workingBytes(), 0);
}

// A top-down BMP tells a negative height and decodes at its magnitude:
// decoded at its drawn size the right way up, not refused for want of a size.
TEST_F(FeedPictureDecoderTest, ATopDownBmpIsDecodedAtItsDrawnSize)
{
    FeedPictureDecoder decoder(128 * mebibyte, 32 * mebibyte);
    const QByteArray bmp = lumora::test::topDownBmp(64, 48, Qt::red, Qt::blue);
    for (const QSize& target : {QSize(90, 160), QSize(32, 24)}) {
        SCOPED_TRACE(target.width());
        const Frames frames = decodeNow(decoder, bmp, target, Fit::contain);
        ASSERT_EQ(frames.images.size(), 1) << frames.failure.toStdString();
        const QImage& image = frames.images.first();
        EXPECT_EQ(image.size(), QSize(64, 48).boundedTo(target));
        EXPECT_EQ(image.pixelColor(image.width() / 2, 1), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 2), QColor(Qt::blue));
        decoder.release(frames.bytes());
    }
}

struct SideCase {
    const char* name;
    QSize picture;
    bool decoded;
};

void PrintTo(const SideCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeedPictureSideTest : public FeedPictureDecoderTest, public testing::WithParamInterface<SideCase> {};

// No side of a feed picture is longer than 4096 pixels.
TEST_P(FeedPictureSideTest, IsAtMostTheSideLimit)
{
    const SideCase& c = GetParam();
    FeedPictureDecoder decoder(128 * mebibyte, 32 * mebibyte);
    const Frames frames = decodeNow(decoder,
        filledPng(c.picture.width(), c.picture.height(), Qt::red), {90, 160}, Fit::contain);
    EXPECT_EQ(frames.images.size(), c.decoded ? 1 : 0) << frames.failure.toStdString();
    if (!c.decoded) {
        EXPECT_EQ(frames.failure.toStdString(),
            QStringLiteral("picture of %1 x %2 pixels refused: ").arg(c.picture.width()).arg(c.picture.height()).toStdString());
    }
    decoder.release(frames.bytes());
}

INSTANTIATE_TEST_SUITE_P(Sides, FeedPictureSideTest,
    testing::Values(SideCase{"wide4096", {4096, 1}, true}, SideCase{"wide4097", {4097, 1}, false},
        SideCase{"tall4096", {1, 4096}, true}, SideCase{"tall4097", {1, 4097}, false}),
    [](const testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

// Nothing is read on the calling thread, not even the headers: with the
// decoder's threads taken, the picture is not yet measured (nothing is
// reserved for it) and its frames wait, however long the caller's events run.
TEST_F(FeedPictureDecoderTest, MeasuresAndDecodesOnlyOnItsOwnThreads)
{
    FeedPictureDecoder decoder(128 * mebibyte, 32 * mebibyte);
    lumora::test::HeldThreads held(decoder.pool());
    bool done = false;
    decoder.decode(storyAnimation(), {90, 160}, Fit::cover, [&done](Frames) { done = true; });
    EXPECT_FALSE(processUntil([&] { return done; }, 300));
    EXPECT_EQ(decoder.workingBytes(), 0);
    EXPECT_EQ(decoder.heldBytes(), 0);
    held.release();
    EXPECT_TRUE(processUntil([&] { return done; }));
}

// Twelve pictures of 4096 x 4096 (64 MiB each decoded) at tile size, with
// threads for all of them: the working budget alone lets one decode at a
// time, each reserving the share the header rules count (at least twice the
// picture), and the process holds none of them whole.
TEST_F(FeedPictureDecoderTest, ManyLargePicturesDecodeWithinTheWorkingBudget)
{
    const QByteArray large = filledPng(4096, 4096, QColor(0x2E, 0x9E, 0x6B));
    const qint64 share = 2 * 4096 * 4096 * 4;
    FeedPictureDecoder decoder(FeedPictureDecoder::defaultWorkingCapacity, FeedPictureDecoder::defaultHeldCapacity);
    decoder.pool().setMaxThreadCount(12);
    const long before = peakResidentKiB();
    int done = 0;
    qint64 held = 0;
    for (int i = 0; i < 12; ++i) {
        decoder.decode(large, {90, 160}, Fit::cover, [&](Frames frames) {
            ++done;
            held += frames.bytes();
            EXPECT_EQ(frames.images.value(0).size(), QSize(160, 160));
        });
    }
    ASSERT_TRUE(processUntil([&] { return done == 12; }, 120000));
    EXPECT_GE(decoder.peakWorkingBytes(), share);
    EXPECT_LT(decoder.peakWorkingBytes(), 2 * share) << "two decodes ran at once";
    EXPECT_EQ(decoder.workingBytes(), 0);
    EXPECT_EQ(decoder.heldBytes(), held);
    // All at once they would take 768 MiB and more.
    EXPECT_LT(peakResidentKiB() - before, 300 * 1024);
}

// Many tiles of one animation asking at once: each reserves what its frames
// take at the tile's size, so all of them get every frame.
class QueuedAnimationsTest : public FeedPictureDecoderTest, public testing::WithParamInterface<int> {};

TEST_P(QueuedAnimationsTest, EachKeepsAllItsFrames)
{
    FeedPictureDecoder decoder(FeedPictureDecoder::defaultWorkingCapacity, FeedPictureDecoder::defaultHeldCapacity);
    const int tiles = GetParam();
    std::vector<Frames> got;
    for (int i = 0; i < tiles; ++i)
        decoder.decode(storyAnimation(), {90, 160}, Fit::cover, [&got](Frames frames) { got.push_back(std::move(frames)); });
    ASSERT_TRUE(processUntil([&] { return int(got.size()) == tiles; }));
    qint64 held = 0;
    for (const Frames& frames : got) {
        EXPECT_EQ(frames.images.size(), storyFrames);
        EXPECT_EQ(frames.total, storyFrames);
        EXPECT_EQ(frames.delays, QVector<int>(storyFrames, 150));
        EXPECT_EQ(frames.images.value(0).size(), QSize(90, 160));
        held += frames.bytes();
    }
    EXPECT_EQ(held, tiles * storyFrames * tileFrameBytes);
    EXPECT_EQ(decoder.heldBytes(), held);
}

INSTANTIATE_TEST_SUITE_P(Tiles, QueuedAnimationsTest, testing::Values(5, 9));

// An animation whose frames at its drawn size do not fit what the views
// leave free keeps every n-th frame, each showing for the frames it stands
// for, so that it still plays its whole time (20 frames of 150 ms: 3 s).
struct CutCase {
    const char* name;
    qint64 heldCapacity;
    QSize target;
    Fit fit;
    QVector<int> kept;
    QVector<int> delays;
};

class AnimationCutTest : public FeedPictureDecoderTest, public testing::WithParamInterface<CutCase> {};

TEST_P(AnimationCutTest, KeepsFramesEvenlyOverItsTime)
{
    const CutCase& c = GetParam();
    FeedPictureDecoder decoder(FeedPictureDecoder::defaultWorkingCapacity, c.heldCapacity);
    const Frames frames = decodeNow(decoder, storyAnimation(), c.target, c.fit);
    ASSERT_EQ(frames.images.size(), c.kept.size());
    EXPECT_EQ(frames.total, storyFrames);
    EXPECT_EQ(frames.delays, c.delays);
    EXPECT_EQ(frames.loopCount, -1);
    int time = 0;
    for (int delay : frames.delays)
        time += delay;
    EXPECT_EQ(time, storyFrames * 150);
    for (int i = 0; i < c.kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames.images.at(i).pixel(2, 2), storyGifBackground(c.kept.at(i)).rgb());
    }
    EXPECT_EQ(decoder.heldBytes(), frames.bytes());
}

QVector<int> everyNth(int step)
{
    QVector<int> frames;
    for (int i = 0; i < storyFrames; i += step)
        frames.append(i);
    return frames;
}

INSTANTIATE_TEST_SUITE_P(Budgets, AnimationCutTest,
    testing::Values(
        CutCase{"allFit", 20 * tileFrameBytes, {90, 160}, Fit::cover, everyNth(1), QVector<int>(20, 150)},
        CutCase{"halfFit", 10 * tileFrameBytes, {90, 160}, Fit::cover, everyNth(2), QVector<int>(10, 300)},
        CutCase{"sevenFit", 7 * tileFrameBytes + 1, {90, 160}, Fit::cover, everyNth(3),
            {450, 450, 450, 450, 450, 450, 300}},
        CutCase{"noneFits", tileFrameBytes / 2, {90, 160}, Fit::cover, {0}, {3000}},
        // 20 frames of 285 x 506 take 11.5 MB: more than a picture held
        // once, but within the budget.
        CutCase{"slideWhole", FeedPictureDecoder::defaultHeldCapacity, {285, 507}, Fit::contain, everyNth(1),
            QVector<int>(20, 150)}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// A picture cut for want of held bytes is decoded again, replacing its
// frames, once bytes come back; it keeps all its frames then.
TEST_F(FeedPictureDecoderTest, ACutAnimationKeepsMoreWhenDecodedAgainAfterBytesCameBack)
{
    FeedPictureDecoder decoder(FeedPictureDecoder::defaultWorkingCapacity, 30 * tileFrameBytes);
    const Frames whole = decodeNow(decoder, storyAnimation(), {90, 160}, Fit::cover);
    ASSERT_EQ(whole.images.size(), storyFrames);
    const Frames cut = decodeNow(decoder, storyAnimation(), {90, 160}, Fit::cover);
    ASSERT_EQ(cut.images.size(), storyFrames / 2);
    EXPECT_FALSE(decoder.couldHoldMore(whole));
    EXPECT_FALSE(decoder.couldHoldMore(cut));

    int returned = 0;
    QObject::connect(&decoder, &FeedPictureDecoder::heldBytesReturned, [&returned] { ++returned; });
    decoder.release(whole.bytes());
    EXPECT_EQ(returned, 1);
    EXPECT_TRUE(decoder.couldHoldMore(cut));

    std::optional<Frames> again;
    decoder.decode(storyAnimation(), {90, 160}, Fit::cover, [&again](Frames frames) { again = std::move(frames); },
        cut.bytes());
    ASSERT_TRUE(processUntil([&] { return again.has_value(); }));
    EXPECT_EQ(again->images.size(), storyFrames);
    EXPECT_EQ(decoder.heldBytes(), again->bytes());
    EXPECT_FALSE(decoder.couldHoldMore(*again));
}

// A decode that was to replace frames and gives none, or is cancelled
// while measured or while running, leaves them held by the caller.
TEST_F(FeedPictureDecoderTest, ReplacedFramesStayHeldWhenTheDecodeGivesNone)
{
    FeedPictureDecoder decoder(FeedPictureDecoder::defaultWorkingCapacity, 30 * tileFrameBytes);
    const Frames shown = decodeNow(decoder, storyAnimation(), {90, 160}, Fit::cover);
    const qint64 held = decoder.heldBytes();
    ASSERT_EQ(held, shown.bytes());

    bool answered = false;
    decoder.decode(QByteArray("no picture"), {90, 160}, Fit::cover, [&answered](Frames) { answered = true; }, held);
    ASSERT_TRUE(processUntil([&] { return answered; }));
    EXPECT_EQ(decoder.heldBytes(), held);

    {
        lumora::test::HeldThreads threads(decoder.pool());
        decoder.cancel(decoder.decode(storyAnimation(), {90, 160}, Fit::cover, [](Frames) { FAIL(); }, held));
    }
    EXPECT_EQ(decoder.heldBytes(), held);

    const quint64 running = decoder.decode(storyAnimation(), {90, 160}, Fit::cover, [](Frames) { FAIL(); }, held);
    ASSERT_TRUE(processUntil([&] { return decoder.workingBytes() > 0; }));
    // Running, it holds all 20 frames in place of the caller's.
    EXPECT_EQ(decoder.heldBytes(), storyFrames * tileFrameBytes);
    decoder.cancel(running);
    ASSERT_TRUE(processUntil([&] { return decoder.workingBytes() == 0; }));
    EXPECT_EQ(decoder.heldBytes(), held);
}

TEST_F(FeedPictureDecoderTest, ACancelledDecodeGivesNothingAndHoldsNothing)
{
    FeedPictureDecoder decoder(1, 32 * mebibyte);
    bool first = false;
    bool second = false;
    decoder.decode(filledPng(512, 512, Qt::blue), {90, 160}, Fit::cover, [&first](Frames) { first = true; });
    // Waits behind the first, which takes the whole working budget.
    const quint64 waiting = decoder.decode(filledPng(64, 64, Qt::blue), {90, 160}, Fit::cover, [&second](Frames) { second = true; });
    decoder.cancel(waiting);
    const quint64 third = decoder.decode(filledPng(64, 64, Qt::blue), {90, 160}, Fit::cover, [](Frames) { FAIL(); });
    decoder.cancel(third);
    ASSERT_TRUE(processUntil([&] { return first; }));
    ASSERT_TRUE(processUntil([&] { return decoder.workingBytes() == 0; }));
    EXPECT_FALSE(second);
    decoder.release(decoder.heldBytes());
    EXPECT_EQ(decoder.heldBytes(), 0);
}

// A JPEG that keeps a reader busy for a minute or more on a loaded machine.
const QByteArray& slowJpeg()
{
    static const QByteArray bytes = lumora::test::repeatedScanJpeg(4096, 6000);
    return bytes;
}

struct HostileCase {
    const char* name;
    QByteArray (*bytes)();
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeedPictureDecoderHostile : public FeedPictureDecoderTest, public testing::WithParamInterface<HostileCase> {};

// Pictures whose reader decodes far more than their size says: an icon
// listed as 256 x 256 holding a PNG of 23000 x 23000 (2 GiB decoded), a
// layer of 30000 x 30000 on a 16 x 16 canvas, an SVG whose references draw
// 10^5 rectangles. Each gives no frames, soon, and the process stays small.
TEST_P(FeedPictureDecoderHostile, GivesNoFramesWithinTheBudget)
{
    const QByteArray bytes = GetParam().bytes();
    FeedPictureDecoder decoder(FeedPictureDecoder::defaultWorkingCapacity, FeedPictureDecoder::defaultHeldCapacity);
    const long before = peakResidentKiB();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(decodeNow(decoder, bytes, {90, 160}, Fit::cover).images.isEmpty());
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_LT(peakResidentKiB() - before, 100 * 1024);
    EXPECT_EQ(decoder.workingBytes(), 0);
    EXPECT_EQ(decoder.heldBytes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, FeedPictureDecoderHostile,
    testing::Values(HostileCase{"iconHoldingAHugePng", [] { return lumora::test::iconHoldingAPngOf(23000); }},
        HostileCase{"layerLargerThanItsCanvas", [] { return lumora::test::layerLargerThanItsCanvas(30000); }},
        HostileCase{"svgReferenceFan", [] { return lumora::test::svgReferenceFan(); }}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Waits until the decoder has started the slow picture and it has run a while.
void startSlowDecode(FeedPictureDecoder& decoder, bool& done)
{
    decoder.decode(slowJpeg(), {90, 160}, Fit::cover, [&done](Frames) { done = true; });
    ASSERT_TRUE(processUntil([&] { return decoder.workingBytes() > 0; }));
    ASSERT_NE(lumora::test::awaitDecoderProcess(), 0) << "no decoder process at work";
}

// Its two decodes cancelled, the decoder ends them: their budget comes back
// at once and the next picture decodes.
TEST_F(FeedPictureDecoderTest, CancellingRunningDecodesEndsThem)
{
    FeedPictureDecoder decoder(FeedPictureDecoder::defaultWorkingCapacity, FeedPictureDecoder::defaultHeldCapacity);
    bool first = false;
    bool second = false;
    const quint64 one = decoder.decode(slowJpeg(), {90, 160}, Fit::cover, [&first](Frames) { first = true; });
    const quint64 two = decoder.decode(slowJpeg(), {90, 160}, Fit::cover, [&second](Frames) { second = true; });
    ASSERT_TRUE(processUntil([&] { return decoder.workingBytes() > 0; }));
    const pid_t busy = lumora::test::awaitDecoderProcess();
    ASSERT_NE(busy, 0) << "no decoder process at work";
    decoder.cancel(one);
    decoder.cancel(two);
    EXPECT_TRUE(processUntil([&] { return decoder.workingBytes() == 0; }, 2000)) << "the cancelled decodes ran on";
    EXPECT_TRUE(lumora::test::processGoneWithin(busy, 2000)) << "a cancelled decode's process was not ended";
    const Frames next = decodeNow(decoder, filledPng(64, 64, Qt::green), {32, 32}, Fit::contain);
    EXPECT_EQ(next.images.size(), 1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

// The program's decoder goes with the application object: it must not wait
// for a picture's reader.
TEST_F(FeedPictureDecoderTest, DestroyedWhileDecodingEndsAtOnce)
{
    auto decoder = std::make_unique<FeedPictureDecoder>(
        FeedPictureDecoder::defaultWorkingCapacity, FeedPictureDecoder::defaultHeldCapacity);
    bool done = false;
    startSlowDecode(*decoder, done);
    QElapsedTimer clock;
    clock.start();
    decoder.reset();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(done);
    EXPECT_TRUE(lumora::test::noDecoderProcessWithin(2000)) << "its processes outlived the decoder";
}

// A reader that takes longer than the time limit is ended there.
TEST_F(FeedPictureDecoderTest, ADecodePastTheTimeLimitGivesNoFrames)
{
    FeedPictureDecoder decoder(FeedPictureDecoder::defaultWorkingCapacity, FeedPictureDecoder::defaultHeldCapacity);
    decoder.setTimeLimit(std::chrono::seconds(1));
    QElapsedTimer clock;
    clock.start();
    const Frames frames = decodeNow(decoder, slowJpeg(), {90, 160}, Fit::cover);
    EXPECT_TRUE(frames.images.isEmpty());
    EXPECT_TRUE(frames.failure.startsWith(QStringLiteral("not decoded within 1 s"))) << frames.failure.toStdString();
    // Measured and decoded, each within the limit.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(decoder.workingBytes(), 0);
    EXPECT_EQ(decoder.heldBytes(), 0);
}

} // namespace

struct ThrowCase {
    const char* name;
    int throwingCall; // 1: the measure, 2: the decode
};

void PrintTo(const ThrowCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeedPictureThrowTest : public FeedPictureDecoderTest, public testing::WithParamInterface<ThrowCase> {
protected:
    ~FeedPictureThrowTest() override { FeedPictureDecoder::setReadHookForTesting({}); }
};

// A read that throws on the decoder's thread fails only its own picture, with
// the reason, and gives back what was reserved for it; the next one decodes.
TEST_P(FeedPictureThrowTest, FailsOnlyItsPicture)
{
    const int throwingCall = GetParam().throwingCall;
    auto calls = std::make_shared<std::atomic<int>>(0);
    FeedPictureDecoder::setReadHookForTesting([throwingCall, calls](const QString& name) {
        if (name == QLatin1String("thrown.png") && ++*calls == throwingCall)
            throw std::length_error("thrown for the test");
    });
    FeedPictureDecoder decoder(128 * mebibyte, 32 * mebibyte);
    const QByteArray png = filledPng(64, 48, Qt::red);
    std::optional<Frames> thrown;
    std::optional<Frames> next;
    decoder.decode(png, {90, 160}, Fit::contain, [&thrown](Frames frames) { thrown = std::move(frames); }, 0,
        QStringLiteral("thrown.png"));
    ASSERT_TRUE(processUntil([&] { return thrown.has_value(); }));
    EXPECT_EQ(calls->load(), throwingCall);
    EXPECT_TRUE(thrown->images.isEmpty());
    EXPECT_EQ(thrown->failure.toStdString(), "not read (thrown for the test): thrown.png");
    EXPECT_EQ(decoder.workingBytes(), 0);
    EXPECT_EQ(decoder.heldBytes(), 0);
    decoder.decode(png, {90, 160}, Fit::contain, [&next](Frames frames) { next = std::move(frames); }, 0,
        QStringLiteral("next.png"));
    ASSERT_TRUE(processUntil([&] { return next.has_value(); }));
    ASSERT_EQ(next->images.size(), 1) << next->failure.toStdString();
    decoder.release(next->bytes());
    EXPECT_EQ(decoder.heldBytes(), 0);
    EXPECT_EQ(decoder.workingBytes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, FeedPictureThrowTest,
    testing::Values(ThrowCase{"measure", 1}, ThrowCase{"decode", 2}),
    [](const testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });
