/*
 * Encodes an Image directly with libjpeg, libpng, libwebp and libheif in memory, mostly to learn
 * the encoded size; encodeJpeg and decodeJpeg also hand back bytes and pixels. The direct
 * functions return a byte count, and for WebP and HEIF a null quality pointer selects lossless
 * coding. Each encoder checks the channel count it accepts, and library errors are turned into C++
 * exceptions through callbacks or result checks. Library objects are tied to local owners, so
 * nothing carries over from one call to the next.
 */
#include "DirectCodecs.h"

#include <cstdio>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <png.h>
#include <webp/encode.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace bench {

using lumora::image::Image;

namespace {

// libjpeg expects error_exit not to return, and its default ends the process; throwing lets the
// caller handle the failure instead.
[[noreturn]] void jpegError(j_common_ptr object)
{
    char text[JMSG_LENGTH_MAX];
    (*object->err->format_message)(object, text);
    throw std::runtime_error(std::string("libjpeg: ") + text);
}

// cinfo.err points at the neighbouring errors member, so the object is handed on by reference, not
// copied. The error manager is set before jpeg_create_compress because that call can already
// report errors. buffer is allocated by libjpeg with malloc, hence std::free.
struct Compress {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Compress()
    {
        cinfo.err = jpeg_std_error(&errors);
        errors.error_exit = &jpegError;
        jpeg_create_compress(&cinfo);
    }
    ~Compress()
    {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

// The order matters: jpeg_set_defaults reads in_color_space, and it would overwrite a quality or
// progression set before it. c.buffer and c.size hold the finished file only after
// jpeg_finish_compress.
void compressJpeg(Compress& c, const Image& image, int quality, bool progressive = false)
{
    if (image.channels() != 1 && image.channels() != 3)
        throw std::runtime_error("jpeg: 1 or 3 channels");
    c.cinfo.image_width = static_cast<JDIMENSION>(image.width());
    c.cinfo.image_height = static_cast<JDIMENSION>(image.height());
    c.cinfo.input_components = image.channels();
    c.cinfo.in_color_space = image.channels() == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_mem_dest(&c.cinfo, &c.buffer, &c.size);
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&c.cinfo);
    jpeg_start_compress(&c.cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own. The
    // cast is there because the API takes a non-const row, though it only reads it.
    while (c.cinfo.next_scanline < c.cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.data() + static_cast<std::size_t>(c.cinfo.next_scanline) * image.stride());
        jpeg_write_scanlines(&c.cinfo, &row, 1);
    }
    jpeg_finish_compress(&c.cinfo);
}

// libpng must not get control back from its error handler, so this throws.
[[noreturn]] void pngError(png_structp, png_const_charp message)
{
    throw std::runtime_error(std::string("libpng: ") + message);
}

// Replaces the default handler, which prints warnings to stderr.
void pngWarning(png_structp, png_const_charp) {}

// libpng delivers the file in pieces, so each call appends to the Bytes registered with
// png_set_write_fn.
void pngWrite(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::size_t writePng(const Image& image)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &pngError, &pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Declared before the null check, so a png struct is still destroyed when creating its info
    // struct failed.
    struct Release {
        png_structp& png;
        png_infop& info;
        ~Release() { png_destroy_write_struct(&png, &info); }
    } release{png, info};
    if (!info)
        throw std::bad_alloc();

    Bytes out;
    png_set_write_fn(png, &out, &pngWrite, nullptr);
    png_set_compression_level(png, 9);
    // Lets libpng choose a filter for each row. The strategy below is set explicitly because
    // libpng would otherwise pick one according to the filters in use.
    png_set_filter(png, 0, PNG_ALL_FILTERS);
    png_set_compression_strategy(png, 0);
    // Indexed by channel count, with entry 0 as filler; 4 channels select RGB with alpha. The
    // range check has to come before the lookup.
    const int types[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
    if (image.channels() < 1 || image.channels() > 4)
        throw std::runtime_error("png: 1 to 4 channels");
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
        types[image.channels()], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int32_t y = 0; y < image.height(); ++y)
        png_write_row(png, image.data() + static_cast<std::size_t>(y) * image.stride());
    // Flushes the remaining compressed data and writes the end chunk, so out.size() is complete
    // only after this.
    png_write_end(png, info);
    return out.size();
}

void checkHeif(const heif_error& error)
{
    if (error.code != heif_error_Ok)
        throw std::runtime_error(std::string("libheif: ") + error.message);
}

// Called by heif_context_write with the userdata given there, here the Bytes that collects the
// file.
heif_error appendHeif(heif_context*, const void* data, std::size_t size, void* userdata)
{
    auto* out = static_cast<Bytes*>(userdata);
    out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "Ok"};
}

} // namespace

std::size_t directJpeg(const Image& image, int quality)
{
    Compress c;
    compressJpeg(c, image, quality);
    return c.size;
}

Bytes encodeJpeg(const Image& image, int quality, bool progressive)
{
    Compress c;
    compressJpeg(c, image, quality, progressive);
    // The bytes are copied out because c frees its buffer on return.
    return Bytes(c.buffer, c.buffer + c.size);
}

Image decodeJpeg(const uint8_t* data, std::size_t size)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    errors.error_exit = &jpegError;
    jpeg_create_decompress(&cinfo);
    // Releases the decompressor on return and also when jpegError throws from a later call.
    const std::unique_ptr<jpeg_decompress_struct, void (*)(jpeg_decompress_struct*)> owner(
        &cinfo, [](jpeg_decompress_struct* c) { jpeg_destroy_decompress(c); });
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output size and component count are settled by jpeg_start_decompress, so they are read
    // after it. Rows are packed: 640 pixels of 3 components give a stride of 1920.
    const int32_t width = static_cast<int32_t>(cinfo.output_width);
    const int32_t channels = cinfo.output_components;
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    std::vector<uint8_t> pixels(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return Image(std::move(pixels), width, static_cast<int32_t>(cinfo.output_height), static_cast<int32_t>(stride),
        channels);
}

std::size_t directPng(const Image& image)
{
    return writePng(image);
}

// Gray images are refused; engineImage yields 3 or 4 channels for formats other than JPEG and PNG.
std::size_t directWebp(const Image& image, const int* quality)
{
    uint8_t* output = nullptr;
    std::size_t size = 0;
    const bool rgba = image.channels() == 4;
    if (image.channels() != 3 && !rgba)
        throw std::runtime_error("webp: 3 or 4 channels");
    if (quality)
        size = rgba ? WebPEncodeRGBA(image.data(), image.width(), image.height(), image.stride(), float(*quality), &output)
                    : WebPEncodeRGB(image.data(), image.width(), image.height(), image.stride(), float(*quality), &output);
    else
        size = rgba ? WebPEncodeLosslessRGBA(image.data(), image.width(), image.height(), image.stride(), &output)
                    : WebPEncodeLosslessRGB(image.data(), image.width(), image.height(), image.stride(), &output);
    // The size alone is kept, so the output is freed before the check, which covers the failing
    // path too; WebPFree accepts null.
    WebPFree(output);
    if (size == 0)
        throw std::runtime_error("webp: encoding failed");
    return size;
}

std::size_t directHeif(const Image& image, const int* quality)
{
    const int channels = image.channels();
    if (channels != 1 && channels != 3 && channels != 4)
        throw std::runtime_error("heif: 1, 3 or 4 channels");
    heif_encoder* rawEncoder = nullptr;
    const heif_error found = heif_context_get_encoder_for_format(nullptr, heif_compression_HEVC, &rawEncoder);
    // The owner takes the pointer before the result is checked, so a throw from checkHeif cannot
    // leak it. The image below follows the same pattern.
    std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(rawEncoder, [](heif_encoder* e) {
        if (e)
            heif_encoder_release(e);
    });
    checkHeif(found);
    heif_encoding_options* options = heif_encoding_options_alloc();
    std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options*)> ownedOptions(
        options, &heif_encoding_options_free);
    // Declared outside the branch because options keeps a raw pointer to it until the encode call.
    // It stays null for lossy and gray images.
    std::unique_ptr<heif_color_profile_nclx, void (*)(heif_color_profile_nclx*)> nclx(
        nullptr, &heif_nclx_color_profile_free);
    if (quality) {
        checkHeif(heif_encoder_set_lossy_quality(encoder.get(), *quality));
    } else {
        checkHeif(heif_encoder_set_lossless(encoder.get(), 1));
        // Lossless coding of colour needs more than the encoder switch: 4:4:4 keeps chroma at full
        // resolution, and the GBR matrix avoids the rounding of a conversion to YCbCr. Gray has no
        // chroma to protect.
        if (channels != 1) {
            checkHeif(heif_encoder_set_parameter_string(encoder.get(), "chroma", "444"));
            nclx.reset(heif_nclx_color_profile_alloc());
            checkHeif(heif_nclx_color_profile_set_matrix_coefficients(nclx.get(), heif_matrix_coefficients_RGB_GBR));
            nclx->full_range_flag = 1;
            options->output_nclx_profile = nclx.get();
            options->macOS_compatibility_workaround_no_nclx_profile = 0;
        }
    }

    const heif_colorspace space = channels == 1 ? heif_colorspace_monochrome : heif_colorspace_RGB;
    const heif_chroma chroma = channels == 1 ? heif_chroma_monochrome
        : channels == 3                      ? heif_chroma_interleaved_RGB
                                             : heif_chroma_interleaved_RGBA;
    const heif_channel plane = channels == 1 ? heif_channel_Y : heif_channel_interleaved;
    heif_image* rawImage = nullptr;
    const heif_error created = heif_image_create(image.width(), image.height(), space, chroma, &rawImage);
    std::unique_ptr<heif_image, void (*)(heif_image*)> heifImage(rawImage, [](heif_image* i) {
        if (i)
            heif_image_release(i);
    });
    checkHeif(created);
    checkHeif(heif_image_add_plane(heifImage.get(), plane, image.width(), image.height(), 8));
    int stride = 0;
    uint8_t* out = heif_image_get_plane(heifImage.get(), plane, &stride);
    // The plane's stride is chosen by libheif and may differ from the image's, so rows are copied
    // one at a time and only their width * channels pixel bytes.
    for (int32_t y = 0; y < image.height(); ++y)
        std::memcpy(out + static_cast<std::size_t>(y) * stride, image.data() + static_cast<std::size_t>(y) * image.stride(),
            static_cast<std::size_t>(image.width()) * channels);
    if (nclx)
        checkHeif(heif_image_set_nclx_color_profile(heifImage.get(), nclx.get()));

    std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), &heif_context_free);
    heif_image_handle* handle = nullptr;
    const heif_error encoded = heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), options, &handle);
    // The handle is not needed for writing, so it is released before the check that may throw.
    if (handle)
        heif_image_handle_release(handle);
    checkHeif(encoded);
    Bytes file;
    heif_writer writer{1, &appendHeif};
    checkHeif(heif_context_write(context.get(), &writer, &file));
    return file.size();
}

} // namespace bench
