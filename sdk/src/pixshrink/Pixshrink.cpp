/*
 * Encodes one image and writes it to a file in one of three ways: at a fixed quality, losslessly,
 * or at a quality searched for until the size lands near a desired weight. The constructor rejects
 * parameters that fit none of these, and perform() picks the way, a fixed quality taking
 * precedence over a weight. The search calls itself with a narrowing quality window, and its steps
 * share their encodings through searchResults. Failures while encoding or writing are logged and
 * returned as code 1, an unreached weight as code 2.
 */
#include "lumora/pixshrink/Pixshrink.h"

#include "lumora/ChannelLogger.h"
#include "lumora/AtomicFile.h"
#include "lumora/image/CodecFactory.h"
#include "lumora/pixshrink/ErrorCategory.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>

#include <limits>
#include <stdexcept>

namespace lumora::pixshrink {

namespace {

const char* const logChannel = "Pixshrink";

void require(bool condition, const char* message)
{
    if (!condition)
        throw std::runtime_error(message);
}

// Makes a step's result known to the deeper steps for as long as the step holds it.
class SearchResultGuard {
public:
    // emplace() leaves an existing entry alone, so a step that reuses an enclosing step's result
    // does not own the entry and must not erase it. The map holds only a pointer: data has to
    // outlive the guard.
    SearchResultGuard(std::map<uint64_t, const image::RawData*>& results, uint64_t quality, const image::RawData& data)
        : results_(results), inserted_(results.emplace(quality, &data))
    {
    }
    ~SearchResultGuard()
    {
        if (inserted_.second)
            results_.erase(inserted_.first);
    }
    SearchResultGuard(const SearchResultGuard&) = delete;
    SearchResultGuard& operator=(const SearchResultGuard&) = delete;

private:
    std::map<uint64_t, const image::RawData*>& results_;
    std::pair<std::map<uint64_t, const image::RawData*>::iterator, bool> inserted_;
};

} // namespace

bool isLossless(CompressionType type)
{
    switch (type) {
    case CompressionType::Lossy: return false;
    case CompressionType::Lossless: return true;
    }
    // Reached by a value outside the enumerators, such as a cast integer.
    throw std::runtime_error("isLossless: CompressionType must be lossy or lossless");
}

std::unique_ptr<image::CodecBase> createImageCodec(ImageFormat format, CompressionType type)
{
    // Runs first, so a bad type is reported before the format is looked at. Webp and Heif get the
    // same codec for both types; the difference lies in the quality perform() passes, which is
    // empty for lossless.
    const bool lossless = isLossless(type);
    if (lossless && format == ImageFormat::Jpeg)
        throw std::runtime_error("createImageCodec: lossless compression is not supported for Jpeg");
    switch (format) {
    case ImageFormat::Jpeg: return image::CodecFactory::create(image::CodecId::Jpeg);
    case ImageFormat::Png:
        return image::CodecFactory::create(lossless ? image::CodecId::Png : image::CodecId::PngLossy);
    case ImageFormat::Webp: return image::CodecFactory::create(image::CodecId::Webp);
    case ImageFormat::Heif: return image::CodecFactory::create(image::CodecId::Heif);
    }
    throw std::runtime_error("createImageCodec: unsupported ImageFormat");
}

// Narrows the window in place and returns its midpoint, rounded down. From 25 in 0..100, a size
// above the permitted range gives 0..25 and 12, a size below it gives 26..100 and 63. A window of
// one quality returns that quality, which the caller takes as the end of the search when it has
// just tried it.
uint64_t newQualityBinarySearch(bool aboveWindow, uint64_t current, uint64_t& min, uint64_t& max)
{
    if (min == max)
        return min;
    if (aboveWindow)
        max = current;
    else
        min = current + 1;
    if (min > max)
        throw std::logic_error("newQualityBinarySearch: min value must not be greater than max");
    return min + static_cast<uint64_t>(static_cast<double>(max - min) * 0.5);
}

Pixshrink::Pixshrink(image::Image&& img, Parameters params, ImageFormat fmt, std::string&& path)
    : image(std::move(img)), parameters(params), format(fmt), resultPath(std::move(path))
{
    // The checks read the members because img and path have already been moved from. A value of -1
    // counts as missing.
    require(image.width() != -1, "Cannot create Pixshrink without image width");
    require(image.height() != -1, "Cannot create Pixshrink without image height");
    require(image.stride() != -1, "Cannot create Pixshrink without image stride");
    require(image.channels() != -1, "Cannot create Pixshrink without image channel number");
    const bool hasTarget = parameters.quality || parameters.desiredWeight;
    if (isLossless(parameters.compressionType))
        require(!hasTarget, "Cannot create lossless Pixshrink with quality or desired weight");
    else
        require(hasTarget, "Cannot create lossy Pixshrink without quality and desired weight");
    require(!parameters.quality || *parameters.quality <= 100, "Cannot create Pixshrink with quality greater than 100");
    require(!resultPath.empty(), "Cannot create Pixshrink without result fullpath");
}

std::error_code Pixshrink::perform()
{
    // The codec is created outside the other overload's try block, so an unsupported format or
    // type throws to the caller instead of becoming code 1.
    return perform(createImageCodec(format, parameters.compressionType));
}

std::error_code Pixshrink::perform(std::unique_ptr<image::CodecBase> codec)
{
    auto& logger = globalLogger();
    try {
        if (parameters.quality) {
            logger.log(severity_level::info, logChannel, boost::format("perform: with %1% quality") % *parameters.quality);
            // The constructor capped the quality at 100, so the cast to int loses nothing.
            writeToFile(codec->encode(image, static_cast<int>(*parameters.quality)));
            return makeErrorCode(0);
        }
        if (parameters.desiredWeight) {
            logger.log(severity_level::info, logChannel,
                boost::format("perform: with %1%B desired weight") % *parameters.desiredWeight);
            return compressToDesiredWeightImpl(codec, *parameters.desiredWeight, 25, 0, 100);
        }
        logger.log(severity_level::info, logChannel, "perform: lossless");
        writeToFile(codec->encode(image, boost::none));
        return makeErrorCode(0);
    } catch (...) {
        // The line names the file, as the items' lines do; the reason
        // (a lossy PNG's colours that cannot reach the quality asked among
        // them) is only here.
        std::string diagnostic = boost::current_exception_diagnostic_information(true);
        // More text follows the diagnostic in the same log entry, and trailing newlines would
        // split it.
        while (!diagnostic.empty() && diagnostic.back() == '\n')
            diagnostic.pop_back();
        logger.log(severity_level::error, logChannel,
            boost::format("perform: encode exception: %1%, not written: %2%") % diagnostic % resultPath);
        return makeErrorCode(1);
    }
}

std::error_code Pixshrink::compressToDesiredWeightImpl(std::unique_ptr<image::CodecBase>& codec,
    uint64_t desiredWeight, uint64_t current, uint64_t min, uint64_t max)
{
    auto& logger = globalLogger();
    logger.log(severity_level::debug, logChannel,
        boost::format("compressToDesiredWeightImpl: with %1% currentQuality, %2% minQuality and %3% maxQuality")
            % current % min % max);
    // A collapsing window can lead back to a quality encoded by an enclosing
    // step, whose result is still held there: it is not encoded again.
    image::RawData fresh;
    // For example, if 25 and 12 come out too heavy and then 6, 9 and 11 too light, the window
    // closes to 12..12 and 12 is due again.
    const auto known = searchResults.find(current);
    if (known == searchResults.end())
        fresh = codec->encode(image, static_cast<int>(current));
    const image::RawData& encoded = known == searchResults.end() ? fresh : *known->second;
    // Declared after fresh, so the entry is gone before the encoding it points to. The guard lives
    // through the recursive call below, which keeps the encodings of the whole search path in
    // memory.
    const SearchResultGuard remembered(searchResults, current, encoded);
    const uint64_t size = encoded.size();

    // The tolerance is a tenth either way: 100000 bytes accept 90000 to 110000. Targets under 10
    // bytes truncate to 0 and get 1024 instead, so 5 accepts 0 to 1029.
    uint64_t deviation = static_cast<uint64_t>(static_cast<double>(desiredWeight) * 0.1);
    if (deviation == 0)
        deviation = 1024;
    // Both bounds saturate: a target near the largest value would wrap the
    // upper one to a few bytes and send the search down to quality 0.
    const uint64_t lower = deviation > desiredWeight ? 0 : desiredWeight - deviation;
    const uint64_t upper = deviation > std::numeric_limits<uint64_t>::max() - desiredWeight
        ? std::numeric_limits<uint64_t>::max()
        : desiredWeight + deviation;
    const bool below = size < lower;
    const bool above = size > upper;

    if (!below && !above) {
        writeToFile(encoded);
        return makeErrorCode(0);
    }
    // No lower quality is left to try, so this result is written although it misses the range:
    // code 2 comes with a file here, but without one further down.
    if (current == 0) {
        writeToFile(encoded);
        logger.log(severity_level::warning, logChannel,
            "compressToDesiredWeightImpl: can't reach the desired weight even with zero quality");
        return makeErrorCode(2);
    }
    const uint64_t next = newQualityBinarySearch(above, current, min, max);
    // The window has shrunk to the quality just tried; going on would repeat the same step without
    // end.
    if (next == current) {
        logger.log(severity_level::warning, logChannel,
            "compressToDesiredWeightImpl: can't reach the desired weight with permitted deviation");
        return makeErrorCode(2);
    }
    return compressToDesiredWeightImpl(codec, desiredWeight, next, min, max);
}

void Pixshrink::writeToFile(const image::RawData& data)
{
    if (data.empty())
        throw std::runtime_error("Pixshrink::writeToFile: image is empty");
    // Nothing appears at the result path unless the whole file was written.
    AtomicFile file(resultPath, parameters.keepExisting ? AtomicFile::Existing::Keep : AtomicFile::Existing::Replace);
    if (!file.open(true))
        throw std::runtime_error("Pixshrink::writeToFile: file opening error");
    // A short write skips commit(), and either failure throws before the outputs below are
    // touched.
    if (std::fwrite(data.data(), 1, data.size(), file.file()) != data.size() || !file.commit())
        throw std::runtime_error("Pixshrink::writeToFile: image saving error");
    if (parameters.writtenFile)
        *parameters.writtenFile = file.written();
    if (parameters.written)
        *parameters.written = true;
}

} // namespace lumora::pixshrink
