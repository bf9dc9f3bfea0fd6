/*
 * Declares the libpng callbacks and the implementation behind the PNG codec. The holders tie the
 * lifetime of libpng's structures to a scope, so an exception thrown from a callback still frees
 * them.
 */
#pragma once

#include "lumora/image/png/Codec.h"

#include <png.h>

namespace lumora::image::png {

// Has to leave by throwing, as libpng cannot continue after an error.
[[noreturn]] void errorFunction(png_structp png, png_const_charp message);
void warningFunction(png_structp png, png_const_charp message);
void readFunction(png_structp png, png_bytep destination, size_t length);
void writeFunction(png_structp png, png_bytep data, size_t length);

class Codec::Impl {
public:
    // Owns one libpng structure and its info structure; subclasses free both.
    class LibPng {
    public:
        // Throws bad_alloc when png is null.
        explicit LibPng(png_structp png);
        virtual ~LibPng() = default;
        LibPng(const LibPng&) = delete;
        LibPng& operator=(const LibPng&) = delete;

        png_structp png() const { return png_; }
        // Creates the info structure on first use unless `existingOnly`.
        png_infop info(bool existingOnly);

    protected:
        // Open to subclasses because libpng's destroy functions take the addresses of both
        // pointers.
        png_structp png_;
        png_infop info_ = nullptr;
    };

    class ReadInfoHolder : public LibPng {
    public:
        ReadInfoHolder();
        ~ReadInfoHolder() override;
    };

    class WriteInfoHolder : public LibPng {
    public:
        WriteInfoHolder();
        ~WriteInfoHolder() override;
    };

    // Throws if quality is set: this codec is lossless only.
    RawData encode(const Image& image, boost::optional<int> quality);
    Image decode(RawData data);

private:
    void encodeImpl(WriteInfoHolder& holder, const Image& image);
    Image decodeImpl(ReadInfoHolder& holder);
};

} // namespace lumora::image::png
