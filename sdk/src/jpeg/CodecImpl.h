#pragma once

#include "lumora/image/jpeg/Codec.h"

#include <cstddef>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace lumora::image::jpeg {

// libjpeg's error_exit replacement: prints the message and throws
// lumora::errors::error; never returns.
[[noreturn]] void exitOnErrorFunc(jpeg_common_struct* object);

class Codec::Impl {
public:
    Impl();

    RawData encode(const Image& image, boost::optional<int> quality);
    Image decode(RawData data);
    Image readSize(const RawData& data);

private:
    std::shared_ptr<jpeg_compress_struct> createCompress();
    std::shared_ptr<jpeg_decompress_struct> createDecompress();
    // Steps shared by decode and readSize: create, read the header, start.
    std::shared_ptr<jpeg_decompress_struct> startDecompress(const RawData& data, bool checkHeader);

    // Shared by every working object; reset at the start of each call.
    std::shared_ptr<jpeg_error_mgr> errorManager_;
};

} // namespace lumora::image::jpeg
