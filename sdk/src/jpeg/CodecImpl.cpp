/*
 * Encodes and decodes JPEG through libjpeg, with a new working object for each call. Encoding
 * feeds rows to a compressor whose destination writes straight into an EncodedOutput; decoding and
 * size reading share startDecompress, which checks the size the header claims before decompression
 * starts. The working objects are shared_ptrs whose deleters destroy them, so an error thrown by
 * exitOnErrorFunc in mid-call still releases them as the stack unwinds. They report through the
 * Impl's one errorManager_, which must outlive them.
 */
#include "CodecImpl.h"

#include "lumora/Errors.h"
#include "lumora/image/DecodeLimit.h"

#include "image/EncodedOutput.h"

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace lumora::image::jpeg {

void exitOnErrorFunc(jpeg_common_struct* object)
{
    (*object->err->output_message)(object);
    // libjpeg expects error_exit not to return and would carry on with a broken object if it did,
    // so the error leaves as an exception.
    boost::throw_exception(lumora::errors::error(), BOOST_CURRENT_LOCATION);
}

namespace {

// The destination of one compression: libjpeg's output goes straight into
// the result. Must be destroyed before the compression object that points to it.
class OutputDestination : public jpeg_destination_mgr {
public:
    OutputDestination(jpeg_compress_struct* cinfo, const Image& image)
        : jpeg_destination_mgr{}
        , output_(image)
    {
        init_destination = &initDestination;
        empty_output_buffer = &emptyOutputBuffer;
        term_destination = &termDestination;
        // libjpeg keeps this bare pointer, so the object must stay where it was built until
        // compression ends.
        cinfo->dest = this;
    }

    // Valid after jpeg_finish_compress.
    RawData bytes() { return output_.take(); }

private:
    // The downcast holds because the constructor stored this very object in cinfo->dest.
    static OutputDestination& of(j_compress_ptr cinfo) { return *static_cast<OutputDestination*>(cinfo->dest); }

    void nextRoom()
    {
        // handed_ keeps the full size of the room, since libjpeg counts free_in_buffer down as it
        // writes.
        next_output_byte = output_.room(handed_);
        free_in_buffer = handed_;
    }

    static void initDestination(j_compress_ptr cinfo) { of(cinfo).nextRoom(); }

    // Called when the room handed out is full, whatever free_in_buffer says.
    static boolean emptyOutputBuffer(j_compress_ptr cinfo)
    {
        OutputDestination& self = of(cinfo);
        self.output_.commit(self.handed_);
        self.nextRoom();
        return TRUE;
    }

    static void termDestination(j_compress_ptr cinfo)
    {
        // The last room is usually part full: with 65536 bytes handed out and 1536 still free,
        // 64000 are committed.
        OutputDestination& self = of(cinfo);
        self.output_.commit(self.handed_ - self.free_in_buffer);
        self.handed_ = self.free_in_buffer = 0;
    }

    EncodedOutput output_;
    // Size of the room libjpeg is writing to now; none of it counts as output until it is
    // committed.
    std::size_t handed_ = 0;
};

template <class T>
T* allocateZeroed()
{
    // Zeroed memory matters for the deleters: jpeg_destroy_* skips an object whose memory manager
    // is still null, as when its creation failed. T must be a plain C struct, since free runs no
    // destructor.
    auto* object = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (!object)
        throw std::bad_alloc();
    return object;
}

} // namespace

Codec::Impl::Impl()
    : errorManager_(allocateZeroed<jpeg_error_mgr>(), [](jpeg_error_mgr* manager) { std::free(manager); })
{
}

std::shared_ptr<jpeg_compress_struct> Codec::Impl::createCompress()
{
    std::shared_ptr<jpeg_compress_struct> cinfo(allocateZeroed<jpeg_compress_struct>(), [](jpeg_compress_struct* object) {
        jpeg_destroy_compress(object);
        std::free(object);
    });
    // The error manager goes in before jpeg_create_compress, which may already report an error.
    // jpeg_std_error fills in the default error_exit, which ends the process, so the replacement
    // must follow it.
    cinfo->err = jpeg_std_error(errorManager_.get());
    errorManager_->error_exit = &exitOnErrorFunc;
    jpeg_create_compress(cinfo.get());
    return cinfo;
}

std::shared_ptr<jpeg_decompress_struct> Codec::Impl::createDecompress()
{
    std::shared_ptr<jpeg_decompress_struct> cinfo(allocateZeroed<jpeg_decompress_struct>(), [](jpeg_decompress_struct* object) {
        jpeg_destroy_decompress(object);
        std::free(object);
    });
    // Same order as in createCompress: defaults, then our error_exit, then creation.
    cinfo->err = jpeg_std_error(errorManager_.get());
    errorManager_->error_exit = &exitOnErrorFunc;
    jpeg_create_decompress(cinfo.get());
    return cinfo;
}

RawData Codec::Impl::encode(const Image& image, boost::optional<int> quality)
{
    if (!quality)
        throw std::runtime_error("jpeg::Codec::encode: quality must be initialized");
    if (image.channels() != 1 && image.channels() != 3)
        throw std::runtime_error("jpeg::Codec::encode: unsupported channels number");

    auto cinfo = createCompress();
    cinfo->image_width = static_cast<JDIMENSION>(image.width());
    cinfo->image_height = static_cast<JDIMENSION>(image.height());
    cinfo->input_components = image.channels();
    // Must be set before jpeg_set_defaults, which derives the file's color space from it.
    cinfo->in_color_space = image.channels() == 3 ? JCS_RGB : JCS_GRAYSCALE;

    // Declared after cinfo, so it is destroyed first, also when an exception unwinds.
    OutputDestination destination(cinfo.get(), image);
    jpeg_set_defaults(cinfo.get());
    // TRUE keeps the quantization values within the 8 bits baseline JPEG allows, even at very low
    // quality.
    jpeg_set_quality(cinfo.get(), *quality, TRUE);
    jpeg_start_compress(cinfo.get(), TRUE);

    const std::ptrdiff_t stride = image.stride();
    // jpeg_write_scanlines advances next_scanline. Rows are found by stride, so padding after the
    // pixels of a row is not encoded.
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.data() + cinfo->next_scanline * stride);
        jpeg_write_scanlines(cinfo.get(), &row, 1);
    }
    // Calls termDestination, which commits the last bytes; taking the output earlier would lose
    // them.
    jpeg_finish_compress(cinfo.get());
    return destination.bytes();
}

std::shared_ptr<jpeg_decompress_struct> Codec::Impl::startDecompress(const RawData& data, bool checkHeader)
{
    auto cinfo = createDecompress();
    // libjpeg reads from this memory without copying it, so data must outlive the returned object.
    jpeg_mem_src(cinfo.get(), data.data(), static_cast<unsigned long>(data.size()));
    const int header = jpeg_read_header(cinfo.get(), TRUE);
    if (checkHeader && header != JPEG_HEADER_OK) {
        boost::throw_exception(
            lumora::errors::error() << boost::errinfo_api_function("jpeg_read_header"), BOOST_CURRENT_LOCATION);
    }
    // Starting may already take whole-image buffers (progressive files): the
    // size the header claims is checked first.
    jpeg_calc_output_dimensions(cinfo.get());
    if (!fitsDecodedBytes(cinfo->output_width, cinfo->output_height, static_cast<uint64_t>(cinfo->out_color_components))) {
        boost::throw_exception(lumora::errors::error("jpeg::Codec::decode: image too large")
                << boost::errinfo_api_function("jpeg_read_header"),
            BOOST_CURRENT_LOCATION);
    }
    // For a file with several scans this reads all of them, so even readSize then costs a pass
    // over the whole file.
    jpeg_start_decompress(cinfo.get());
    return cinfo;
}

Image Codec::Impl::decode(RawData data)
{
    auto cinfo = startDecompress(data, true);
    const int32_t width = static_cast<int32_t>(cinfo->output_width);
    const int32_t height = static_cast<int32_t>(cinfo->output_height);
    const int32_t channels = cinfo->output_components;
    // Decoded rows are packed: 1000 RGB pixels take a stride of 3000. The narrowing to 32 bits
    // below fits, as libjpeg refuses sides above 65500.
    const int64_t stride = static_cast<int64_t>(width) * channels;
    std::vector<uint8_t> pixels = allocatePixelBuffer(static_cast<uint64_t>(height) * static_cast<uint64_t>(stride));

    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = pixels.data() + static_cast<int64_t>(cinfo->output_scanline) * stride;
        jpeg_read_scanlines(cinfo.get(), &row, 1);
    }
    // Allowed only once all rows have been read; libjpeg reports an error otherwise.
    jpeg_finish_decompress(cinfo.get());
    return Image(std::move(pixels), width, height, static_cast<int32_t>(stride), channels);
}

Image Codec::Impl::readSize(const RawData& data)
{
    // No rows are read, so the decompressor is simply destroyed instead of finished.
    auto cinfo = startDecompress(data, false);
    // The result carries only the size: no pixels, and -1 for stride and channels.
    return Image(std::vector<uint8_t>(), static_cast<int32_t>(cinfo->output_width),
        static_cast<int32_t>(cinfo->output_height), -1, -1);
}

Codec::Codec()
    : impl_(std::make_unique<Impl>())
{
}

Codec::~Codec() = default;

Image Codec::decode(RawData data)
{
    return impl_->decode(std::move(data));
}

RawData Codec::encode(const Image& image, boost::optional<int> quality)
{
    return impl_->encode(image, quality);
}

Image Codec::readSize(const RawData& data)
{
    return impl_->readSize(data);
}

} // namespace lumora::image::jpeg
