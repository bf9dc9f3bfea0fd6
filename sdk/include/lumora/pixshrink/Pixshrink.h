#pragma once

#include "lumora/image/CodecBase.h"
#include "lumora/image/Image.h"
#include "lumora/pixshrink/Parameters.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <system_error>

namespace lumora::pixshrink {

std::unique_ptr<image::CodecBase> createImageCodec(ImageFormat format, CompressionType type);

// The next quality of the desired-weight search; moves min or max.
uint64_t newQualityBinarySearch(bool aboveWindow, uint64_t current, uint64_t& min, uint64_t& max);

// One image request: checks it, then encodes at a quality, searches the
// quality for a desired weight, or encodes losslessly, and writes the file.
class Pixshrink {
public:
    Pixshrink(image::Image&& image, Parameters parameters, ImageFormat format, std::string&& resultPath);

    std::error_code perform();
    // The same with a codec chosen by the caller.
    std::error_code perform(std::unique_ptr<image::CodecBase> codec);

private:
    std::error_code compressToDesiredWeightImpl(std::unique_ptr<image::CodecBase>& codec, uint64_t desiredWeight,
        uint64_t currentQuality, uint64_t minQuality, uint64_t maxQuality);
    void writeToFile(const image::RawData& data);

    image::Image image;
    Parameters parameters;
    ImageFormat format;
    std::string resultPath;
    // The results of the search steps still running, by quality.
    std::map<uint64_t, const image::RawData*> searchResults;
};

} // namespace lumora::pixshrink
