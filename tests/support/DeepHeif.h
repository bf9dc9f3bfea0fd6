/*
 * Builds a HEIF file in memory: it fills an interleaved RGB or RGBA image with computed samples,
 * encodes it as HEVC and collects the written bytes in a vector. Failures of the checked libheif
 * calls surface as exceptions, and the owning pointers release the context, encoder and image on
 * that path too.
 */
#pragma once

// A HEIF of 10 bits a sample, as cameras write them, coded by libheif's HEVC
// encoder: a gradient, with a gradient alpha channel when asked.

#include <libheif/heif.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace lumora::test {

inline std::vector<uint8_t> deepHeif(int width, int height, bool alpha)
{
    const auto check = [](heif_error error) {
        if (error.code != heif_error_Ok)
            throw std::runtime_error(error.message);
    };
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder));
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(rawEncoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 70);
    heif_image* rawImage = nullptr;
    // Both layouts store a sample in two bytes, low byte first, so a pixel takes 6 bytes, or 8
    // with alpha.
    const heif_chroma chroma = alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE;
    check(heif_image_create(width, height, heif_colorspace_RGB, chroma, &rawImage));
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    check(heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 10));
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may exceed the pixels' width, so the row is found before the
        // cast to 16-bit samples.
        auto* row = reinterpret_cast<uint16_t*>(plane + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // All values fit in 10 bits (0 to 1023). At width 4, red runs 0, 255, 511, 767; blue
            // stays below 511; alpha climbs from 600 to 999 and starts over every 400 columns.
            const uint16_t values[4] = {uint16_t(x * 1023 / width), uint16_t(y * 1023 / height),
                uint16_t((x + y) * 511 / (width + height)), uint16_t(600 + x % 400)};
            for (int c = 0; c < channels; ++c)
                row[x * channels + c] = values[c];
        }
    }
    check(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr));
    std::vector<uint8_t> bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    // A plain C callback that cannot capture, so the vector arrives through out, the last argument
    // of heif_context_write. It appends, so output delivered in several pieces stays in order.
    writer.write = [](heif_context*, const void* data, size_t size, void* out) {
        auto* target = static_cast<std::vector<uint8_t>*>(out);
        target->insert(target->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    check(heif_context_write(context.get(), &writer, &bytes));
    return bytes;
}

} // namespace lumora::test
