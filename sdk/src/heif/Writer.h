#pragma once

#include "lumora/image/RawData.h"

#include <libheif/heif_cxx.h>

namespace lumora::image::lumheif {

// Appends what libheif writes to a RawData; never fails.
class Writer : public heif::Context::Writer {
public:
    explicit Writer(RawData* output);

    heif_error write(const void* data, size_t size) override;

    // The writer handed to heif_context_write, with a Writer as user data.
    static heif_writer* callbacks();

private:
    RawData* output_;
};

} // namespace lumora::image::lumheif
