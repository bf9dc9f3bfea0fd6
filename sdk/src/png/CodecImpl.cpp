/*
 * Reads and writes PNG through libpng, with buffers in memory in place of files. Each direction
 * creates a holder that owns the libpng structures, registers a callback that copies bytes from or
 * to the buffer, and passes the holder to decodeImpl() or encodeImpl(). libpng errors become C++
 * exceptions in errorFunction(), and the holder's destructor frees the structures as the stack
 * unwinds. Decoded pictures have 8 bits per channel, the depth the encoder writes.
 */
#include "CodecImpl.h"

#include "lumora/ChannelLogger.h"
#include "lumora/image/DecodeLimit.h"

#include <boost/format.hpp>
#include <boost/throw_exception.hpp>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace lumora::image::png {

namespace {

// libpng compares this with its own version when a structure is created and returns none if the
// two are incompatible, which LibPng then reports as bad_alloc.
constexpr char kLibPngVersion[] = "1.6.39";
constexpr size_t kSignatureSize = 8;

} // namespace

// Thrown through libpng's frames; no setjmp point is ever set.
void errorFunction(png_structp, png_const_charp message)
{
    // libpng requires that its error handler does not return, and the throw meets that.
    throw std::runtime_error(std::string("png::Codec::errorFunction: ") + (message ? message : ""));
}

void warningFunction(png_structp, png_const_charp message)
{
    globalLogger().log(severity_level::warning, "png::Codec",
        boost::format("warningFunction: message = %1%") % (message ? message : ""));
}

void readFunction(png_structp png, png_bytep destination, size_t length)
{
    auto* buffer = static_cast<Codec::ReadBuffer*>(png_get_io_ptr(png));
    // position never passes the size, because it grows only by lengths checked here, so the
    // subtraction cannot wrap. png_error() does not return.
    const uint64_t available = buffer->bytes.size() - buffer->position;
    if (length > available)
        png_error(png, "Unexpected end of data");
    // memcpy() needs valid pointers even for zero bytes.
    if (length == 0)
        return;
    std::memcpy(destination, buffer->bytes.data() + buffer->position, length);
    buffer->position += length;
}

void writeFunction(png_structp png, png_bytep data, size_t length)
{
    auto* result = static_cast<RawData*>(png_get_io_ptr(png));
    result->insert(result->end(), data, data + length);
}

Codec::Impl::LibPng::LibPng(png_structp png)
    : png_(png)
{
    // Throwing here means the subclass destructor never runs, so it is not handed a null structure
    // to free.
    if (!png_)
        BOOST_THROW_EXCEPTION(std::bad_alloc());
}

// Later calls return the same structure. The result is null only if existingOnly is set and no
// earlier call has created one.
png_infop Codec::Impl::LibPng::info(bool existingOnly)
{
    if (!info_ && !existingOnly) {
        info_ = png_create_info_struct(png_);
        if (!info_)
            BOOST_THROW_EXCEPTION(std::bad_alloc());
    }
    return info_;
}

Codec::Impl::ReadInfoHolder::ReadInfoHolder()
    : LibPng(png_create_read_struct(kLibPngVersion, nullptr, &errorFunction, &warningFunction))
{
}

Codec::Impl::ReadInfoHolder::~ReadInfoHolder()
{
    png_destroy_read_struct(&png_, &info_, nullptr);
}

Codec::Impl::WriteInfoHolder::WriteInfoHolder()
    : LibPng(png_create_write_struct(kLibPngVersion, nullptr, &errorFunction, &warningFunction))
{
}

Codec::Impl::WriteInfoHolder::~WriteInfoHolder()
{
    png_destroy_write_struct(&png_, &info_);
}

RawData Codec::Impl::encode(const Image& image, boost::optional<int> quality)
{
    if (quality)
        throw std::runtime_error("png::Codec::encode: quality must not be initialized");

    // libpng keeps a pointer to result and appends to it through writeFunction(), so it has to
    // stay in place until encodeImpl() returns.
    RawData result;
    WriteInfoHolder holder;
    png_set_write_fn(holder.png(), &result, &writeFunction, nullptr);
    encodeImpl(holder, image);
    return result;
}

void Codec::Impl::encodeImpl(WriteInfoHolder& holder, const Image& image)
{
    png_structp png = holder.png();
    png_infop info = holder.info(false);

    // Level 9 is zlib's strongest and slowest, and with every filter allowed libpng chooses one
    // for each row. These settings must precede the first row.
    png_set_compression_level(png, 9);
    png_set_filter(png, 0, PNG_ALL_FILTERS);
    png_set_compression_strategy(png, 0);

    int colorType = 0;
    switch (image.channels()) {
    case 4: colorType = PNG_COLOR_TYPE_RGB_ALPHA; break;
    case 3: colorType = PNG_COLOR_TYPE_RGB; break;
    case 2: colorType = PNG_COLOR_TYPE_GRAY_ALPHA; break;
    case 1: colorType = PNG_COLOR_TYPE_GRAY; break;
    default: throw std::runtime_error("png::Codec::encodeImpl: unsupported color type");
    }

    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
        colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);

    // libpng reads width * channels bytes of each row; spare bytes stay behind.
    std::vector<png_bytep> rows(static_cast<size_t>(image.height()));
    // With a width of 10, 3 channels and a stride of 32, row 2 starts at byte 64 and libpng reads
    // 30 bytes of it. The const_cast only suits libpng's signature; writing does not change the
    // rows.
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(image.data() + y * static_cast<size_t>(image.stride()));
    png_write_image(png, rows.data());
    png_write_end(png, info);
}

Image Codec::Impl::decode(RawData data)
{
    // The size is checked first because png_sig_cmp() reads all 8 bytes.
    if (data.size() < kSignatureSize || png_sig_cmp(data.data(), 0, kSignatureSize) != 0)
        throw std::runtime_error("png::Codec::decode: RawData must be PNG");

    ReadInfoHolder holder;
    // The signature check consumed nothing: reading starts at position 0, since libpng expects to
    // see the signature itself. data may be moved only after that check.
    Codec::ReadBuffer buffer{std::move(data), 0};
    png_set_read_fn(holder.png(), &buffer, &readFunction);
    return decodeImpl(holder);
}

Image Codec::Impl::decodeImpl(ReadInfoHolder& holder)
{
    png_structp png = holder.png();
    png_infop info = holder.info(false);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 0)
        throw std::runtime_error("png::Codec::decodeImpl: can't get bit depth");

    // These requests bring each file to 8 bits per channel. Palette entries become RGB, and a tRNS
    // chunk becomes an alpha channel.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    else if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    // Interlaced files come out as full rows once every pass has been read.
    const int passes = png_set_interlace_handling(png);

    // Applies the requests above, so it must follow them and precede the size queries. A 4-bit
    // palette file 100 pixels wide with tRNS has 50-byte rows before this call and 400-byte rows,
    // in 4 channels, after it.
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // A small file can declare huge dimensions, so the size is checked before memory is allocated.
    if (!fitsDecodedBytes(rowBytes, height, 1))
        throw std::runtime_error("png::Codec::decodeImpl: image too large");

    // Rows are read straight into the result; the passes of an interlaced
    // file fill in the same rows.
    std::vector<uint8_t> pixels = allocatePixelBuffer(static_cast<uint64_t>(rowBytes) * height);
    // An interlaced file needs 7 passes, a plain one 1, and libpng expects every row to be visited
    // in each pass.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, pixels.data() + static_cast<size_t>(y) * rowBytes, nullptr);
    }
    return Image(std::move(pixels), static_cast<int32_t>(width), static_cast<int32_t>(height),
        static_cast<int32_t>(rowBytes), channels);
}

Codec::Codec()
    : impl_(std::make_unique<Impl>())
{
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Codec::~Codec() = default;

Image Codec::decode(RawData data)
{
    return impl_->decode(std::move(data));
}

RawData Codec::encode(const Image& image, boost::optional<int> quality)
{
    return impl_->encode(image, quality);
}

} // namespace lumora::image::png
