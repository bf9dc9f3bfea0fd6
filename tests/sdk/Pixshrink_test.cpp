/*
 * Checks Pixshrink from the single search step up to files read back by outside tools. The search
 * cases run perform with SizedCodec, which returns as many bytes as the test dictates for a
 * quality, so the path of qualities, the error code and the written file can be foretold exactly.
 * The route cases go through ApplicationContext::compress with the real codecs. Codes come back as
 * 0 for success, 1 for a failed encode or write and 2 for a missed weight; refused requests throw
 * instead. Log lines are also checked, because they carry the reason behind a code.
 */
#include "lumora/image/CodecFactory.h"
#include "lumora/image/jpeg/Codec.h"
#include "lumora/image/lumheif/Codec.h"
#include "lumora/image/png/Codec.h"
#include "lumora/image/pnglossy/Codec.h"
#include "lumora/image/webp/Codec.h"
#include "lumora/pixshrink/ApplicationContext.h"
#include "lumora/pixshrink/ErrorCategory.h"
#include "lumora/pixshrink/Pixshrink.h"

#include "FileSizeLimit.h"
#include "ImageTestSupport.h"
#include "LogCapture.h"
#include "TempDir.h"

#include <boost/filesystem/operations.hpp>

#include "ParamName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>

using namespace lumora;
using namespace lumora::pixshrink;
namespace fs = boost::filesystem;

namespace {

// Encodes to a size chosen by the test for each quality and records the qualities asked for.
class SizedCodec : public image::CodecBase {
public:
    // Holds a reference to the caller's vector, which must outlive the codec; that is how the list
    // survives after perform has taken the codec over.
    SizedCodec(std::function<std::size_t(int)> size, std::vector<int>& asked) : size_(std::move(size)), asked_(asked) {}
    image::Image decode(image::RawData) override { return {}; }
    image::RawData encode(const image::Image&, boost::optional<int> quality) override
    {
        // A call without a quality is recorded as -1, which cannot be mistaken for a real quality
        // from 0 to 100.
        asked_.push_back(quality.value_or(-1));
        return image::RawData(size_(quality.value_or(-1)), 0x42);
    }

private:
    std::function<std::size_t(int)> size_;
    std::vector<int>& asked_;
};

image::Image smallPicture()
{
    return test::drawPicture(32, 24, 3);
}

// Leaving both values out is possible on purpose: that request must be refused. With only a weight
// the quality is searched for.
Parameters lossy(boost::optional<uint64_t> quality, boost::optional<uint64_t> weight = boost::none)
{
    Parameters p;
    p.quality = quality;
    p.desiredWeight = weight;
    p.compressionType = CompressionType::Lossy;
    return p;
}

Parameters lossless()
{
    Parameters p;
    p.compressionType = CompressionType::Lossless;
    return p;
}

// fileSize stays 0 when no file was written, so fileWritten has to be asked first to tell a
// missing file from an empty one.
struct SearchRun {
    std::error_code code;
    std::vector<int> qualities;
    bool fileWritten = false;
    std::uintmax_t fileSize = 0;
};

// Runs one weight search in a folder of its own. The folder goes away on return, so the file's
// presence and size are taken into the result before that.
SearchRun search(uint64_t desiredWeight, std::function<std::size_t(int)> size)
{
    test::TempDir dir;
    SearchRun run;
    const std::string path = (dir / "out.bin").string();
    Pixshrink routine(smallPicture(), lossy(boost::none, desiredWeight), ImageFormat::Jpeg, std::string(path));
    // The codec writes the qualities straight into run, in the order in which they were encoded.
    run.code = routine.perform(std::make_unique<SizedCodec>(std::move(size), run.qualities));
    run.fileWritten = fs::exists(path);
    if (run.fileWritten)
        run.fileSize = fs::file_size(path);
    return run;
}

} // namespace

TEST(PixshrinkSearch, EverySizeAboveWalksDownToZeroAndWritesIt)
{
    // Every size is above the window, so the upper bound drops to the quality just tried and the
    // middle is taken, rounded down: (0 + 25) / 2 = 12, then 6, 3, 1, 0. At 0 nothing smaller is
    // possible, so that result is written although the code tells of the miss.
    auto run = search(1000, [](int) { return 5000; });
    EXPECT_EQ(run.qualities, (std::vector<int>{25, 12, 6, 3, 1, 0}));
    EXPECT_EQ(run.code, makeErrorCode(2));
    EXPECT_TRUE(run.fileWritten);
}

TEST(PixshrinkSearch, EverySizeBelowStopsAtHundredWithoutAFile)
{
    // Here the lower bound becomes the tried quality plus one: (26 + 100) / 2 = 63, (64 + 100) / 2
    // = 82, and so on up to 100. Unlike the end at 0, giving up at 100 writes no file.
    auto run = search(100000, [](int) { return 10; });
    EXPECT_EQ(run.qualities, (std::vector<int>{25, 63, 82, 91, 96, 98, 99, 100}));
    EXPECT_EQ(run.code, makeErrorCode(2));
    EXPECT_FALSE(run.fileWritten);
}

// Targets whose upper bound does not fit 64 bits: every size is below the window.
class PixshrinkLargestTargets : public ::testing::TestWithParam<uint64_t> {
};

TEST_P(PixshrinkLargestTargets, EverySizeBelowStopsAtHundredWithoutAFile)
{
    // If target + target / 10 wrapped round, the first value would give a bound of 524288 and the
    // second 1638. Both are under 600000, so the size would seem too large and the search would
    // turn down to 12 instead of up to 63.
    auto run = search(GetParam(), [](int) { return 600000; });
    EXPECT_EQ(run.qualities, (std::vector<int>{25, 63, 82, 91, 96, 98, 99, 100}));
    EXPECT_EQ(run.code, makeErrorCode(2));
    EXPECT_FALSE(run.fileWritten);
}

// The first two are just above 2^64 / 1.1; the largest value is a control
// row, whose wrapped bound stayed above the size.
INSTANTIATE_TEST_SUITE_P(Upper, PixshrinkLargestTargets,
    ::testing::Values(16769767339736432640ull, 16769767339735957504ull, std::numeric_limits<uint64_t>::max()),
    [](const auto& info) { return lumora::test::paramName(info.param); });

TEST(PixshrinkSearch, CollapsingWindowVisitsAQualityTwiceButEncodesItOnce)
{
    // up to 92 below the window, from 93 above it: the last step comes back to 93
    test::LogCapture capture;
    // After 96, 94 and 93 prove too large, the bounds are 92 and 93 and the middle is 92. That is
    // too small, so the lower bound rises to 93 and the search stands at 93 again, whose size is
    // already known.
    auto run = search(100000, [](int q) { return q <= 92 ? 10 : 500000; });
    EXPECT_EQ(run.qualities, (std::vector<int>{25, 63, 82, 91, 96, 94, 93, 92}));
    const auto visits = capture.containing("compressToDesiredWeightImpl: with ");
    // Nine visits are logged against eight encodes; the difference is the second stop at 93.
    ASSERT_EQ(visits.size(), 9u);
    EXPECT_NE(visits.back().message.find("with 93 currentQuality, 93 minQuality and 93 maxQuality"), std::string::npos);
    EXPECT_EQ(capture.count("can't reach the desired weight with permitted deviation"), 1u);
    EXPECT_EQ(run.code, makeErrorCode(2));
    EXPECT_FALSE(run.fileWritten);
}

TEST(PixshrinkSearch, NoQualityIsEncodedTwiceWhateverTheSizes)
{
    // Sizes that fall with the quality, in steps, for many targets.
    const auto size = [](int q) { return static_cast<std::size_t>(1000 + q / 3 * 3 * 997); };
    // The size function rounds the quality down to a multiple of 3, so neighbouring qualities
    // share a size: 24, 25 and 26 all give 24928 bytes. The targets run from below the smallest
    // size to above the largest.
    for (uint64_t desired = 500; desired <= 120000; desired += 1499) {
        auto run = search(desired, size);
        std::vector<int> sorted = run.qualities;
        // Sorting brings equal qualities side by side, so adjacent_find catches a repeat wherever
        // it happened in the search.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "desired weight " << desired;
    }
}

TEST(PixshrinkSearch, FirstEncodeInTheWindowWritesAtOnce)
{
    test::LogCapture capture;
    // 95000 lies between 90000 and 110000, the window for 100000, so the starting quality 25 is
    // kept and no further step is taken.
    auto run = search(100000, [](int) { return 95000; });
    EXPECT_EQ(run.qualities, (std::vector<int>{25}));
    EXPECT_EQ(run.code, makeErrorCode(0));
    EXPECT_EQ(run.fileSize, 95000u);
    EXPECT_EQ(capture.count("compressToDesiredWeightImpl: with "), 1u);
    EXPECT_EQ(capture.containing("compressToDesiredWeightImpl: with 25 currentQuality, 0 minQuality and 100 maxQuality")
                  .size(), 1u);
}

// size is what the codec returns for quality 25, the first one tried; accepted says whether the
// search may stop there.
struct WindowCase {
    uint64_t desired;
    std::size_t size;
    bool accepted;
};

class PixshrinkWindow : public ::testing::TestWithParam<WindowCase> {
};

TEST_P(PixshrinkWindow, SizeIsAcceptedWithinTheDeviationOnEitherSide)
{
    const auto c = GetParam();
    // Other qualities give 1 byte, which is inside the window for a target such as 5. A refused
    // first size can therefore still end in success.
    auto run = search(c.desired, [&](int q) { return q == 25 ? c.size : 1; });
    EXPECT_EQ(run.qualities.front(), 25);
    // Success alone proves nothing about the first size: for target 5 and 1030 bytes the next
    // step, quality 12, succeeds with 1 byte. Acceptance therefore also needs exactly one encode.
    EXPECT_EQ(run.code.value() == 0 && run.qualities.size() == 1, c.accepted);
}

// Both ends of the window belong to it. From 10 upwards the rows allow a tenth either way, 9 to 11
// for 10. Below that a whole tenth is zero, and the rows allow 1024 bytes on top instead: 1029 for
// 5, 1033 for 9 and 1024 for 0.
INSTANTIATE_TEST_SUITE_P(Bounds, PixshrinkWindow,
    ::testing::Values(WindowCase{100000, 90000, true}, WindowCase{100000, 100000, true},
        WindowCase{100000, 110000, true}, WindowCase{100000, 89999, false}, WindowCase{100000, 110001, false},
        WindowCase{5, 1, true}, WindowCase{5, 1029, true}, WindowCase{5, 1030, false}, WindowCase{9, 1033, true},
        WindowCase{9, 1034, false}, WindowCase{10, 9, true}, WindowCase{10, 11, true}, WindowCase{10, 12, false},
        WindowCase{0, 1024, true}, WindowCase{0, 1025, false}),
    [](const auto& info) { return lumora::test::paramName(info.param.desired, info.param.size); });

TEST(PixshrinkSearch, WindowReachedAtZeroQualityIsSuccessWithoutWarning)
{
    test::LogCapture capture;
    // 950 fits the window 900 to 1100 but comes only at the last possible quality. Arriving at 0
    // must not be taken for a miss by itself.
    auto run = search(1000, [](int q) { return q == 0 ? 950 : 5000; });
    EXPECT_EQ(run.code, makeErrorCode(0));
    EXPECT_EQ(run.qualities.back(), 0);
    EXPECT_EQ(capture.count("can't reach"), 0u);
}

TEST(PixshrinkSearch, BinarySearchStep)
{
    uint64_t min = 0, max = 100;
    // The first argument says whether the size was too large. False lifts min to 25 + 1 = 26 and
    // returns (26 + 100) / 2 = 63.
    EXPECT_EQ(newQualityBinarySearch(false, 25, min, max), 63u);
    EXPECT_EQ(min, 26u);
    // True lowers max to 63 itself, without stepping past it, and returns (26 + 63) / 2 = 44.
    EXPECT_EQ(newQualityBinarySearch(true, 63, min, max), 44u);
    EXPECT_EQ(max, 63u);
    // When both bounds are equal, their value comes back whichever way the search wanted to go.
    uint64_t same = 7, same2 = 7;
    EXPECT_EQ(newQualityBinarySearch(true, 7, same, same2), 7u);
    uint64_t lo = 10, hi = 10;
    EXPECT_EQ(newQualityBinarySearch(false, 10, lo, hi), 10u);
    // Going up from 6 would need a lower bound of 7 above the upper bound 6. With bounds that
    // still differ this is an error of the caller, hence logic_error.
    uint64_t a = 5, b = 6;
    EXPECT_THROW(newQualityBinarySearch(false, 6, a, b), std::logic_error);
}

// The image is held as a function so that it is built inside the try block, together with the
// Pixshrink that must refuse it.
struct CheckCase {
    const char* name;
    std::function<image::Image()> image;
    Parameters parameters;
    std::string path;
    const char* message;
};

// The first four rows also leave the later image fields at -1, so their messages show which check
// comes first. A new or moved check can change which message a caller sees for a request with
// several faults.
TEST(PixshrinkChecks, RequestsAreCheckedInOrder)
{
    auto make = [](int w, int h, int s, int c) { return image::Image(std::vector<uint8_t>(16), w, h, s, c); };
    Parameters badType;
    badType.quality = 50;
    // 7 is neither lossy nor lossless. The valid quality beside it leaves the type as the reason
    // for the refusal.
    badType.compressionType = static_cast<CompressionType>(7);
    Parameters losslessWithQuality = lossless();
    losslessWithQuality.quality = 10;
    const std::vector<CheckCase> cases{
        {"width", [&] { return make(-1, -1, -1, -1); }, lossy(50), "p", "Cannot create Pixshrink without image width"},
        {"height", [&] { return make(2, -1, -1, -1); }, lossy(50), "p", "Cannot create Pixshrink without image height"},
        {"stride", [&] { return make(2, 2, -1, -1); }, lossy(50), "p", "Cannot create Pixshrink without image stride"},
        {"channels", [&] { return make(2, 2, 6, -1); }, lossy(50), "p",
            "Cannot create Pixshrink without image channel number"},
        {"type", [&] { return make(2, 2, 6, 3); }, badType, "p", "isLossless: CompressionType must be lossy or lossless"},
        {"lossless", [&] { return make(2, 2, 6, 3); }, losslessWithQuality, "p",
            "Cannot create lossless Pixshrink with quality or desired weight"},
        {"lossy", [&] { return make(2, 2, 6, 3); }, lossy(boost::none), "p",
            "Cannot create lossy Pixshrink without quality and desired weight"},
        {"quality", [&] { return make(2, 2, 6, 3); }, lossy(101), "p",
            "Cannot create Pixshrink with quality greater than 100"},
        {"path", [&] { return make(2, 2, 6, 3); }, lossy(100), "", "Cannot create Pixshrink without result fullpath"},
    };
    for (const auto& c : cases) {
        try {
            Pixshrink(c.image(), c.parameters, ImageFormat::Jpeg, std::string(c.path));
            // Reached only when the constructor accepted the request; without it a missing check
            // would pass unnoticed.
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
    // The image checks refuse -1 but not 0.
    EXPECT_NO_THROW(Pixshrink(make(0, 2, 6, 3), lossy(100), ImageFormat::Jpeg, "p"));
    // A desired weight of 0 counts as given: what matters is that the optional is set, not its
    // value.
    EXPECT_NO_THROW(Pixshrink(make(2, 2, 6, 3), lossy(boost::none, 0), ImageFormat::Jpeg, "p"));
}

TEST(PixshrinkCodecChoice, FormatsAndTypesPickTheirCodecs)
{
    // The second argument is a null pointer used just for its type. A null codec gives false as
    // well, because dynamic_cast of a null pointer is null.
    auto isA = [](const std::unique_ptr<image::CodecBase>& c, auto* type) {
        return dynamic_cast<std::remove_pointer_t<decltype(type)>*>(c.get()) != nullptr;
    };
    EXPECT_TRUE(isA(createImageCodec(ImageFormat::Jpeg, CompressionType::Lossy), (image::jpeg::Codec*)nullptr));
    EXPECT_TRUE(isA(createImageCodec(ImageFormat::Png, CompressionType::Lossy), (image::pnglossy::Codec*)nullptr));
    EXPECT_TRUE(isA(createImageCodec(ImageFormat::Png, CompressionType::Lossless), (image::png::Codec*)nullptr));
    EXPECT_TRUE(isA(createImageCodec(ImageFormat::Webp, CompressionType::Lossless), (image::webp::Codec*)nullptr));
    EXPECT_TRUE(isA(createImageCodec(ImageFormat::Heif, CompressionType::Lossy), (image::lumheif::Codec*)nullptr));
    try {
        createImageCodec(ImageFormat::Jpeg, CompressionType::Lossless);
        // Fails the test if the call returns instead of throwing.
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "createImageCodec: lossless compression is not supported for Jpeg");
    }
    try {
        createImageCodec(static_cast<ImageFormat>(4), CompressionType::Lossy);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "createImageCodec: unsupported ImageFormat");
    }
    // One number above and one below the known ids, so both must end in the default case.
    for (int id : {5, -1}) {
        try {
            image::CodecFactory::create(static_cast<image::CodecId>(id));
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "CodecFactory::create: unexpected default case");
        }
    }
}

TEST(PixshrinkCategory, NamesAndMessages)
{
    // Codes 0, 1 and 2 are those the other tests expect from perform and compress through
    // makeErrorCode.
    EXPECT_STREQ(errorCategory().name(), "pixshrink_error");
    EXPECT_EQ(errorCategory().message(0), "Success");
    EXPECT_EQ(errorCategory().message(1), "Unexpected error");
    EXPECT_EQ(errorCategory().message(2), "Unreachable desired weight");
    EXPECT_EQ(errorCategory().message(3), "Unsuported error");
}

// An empty readerSays is found in any output, so the djpeg rows rest on the exit code alone.
struct RouteCase {
    const char* name;
    ImageFormat format;
    Parameters parameters;
    int channels;
    std::vector<std::string> reader; // the file path is appended
    const char* readerSays;
};

class PixshrinkRoutes : public ::testing::TestWithParam<RouteCase> {
};

TEST_P(PixshrinkRoutes, WritesAFileTheIndependentReaderAccepts)
{
    const auto& c = GetParam();
    test::TempDir dir;
    // Nothing here makes the folder "sub"; compress has to create it before it can write.
    const std::string path = (dir / "sub/out.img").string();
    auto context = ApplicationContext::create();
    auto [code, returned] = context->compress(test::drawPicture(120, 80, c.channels), c.parameters, c.format, path);
    ASSERT_EQ(code, makeErrorCode(0)) << code.message();
    EXPECT_EQ(returned, path);
    // The parameter is const and shared, so the path is added to a copy of the command.
    auto args = c.reader;
    args.push_back(path);
    auto result = test::runTool(args, dir);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // Output and error text are searched together, so it does not matter which stream the reader
    // uses.
    EXPECT_NE((result.out + result.err).find(c.readerSays), std::string::npos) << result.out << result.err;
}

// The JPEG rows cover both ways to a lossy file, a fixed quality and a searched weight. The names
// hold only letters, so they can serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Formats, PixshrinkRoutes,
    ::testing::Values(RouteCase{"JpegQuality", ImageFormat::Jpeg, lossy(80), 3, {"djpeg", "-outfile", "/dev/null"}, ""},
        RouteCase{"JpegTarget", ImageFormat::Jpeg, lossy(boost::none, 4000), 3, {"djpeg", "-outfile", "/dev/null"}, ""},
        RouteCase{"PngLossless", ImageFormat::Png, lossless(), 4, {"pngcheck"}, "120x80"},
        RouteCase{"PngLossy", ImageFormat::Png, lossy(70), 4, {"pngcheck"}, "120x80"},
        RouteCase{"WebpQuality", ImageFormat::Webp, lossy(75), 3, {"webpinfo"}, "Width: 120"},
        RouteCase{"WebpLossless", ImageFormat::Webp, lossless(), 4, {"webpinfo"}, "Width: 120"},
        RouteCase{"HeifQuality", ImageFormat::Heif, lossy(60), 3, {"heif-info"}, "120x80"},
        RouteCase{"HeifLossless", ImageFormat::Heif, lossless(), 3, {"heif-info"}, "120x80"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixshrinkRoutes, ReachableTargetGivesAFileWithinTenPercentOfIt)
{
    test::TempDir dir;
    auto context = ApplicationContext::create();
    // One picture for all three targets, so the differences in file size come from the quality
    // that the search settles on.
    const image::Image picture = test::drawPicture(400, 300, 3);
    for (uint64_t target : {6000u, 12000u, 25000u}) {
        const std::string path = (dir / ("t" + std::to_string(target) + ".jpg")).string();
        auto result = context->compress(picture, lossy(boost::none, target), ImageFormat::Jpeg, path);
        if (result.first == makeErrorCode(0)) {
            // The tenth is whole-number division, as for 6000: 5400 to 6600 bytes. A miss is a
            // failure here, because these targets are known to be reachable for this picture.
            EXPECT_LE(fs::file_size(path), target + target / 10);
            EXPECT_GE(fs::file_size(path), target - target / 10);
        } else {
            ADD_FAILURE() << "target " << target << ": " << result.first.message();
        }
    }
}

TEST(PixshrinkRoutes, LosslessJpegIsRefusedOutOfCompress)
{
    test::TempDir dir;
    // The refusal leaves compress as an exception, not as code 1: the caller asked for something
    // that does not exist, which is different from an encode that failed.
    EXPECT_THROW(ApplicationContext::create()->compress(smallPicture(), lossless(), ImageFormat::Jpeg,
                     (dir / "x.jpg").string()),
        std::runtime_error);
}

TEST(PixshrinkRoutes, UnwritablePathGivesCodeOneAndTheReason)
{
    test::TempDir dir;
    // a plain file where a folder should be: no rights let anyone create the result
    test::writeFile((dir / "plain").string(), image::RawData{1});
    test::LogCapture capture;
    const std::string path = (dir / "plain/out.jpg").string();
    // The parent of the result path is a plain file, so opening the result fails even for a
    // privileged user.
    auto [code, returned] = ApplicationContext::create()->compress(smallPicture(), lossy(50), ImageFormat::Jpeg, path);
    EXPECT_EQ(code, makeErrorCode(1));
    EXPECT_EQ(returned, path);
    // The code says only that something failed. The cause is in this one log line, so the test
    // pins its channel, severity and text.
    auto lines = capture.containing("perform: encode exception: ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find("Pixshrink::writeToFile: file opening error"), std::string::npos);
    EXPECT_EQ(lines[0].channel, std::string("Pixshrink"));
    EXPECT_EQ(lines[0].severity, severity_level::error);
}

// A lossy PNG whose colours cannot reach the quality asked among them is
// refused by the quantiser; the line that says so names the file.
TEST(PixshrinkRoutes, LossyPngRefusalNamesTheFile)
{
    test::TempDir dir;
    test::LogCapture capture;
    const std::string path = (dir / "noise.png").string();
    // Random colours at quality 100 leave the quantiser no palette that is good enough, so the
    // failure comes before any file is written.
    auto [code, returned] =
        ApplicationContext::create()->compress(test::drawNoise(64, 64, 3), lossy(100), ImageFormat::Png, path);
    EXPECT_EQ(code, makeErrorCode(1));
    EXPECT_FALSE(fs::exists(path));
    auto lines = capture.containing("perform: encode exception: ");
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0].message;
    EXPECT_NE(line.find("pnglossy::Codec::quantizeImage: error "), std::string::npos) << line;
    const std::string tail = ", not written: " + path;
    // The subtraction below is unsigned and would wrap for a line shorter than the tail, so the
    // test must stop here in that case.
    ASSERT_GE(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
}

TEST(PixshrinkRoutes, FullOutputLeavesNothingAndKeepsAnExistingResult)
{
    test::TempDir dir;
    const fs::path existing = dir / "kept.jpg";
    test::writeFile(existing.string(), image::RawData{'o', 'l', 'd'});
    const image::Image picture = test::drawPicture(200, 200, 3);
    auto context = ApplicationContext::create();
    // Runs once over an existing result and once at a free name; a failed write must leave the
    // folder the same in both cases.
    for (const fs::path& target : {existing, dir / "fresh.jpg"}) {
        std::error_code code;
        {
            // The limit holds only inside this block, while compress writes. 1000 bytes are too
            // few for this picture at quality 90, so the write breaks off part way.
            test::FileSizeLimit limit(1000);
            // If the limit could not be set, compress would simply succeed and the later checks
            // would fail for a misleading reason.
            ASSERT_TRUE(limit.active());
            code = context->compress(picture, lossy(90), ImageFormat::Jpeg, target.string()).first;
        }
        EXPECT_EQ(code, makeErrorCode(1)) << target;
    }
    EXPECT_EQ(test::contentOf(existing), "old");
    // The listing also catches a partial or temporary file left under some other name, which a
    // look at the two targets would miss.
    EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{"kept.jpg"}));
}

TEST(PixshrinkRoutes, FailedEncodeLeavesAnExistingResultUntouched)
{
    // Fails before there are any bytes to write, which is the other half of the case above: the
    // old result may not be removed or emptied ahead of the encode.
    class ThrowingCodec : public image::CodecBase {
    public:
        image::Image decode(image::RawData) override { return {}; }
        image::RawData encode(const image::Image&, boost::optional<int>) override
        {
            throw std::runtime_error("encoder broke");
        }
    };
    test::TempDir dir;
    const fs::path existing = dir / "kept.jpg";
    test::writeFile(existing.string(), image::RawData{'o', 'l', 'd'});
    Pixshrink routine(smallPicture(), lossy(50), ImageFormat::Jpeg, std::string(existing.string()));
    // An exception from the codec is turned into code 1 by perform and does not reach the caller.
    EXPECT_EQ(routine.perform(std::make_unique<ThrowingCodec>()), makeErrorCode(1));
    EXPECT_EQ(test::contentOf(existing), "old");
    EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{"kept.jpg"}));
}

// The report of a written result follows the file at the result path on
// every route, whatever the code: both searches that miss their target give
// code 2, only the one that reached quality 0 wrote.
struct WrittenCase {
    const char* name;
    uint64_t desired;
    std::function<std::size_t(int)> size;
    bool taken; // a file stands at the result path before
    int code;
    bool written;
};

// gtest would otherwise print the raw bytes of the struct, which holds a std::function and
// pointers.
void PrintTo(const WrittenCase& c, std::ostream* os)
{
    *os << c.name;
}

class PixshrinkWritten : public ::testing::TestWithParam<WrittenCase> {
};

TEST_P(PixshrinkWritten, ReportsWhetherTheResultIsInPlace)
{
    const auto& c = GetParam();
    test::TempDir dir;
    const std::string path = (dir / "out.bin").string();
    if (c.taken)
        test::writeFile(path, image::RawData{'o', 'l', 'd'});
    Parameters parameters = lossy(boost::none, c.desired);
    // With keepExisting set, a name already taken makes the write fail, so the "taken" row ends in
    // code 1 with the old content in place.
    parameters.keepExisting = true;
    // The flag is reached through a shared pointer, so the test can read it from its own
    // Parameters after perform. It starts false and must stay so when nothing is written.
    parameters.written = std::make_shared<std::atomic<bool>>(false);
    std::vector<int> qualities;
    Pixshrink routine(smallPicture(), parameters, ImageFormat::Jpeg, std::string(path));
    EXPECT_EQ(routine.perform(std::make_unique<SizedCodec>(c.size, qualities)), makeErrorCode(c.code));
    EXPECT_EQ(parameters.written->load(), c.written);
    // Existence alone is not enough, since a file may have stood there before; content other than
    // "old" shows that the new result took the place.
    EXPECT_EQ(fs::exists(path) && test::contentOf(path) != "old", c.written);
}

// The two misses share code 2 and differ in the flag: 5000 bytes is too large down to quality 0,
// whose result is written, while 10 bytes is too small up to 100, where nothing is. An empty
// encoding gives code 1 and no file, although 0 bytes do not exceed the target 0.
INSTANTIATE_TEST_SUITE_P(Routes, PixshrinkWritten,
    ::testing::Values(WrittenCase{"missedAtZero", 1000, [](int) { return 5000; }, false, 2, true},
        WrittenCase{"searchGivesUp", 100000, [](int) { return 10; }, false, 2, false},
        WrittenCase{"reached", 100000, [](int) { return 95000; }, false, 0, true},
        WrittenCase{"missedAtZeroNameTaken", 1000, [](int) { return 5000; }, true, 1, false},
        WrittenCase{"emptyEncoding", 0, [](int) { return 0; }, false, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixshrinkRoutes, DeviceAtTheResultPathIsNotReplaced)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // Every write to /dev/full fails as if the disk were full, so the result cannot be stored
    // there.
    auto [code, returned] = ApplicationContext::create()->compress(
        test::drawPicture(200, 200, 3), lossy(90), ImageFormat::Jpeg, "/dev/full");
    EXPECT_EQ(code, makeErrorCode(1));
    // is_other is true for a device and false for a regular file, so this would fail if a finished
    // file had been moved over the device node.
    EXPECT_TRUE(fs::is_other("/dev/full"));
}

TEST(PixshrinkRoutes, ResultNameThatIsNotUtf8IsWrittenExactly)
{
    // The second name of each pair is what remains if a text conversion drops the byte that is not
    // UTF-8: "holiday.jpg", "caf.jpg", or "cafjpg" when the dot after it is swallowed too.
    for (const auto& [name, namesake] : {std::pair<std::string, std::string>{"holiday\xFF.jpg", "holiday.jpg"},
             {"caf\xE9.jpg", "cafjpg"}, {"caf\xE9.jpg", "caf.jpg"}}) {
        test::TempDir dir;
        // The namesake is written first, so a result that lands on the altered name would
        // overwrite its content and be noticed.
        test::writeFile((dir / namesake).string(), image::RawData{'n', 'a', 'm', 'e'});
        auto [code, returned] = ApplicationContext::create()->compress(
            smallPicture(), lossy(80), ImageFormat::Jpeg, (dir / name).string());
        EXPECT_EQ(code, makeErrorCode(0)) << name;
        EXPECT_EQ(returned, (dir / name).string());
        EXPECT_EQ(test::contentOf(dir / namesake), "name") << name;
        // Exactly two entries: the result under its exact bytes and the untouched namesake, with
        // no third spelling.
        EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{name, namesake}));
        const std::string written = test::contentOf(dir / name);
        EXPECT_EQ(written.substr(0, 2), "\xFF\xD8") << name; // a JPEG
    }
}

TEST(PixshrinkRoutes, QualityWinsOverDesiredWeight)
{
    test::TempDir dir;
    test::LogCapture capture;
    // Both values are given, and 10 bytes could hardly be met by a JPEG. Success therefore shows
    // that the weight was not used.
    auto result = ApplicationContext::create()->compress(smallPicture(), lossy(40, 10), ImageFormat::Jpeg,
        (dir / "q.jpg").string());
    EXPECT_EQ(result.first, makeErrorCode(0));
    EXPECT_EQ(capture.count("perform: with 40 quality"), 1u);
    // Any log line that speaks of the desired weight would mean the search had been entered.
    EXPECT_EQ(capture.count("desired weight"), 0u);
}
