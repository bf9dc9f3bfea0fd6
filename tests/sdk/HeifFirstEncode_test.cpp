// libheif's encode is wrapped here (tests/sdk/CMakeLists.txt): it can fail on
// demand and it records whether two encodes ever ran at once.

#include "lumora/image/lumheif/Codec.h"

#include "ImageTestSupport.h"

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using lumora::image::lumheif::Codec;
using lumora::test::drawPicture;

namespace {

std::atomic<bool> failNext{false};
std::mutex callsMutex;
std::condition_variable callsChanged;
int calls = 0;
int inFlight = 0;
bool overlapped = false;

} // namespace

extern "C" {
heif_error __real_heif_context_encode_image(heif_context* context, const heif_image* image, heif_encoder* encoder,
    const heif_encoding_options* options, heif_image_handle** handle);

heif_error __wrap_heif_context_encode_image(heif_context* context, const heif_image* image, heif_encoder* encoder,
    const heif_encoding_options* options, heif_image_handle** handle)
{
    if (failNext.exchange(false))
        return {heif_error_Memory_allocation_error, heif_suberror_Unspecified, "no memory (test)"};
    int call = 0;
    {
        std::unique_lock<std::mutex> lock(callsMutex);
        call = ++calls;
        overlapped = overlapped || inFlight > 0;
        ++inFlight;
        callsChanged.notify_all();
        // The first encode after the failed one waits a while for a second
        // to start beside it; one that runs alone waits in vain.
        if (call == 1)
            callsChanged.wait_for(lock, std::chrono::seconds(2), [] { return calls > 1; });
    }
    const heif_error error = __real_heif_context_encode_image(context, image, encoder, options, handle);
    std::lock_guard<std::mutex> lock(callsMutex);
    --inFlight;
    return error;
}
}

// A first encode that failed may not have set up the encoder's process-wide
// state, so the next one still runs alone.
TEST(HeifFirstEncode, AFailedFirstEncodeLeavesTheNextOneAlone)
{
    const auto picture = drawPicture(64, 64, 3);
    failNext = true;
    EXPECT_ANY_THROW(Codec().encode(picture, 50));

    std::thread second([&] { EXPECT_FALSE(Codec().encode(picture, 50).empty()); });
    {
        // The second encode starts only once the first is inside libheif.
        std::unique_lock<std::mutex> lock(callsMutex);
        callsChanged.wait(lock, [] { return calls >= 1; });
    }
    std::thread third([&] { EXPECT_FALSE(Codec().encode(picture, 50).empty()); });
    second.join();
    third.join();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(overlapped);
}
