#pragma once

#include "lumora/image/CodecBase.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

struct heif_encoder;
struct heif_image;

namespace lumora::image::lumheif {

// HEIF with HEVC coding through libheif: lossy at the given quality, lossless
// without one. Encodes 1, 3 or 4 channels. libheif's failures arrive as
// heif::Error, which does not derive from std::exception. The encoder is
// kept for the next encode with the same settings (a quality search calls it
// again and again); libheif opens a fresh HEVC encoder for every image.
class Codec : public CodecBase {
public:
    // Reads the primary image; throws std::runtime_error when it cannot.
    Image decode(RawData data) override;
    RawData encode(const Image& image, boost::optional<int> quality) override;

private:
    enum class Mode { None, Lossy, Lossless, LosslessRgb };
    heif_encoder* encoderFor(Mode mode);

    std::shared_ptr<heif_encoder> encoder_;
    Mode encoderMode_ = Mode::None;
};

// Decodes the primary image of a HEIF file into `out`. On failure logs on
// "lumheif::Codec", leaves `out` unchanged and returns false; never throws.
// Reads through libheif opened at the first call (the encoder links it), so
// a process that decodes no HEIF file never loads it and its codecs; when
// it cannot be opened, logs why and returns false.
bool decode(RawData bytes, Image& out);

// Why the libheif that `decode` and `mayBeHeif` read through cannot be
// opened (the loader's error), empty when it can; opens it if not yet done.
std::string libraryFailure();

// What a HEIF file will decode to as far as its boxes tell. Read from the
// boxes and the coded pictures' parameter sets, without libheif.
struct Declared {
    // The largest of its primary image's extent, its grids' and overlays'
    // canvases wherever their descriptors are stored, and the coded size of
    // each HEVC and AV1 picture; 0 when the file cannot be read so (the
    // decoder then refuses it).
    uint64_t pixels = 0;
    // The deepest sample of its coded pictures, in bits.
    unsigned bitDepth = 8;
    // The file's size: the decoder takes the file whole in memory.
    uint64_t fileBytes = 0;
    // The errno of a read of the file that failed, or of the seek to its
    // end (a pipe cannot tell its size), EIO when none was given; 0 when
    // none did. The sizes and the sequence are then unknown.
    int readError = 0;
    // Whether the file is an image sequence, of which the decoder decodes
    // the primary image alone: a brand of sequences (msf1, hevc, hevx, hevm,
    // hevs, avis) in its file type box, or a movie box holding a track of
    // pictures. Unknown when its top-level boxes, or such a box, cannot be
    // read.
    enum class Sequence { No, Yes, Unknown };
    Sequence sequence = Sequence::Unknown;
};
Declared declared(FILE* file);
// The same of a file of `size` bytes read through `read` (false when the
// file holds fewer bytes or the read fails): what cannot be read is
// unknown, its pixels 0.
Declared declared(uint64_t size, const std::function<bool(uint64_t offset, size_t length, uint8_t* out)>& read);

// Whether the file may be HEIF: false only when libheif's check of its first
// bytes (heif_check_filetype) finds no HEIF file there, which it says as well
// of a file whose main brand it does not know, though it may read one. Bytes
// too few to tell, a read that fails, or a libheif that cannot be opened
// (`libraryFailure`) leave it true. Read from the start.
bool mayBeHeif(FILE* file);

// The libheif image that `Codec::encode` compresses: the pixels copied row by row.
std::shared_ptr<heif_image> makeHeifImage(const Image& image);

} // namespace lumora::image::lumheif
