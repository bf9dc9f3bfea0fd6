#include "picture/JpegCut.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace Picture {

namespace {

constexpr qint64 kChunk = 64 * 1024;

// What follows the file's bytes: an end marker, as Qt's reader gives
// libjpeg (which then decodes zeros), or bytes of other data before it.
enum class After { EndMarker, OtherData };

// Bytes of other data: no 0xFF among them, so no marker; an end marker
// after them bounds a cut picture's read.
constexpr JOCTET kOtherByte = 0x55;
constexpr qint64 kOtherBytes = 64 * 1024;

// One decode's state, reached from libjpeg's callbacks as its client data.
struct Check {
    jpeg_error_mgr errors {};
    jpeg_source_mgr source {};
    jpeg_decompress_struct info {};
    jmp_buf failed {};
    QIODevice* device = nullptr;
    After after = After::EndMarker;
    QByteArray chunk;
    qint64 otherGiven = 0;
    bool readFailed = false;
    // Whether the file's bytes all went to libjpeg.
    bool dry = false;
    // Whether a Huffman scan needed bits past the end of the file; whether
    // an arithmetic one decoded a code out of range there.
    bool needed = false;
    bool badCode = false;
    // The rows decoded, hashed (FNV-1a).
    std::vector<JSAMPLE> row;
    uint64_t hash = 14695981039346656037u;
    char message[JMSG_LENGTH_MAX] {};
};

Check& checkOf(j_common_ptr info)
{
    return *static_cast<Check*>(info->client_data);
}

Check& checkOf(j_decompress_ptr info)
{
    return *static_cast<Check*>(info->client_data);
}

void failed(j_common_ptr info)
{
    Check& check = checkOf(info);
    (*info->err->format_message)(info, check.message);
    std::longjmp(check.failed, 1);
}

// Every warning comes here, not only the first of its kind. Bits needed
// past the data, once the file ran dry, are the file's end: a marker met
// before it (a damaged restart interval) leaves bytes unread after it.
void warned(j_common_ptr info, int level)
{
    Check& check = checkOf(info);
    if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER && check.dry)
        check.needed = true;
    if (level < 0 && info->err->msg_code == JWRN_ARITH_BAD_CODE && check.dry)
        check.badCode = true;
}

void noOutput(j_common_ptr)
{
}

void startSource(j_decompress_ptr)
{
}

boolean fillSource(j_decompress_ptr info)
{
    static const JOCTET endMarker[] = {0xFF, JPEG_EOI};
    static const std::vector<JOCTET> other(kChunk, kOtherByte);
    Check& check = checkOf(info);
    check.chunk = check.device->read(kChunk);
    // 0xFF bytes that end the file are fill bytes before the end marker,
    // never data: other data follows the data before them.
    if (check.device->atEnd()) {
        while (check.chunk.endsWith('\xff'))
            check.chunk.chop(1);
    }
    if (!check.chunk.isEmpty()) {
        info->src->next_input_byte = reinterpret_cast<const JOCTET*>(check.chunk.constData());
        info->src->bytes_in_buffer = static_cast<size_t>(check.chunk.size());
        return TRUE;
    }
    if (!check.device->atEnd())
        check.readFailed = true;
    check.dry = true;
    if (check.after == After::OtherData && check.otherGiven < kOtherBytes) {
        info->src->next_input_byte = other.data();
        info->src->bytes_in_buffer = other.size();
        check.otherGiven += static_cast<qint64>(other.size());
        return TRUE;
    }
    info->src->next_input_byte = endMarker;
    info->src->bytes_in_buffer = sizeof endMarker;
    return TRUE;
}

void skipSource(j_decompress_ptr info, long count)
{
    while (count > 0) {
        if (info->src->bytes_in_buffer == 0)
            fillSource(info);
        const auto skipped = std::min(static_cast<size_t>(count), info->src->bytes_in_buffer);
        info->src->next_input_byte += skipped;
        info->src->bytes_in_buffer -= skipped;
        count -= static_cast<long>(skipped);
    }
}

void endSource(j_decompress_ptr)
{
}

// The whole decode, under the error manager's jump (only the check's own
// fields, outside this frame, change after it): at an eighth of the size,
// which decodes every bit of the scans but spares the transforms and the
// rows, or at full size with its rows hashed. A picture of several scans
// takes the coefficients of the whole picture, as it did in Qt's reader.
// False at an error.
bool decode(Check& check, bool eighth)
{
    jpeg_decompress_struct& info = check.info;
    if (setjmp(check.failed))
        return false;
    jpeg_read_header(&info, TRUE);
    if (eighth) {
        info.scale_num = 1;
        info.scale_denom = 8;
        info.do_fancy_upsampling = FALSE;
        info.dct_method = JDCT_IFAST;
    }
    jpeg_start_decompress(&info);
    check.row.resize(static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components));
    JSAMPROW rows[] = {check.row.data()};
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, rows, 1);
        if (eighth)
            continue;
        for (const JSAMPLE sample : check.row)
            check.hash = (check.hash ^ sample) * 1099511628211u;
    }
    return true;
}

struct Pass {
    bool decoded = false;
    bool readFailed = false;
    bool arithmetic = false;
    bool needed = false;
    bool badCode = false;
    uint64_t hash = 0;
    QString failure;
};

Pass decodePass(QIODevice& device, After after, bool eighth)
{
    Pass pass;
    if (!device.seek(0)) {
        pass.readFailed = true;
        return pass;
    }
    Check check;
    check.device = &device;
    check.after = after;
    jpeg_decompress_struct& info = check.info;
    info.err = jpeg_std_error(&check.errors);
    check.errors.error_exit = failed;
    check.errors.emit_message = warned;
    check.errors.output_message = noOutput;
    jpeg_create_decompress(&info);
    info.client_data = &check;
    info.src = &check.source;
    check.source.init_source = startSource;
    check.source.fill_input_buffer = fillSource;
    check.source.skip_input_data = skipSource;
    check.source.resync_to_restart = jpeg_resync_to_restart;
    check.source.term_source = endSource;
    pass.decoded = decode(check, eighth);
    pass.arithmetic = info.arith_code;
    jpeg_destroy_decompress(&info);
    pass.readFailed = check.readFailed;
    pass.needed = check.needed;
    pass.badCode = check.badCode;
    pass.hash = check.hash;
    if (!pass.decoded)
        pass.failure = QString::fromLocal8Bit(check.message);
    return pass;
}

} // namespace

JpegCut::Verdict JpegCut::read(QIODevice& device, QString& failure)
{
    const auto unknown = [&failure](const Pass& pass) {
        failure = pass.failure;
        return Verdict::Unknown;
    };
    const Pass first = decodePass(device, After::EndMarker, true);
    if (!first.decoded || first.readFailed)
        return unknown(first);
    if (!first.arithmetic)
        return first.needed ? Verdict::Cut : Verdict::Whole;
    // Arithmetic coding reads zeros past a scan's data by its convention,
    // and libjpeg says nothing: the picture is cut when those zeros decode
    // to a code out of range, or other data in their place decodes to
    // another picture. Its encoder leaves out a scan's last zero bytes, so
    // a file without its end marker whose picture needs them is taken for
    // cut too: what it lacks cannot be told from zeros.
    const Pass zeros = decodePass(device, After::EndMarker, false);
    if (!zeros.decoded || zeros.readFailed)
        return unknown(zeros);
    if (zeros.badCode)
        return Verdict::Cut;
    const Pass other = decodePass(device, After::OtherData, false);
    if (other.readFailed)
        return unknown(other);
    return other.decoded && !other.badCode && zeros.hash == other.hash ? Verdict::Whole : Verdict::Cut;
}

} // namespace Picture
