// libimagequant's remap and palette calls fail here on demand: this program is
// linked with --wrap for them (tests/sdk/CMakeLists.txt).

#include "lumora/compressor/ApplicationContext.h"
#include "lumora/image/pnglossy/Codec.h"
#include "lumora/pixshrink/ErrorCategory.h"

#include "FileSizeLimit.h"
#include "ImageTestSupport.h"
#include "TempDir.h"

#include <libimagequant.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <string>
#include <utility>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// None lets both wrapped calls go through to the library, so the same binary can also encode
// normally.
enum class Fault { None, Remap, Palette };

// Atomic because the wrapped calls may read it on another thread than the test's, which sets it.
std::atomic<Fault> fault{Fault::None};

// The fault holds for the scope's life, on every thread.
class FaultScope {
public:
    // There is one fault for the whole process, and the destructor sets None rather than the
    // earlier value, so scopes must not be nested.
    explicit FaultScope(Fault f) { fault = f; }
    ~FaultScope() { fault = Fault::None; }
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;
};

} // namespace

extern "C" {
// With --wrap the linker sends calls of a symbol to its __wrap_ name and binds its __real_ name to
// the library's function. The names must match exactly and keep C linkage.
liq_error __real_liq_write_remapped_image(liq_result* result, liq_image* image, void* buffer, size_t size);
const liq_palette* __real_liq_get_palette(liq_result* result);

// Fails as it does when memory runs out: the buffer is left as it was.
liq_error __wrap_liq_write_remapped_image(liq_result* result, liq_image* image, void* buffer, size_t size)
{
    if (fault == Fault::Remap)
        return LIQ_OUT_OF_MEMORY;
    return __real_liq_write_remapped_image(result, image, buffer, size);
}

const liq_palette* __wrap_liq_get_palette(liq_result* result)
{
    // This call has no error code to give; a null palette is its only sign of failure, so the
    // expected message carries no number.
    if (fault == Fault::Palette)
        return nullptr;
    return __real_liq_get_palette(result);
}
}

struct FaultCase {
    const char* name;
    Fault fault;
    int channels;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class PngLossyLibraryFailure : public ::testing::TestWithParam<FaultCase> {
};

TEST_P(PngLossyLibraryFailure, EncodeThrowsAndReturnsNoFile)
{
    const auto& c = GetParam();
    image::pnglossy::Codec codec;
    const image::Image picture = test::drawPicture(40, 30, c.channels);
    // the same picture encodes without the fault
    EXPECT_FALSE(codec.encode(picture, 60).empty());
    // Set only after the good encode, which it would make fail too.
    FaultScope scope(c.fault);
    test::expectRuntimeError([&] { codec.encode(picture, 60); }, c.message);
}

// Remap is tried with three and four channels, the palette with three. The names become part of
// the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Calls, PngLossyLibraryFailure,
    ::testing::Values(
        FaultCase{"RemapRgb", Fault::Remap, 3,
            "pnglossy::Codec::encode: liq_write_remapped_image error " + std::to_string(LIQ_OUT_OF_MEMORY)},
        FaultCase{"RemapRgba", Fault::Remap, 4,
            "pnglossy::Codec::encode: liq_write_remapped_image error " + std::to_string(LIQ_OUT_OF_MEMORY)},
        FaultCase{"PaletteRgb", Fault::Palette, 3, "pnglossy::Codec::encode: liq_get_palette gave no palette"}),
    [](const auto& info) { return std::string(info.param.name); });

// A remap that fails takes the engine's failure path: no file is placed,
// neither a new one nor over an earlier result.
TEST(PngLossyLibraryFailure, EngineTaskFailsAndPlacesNoFile)
{
    test::TempDir dir;
    const boost::filesystem::path kept = dir / "kept.png";
    test::writeFile(kept.string(), image::RawData{'o', 'l', 'd'});
    auto context = compressor::ApplicationContext::create();
    // Submits one lossy PNG task for the path and blocks until the callback answers, so the tasks
    // run one after another. Returns the callback's code and string.
    const auto run = [&](const boost::filesystem::path& path) {
        compressor::Task task;
        compressor::ImageTask image;
        image.image = test::drawPicture(120, 80, 4);
        image.format = pixshrink::ImageFormat::Png;
        image.parameters.quality = 70;
        image.parameters.compressionType = pixshrink::CompressionType::Lossy;
        task.imageTask = std::move(image);
        // The callback holds its own share, so the promise lives until it is set, whichever side
        // finishes first.
        auto answer = std::make_shared<std::promise<std::pair<std::error_code, std::string>>>();
        auto future = answer->get_future();
        context->compress(std::move(task), path.string(),
            [answer](std::error_code code, std::string result) { answer->set_value({code, std::move(result)}); });
        EXPECT_EQ(future.wait_for(60s), std::future_status::ready);
        return future.get();
    };

    // without the fault the task writes its file
    const auto done = run(dir / "done.png");
    EXPECT_EQ(done.first, pixshrink::makeErrorCode(0)) << done.first.message();

    {
        // Covers both runs: each one waits for its answer before the scope ends.
        FaultScope scope(Fault::Remap);
        for (const auto& path : {dir / "fresh.png", kept}) {
            const auto failed = run(path);
            EXPECT_EQ(failed.first, pixshrink::makeErrorCode(1)) << path;
            // The callback gives back the requested path even though no file was placed there.
            EXPECT_EQ(failed.second, path.string());
        }
    }
    context->stop();
    EXPECT_EQ(test::contentOf(kept), "old");
    // The exact set also catches a temporary file left beside the results.
    EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{"done.png", "kept.png"}));
}
