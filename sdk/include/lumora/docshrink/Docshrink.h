#pragma once

#include "lumora/AtomicFile.h"
#include "lumora/FileStamp.h"
#include "lumora/WrittenFile.h"
#include "lumora/docshrink/ImageInfo.h"
#include "lumora/image/Image.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumora::docshrink {

class CheckedFileInput;

// One PDF request: reads the input, re-encodes the images its pages use as
// JPEG in memory and writes the result. Built, run once, destroyed.
class Docshrink {
public:
    // With keepExisting, a file at the result path by the time it is
    // written is kept and the copy fails. inputBytes, when set, is given the
    // input's size as it is opened; writtenFile, when set, the result as it
    // was placed.
    Docshrink(int64_t quality, std::string&& inputPath, std::string resultPath, bool keepExisting = false,
        std::shared_ptr<std::atomic<int64_t>> inputBytes = nullptr,
        std::shared_ptr<WrittenFile> writtenFile = nullptr);
    ~Docshrink();
    Docshrink(const Docshrink&) = delete;
    Docshrink& operator=(const Docshrink&) = delete;

    // 0 success, 1 copy failed, 2 writer not started, 3 input not opened,
    // a read of it failed or it was written while it was read, 4 no parser.
    int run();

    // Three bytes of RGB for every four of CMYK.
    static std::vector<uint8_t> cmykToRgb(const std::vector<uint8_t>& cmyk);

private:
    int compress();
    bool resultIsTheInput() const;
    int start();
    int openInput();
    // Logs the first warnings qpdf gave while reading the document's objects
    // and pages: the repairs it made.
    void logRepairs();
    // Whether every stream qpdf would decode on its own fits the decode limit
    // and could be read.
    bool objectStreamsFit();
    // Streams whose filters qpdf reads otherwise than viewers are written as stored.
    void keepStreamsReadOtherwise();
    // Whether every stream the writer decodes fits the decode limit and could
    // be read; one that fails to decode is set to be written as stored.
    bool writtenStreamsFit();
    // Whether JPEG data the writer decodes says of itself a size within the limit.
    bool dctFrameFits(QPDFObjectHandle stream);
    // Whether JPEG data of the image, if it has any, says what the dictionary does.
    bool dctFrameAgrees(QPDFObjectHandle stream, const ImageInfo& info);
    void collectPageImages(QPDFPageObjectHelper& page);
    // Soft masks with /Matte: their parents' colours are blended against them.
    void collectMattedMasks();
    void recompressImage(QPDFObjectHandle reference);
    // Whether qpdf, the JPEG encoder and viewers read the image alike;
    // logs why not.
    bool imageIsReadAlike(QPDFObjectHandle stream, const ImageInfo& info);
    void logImageDictionary(QPDFObjectHandle dictionary);
    ImageInfo readImageInfo(QPDFObjectHandle dictionary);
    // Takes over the samples when they fit the image.
    boost::optional<image::Image> readImage(const ImageInfo& info, std::vector<uint8_t>& samples);
    bool replaceWithJpeg(QPDFObjectHandle& stream, const image::Image& image);
    int finish();

    boost::shared_ptr<FILE> input; // outlives the parser that reads it
    int inputDescriptor = -1; // the descriptor input reads; input closes it
    std::shared_ptr<CheckedFileInput> source; // qpdf's reader of input
    FileStamp inputStamp; // input as it was opened
    std::unique_ptr<QPDF> parser;
    std::unique_ptr<AtomicFile> writer;
    int64_t quality;
    std::string inputPath;
    std::string resultPath;
    bool keepExisting;
    std::shared_ptr<std::atomic<int64_t>> inputBytes;
    std::shared_ptr<WrittenFile> writtenFile;
    std::map<uint32_t, uint32_t> replacedObjects;
    std::vector<QPDFObjectHandle> newImages;
    std::vector<QPDFObjectHandle> imageReferences;
    std::set<QPDFObjGen> mattedMasks;
    // The decoded samples of one image, its memory used again for the next.
    std::vector<uint8_t> sampleBuffer;
};

} // namespace lumora::docshrink
