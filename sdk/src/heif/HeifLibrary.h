#pragma once

#include <libheif/heif.h>

#include <string>

namespace lumora::image::lumheif {

// The libheif calls that reading a HEIF file makes, through libheif opened at
// its first use rather than linked: libheif brings the HEVC and AV1 codecs'
// libraries (x265, libde265, dav1d, aom, numa), whose loading and set-up
// every start of a process that links it pays, though most of its pictures
// are never HEIF. Opened once for the life of the process, and held
// initialised as the encoder holds it (heif_init).
class HeifLibrary {
public:
    // The library, opened on the first call; null when it cannot be opened,
    // `failure()` then telling why.
    static const HeifLibrary* get();
    // Why the library cannot be opened, empty when it can.
    static std::string failure();

    decltype(&heif_check_filetype) checkFiletype = nullptr;
    decltype(&heif_context_alloc) contextAlloc = nullptr;
    decltype(&heif_context_free) contextFree = nullptr;
    decltype(&heif_context_read_from_memory_without_copy) contextReadFromMemoryWithoutCopy = nullptr;
    decltype(&heif_context_get_primary_image_handle) contextGetPrimaryImageHandle = nullptr;
    decltype(&heif_image_handle_release) imageHandleRelease = nullptr;
    decltype(&heif_image_handle_get_width) imageHandleGetWidth = nullptr;
    decltype(&heif_image_handle_get_height) imageHandleGetHeight = nullptr;
    decltype(&heif_image_handle_get_ispe_width) imageHandleGetIspeWidth = nullptr;
    decltype(&heif_image_handle_get_ispe_height) imageHandleGetIspeHeight = nullptr;
    decltype(&heif_image_handle_has_alpha_channel) imageHandleHasAlphaChannel = nullptr;
    decltype(&heif_decode_image) decodeImage = nullptr;
    decltype(&heif_image_release) imageRelease = nullptr;
    decltype(&heif_image_get_colorspace) imageGetColorspace = nullptr;
    decltype(&heif_image_get_chroma_format) imageGetChromaFormat = nullptr;
    decltype(&heif_image_get_plane_readonly) imageGetPlaneReadonly = nullptr;
    decltype(&heif_image_get_width) imageGetWidth = nullptr;
    decltype(&heif_image_get_height) imageGetHeight = nullptr;
    decltype(&heif_image_get_bits_per_pixel_range) imageGetBitsPerPixelRange = nullptr;

private:
    struct Opened;
    static const Opened& opened();
};

} // namespace lumora::image::lumheif
