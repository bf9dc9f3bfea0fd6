#include "lumora/docshrink/Docshrink.h"

#include "CheckedFileInput.h"
#include "PredictorRows.h"
#include "XRefStreamCheck.h"

#include "lumora/ChannelLogger.h"
#include "lumora/FileStamp.h"
#include "lumora/Files.h"
#include "lumora/docshrink/BoundedPipeline.h"
#include "lumora/image/DecodeLimit.h"
#include "lumora/image/EncodedSides.h"
#include "lumora/image/JpegFrameHeader.h"
#include "lumora/image/jpeg/Codec.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <sys/stat.h>


namespace lumora::docshrink {

using image::JpegFrameHeader;

namespace {

const char* const logChannel = "Docshrink";

// Decoded image data may run this far past what the image needs (padding
// some producers add); anything longer leaves the image as it is.
constexpr uint64_t streamSlackBytes = 64 * 1024;

// JPEG data whose frame header stands further in than this, behind its
// metadata segments, is not decoded.
constexpr uint64_t jpegHeaderBytes = 1024 * 1024;

// PDF names without their leading solidus, as the log and the checks use them.
std::string nameText(const std::string& name)
{
    return !name.empty() && name.front() == '/' ? name.substr(1) : name;
}

// A direct integer entry; a value behind an indirect reference counts as absent.
int64_t directInteger(QPDFObjectHandle dictionary, const char* key)
{
    QPDFObjectHandle value = dictionary.getKey(key);
    if (value.isIndirect() || !value.isInteger())
        return 0;
    return value.getIntValue();
}

// Viewers take the abbreviations of the device colour spaces for them, in
// image objects as in inline images.
bool isCmyk(const ImageInfo& info)
{
    return info.colorSpace == "DeviceCMYK" || info.colorSpace == "CMYK";
}

bool isGrey(const ImageInfo& info)
{
    return info.colorSpace == "DeviceGray" || info.colorSpace == "G";
}

bool isRgb(const ImageInfo& info)
{
    return info.colorSpace == "DeviceRGB" || info.colorSpace == "RGB";
}

// Components of each stored sample: 1 for gray, 4 for CMYK, 3 otherwise.
uint64_t sourceComponents(const ImageInfo& info)
{
    return isCmyk(info) ? 4 : isGrey(info) ? 1 : 3;
}

// An entry as viewers read it: under its name, or when that is absent or
// null under the abbreviation inline images use.
QPDFObjectHandle entryOrAbbreviation(QPDFObjectHandle dictionary, const char* key, const char* abbreviation)
{
    QPDFObjectHandle value = dictionary.getKey(key);
    return value.isNull() ? dictionary.getKey(abbreviation) : value;
}

bool isNullOrDictionary(QPDFObjectHandle value)
{
    return value.isNull() || value.isDictionary();
}

// Whether qpdf applies the same filters and parameters to the stream as
// viewers do. qpdf applies a one-element /DecodeParms array to a single
// filter and one dictionary to every filter of an array, which viewers
// ignore; viewers read /F and /DP in place of absent /Filter and
// /DecodeParms, which qpdf ignores. An empty array is no parameters to both.
bool filtersReadAlike(QPDFObjectHandle dictionary)
{
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    QPDFObjectHandle parameters = dictionary.getKey("/DecodeParms");
    if ((filter.isNull() && !dictionary.getKey("/F").isNull())
        || (parameters.isNull() && !dictionary.getKey("/DP").isNull()))
        return false;
    if (parameters.isNull() || (parameters.isArray() && parameters.getArrayNItems() == 0))
        return true;
    if (filter.isNull())
        return true; // no filter reads them
    if (filter.isName())
        return parameters.isDictionary();
    if (!filter.isArray() || !parameters.isArray() || parameters.getArrayNItems() != filter.getArrayNItems())
        return false;
    for (auto& item : parameters.aitems())
        if (!isNullOrDictionary(item))
            return false;
    return true;
}

// A stencil mask paints its samples in the current colour, whatever else the
// dictionary says of them.
bool isImageMask(QPDFObjectHandle dictionary)
{
    QPDFObjectHandle flag = entryOrAbbreviation(dictionary, "/ImageMask", "/IM");
    return !flag.isNull() && !(flag.isBool() && !flag.getBoolValue());
}

// A PDF number's value as the file writes it, whatever the C library's
// locale (qpdf reads reals through it); none for anything else.
std::optional<double> pdfNumber(QPDFObjectHandle value)
{
    if (value.isInteger())
        return static_cast<double>(value.getIntValue());
    if (!value.isReal())
        return std::nullopt;
    std::string text = value.getRealValue();
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    double number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number, std::chars_format::fixed);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

// Whether a /Decode array maps each component onto itself, [0 1] once for
// each; a value of another length or kind is not.
bool isIdentityDecode(QPDFObjectHandle decode, uint64_t components)
{
    if (!decode.isArray() || static_cast<uint64_t>(decode.getArrayNItems()) != 2 * components)
        return false;
    for (int i = 0; i < decode.getArrayNItems(); ++i) {
        if (pdfNumber(decode.getArrayItem(i)) != (i % 2 == 0 ? 0.0 : 1.0))
            return false;
    }
    return true;
}

// Entries that say what an image is in the document rather than how its
// samples are stored: a re-encoded image keeps them.
const char* const carriedKeys[] = {"/OC", "/Metadata", "/StructParent", "/Alternates", "/AF", "/Measure", "/PtData",
    "/OPI", "/ID", "/Name"};

// The bytes of samples the image needs; nothing when its size cannot be held
// (the Image keeps 32-bit numbers) or exceeds the decoding limit.
boost::optional<uint64_t> sampleByteCount(const ImageInfo& info)
{
    constexpr int64_t maxSide = std::numeric_limits<int32_t>::max();
    if (info.width <= 0 || info.height <= 0 || info.width > maxSide || info.height > maxSide)
        return boost::none;
    const uint64_t components = sourceComponents(info);
    const uint64_t channels = isGrey(info) ? 1 : 3;
    const uint64_t pixels = static_cast<uint64_t>(info.width) * static_cast<uint64_t>(info.height);
    if (pixels > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) / 4
        || static_cast<uint64_t>(info.width) * channels > static_cast<uint64_t>(maxSide)
        || !image::fitsDecodedBytes(static_cast<uint64_t>(info.width), static_cast<uint64_t>(info.height), components))
        return boost::none;
    return pixels * components;
}

// Data as long as the samples of one more component than the colour space
// has: the image is not what its dictionary says, whatever the slack.
uint64_t extraComponentBytes(const ImageInfo& info)
{
    return static_cast<uint64_t>(info.width) * static_cast<uint64_t>(info.height) * (sourceComponents(info) + 1);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

Docshrink::Docshrink(int64_t quality, std::string&& inputPath, std::string resultPath, bool keepExisting,
    std::shared_ptr<std::atomic<int64_t>> inputBytes, std::shared_ptr<WrittenFile> writtenFile)
    : quality(quality)
    , inputPath(std::move(inputPath))
    , resultPath(std::move(resultPath))
    , keepExisting(keepExisting)
    , inputBytes(std::move(inputBytes))
    , writtenFile(std::move(writtenFile))
{
}

Docshrink::~Docshrink()
{
    imageReferences.clear();
    newImages.clear();
    parser.reset();
    writer.reset(); // an unfinished result never reaches the result path
}

int Docshrink::run()
{
    const int result = compress();
    // A read of the input that failed is no damage for qpdf to mend: what
    // it read is not the document.
    const int error = source ? source->readError() : 0;
    if (error == 0)
        return result;
    globalLogger().log(severity_level::error, logChannel, "the input cannot be read (", std::strerror(error),
        "), not compressed: ", inputPath);
    return 3;
}

int Docshrink::compress()
{
    // Writing over the input would destroy it, also through a link.
    if (resultIsTheInput())
        return 1;
    const int started = start();
    if (started != 0)
        return started;

    // A document without a catalog cannot be copied: say so before any work.
    QPDFObjectHandle root = parser->getTrailer().getKey("/Root");
    if (!root.isIndirect() || !root.isDictionary())
        return 1;

    for (auto& page : QPDFPageDocumentHelper(*parser).getAllPages())
        collectPageImages(page);
    logRepairs();
    collectMattedMasks();
    for (auto& reference : imageReferences)
        recompressImage(reference);
    return finish();
}

bool Docshrink::resultIsTheInput() const
{
    struct stat input {};
    struct stat result {};
    return ::stat(inputPath.c_str(), &input) == 0 && ::stat(resultPath.c_str(), &result) == 0
        && sameFile(input, result);
}

int Docshrink::start()
{
    // The result is written next to the result path and takes its name only
    // when complete; the folder must exist.
    writer = std::make_unique<AtomicFile>(
        resultPath, keepExisting ? AtomicFile::Existing::Keep : AtomicFile::Existing::Replace);
    if (!writer->open(false))
        return 2;
    return openInput();
}

int Docshrink::openInput()
{
    // Opening does not wait for a writer of a pipe; anything but a regular
    // file is refused before it is read.
    struct stat status {};
    input = openRegularFile(inputPath, nullptr, &status, &inputDescriptor);
    if (!input)
        return 3;
    // qpdf reads the file as it needs its parts, up to the writing of the
    // result: its size and times now tell whether it was written meanwhile.
    inputStamp = FileStamp::of(status);
    if (inputBytes)
        *inputBytes = static_cast<int64_t>(status.st_size);
    struct stat result {};
    if (::stat(resultPath.c_str(), &result) == 0 && sameFile(status, result))
        return 1;
    parser = std::make_unique<QPDF>();
    parser->setSuppressWarnings(true);
    source = std::make_shared<CheckedFileInput>(inputPath, input.get());
    try {
        // qpdf decodes each cross-reference stream whole as it opens the file.
        if (const auto refusal = XRefStreamCheck(source).refusal()) {
            globalLogger().log(severity_level::error, logChannel, *refusal);
            parser.reset();
            return 3;
        }
        parser->processInputSource(source, "");
        if (!objectStreamsFit()) {
            parser.reset();
            return 3;
        }
        // Every object is read now: a cross-reference table qpdf rebuilds to
        // find any of them shows in its warnings before an image is decoded.
        parser->getAllObjects();
    } catch (const std::exception&) {
        parser.reset();
        return 3;
    }
    if (source->readError() != 0) {
        parser.reset();
        return 3;
    }
    return parser ? 0 : 4;
}

void Docshrink::logRepairs()
{
    // qpdf reads a damaged file by guesses of its own (a cross-reference table
    // rebuilt from the objects it finds, a stream's length, a page tree
    // mended), as viewers do theirs: the document written is qpdf's reading.
    if (!parser->anyWarnings())
        return;
    const std::vector<QPDFExc> warnings = parser->getWarnings();
    std::string first;
    for (std::size_t i = 0; i < warnings.size() && i < 3; ++i)
        first += (i == 0 ? "" : "; ") + std::string(warnings[i].what());
    globalLogger().log(severity_level::warning, logChannel, "the input is damaged and qpdf repaired it as it read it (",
        warnings.size(), " warnings: ", first, "), compressed as qpdf reads it");
}

namespace {

// Whether qpdf can apply every filter of the stream at the level, asked
// without reading its data.
bool decodableAt(QPDFObjectHandle stream, qpdf_stream_decode_level_e level)
{
    bool filtered = false;
    try {
        stream.pipeStreamData(nullptr, &filtered, 0, level, true, false);
    } catch (const std::exception&) {
        return false;
    }
    return filtered;
}

// The longest row a predictor holds when qpdf decodes the stream at the
// level; 0 when it runs none. qpdf takes the rows before any data.
uint64_t predictorRowBytes(QPDFObjectHandle stream, qpdf_stream_decode_level_e level)
{
    if (!decodableAt(stream, level))
        return 0;
    return PredictorRows::longestRowBytes(stream.getDict());
}

// Whether qpdf's predictors (two rows for PNG) fit the decode limit together;
// logs the stream, as `what`, when they do not.
bool predictorRowsFit(QPDFObjectHandle stream, qpdf_stream_decode_level_e level, const std::string& what)
{
    const uint64_t row = predictorRowBytes(stream, level);
    const uint64_t limit = image::maxDecodedBytes();
    if (row <= limit / 2)
        return true;
    globalLogger().log(severity_level::error, logChannel, what, " has predictor rows of ", row,
        " bytes, two of them past the limit of ", limit, " bytes");
    return false;
}

enum class Decoding { Within, PastTheLimit, Failed };

// Decodes the stream at the level only to count its bytes: past the decode
// limit, or failed when its data is damaged or qpdf cannot decode it at that
// level (it would pass the stored bytes on instead).
Decoding decodeAgainstLimit(QPDFObjectHandle stream, qpdf_stream_decode_level_e level)
{
    if (!decodableAt(stream, level))
        return Decoding::Failed;
    std::vector<uint8_t> nothingKept;
    BoundedPipeline counter(image::maxDecodedBytes(), 0, nothingKept);
    bool filtered = false;
    bool complete = false;
    try {
        complete = stream.pipeStreamData(&counter, &filtered, 0, level, true, false);
    } catch (const std::exception&) {
        // qpdf passes on what a pipeline throws for data it holds in memory
        complete = false;
    }
    if (counter.exceeded())
        return Decoding::PastTheLimit;
    return complete && filtered ? Decoding::Within : Decoding::Failed;
}

// The streams the writer writes: those the trailer reaches through any
// entry but the encryption dictionary, which it writes anew.
std::vector<QPDFObjectHandle> streamsTheWriterWrites(QPDF& pdf)
{
    std::vector<QPDFObjectHandle> streams;
    std::vector<QPDFObjectHandle> pending;
    std::set<QPDFObjGen> seen;
    for (auto& item : pdf.getTrailer().ditems())
        if (item.first != "/Encrypt")
            pending.push_back(item.second);
    while (!pending.empty()) {
        QPDFObjectHandle object = pending.back();
        pending.pop_back();
        if (object.isIndirect() && !seen.insert(object.getObjGen()).second)
            continue;
        if (object.isStream()) {
            streams.push_back(object);
            object = object.getDict();
        }
        if (object.isArray()) {
            for (auto& item : object.aitems())
                pending.push_back(item);
        } else if (object.isDictionary()) {
            for (auto& item : object.ditems())
                pending.push_back(item.second);
        }
    }
    return streams;
}

// The level the writer decodes the stream at before writing it, or none when
// it copies the stream as stored. Metadata streams are written decoded through
// every filter; plain Flate data is kept; any other stream is decoded at the
// general level. A stream qpdf cannot decode at its level is copied as stored.
boost::optional<qpdf_stream_decode_level_e> writerDecodeLevel(QPDFObjectHandle stream)
{
    if (!stream.getFilterOnWrite())
        return boost::none;
    QPDFObjectHandle dictionary = stream.getDict();
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    qpdf_stream_decode_level_e level = qpdf_dl_generalized;
    if (dictionary.getKey("/Type").isNameAndEquals("/Metadata"))
        level = qpdf_dl_all;
    else if (filter.isNameAndEquals("/FlateDecode") || filter.isNameAndEquals("/Fl"))
        return boost::none;
    if (!decodableAt(stream, level))
        return boost::none;
    return level;
}

bool isDctName(QPDFObjectHandle name)
{
    return name.isNameAndEquals("/DCTDecode") || name.isNameAndEquals("/DCT");
}

// Where qpdf runs a JPEG decoder in the stream's chain of filters when it
// decodes it through every filter.
struct DctPlace {
    size_t count = 0; // DCT filters in the chain
    size_t index = 0; // the place of the first
};

DctPlace dctPlace(QPDFObjectHandle stream)
{
    DctPlace place;
    if (!decodableAt(stream, qpdf_dl_all))
        return place; // nothing is decoded
    QPDFObjectHandle filter = stream.getDict().getKey("/Filter");
    const std::vector<QPDFObjectHandle> names
        = filter.isArray() ? filter.getArrayAsVector() : std::vector<QPDFObjectHandle>{filter};
    for (size_t i = 0; i < names.size(); ++i) {
        if (isDctName(names[i]) && place.count++ == 0)
            place.index = i;
    }
    return place;
}

// Pipes the stream's data through the filters before `count` in its chain,
// which is what qpdf hands the filter at `count`. While they run, the
// dictionary names only those filters and their parameters, so that qpdf
// decrypts and decodes the data itself, as it does for the whole chain.
void pipeLeadingFilters(QPDFObjectHandle stream, size_t count, Pipeline& pipeline)
{
    if (count == 0) {
        try {
            stream.pipeStreamData(&pipeline, nullptr, 0, qpdf_dl_none, true, false);
        } catch (const std::exception&) {
        }
        return;
    }
    QPDFObjectHandle dictionary = stream.getDict();
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    QPDFObjectHandle parameters = dictionary.getKey("/DecodeParms");
    QPDFObjectHandle leadingFilters = QPDFObjectHandle::newArray();
    QPDFObjectHandle leadingParameters = QPDFObjectHandle::newArray();
    for (size_t i = 0; i < count; ++i) {
        leadingFilters.appendItem(filter.getArrayItem(static_cast<int>(i)));
        if (parameters.isArray() && static_cast<size_t>(parameters.getArrayNItems()) > i)
            leadingParameters.appendItem(parameters.getArrayItem(static_cast<int>(i)));
    }
    // qpdf reads an empty array as no parameters, and one dictionary as those of every filter
    const bool parametersByFilter = parameters.isArray() && parameters.getArrayNItems() > 0;
    dictionary.replaceKey("/Filter", leadingFilters);
    if (parametersByFilter)
        dictionary.replaceKey("/DecodeParms", leadingParameters);
    try {
        stream.pipeStreamData(&pipeline, nullptr, 0, qpdf_dl_all, true, false);
    } catch (const std::exception&) {
    }
    dictionary.replaceKey("/Filter", filter);
    if (parametersByFilter)
        dictionary.replaceKey("/DecodeParms", parameters);
}

// The frame header of the data qpdf's DCT filter decodes; none when the
// chain holds more than one, or the header is not within the first bytes of
// that data or cannot be read. Data that breaks off early is read as far as
// it goes: qpdf hands the DCT filter what came before the break.
boost::optional<JpegFrameHeader> dctFrameHeader(QPDFObjectHandle stream, const DctPlace& place)
{
    if (place.count != 1)
        return boost::none;
    BoundedPipeline leading(jpegHeaderBytes);
    pipeLeadingFilters(stream, place.index, leading);
    return JpegFrameHeader::read(leading.data().data(), leading.data().size());
}

std::string frameText(const JpegFrameHeader& frame)
{
    return std::to_string(frame.width) + " x " + std::to_string(frame.height) + ", " + std::to_string(frame.components)
        + " components of " + std::to_string(frame.precision) + " bits";
}

} // namespace

bool Docshrink::objectStreamsFit()
{
    // qpdf reads a whole object stream into memory the first time one of its
    // objects is resolved, through every filter but the lossy ones: each is
    // measured so first, before any object is.
    std::set<int> objectStreams;
    for (const auto& entry : parser->getXRefTable())
        if (entry.second.getType() == 2)
            objectStreams.insert(entry.second.getObjStreamNumber());
    for (int number : objectStreams) {
        QPDFObjectHandle stream = parser->getObjectByID(number, 0);
        if (!stream.isStream())
            continue;
        if (!predictorRowsFit(stream, qpdf_dl_specialized, "object stream " + std::to_string(number)))
            return false;
        const Decoding decoding = decodeAgainstLimit(stream, qpdf_dl_specialized);
        // A read of the input that failed says nothing of the data.
        if (source->readError() != 0)
            return false;
        if (decoding == Decoding::PastTheLimit) {
            globalLogger().log(severity_level::error, logChannel, "object stream ", number,
                " decodes past the limit of ", image::maxDecodedBytes(), " bytes");
            return false;
        }
        if (decoding == Decoding::Failed) {
            globalLogger().log(severity_level::error, logChannel, "object stream ", number, " cannot be decoded");
            return false;
        }
    }
    return true;
}

void Docshrink::keepStreamsReadOtherwise()
{
    // The writer would store such a stream as qpdf decodes it, no longer as
    // viewers read it: it is written as stored.
    for (auto& object : parser->getAllObjects())
        if (object.isStream() && !filtersReadAlike(object.getDict()))
            object.setFilterOnWrite(false);
}

bool Docshrink::writtenStreamsFit()
{
    // The writer holds every stream it decodes in memory (the images replaced
    // here are JPEG, which it leaves as is); one whose data fails to decode
    // it writes as stored.
    for (auto& object : streamsTheWriterWrites(*parser)) {
        if (newImages.end() != std::find_if(newImages.begin(), newImages.end(),
                [&object](const QPDFObjectHandle& image) { return image.getObjGen() == object.getObjGen(); }))
            continue;
        const boost::optional<qpdf_stream_decode_level_e> level = writerDecodeLevel(object);
        if (!level)
            continue;
        if (!predictorRowsFit(object, *level, "stream " + std::to_string(object.getObjectID())))
            return false;
        if (*level == qpdf_dl_all && !dctFrameFits(object))
            return false;
        const Decoding decoding = decodeAgainstLimit(object, *level);
        // A read of the input that failed says nothing of the data.
        if (source->readError() != 0)
            return false;
        if (decoding == Decoding::PastTheLimit) {
            globalLogger().log(severity_level::error, logChannel, "stream ", object.getObjectID(),
                " decodes past the limit of ", image::maxDecodedBytes(), " bytes");
            return false;
        }
        if (decoding == Decoding::Failed) {
            globalLogger().log(severity_level::warning, logChannel, "stream ", object.getObjectID(),
                " cannot be decoded and is written as stored");
            object.setFilterOnWrite(false);
        }
    }
    return true;
}

bool Docshrink::dctFrameFits(QPDFObjectHandle stream)
{
    // The JPEG decoder sizes its buffers from the frame header, before the
    // bounded output could stop it.
    const DctPlace place = dctPlace(stream);
    if (place.count == 0)
        return true;
    const boost::optional<JpegFrameHeader> frame = dctFrameHeader(stream, place);
    if (!frame) {
        if (source->readError() != 0)
            return false; // no fault of the data
        globalLogger().log(severity_level::error, logChannel, "stream ", stream.getObjectID(),
            " has JPEG data whose frame header cannot be read");
        return false;
    }
    if (!image::fitsDecodedBytes(frame->width, frame->height, frame->components)) {
        globalLogger().log(severity_level::error, logChannel, "stream ", stream.getObjectID(),
            " has a JPEG frame header of ", frameText(*frame), " past the limit of ", image::maxDecodedBytes(),
            " bytes");
        return false;
    }
    return true;
}

bool Docshrink::dctFrameAgrees(QPDFObjectHandle stream, const ImageInfo& info)
{
    // The JPEG decoder sizes its buffers from the frame header alone: only
    // data that describes the image of the dictionary is decoded.
    const DctPlace place = dctPlace(stream);
    if (place.count == 0)
        return true;
    const boost::optional<JpegFrameHeader> frame = dctFrameHeader(stream, place);
    if (!frame) {
        if (source->readError() != 0)
            return false; // no fault of the data
        globalLogger().log(severity_level::warning, logChannel, "image ", stream.getObjectID(),
            " kept: its JPEG frame header cannot be read");
        return false;
    }
    if (frame->width != info.width || frame->height != info.height || frame->components != sourceComponents(info)
        || frame->precision != 8) {
        globalLogger().log(severity_level::warning, logChannel, "image ", stream.getObjectID(),
            " kept: its JPEG frame header says ", frameText(*frame));
        return false;
    }
    return true;
}

void Docshrink::collectPageImages(QPDFPageObjectHelper& page)
{
    // Only the page's own resources: inherited ones are not looked up.
    QPDFObjectHandle resources = page.getObjectHandle().getKey("/Resources");
    if (!resources.isDictionary())
        return;
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary())
        return;
    for (auto& item : xobjects.ditems())
        if (item.second.isIndirect())
            imageReferences.push_back(item.second);
}

void Docshrink::collectMattedMasks()
{
    // Viewers read /Matte in a soft mask only when they draw the image whose
    // /SMask it is, wherever that image is used.
    for (auto& object : parser->getAllObjects()) {
        if (!object.isStream())
            continue;
        QPDFObjectHandle mask = object.getDict().getKey("/SMask");
        if (mask.isStream() && mask.getDict().hasKey("/Matte"))
            mattedMasks.insert(mask.getObjGen());
    }
}

void Docshrink::recompressImage(QPDFObjectHandle reference)
{
    const uint32_t id = static_cast<uint32_t>(reference.getObjectID());
    if (replacedObjects.count(id))
        return;
    QPDFObjectHandle stream = parser->getObjectByID(reference.getObjectID(), reference.getGeneration());
    if (!stream.isStream())
        return;
    QPDFObjectHandle dictionary = stream.getDict();
    logImageDictionary(dictionary);

    const ImageInfo info = readImageInfo(dictionary);
    if (!info.valid || info.bitsPerComponent != 8 || info.height == 0 || info.width == 0 || info.colorSpace.empty())
        return;

    if (!imageIsReadAlike(stream, info))
        return;

    const boost::optional<uint64_t> needed = sampleByteCount(info);
    if (!needed)
        return;
    const uint64_t extraComponent = extraComponentBytes(info);
    const uint64_t bound = std::min(*needed + streamSlackBytes, extraComponent - 1);
    // A predictor takes its rows as the parameters say, before any data.
    const uint64_t row = predictorRowBytes(stream, qpdf_dl_all);
    if (row > bound) {
        globalLogger().log(severity_level::warning, logChannel, "image ", id, " kept: its predictor rows of ", row,
            " bytes are past the ", bound, " bytes its data may take");
        return;
    }
    if (!dctFrameAgrees(stream, info))
        return;
    // Decoding stops once the data runs past what the image can use; only
    // the samples it uses are kept.
    boost::optional<image::Image> decoded;
    {
        BoundedPipeline samples(bound, *needed, sampleBuffer);
        if (!samples.decodeStream(stream)) {
            if (samples.exceeded() && samples.bytesOffered() >= extraComponent)
                globalLogger().log(severity_level::warning, logChannel, "image ", id,
                    " kept: its data holds the samples of more than ", sourceComponents(info), " components");
            return; // a filter the library cannot decode, an unreadable or overlong stream
        }
        decoded = readImage(info, sampleBuffer);
    }
    if (!decoded)
        return;
    const bool replaced = replaceWithJpeg(stream, *decoded);
    if (!isCmyk(info)) // CMYK samples stay in the buffer; the image holds their conversion
        sampleBuffer = decoded->takeData();
    if (!replaced)
        return;
    replacedObjects.emplace(id, id);
    newImages.push_back(stream);
}

bool Docshrink::imageIsReadAlike(QPDFObjectHandle stream, const ImageInfo& info)
{
    auto& logger = globalLogger();
    const int id = stream.getObjectID();
    // The least change of such a mask's samples changes its parent's colours.
    if (mattedMasks.count(stream.getObjGen())) {
        logger.log(severity_level::warning, logChannel, "image ", id,
            " kept: it is a soft mask with Matte, against which its parent's colours are blended");
        return false;
    }
    // Viewers draw no image of another colour-space name, or take it from
    // the page's colour spaces: its samples are no known colours.
    if (!isGrey(info) && !isRgb(info) && !isCmyk(info)) {
        logger.log(severity_level::warning, logChannel, "image ", id, " kept: its colour space ", info.colorSpace,
            " is no device colour space");
        return false;
    }
    if (!image::encodesSides(image::CodecId::Jpeg, info.width, info.height)) {
        logger.log(severity_level::warning, logChannel, "image ", id, " kept: its size ", info.width, " x ",
            info.height, " is past the JPEG limit of ", image::maxEncodedSide(image::CodecId::Jpeg));
        return false;
    }
    if (!filtersReadAlike(stream.getDict())) {
        logger.log(severity_level::warning, logChannel, "image ", id,
            " kept: viewers read its Filter and DecodeParms otherwise than qpdf");
        return false;
    }
    return true;
}

void Docshrink::logImageDictionary(QPDFObjectHandle dictionary)
{
    auto& logger = globalLogger();
    for (auto& item : dictionary.ditems()) {
        const std::string key = nameText(item.first);
        QPDFObjectHandle value = item.second; // an indirect value resolves to the object it names
        if (value.isInteger()) {
            logger.log(severity_level::debug, logChannel, key, ' ', value.getIntValue());
        } else if (value.isName()) {
            logger.log(severity_level::debug, logChannel, key, ' ', nameText(value.getName()));
        } else if (value.isArray()) {
            for (auto& element : value.aitems())
                if (element.isName())
                    logger.log(severity_level::debug, logChannel, key, ' ', nameText(element.getName()), " Array");
        } else if (value.isBool()) {
            logger.log(severity_level::debug, logChannel, key, ' ', value.getBoolValue() ? 1 : 0);
        } else {
            logger.log(severity_level::debug, logChannel, key);
        }
    }
}

ImageInfo Docshrink::readImageInfo(QPDFObjectHandle dictionary)
{
    ImageInfo info;
    QPDFObjectHandle subtype = dictionary.getKey("/Subtype");
    if (subtype.isIndirect() || !subtype.isName() || subtype.getName() != "/Image") {
        info.valid = false;
        return info;
    }
    // A viewer reads masked samples, or those of a stencil mask, otherwise
    // than as colours: such an image is kept as it is.
    if (dictionary.hasKey("/SMask") || dictionary.hasKey("/Mask") || isImageMask(dictionary)) {
        info.valid = false;
        return info;
    }
    info.height = directInteger(dictionary, "/Height");
    info.width = directInteger(dictionary, "/Width");
    info.bitsPerComponent = directInteger(dictionary, "/BitsPerComponent");
    QPDFObjectHandle colorSpace = dictionary.getKey("/ColorSpace");
    if (colorSpace.isName())
        info.colorSpace = nameText(colorSpace.getName());
    // The samples are re-encoded as they are stored: any other mapping of
    // them would be lost.
    QPDFObjectHandle decode = entryOrAbbreviation(dictionary, "/Decode", "/D");
    if (!info.colorSpace.empty() && !decode.isNull() && !isIdentityDecode(decode, sourceComponents(info)))
        info.valid = false;
    return info;
}

boost::optional<image::Image> Docshrink::readImage(const ImageInfo& info, std::vector<uint8_t>& samples)
{
    const boost::optional<uint64_t> needed = sampleByteCount(info);
    if (!needed || samples.size() < *needed)
        return boost::none;
    const int32_t channels = isGrey(info) ? 1 : 3;
    samples.resize(static_cast<std::size_t>(*needed));
    std::vector<uint8_t> bytes = isCmyk(info) ? cmykToRgb(samples) : std::move(samples);
    const auto width = static_cast<int32_t>(info.width);
    const auto height = static_cast<int32_t>(info.height);
    return image::Image(std::move(bytes), width, height, width * channels, channels);
}

namespace {

// The encoder's bytes handed to qpdf as they are: the buffer refers to the
// data, and both live as long as qpdf holds the buffer.
struct JpegStreamData {
    explicit JpegStreamData(image::RawData&& bytes)
        : jpeg(std::move(bytes)), buffer(jpeg.data(), jpeg.size())
    {
    }
    image::RawData jpeg;
    Buffer buffer;
};

} // namespace

bool Docshrink::replaceWithJpeg(QPDFObjectHandle& stream, const image::Image& picture)
{
    // An image the encoder refuses is kept as stored; the document goes on.
    image::RawData jpeg;
    try {
        jpeg = image::jpeg::Codec().encode(picture, static_cast<int32_t>(quality));
    } catch (const std::exception& failure) {
        globalLogger().log(severity_level::warning, logChannel, "image ", stream.getObjectID(),
            " kept: the JPEG encoder failed: ", failure.what());
        return false;
    }
    if (jpeg.empty())
        return false;
    // The new image says what a JPEG file says of itself, and keeps the
    // entries that place it in the document.
    QPDFObjectHandle previous = stream.getDict();
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    for (const char* key : carriedKeys)
        if (previous.hasKey(key))
            dictionary.replaceKey(key, previous.getKey(key));
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(picture.width()));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(picture.height()));
    dictionary.replaceKey("/ColorSpace",
        QPDFObjectHandle::newName(picture.channels() == 1 ? "/DeviceGray" : "/DeviceRGB"));
    dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    stream.replaceDict(dictionary);
    auto data = std::make_shared<JpegStreamData>(std::move(jpeg));
    stream.replaceStreamData(std::shared_ptr<Buffer>(data, &data->buffer), QPDFObjectHandle::newName("/DCTDecode"),
        QPDFObjectHandle::newNull());
    return true;
}

int Docshrink::finish()
{
    // The information dictionary and the identifier are not carried over; an
    // encrypted document keeps its identifier, from which its keys derive.
    keepStreamsReadOtherwise();
    // Data that could not be read was kept as stored, and would be written
    // as what was read of it.
    if (source->readError() != 0)
        return 3;
    // Removed first: the streams the writer writes are those the trailer still reaches.
    parser->getTrailer().removeKey("/Info");
    if (!parser->isEncrypted())
        parser->getTrailer().removeKey("/ID");
    if (!writtenStreamsFit())
        return 1;
    try {
        QPDFWriter out(*parser);
        out.setOutputFile(resultPath.c_str(), writer->file(), false);
        out.setCompressStreams(true);
        // An encrypted input keeps its encryption, and with it the version it needs.
        if (!parser->isEncrypted())
            out.forcePDFVersion("1.4");
        out.write();
    } catch (const std::exception&) {
        return 1;
    }
    // The writer reads the data again.
    if (source->readError() != 0)
        return 3;
    // Parts read before and after a write of the input are of no one document.
    if (!inputStamp.sameAs(FileStamp::of(inputDescriptor))) {
        globalLogger().log(
            severity_level::error, logChannel, "the input was written while it was read, not compressed: ", inputPath);
        return 3;
    }
    if (!writer->commit())
        return 1;
    if (writtenFile)
        *writtenFile = writer->written();
    return 0;
}

std::vector<uint8_t> Docshrink::cmykToRgb(const std::vector<uint8_t>& cmyk)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(cmyk.size() / 4 * 3);
    for (std::size_t i = 0; i + 4 <= cmyk.size(); i += 4) {
        const double k = 255 - cmyk[i + 3];
        for (int c = 0; c < 3; ++c)
            rgb.push_back(static_cast<uint8_t>((255 - cmyk[i + c]) * k / 255.0));
    }
    return rgb;
}

} // namespace lumora::docshrink
