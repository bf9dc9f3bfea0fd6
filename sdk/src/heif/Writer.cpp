/*
 * Lets libheif's C write callback reach a C++ writer that appends each block to the caller's
 * RawData.
 */
#include "Writer.h"

namespace lumora::image::lumheif {

namespace {

heif_error writeTrampoline(heif_context*, const void* data, size_t size, void* userdata)
{
    // The user data must point to a heif::Context::Writer: the cast back from void is unchecked.
    return static_cast<heif::Context::Writer*>(userdata)->write(data, size);
}

} // namespace

Writer::Writer(RawData* output)
    : output_(output)
{
}

heif_error Writer::write(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    output_->insert(output_->end(), bytes, bytes + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "Ok"};
}

heif_writer* Writer::callbacks()
{
    static heif_writer writer{1, &writeTrampoline};
    return &writer;
}

} // namespace lumora::image::lumheif
