/*
 * Runs whole documents through ApplicationContext::compress and reads the results back with qpdf,
 * to pin which images become JPEG, which are kept as stored and what a failed copy leaves behind.
 * Input is assembled as qpdf objects by PdfBuilder, or written byte for byte by imageDocument and
 * appendRevision where exact entries or damage matter. The compress helper returns the error code
 * and result path; Output then opens the written file, and its filter and raw bytes tell a
 * re-encoded image from a kept one. Where the reason matters, LogCapture supplies the messages.
 * The sample data is deterministic, so tests can recompute what an image held.
 */
#include "lumora/docshrink/ApplicationContext.h"
#include "lumora/docshrink/Docshrink.h"
#include "lumora/docshrink/ErrorCategory.h"
#include "lumora/image/DecodeLimit.h"
#include "lumora/image/jpeg/Codec.h"

#include "DecodeLimitScope.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "ImageTestSupport.h"
#include "OpenFiles.h"
#include "PeakResident.h"
#include "CommaNumbers.h"
#include "TempDir.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace lumora;
using lumora::docshrink::Docshrink;
namespace fs = boost::filesystem;

namespace {

using Handle = QPDFObjectHandle;

// Photo-like samples: smooth gradients with a little noise.
std::string samples(int width, int height, int components, unsigned seed = 1)
{
    // A fixed seed makes equal arguments give equal bytes. Tests rely on this when they call
    // samples again to learn what PdfBuilder::image stored.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-6, 6);
    std::string out(static_cast<std::size_t>(width) * height * components, '\0');
    std::size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c) {
                // The wave runs from 27 to 227 and the noise adds at most 6 either way, so values
                // lie between 21 and 233 before the clamp. The offsets by `c` shift the pattern
                // for each component, so the channels of a pixel differ.
                const double v = 127 + 100 * std::sin((x + 13 * c) / 17.0) * std::cos((y + 7 * c) / 23.0);
                out[i++] = static_cast<char>(std::clamp(static_cast<int>(v) + noise(rng), 0, 255));
            }
    return out;
}

// Level 0 stores the bytes in blocks, longer than they are.
std::string deflated(const std::string& bytes, int level = 9)
{
    // `size` goes into compress2 as the room available and comes back as the length written.
    // compressBound gives enough room for one call, and the resize below cuts off what was not
    // used.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
        static_cast<uLong>(bytes.size()), level);
    out.resize(size);
    return out;
}

// The defaults describe an image the compressor re-encodes: 64 x 48, 8-bit RGB, no filter and
// exactly 9,216 bytes of samples. A test changes only the fields its case is about, so the change
// explains the outcome.
struct ImageSpec {
    int width = 64;
    int height = 48;
    std::string colorSpace = "/DeviceRGB"; // a name, or an array written as PDF text
    int bitsPerComponent = 8;
    int components = 3;
    bool softMask = false;
    bool indirectWidth = false;
    std::string stored; // data as stored under `filter`, in place of the samples
    // The filter and its parameters are PDF text, and PdfBuilder::image uses them only when
    // `stored` is not empty. Without stored data the samples go in unfiltered, whatever these two
    // say.
    std::string filter = "null";
    std::string decodeParms = "null";
    bool explicitMask = false; // a one-bit stencil mask stream as /Mask
    std::string extra; // further dictionary entries as PDF text
    long sampleBytes = -1; // -1: exactly what the image needs
};

// Collects objects in `pdf`: image and formXObject make streams, page puts them on a new page, and
// write saves the document. The handles it returns refer to objects of `pdf`, so the builder has
// to live as long as they are used.
class PdfBuilder {
public:
    PdfBuilder() { pdf.emptyPDF(); }

    Handle image(const ImageSpec& spec)
    {
        std::string data;
        // The byte count is taken over the whole image, without padding rows. The default needs 64
        // * 48 * 3 * 8 / 8 = 9,216 bytes and a one-bit gray image of that size 384. Rows must
        // therefore fill whole bytes, as 64 one-bit pixels do.
        const long needed = static_cast<long>(spec.width) * spec.height * spec.components * spec.bitsPerComponent / 8;
        // The components are passed as extra width with a single channel, so the stored bytes
        // equal samples(width * components, height, 1). Tests that recompute the samples must call
        // it in the same way; passing the components separately gives other bytes.
        data = samples(spec.width * spec.components, spec.height, 1);
        // Resizing cuts the samples or extends them with zero bytes. A 16-bit RGB image needs
        // 18,432 bytes, so its second half is zeros, and an explicit sampleBytes makes data
        // deliberately too short or too long.
        data.resize(static_cast<std::size_t>(spec.sampleBytes >= 0 ? spec.sampleBytes : needed));
        Handle stream = Handle::newStream(&pdf, data);
        // The width is left out of this text because it is added below either as a direct number
        // or as a reference to an indirect one.
        std::string dict = "<< /Type /XObject /Subtype /Image /Height " + std::to_string(spec.height)
            + " /ColorSpace " + spec.colorSpace + " /BitsPerComponent " + std::to_string(spec.bitsPerComponent) + " "
            + spec.extra + " >>";
        Handle d = Handle::parse(dict);
        if (spec.indirectWidth)
            d.replaceKey("/Width", pdf.makeIndirectObject(Handle::newInteger(spec.width)));
        else
            d.replaceKey("/Width", Handle::newInteger(spec.width));
        if (spec.softMask) {
            Handle mask = Handle::newStream(&pdf, std::string(static_cast<std::size_t>(spec.width) * spec.height, '\x80'));
            mask.replaceDict(Handle::parse("<< /Type /XObject /Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 >>"));
            mask.getDict().replaceKey("/Width", Handle::newInteger(spec.width));
            mask.getDict().replaceKey("/Height", Handle::newInteger(spec.height));
            d.replaceKey("/SMask", mask);
        }
        if (spec.explicitMask) {
            // One-bit rows are rounded up to whole bytes: a width of 64 gives (64 + 7) / 8 = 8
            // bytes a row and 384 bytes for 48 rows. The byte 0x0F makes stripes four pixels wide,
            // so the mask both paints and hides.
            Handle mask = Handle::newStream(&pdf, std::string(static_cast<std::size_t>((spec.width + 7) / 8) * spec.height, '\x0F'));
            mask.replaceDict(Handle::parse("<< /Type /XObject /Subtype /Image /ImageMask true /BitsPerComponent 1 >>"));
            mask.getDict().replaceKey("/Width", Handle::newInteger(spec.width));
            mask.getDict().replaceKey("/Height", Handle::newInteger(spec.height));
            d.replaceKey("/Mask", mask);
        }
        // The dictionary is set before the data because replaceStreamData records the filter and
        // its parameters in the stream's current dictionary. Replacing the dictionary afterwards
        // would lose them.
        stream.replaceDict(d);
        if (!spec.stored.empty()) {
            stream.replaceStreamData(spec.stored, Handle::parse(spec.filter), Handle::parse(spec.decodeParms));
            stream.setFilterOnWrite(false); // written as stored, not decoded again
        } else
            stream.replaceStreamData(data, Handle::newNull(), Handle::newNull());
        return stream;
    }

    Handle formXObject()
    {
        // A form is drawn by the same Do operator and listed in the same /XObject dictionary as an
        // image, but has the subtype /Form. It serves to show that the compressor passes such
        // entries by.
        Handle form = Handle::newStream(&pdf, "0 0 m 10 10 l S");
        form.replaceDict(Handle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] >>"));
        return form;
    }

    // A page that draws each named XObject.
    void page(const std::vector<std::pair<std::string, Handle>>& xobjects, bool ownResources = true)
    {
        Handle xdict = Handle::newDictionary();
        std::string content;
        for (auto& [name, obj] : xobjects) {
            xdict.replaceKey("/" + name, obj);
            // Each object is scaled to a 100-point square at the page's origin, in the order
            // given, so several objects on one page cover one another. With an empty list the page
            // has an empty content stream.
            content += "q 100 0 0 100 0 0 cm /" + name + " Do Q\n";
        }
        Handle page = pdf.makeIndirectObject(Handle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
        Handle resources = Handle::newDictionary();
        resources.replaceKey("/XObject", xdict);
        if (ownResources)
            page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", Handle::newStream(&pdf, content));
        // adding a page pushes inherited attributes down, so inherit afterwards
        QPDFPageDocumentHelper(pdf).addPage(page, false);
        if (!ownResources)
            pdf.getRoot().getKey("/Pages").replaceKey("/Resources", resources);
    }

    static void encryptWithAes256(QPDFWriter& w)
    {
        // The empty user password lets the compressor and Output open the file without giving one,
        // while the owner password still makes it an encrypted document.
        w.setR6EncryptionParameters("", "owner-secret", true, true, true, true, true, true, qpdf_r3p_full, true);
    }

    // The conditional yields a function pointer, so this calls the overload below and not itself.
    // A null pointer means that no encryption is set up.
    void write(const fs::path& path, bool encrypt = false) { write(path, encrypt ? encryptWithAes256 : nullptr); }

    void write(const fs::path& path, void (*encrypt)(QPDFWriter&))
    {
        QPDFWriter w(pdf, path.string().c_str());
        // qpdf otherwise derives a new document identifier for each file it writes. A static one
        // keeps an unencrypted input the same from run to run.
        w.setStaticID(true);
        if (encrypt)
            encrypt(w);
        w.write();
    }

    QPDF pdf;
};

// Opens a document for inspection and owns it. Handles from xobject are valid only while the
// Output lives. A temporary, as in rawOf(Output(path).xobject(0, "Im1")), lasts to the end of the
// full expression, which is enough because rawOf returns a copy of the bytes.
struct Output {
    std::unique_ptr<QPDF> pdf = std::make_unique<QPDF>();
    explicit Output(const fs::path& path) { pdf->processFile(path.string().c_str()); }

    Handle xobject(int pageIndex, const std::string& name)
    {
        // Page numbers count from 0, and `at` throws for a page that does not exist. Only the
        // page's own dictionary is searched: resources inherited from the page tree are not found
        // this way, so InheritedResourcesAreNotVisited goes through /Parent instead.
        auto pages = QPDFPageDocumentHelper(*pdf).getAllPages();
        return pages.at(static_cast<std::size_t>(pageIndex)).getObjectHandle().getKey("/Resources").getKey("/XObject").getKey("/" + name);
    }
};

std::string filterOf(Handle stream)
{
    Handle f = stream.getDict().getKey("/Filter");
    // A stream without a filter, or with an empty filter array, gives an empty string. Of an array
    // only the first name is returned, so [/FlateDecode /DCTDecode] gives "/FlateDecode" and does
    // not count as a JPEG image in the checks.
    return f.isName() ? f.getName() : f.isArray() && f.getArrayNItems() ? f.getArrayItem(0).getName() : "";
}

// A one-page document that draws one RGB image.
void writeImagePdf(const fs::path& path, int width = 64, int height = 48)
{
    PdfBuilder b;
    ImageSpec spec;
    spec.width = width;
    spec.height = height;
    b.page({{"Im1", b.image(spec)}});
    b.write(path);
}

std::pair<std::error_code, std::string> compress(const fs::path& in, const fs::path& out, int64_t quality = 75)
{
    // Each call makes a context of its own. The pair holds the error code and the result path, and
    // the path is returned on failure too, as ErrorValuesComeFromTheirCauses checks.
    return docshrink::ApplicationContext::create()->compress(quality, std::string(in.string()), std::string(out.string()));
}

} // namespace

struct ReencodeCase {
    const char* name;
    const char* colorSpace;
    int components;
    // Gray and RGB images keep their colour space. CMYK samples are converted to RGB before the
    // JPEG is encoded, so their dictionary must change with them or a viewer would look for four
    // components.
    const char* expectedColorSpace;
};

class Reencode : public ::testing::TestWithParam<ReencodeCase> {
};

TEST_P(Reencode, EligibleImageBecomesDctOfTheSameSize)
{
    const auto& c = GetParam();
    test::TempDir dir;
    PdfBuilder b;
    ImageSpec spec;
    spec.colorSpace = c.colorSpace;
    spec.components = c.components;
    b.page({{"Im1", b.image(spec)}});
    b.write(dir / "in.pdf");

    auto [ec, path] = compress(dir / "in.pdf", dir / "out.pdf");
    ASSERT_EQ(ec.value(), 0) << ec.message();
    EXPECT_EQ(path, (dir / "out.pdf").string());
    Output out(dir / "out.pdf");
    Handle im = out.xobject(0, "Im1");
    EXPECT_EQ(filterOf(im), "/DCTDecode");
    EXPECT_EQ(im.getDict().getKey("/Width").getIntValue(), 64);
    EXPECT_EQ(im.getDict().getKey("/Height").getIntValue(), 48);
    EXPECT_EQ(im.getDict().getKey("/ColorSpace").getName(), c.expectedColorSpace);
    EXPECT_EQ(im.getDict().getKey("/BitsPerComponent").getIntValue(), 8);
    // the JPEG data decodes as a JPEG of that size
    auto decoded = im.getStreamData(qpdf_dl_all);
    // qpdf_dl_all also undoes the DCT filter, so this counts decoded samples: 3,072 bytes for gray
    // and 9,216 for RGB. The CMYK case gives 9,216 as well, although its input held 12,288.
    EXPECT_EQ(decoded->getSize(), 64u * 48u * (c.components == 1 ? 1u : 3u));
}

INSTANTIATE_TEST_SUITE_P(ColorSpaces, Reencode,
    ::testing::Values(ReencodeCase{"Gray", "/DeviceGray", 1, "/DeviceGray"},
        ReencodeCase{"Rgb", "/DeviceRGB", 3, "/DeviceRGB"},
        ReencodeCase{"Cmyk", "/DeviceCMYK", 4, "/DeviceRGB"}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeepCase {
    const char* name;
    ImageSpec spec;
};

class Keep : public ::testing::TestWithParam<KeepCase> {
};

TEST_P(Keep, IneligibleImageIsCopiedUnchanged)
{
    test::TempDir dir;
    PdfBuilder b;
    const ImageSpec& spec = GetParam().spec;
    Handle image = b.image(spec);
    // Samples stored without a filter may be deflated when a document is written, so raw bytes
    // need not match. Decoding the general-purpose filters on both sides compares the samples
    // themselves, and leaves DCT data undecoded.
    const auto read = image.getStreamData(qpdf_dl_generalized);
    const std::string raw = read->getSize() ? std::string(reinterpret_cast<const char*>(read->getBuffer()), read->getSize()) : "";
    b.page({{"Im1", image}});
    b.write(dir / "in.pdf");

    auto [ec, path] = compress(dir / "in.pdf", dir / "out.pdf");
    ASSERT_EQ(ec.value(), 0);
    Output out(dir / "out.pdf");
    Handle im = out.xobject(0, "Im1");
    EXPECT_NE(filterOf(im), "/DCTDecode");
    auto data = im.getStreamData(qpdf_dl_generalized);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()), raw);
    // Data stored under a filter must also come through byte for byte. Equal decoded samples alone
    // would not show whether the stream had been decoded and filtered anew.
    if (!spec.stored.empty()) {
        const auto stored = im.getRawStreamData();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored->getBuffer()), stored->getSize()), spec.stored);
        // getKey gives null for an absent entry, so a case without parameters compares "null" with
        // "null". Passing the expected text through qpdf's parser and unparse evens out
        // differences in spacing.
        EXPECT_EQ(im.getDict().getKey("/DecodeParms").unparse(), Handle::parse(spec.decodeParms).unparse());
    }
}

// Starts from the eligible default image and applies one change. The lambdas of the cases capture
// nothing, which lets them convert to this plain function pointer.
KeepCase keep(const char* name, void (*change)(ImageSpec&))
{
    KeepCase c{name, {}};
    change(c.spec);
    return c;
}

// Each entry names one departure from the eligible default, and each of these images has to come
// out as it went in. When adding a case, change only what it is about, since a second reason to
// keep the image would hide a failure of the first.
INSTANTIATE_TEST_SUITE_P(Cases, Keep,
    ::testing::Values(keep("IccBased", [](ImageSpec& s) { s.colorSpace = "[/Indexed /DeviceRGB 1 <000000FFFFFF>]"; s.components = 1; }),
        keep("SixteenBits", [](ImageSpec& s) { s.bitsPerComponent = 16; }),
        keep("OneBit", [](ImageSpec& s) { s.bitsPerComponent = 1; s.components = 1; s.colorSpace = "/DeviceGray"; }),
        keep("SoftMask", [](ImageSpec& s) { s.softMask = true; }),
        keep("IndirectWidth", [](ImageSpec& s) { s.indirectWidth = true; }),
        keep("ShortData", [](ImageSpec& s) { s.sampleBytes = 64 * 48 * 3 - 1; }),
        // samples a viewer reads through a decode mapping or a mask
        keep("GrayDecodeInverted", [](ImageSpec& s) { s.colorSpace = "/DeviceGray"; s.components = 1; s.extra = "/Decode [1 0]"; }),
        keep("CmykDecodeInverted", [](ImageSpec& s) { s.colorSpace = "/DeviceCMYK"; s.components = 4; s.extra = "/Decode [1 0 1 0 1 0 1 0]"; }),
        keep("RgbDecodeHalfRange", [](ImageSpec& s) { s.extra = "/Decode [0 0.5 0 1 0 1]"; }),
        keep("DecodeOfTheWrongLength", [](ImageSpec& s) { s.extra = "/Decode [0 1]"; }),
        keep("ColourKeyMask", [](ImageSpec& s) { s.extra = "/Mask [0 0 0 0 0 0]"; }),
        keep("StencilMask", [](ImageSpec& s) { s.explicitMask = true; }),
        keep("ImageMaskFlag", [](ImageSpec& s) { s.colorSpace = "/DeviceGray"; s.components = 1; s.extra = "/ImageMask true"; }),
        // viewers read the abbreviations of inline images in place of absent entries
        keep("DecodeAbbreviated", [](ImageSpec& s) { s.extra = "/D [1 0 1 0 1 0]"; }),
        keep("ImageMaskAbbreviated", [](ImageSpec& s) { s.extra = "/IM true"; }),
        // a flag of another kind is no "false": the image may be a mask
        keep("ImageMaskNotABoolean", [](ImageSpec& s) { s.extra = "/ImageMask 1"; }),
        // viewers draw nothing for a colour-space name they do not know, or
        // take it from the page's colour spaces
        keep("OtherName", [](ImageSpec& s) { s.colorSpace = "/CalRGB"; }),
        // plain samples under parameters qpdf applies and viewers ignore, or
        // the other way round
        keep("DecodeParmsArrayForOneFilter", [](ImageSpec& s) {
            // The samples are deflated as they are, but the parameters ask for predictor 2, which
            // adds to each component the one of the pixel to its left. A reader that applies it
            // sees other pixels than one that ignores it, so no single re-encoding would suit
            // both. Here the parameters are an array while the filter is a lone name.
            s.stored = deflated(samples(64 * 3, 48, 1));
            s.filter = "/FlateDecode";
            s.decodeParms = "[<< /Predictor 2 /Colors 3 /Columns 64 >>]";
        }),
        keep("DecodeParmsDictForFilterArray", [](ImageSpec& s) {
            // The mismatch the other way round: the filter is an array, but its parameters are a
            // lone dictionary.
            s.stored = deflated(samples(64 * 3, 48, 1));
            s.filter = "[/FlateDecode]";
            s.decodeParms = "<< /Predictor 2 /Colors 3 /Columns 64 >>";
        }),
        keep("DecodeParmsAbbreviated", [](ImageSpec& s) {
            s.stored = deflated(samples(64 * 3, 48, 1));
            s.filter = "/FlateDecode";
            s.extra = "/DP << /Predictor 2 /Colors 3 /Columns 64 >>";
        }),
        // deflated data qpdf takes as the samples
        keep("FilterAbbreviated", [](ImageSpec& s) {
            // Level 0 stores the bytes with added block headers, so the stream is longer than the
            // 9,216 bytes the image needs. A check for missing data alone would let it pass and
            // encode deflated bytes as colours.
            s.stored = deflated(samples(64 * 3, 48, 1), 0);
            s.extra = "/F /FlateDecode";
        }),
        // RGB data as long as CMYK samples of its size is not an RGB image
        keep("DataOfAnExtraComponent", [](ImageSpec& s) { s.sampleBytes = 64 * 48 * 4; })),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Docshrink, IdentityDecodeIsReencoded)
{
    test::TempDir dir;
    PdfBuilder b;
    ImageSpec gray;
    gray.colorSpace = "/DeviceGray";
    gray.components = 1;
    // Written with decimals, the mapping is still the identity: the entries have to be compared as
    // numbers and not as text.
    gray.extra = "/Decode [0.0 1.0]";
    ImageSpec cmyk;
    cmyk.colorSpace = "/DeviceCMYK";
    cmyk.components = 4;
    cmyk.extra = "/Decode [0 1 0 1 0 1 0 1]";
    b.page({{"Gray", b.image(gray)}, {"Cmyk", b.image(cmyk)}});
    b.write(dir / "in.pdf");
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    Output out(dir / "out.pdf");
    for (const char* name : {"Gray", "Cmyk"}) {
        Handle im = out.xobject(0, name);
        EXPECT_EQ(filterOf(im), "/DCTDecode") << name;
        // the identity of the old colour space would not fit the new one
        EXPECT_FALSE(im.getDict().hasKey("/Decode")) << name;
    }
}

// A decode mapping is read as the file writes its numbers, whatever the
// user's locale: under a decimal comma "0.4" must not read as 0.
TEST(Docshrink, DecodeNumbersAreReadWithADecimalPointUnderAnyLocale)
{
    lumora::test::CommaNumbers comma;
    ASSERT_TRUE(comma.apply());
    test::TempDir dir;
    PdfBuilder b;
    ImageSpec lifted;
    // A parser that expects a decimal comma stops at the point, reading 0.4 as 0 and 1.5 as 1.
    // This array and the next would then both look like [0 1 0 1 0 1], and the images would be
    // re-encoded with their mapping dropped.
    lifted.extra = "/Decode [0.4 1 0.4 1 0.4 1]";
    ImageSpec widened;
    widened.extra = "/Decode [0 1.5 0 1.5 0 1.5]";
    ImageSpec identity;
    identity.colorSpace = "/DeviceGray";
    identity.components = 1;
    identity.extra = "/Decode [0.0 1.0]";
    ImageSpec signedIdentity = identity;
    // PDF numbers may carry a leading plus sign, so this mapping is also the identity and its
    // image is to be re-encoded.
    signedIdentity.extra = "/Decode [+0.0 +1.0]";
    b.page({{"Lifted", b.image(lifted)}, {"Widened", b.image(widened)}, {"Identity", b.image(identity)},
        {"SignedIdentity", b.image(signedIdentity)}});
    b.write(dir / "in.pdf");
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    Output out(dir / "out.pdf");
    for (const char* name : {"Lifted", "Widened"}) {
        Handle im = out.xobject(0, name);
        // Both halves matter for the kept images: the samples are not turned into JPEG, and the
        // mapping that gives them their meaning is still there.
        EXPECT_NE(filterOf(im), "/DCTDecode") << name;
        EXPECT_TRUE(im.getDict().hasKey("/Decode")) << name;
    }
    for (const char* name : {"Identity", "SignedIdentity"})
        EXPECT_EQ(filterOf(out.xobject(0, name)), "/DCTDecode") << name;
}

// A one-page document drawing one image, written byte for byte: qpdf's
// writer would drop entries such as an empty /DecodeParms array.
std::string imageDocument(const std::string& imageEntries, const std::string& data)
{
    const std::string content = "q 100 0 0 100 0 0 cm /Im1 Do Q";
    // The position in this list gives the object number, counted from 1: catalog, page tree, page,
    // contents, image. The references inside the texts rely on this order, and so do tests that
    // expect messages about "image 5".
    const std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /XObject << /Im1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /XObject /Subtype /Image " + imageEntries + " /Length " + std::to_string(data.size())
            + " >>\nstream\n" + data + "\nendstream"};
    std::string document = "%PDF-1.5\n";
    // The table counts one entry more than there are objects, because entry 0 is the head of the
    // free list.
    std::string xref = "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        char entry[32];
        // A cross-reference entry is exactly 20 bytes: ten digits of offset, a space, five digits
        // of generation, a space, the letter, a space and a newline. The offset is taken before
        // the object is appended, so it points at the object's number.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", document.size());
        xref += entry;
        document += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // The table is appended right after the last object, so the size of the document at this point
    // is the offset startxref has to give.
    const std::size_t start = document.size();
    return document + xref + "trailer\n<< /Size " + std::to_string(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
}

struct PixelCase {
    const char* name;
    const char* colorSpace;
    std::vector<uint8_t> sample; // of every pixel, as stored
    const char* filter;
    const char* decodeParms;
    bool predicted; // rows stored with the TIFF predictor
    std::vector<uint8_t> shown; // a pixel of the re-encoded image
};

void PrintTo(const PixelCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReencodedPixels : public ::testing::TestWithParam<PixelCase> {
};

// A one-colour image is re-encoded with the colour a viewer shows: its
// colour space read as viewers read it, its filters and their parameters
// applied alike by qpdf and viewers.
TEST_P(ReencodedPixels, ImageKeepsItsColour)
{
    const PixelCase& c = GetParam();
    const int side = 16;
    std::string data;
    // With the TIFF predictor a row holds its first pixel and then differences to the left
    // neighbour. For {200, 30, 90} that is those three bytes and 45 zeros, which add up to 16
    // equal pixels. Were the predictor not applied, all columns but the first would turn out
    // black.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (uint8_t value : c.sample)
                data += static_cast<char>(c.predicted && x > 0 ? 0 : value); // differences to the left
    test::TempDir dir;
    // The data is deflated only when the case names a filter. For the text "null" the samples are
    // written as they are, to match the dictionary.
    const bool filtered = std::string(c.filter) != "null";
    const std::string entries = "/Width " + std::to_string(side) + " /Height " + std::to_string(side) + " /ColorSpace "
        + c.colorSpace + " /BitsPerComponent 8 /Filter " + c.filter + " /DecodeParms " + c.decodeParms;
    std::ofstream((dir / "in.pdf").string(), std::ios::binary) << imageDocument(entries, filtered ? deflated(data) : data);

    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    Output out(dir / "out.pdf");
    Handle im = out.xobject(0, "Im1");
    ASSERT_EQ(filterOf(im), "/DCTDecode");
    const auto pixels = im.getStreamData(qpdf_dl_all);
    const std::size_t channels = c.shown.size();
    ASSERT_EQ(pixels->getSize(), std::size_t(side * side) * channels);
    // Looks at pixels 0, 136 and 255: the first, the one at row 8 and column 8, and the last. JPEG
    // is lossy even for a single colour, so each channel may be off by up to 4.
    for (std::size_t at : {std::size_t(0), std::size_t(side * side / 2 + side / 2), std::size_t(side * side - 1)})
        for (std::size_t i = 0; i < channels; ++i)
            EXPECT_NEAR(pixels->getBuffer()[at * channels + i], c.shown[i], 4) << "pixel " << at << " channel " << i;
}

// /G, /RGB and /CMYK are the short names inline images use, and images under them are re-encoded,
// unlike the unknown name in the Keep cases. Pure cyan, {255, 0, 0, 0}, has to come out as {0,
// 255, 255}. Absent, null and empty parameters all count as no parameters.
INSTANTIATE_TEST_SUITE_P(Docshrink, ReencodedPixels,
    ::testing::Values(PixelCase{"GrayAbbreviation", "/G", {0x80}, "null", "null", false, {0x80}},
        PixelCase{"RgbAbbreviation", "/RGB", {200, 30, 90}, "null", "null", false, {200, 30, 90}},
        PixelCase{"CmykAbbreviation", "/CMYK", {255, 0, 0, 0}, "null", "null", false, {0, 255, 255}},
        PixelCase{"DecodeParmsForOneFilter", "/DeviceRGB", {200, 30, 90}, "/FlateDecode",
            "<< /Predictor 2 /Colors 3 /Columns 16 >>", true, {200, 30, 90}},
        PixelCase{"DecodeParmsForEachFilter", "/DeviceRGB", {200, 30, 90}, "[/FlateDecode]",
            "[<< /Predictor 2 /Colors 3 /Columns 16 >>]", true, {200, 30, 90}},
        PixelCase{"NullDecodeParmsInTheArray", "/DeviceRGB", {200, 30, 90}, "[/FlateDecode]", "[null]", false,
            {200, 30, 90}},
        PixelCase{"EmptyDecodeParmsForOneFilter", "/DeviceRGB", {200, 30, 90}, "/FlateDecode", "[]", false,
            {200, 30, 90}},
        PixelCase{"EmptyDecodeParmsForAFilterArray", "/DeviceRGB", {200, 30, 90}, "[/FlateDecode]", "[]", false,
            {200, 30, 90}}),
    [](const ::testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

// The JPEG encoder takes no side longer than 65500: a wider image is kept as
// stored, and the document's other images are re-encoded as ever.
TEST(Docshrink, WiderThanJpeg)
{
    test::TempDir dir;
    PdfBuilder b;
    ImageSpec wide;
    // One pixel past the longest side, while two rows of gray take only 131,002 bytes. The image
    // is small enough to decode, so its width is the sole reason to keep it.
    wide.width = 65501;
    wide.height = 2;
    wide.colorSpace = "/DeviceGray";
    wide.components = 1;
    b.page({{"Wide", b.image(wide)}, {"Im1", b.image({})}});
    b.write(dir / "in.pdf");
    Output in(dir / "in.pdf");
    const auto stored = in.xobject(0, "Wide").getRawStreamData();

    test::LogCapture capture;
    auto [ec, path] = compress(dir / "in.pdf", dir / "out.pdf");
    ASSERT_EQ(ec.value(), 0) << ec.message();
    Output out(dir / "out.pdf");
    Handle kept = out.xobject(0, "Wide");
    EXPECT_NE(filterOf(kept), "/DCTDecode");
    const auto written = kept.getRawStreamData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(written->getBuffer()), written->getSize()),
        std::string(reinterpret_cast<const char*>(stored->getBuffer()), stored->getSize()));
    EXPECT_EQ(filterOf(out.xobject(0, "Im1")), "/DCTDecode");
    std::vector<std::string> warnings;
    for (const auto& record : capture.records())
        if (record.channel == std::string("Docshrink") && record.severity == severity_level::warning)
            warnings.push_back(record.message);
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    // rfind with position 0 tests for a prefix and leaves the reason after it open. The number is
    // read from the result, so the one in the log must be the number the image has in the written
    // file.
    EXPECT_EQ(warnings[0].rfind("image " + std::to_string(kept.getObjectID()) + " kept: ", 0), 0u) << warnings[0];
}

// What a value says, whatever object number it has: a stream by its data.
std::string described(Handle value)
{
    // A stream's own text would hold its dictionary and not its contents, so it is compared by its
    // decoded data. Other values are resolved first, because a bare reference would only give an
    // object number.
    if (value.isStream()) {
        auto data = value.getStreamData(qpdf_dl_all);
        return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return value.unparseResolved();
}

// The value is made by a function because an indirect object or a stream has to belong to the
// document that will hold it, and that document exists only once the test runs.
struct CarriedCase {
    const char* key;
    Handle (*value)(QPDF& pdf);
};

class Carried : public ::testing::TestWithParam<CarriedCase> {
};

TEST_P(Carried, ReencodedImageKeepsTheEntry)
{
    const auto& c = GetParam();
    test::TempDir dir;
    PdfBuilder b;
    Handle image = b.image({});
    image.getDict().replaceKey(c.key, c.value(b.pdf));
    // The expected text is taken from the builder's document, before writing, so a change made on
    // the way into the file or out of it would show.
    const std::string expected = described(image.getDict().getKey(c.key));
    b.page({{"Im1", image}});
    b.write(dir / "in.pdf");

    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    Output out(dir / "out.pdf");
    Handle im = out.xobject(0, "Im1");
    ASSERT_EQ(filterOf(im), "/DCTDecode");
    // An absent entry would read as null, so its presence is checked first and a lost entry is
    // reported as such.
    ASSERT_TRUE(im.getDict().hasKey(c.key));
    EXPECT_EQ(described(im.getDict().getKey(c.key)), expected);
}

// The tests are named after the key without its slash, hence `key + 1`: googletest accepts only
// letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(Entries, Carried,
    ::testing::Values(
        // an image on a layer the viewer hides
        CarriedCase{"/OC", [](QPDF& pdf) { return pdf.makeIndirectObject(Handle::parse("<< /Type /OCG /Name (Hidden layer) >>")); }},
        CarriedCase{"/Metadata", [](QPDF& pdf) {
            Handle xml = Handle::newStream(&pdf, "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
            xml.getDict().replaceKey("/Type", Handle::newName("/Metadata"));
            xml.getDict().replaceKey("/Subtype", Handle::newName("/XML"));
            return xml;
        }},
        CarriedCase{"/StructParent", [](QPDF&) { return Handle::newInteger(7); }},
        CarriedCase{"/Alternates", [](QPDF&) { return Handle::parse("[]"); }},
        CarriedCase{"/ID", [](QPDF&) { return Handle::newString("opi-id"); }},
        CarriedCase{"/OPI", [](QPDF&) { return Handle::parse("<< /2.0 << /Type /OPI /Version 2.0 /F (hi.tif) /Inks /full_color >> >>"); }},
        CarriedCase{"/AF", [](QPDF&) { return Handle::parse("[<< /Type /Filespec /F (data.csv) /AFRelationship /Data >>]"); }},
        CarriedCase{"/Measure", [](QPDF&) { return Handle::parse("<< /Type /Measure /Subtype /GEO >>"); }},
        CarriedCase{"/PtData", [](QPDF&) { return Handle::parse("<< /Type /PtData /Subtype /Cloud /Names [/LAT /LON] /XPTS [] >>"); }},
        CarriedCase{"/Name", [](QPDF&) { return Handle::newName("/Im1"); }}),
    [](const auto& info) { return std::string(info.param.key + 1); });

namespace {

// A JPEG file of the codec with photo-like samples.
std::string jpegOf(int width, int height, int channels)
{
    // Uses the same call as PdfBuilder::image, with the channels folded into the width. The row
    // stride handed to the codec is therefore width * channels bytes.
    const std::string pixels = samples(width * channels, height, 1);
    const image::RawData jpeg = image::jpeg::Codec().encode(
        image::Image(std::vector<uint8_t>(pixels.begin(), pixels.end()), width, height, width * channels, channels), 90);
    return std::string(jpeg.begin(), jpeg.end());
}

// The offset of the segment with the marker, found segment by segment.
std::size_t segmentOffset(const std::string& jpeg, uint8_t marker)
{
    // Starts behind the two-byte start marker. A segment's length counts its own two bytes but not
    // the marker, so the step is 2 plus the length: a segment of length 16 at offset 2 leads to
    // offset 20. The walk knows only segments with a length, so the marker sought must come no
    // later than the scan header, behind which coded data follows.
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at + 1]) != marker)
        at += 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
    EXPECT_LT(at + 4, jpeg.size()) << "no marker " << int(marker);
    return at;
}

void putBigEndian16(std::string& bytes, std::size_t at, int value)
{
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

// The codec's 16 x 16 JPEG with its frame header saying otherwise.
std::string jpegSaying(int width, int height, int precision = 8, int channels = 3)
{
    std::string jpeg = jpegOf(16, 16, channels);
    const std::size_t frame = segmentOffset(jpeg, 0xC0);
    // Within the frame segment the precision stands at offset 4, the height at 5 and the width at
    // 7, height first. Only these claims change: the coded data is still that of 16 x 16 pixels.
    jpeg[frame + 4] = static_cast<char>(precision);
    putBigEndian16(jpeg, frame + 5, height);
    putBigEndian16(jpeg, frame + 7, width);
    return jpeg;
}

// A progressive frame whose first scan holds DC coefficients: libjpeg holds
// the coefficients of the whole image before it hands out any row.
std::string progressiveJpegSaying(int width, int height)
{
    std::string jpeg = jpegSaying(width, height);
    jpeg[segmentOffset(jpeg, 0xC0) + 1] = static_cast<char>(0xC2);
    const std::size_t scan = segmentOffset(jpeg, 0xDA);
    // The scan header lists two bytes for each component after their count, then the first and
    // last coefficient of the scan. With three components the last one is at scan + 5 + 6 + 1 =
    // scan + 12. The baseline scan covers all coefficients, but a progressive scan that holds DC
    // coefficients must end at 0.
    const std::size_t components = static_cast<uint8_t>(jpeg[scan + 4]);
    jpeg[scan + 5 + 2 * components + 1] = 0; // spectral selection 0..0
    return jpeg;
}

std::string jpegWithoutFrame()
{
    std::string jpeg = jpegOf(16, 16, 3);
    const std::size_t frame = segmentOffset(jpeg, 0xC0);
    const std::size_t length = static_cast<uint8_t>(jpeg[frame + 2]) << 8 | static_cast<uint8_t>(jpeg[frame + 3]);
    // The length leaves out the two marker bytes, so 2 + length removes the whole segment. The
    // segments behind it still follow one another, and the walk through the file finds no frame
    // header but also no broken segment.
    return jpeg.erase(frame, 2 + length);
}

// An agreeing JPEG whose frame header stands behind 1 MiB of application data.
std::string jpegWithFrameFarIn()
{
    std::string jpeg = jpegOf(16, 16, 3);
    // An application segment of the largest size: the length 0xFFFF counts itself, which leaves
    // 65,533 bytes of content and makes 65,537 bytes with the marker. Seventeen of them take
    // 1,114,129 bytes, more than the 1,048,576 of a mebibyte.
    std::string segment = "\xFF\xEF";
    segment += std::string("\xFF\xFF", 2);
    segment += std::string(65533, 'x');
    std::string padding;
    for (int i = 0; i < 17; ++i)
        padding += segment;
    // Inserted right behind the start marker, so the file stays a valid JPEG whose frame header
    // merely comes late.
    return jpeg.insert(2, padding);
}

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    // The closing ">" is the end-of-data mark of the ASCIIHexDecode filter.
    return out + ">";
}

std::string rawOf(Handle stream)
{
    const auto data = stream.getRawStreamData();
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

using lumora::test::peakResidentBytes;

} // namespace

struct JpegFrameCase {
    const char* name;
    std::string (*stored)();
    void (*dictionary)(ImageSpec&); // the image is 16 x 16 DeviceRGB otherwise
    const char* filter;
    bool reencoded;
    const char* logged; // the warning that says why the image is kept
    const char* decodeParms = "null";
};

void PrintTo(const JpegFrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class JpegFrame : public ::testing::TestWithParam<JpegFrameCase> {
};

// Leaves the specification alone, for cases whose dictionary is the plain 16 x 16 RGB image.
void rgb16(ImageSpec&)
{
}

// JPEG data is decoded by the size its frame header says, whatever the
// dictionary says: only data that says what the dictionary does is decoded
// and re-encoded; other data, and data whose frame header cannot be read, is
// kept as stored.
TEST_P(JpegFrame, ImageIsReencodedOnlyWhenTheFrameHeaderAgrees)
{
    const JpegFrameCase& c = GetParam();
    test::TempDir dir;
    PdfBuilder b;
    ImageSpec spec;
    // The size is set before the case's own change is applied, so a case can still override it:
    // ColourInAGrayImage makes its image 48 wide.
    spec.width = spec.height = 16;
    c.dictionary(spec);
    spec.stored = c.stored();
    spec.filter = c.filter;
    spec.decodeParms = c.decodeParms;
    b.page({{"Im1", b.image(spec)}});
    b.write(dir / "in.pdf");
    const std::string stored = rawOf(Output(dir / "in.pdf").xobject(0, "Im1"));

    test::LogCapture capture;
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    Output out(dir / "out.pdf");
    Handle im = out.xobject(0, "Im1");
    // The input is a JPEG already, so its filter cannot tell whether it was encoded anew.
    // Comparing the raw bytes before and after does.
    const bool unchanged = rawOf(im) == stored;
    std::vector<std::string> warnings;
    for (const auto& record : capture.records())
        if (record.channel == std::string("Docshrink") && record.severity == severity_level::warning)
            warnings.push_back(record.message);
    if (c.reencoded) {
        EXPECT_FALSE(unchanged);
        EXPECT_EQ(filterOf(im), "/DCTDecode");
        EXPECT_EQ(im.getStreamData(qpdf_dl_all)->getSize(), 16u * 16u * (spec.components == 1 ? 1u : 3u));
        EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
    } else {
        EXPECT_TRUE(unchanged);
        // The whole list is compared, so a second warning about the same image would fail the case
        // as well as a wrong text.
        EXPECT_EQ(warnings, std::vector<std::string>{"image " + std::to_string(im.getObjectID()) + " kept: " + c.logged});
    }
    // no image-sized buffer was taken for what the header claims
    EXPECT_LT(peakResidentBytes(), uint64_t(100) << 20);
}

// The 8000 x 8000 case claims 192,000,000 bytes of RGB, well over the 104,857,600 the test allows
// as peak memory, so decoding by the header would show. ColourInAGrayImage has 16 * 16 * 3 = 768
// bytes, just what its 48 x 16 gray dictionary asks for, so comparing byte counts would not catch
// it. A height of 0 is legal in JPEG and leaves the number of lines to a later marker; such a
// header counts as unreadable.
INSTANTIATE_TEST_SUITE_P(Docshrink, JpegFrame,
    ::testing::Values(JpegFrameCase{"Agrees", [] { return jpegOf(16, 16, 3); }, rgb16, "/DCTDecode", true, ""},
        JpegFrameCase{"AgreesGray", [] { return jpegOf(16, 16, 1); },
            [](ImageSpec& s) { s.colorSpace = "/DeviceGray"; s.components = 1; }, "/DCTDecode", true, ""},
        JpegFrameCase{"OneColumnMore", [] { return jpegSaying(17, 16); }, rgb16, "/DCTDecode", false,
            "its JPEG frame header says 17 x 16, 3 components of 8 bits"},
        JpegFrameCase{"ProgressiveFarLarger", [] { return progressiveJpegSaying(8000, 8000); }, rgb16, "/DCTDecode",
            false, "its JPEG frame header says 8000 x 8000, 3 components of 8 bits"},
        JpegFrameCase{"Smaller", [] { return jpegSaying(8, 8); }, rgb16, "/DCTDecode", false,
            "its JPEG frame header says 8 x 8, 3 components of 8 bits"},
        // as many bytes as the gray image of the dictionary needs
        JpegFrameCase{"ColourInAGrayImage", [] { return jpegOf(16, 16, 3); },
            [](ImageSpec& s) { s.width = 48; s.colorSpace = "/DeviceGray"; s.components = 1; }, "/DCTDecode", false,
            "its JPEG frame header says 16 x 16, 3 components of 8 bits"},
        JpegFrameCase{"GrayInAColourImage", [] { return jpegOf(16, 16, 1); }, rgb16, "/DCTDecode", false,
            "its JPEG frame header says 16 x 16, 1 components of 8 bits"},
        JpegFrameCase{"TwelveBits", [] { return jpegSaying(16, 16, 12); }, rgb16, "/DCTDecode", false,
            "its JPEG frame header says 16 x 16, 3 components of 12 bits"},
        JpegFrameCase{"NoFrameHeader", jpegWithoutFrame, rgb16, "/DCTDecode", false,
            "its JPEG frame header cannot be read"},
        JpegFrameCase{"HeightLeftToDnl", [] { return jpegSaying(16, 0); }, rgb16, "/DCTDecode", false,
            "its JPEG frame header cannot be read"},
        JpegFrameCase{"FrameHeaderPastTheFirstMebibyte", jpegWithFrameFarIn, rgb16, "/DCTDecode", false,
            "its JPEG frame header cannot be read"},
        // the header is read after the filters before the DCT filter
        JpegFrameCase{"AgreesAfterFlate", [] { return deflated(jpegOf(16, 16, 3)); }, rgb16,
            "[/FlateDecode /DCTDecode]", true, "", "[<< /Predictor 1 >> null]"},
        JpegFrameCase{"OneColumnMoreAfterFlate", [] { return deflated(jpegSaying(17, 16)); }, rgb16,
            "[/FlateDecode /DCTDecode]", false, "its JPEG frame header says 17 x 16, 3 components of 8 bits",
            "[<< /Predictor 1 >> null]"},
        JpegFrameCase{"OneColumnMoreAfterAbbreviatedHex", [] { return hex(jpegSaying(17, 16)); }, rgb16,
            "[/AHx /DCT]", false, "its JPEG frame header says 17 x 16, 3 components of 8 bits"},
        JpegFrameCase{"TwoDctFilters", [] { return jpegOf(16, 16, 3); }, rgb16, "[/DCTDecode /DCTDecode]", false,
            "its JPEG frame header cannot be read"}),
    [](const ::testing::TestParamInfo<JpegFrameCase>& info) { return std::string(info.param.name); });

struct PredictorImageCase {
    const char* name;
    const char* filter;
    const char* decodeParms;
    bool jpeg; // the deflated data is a JPEG, else the samples as PNG rows
    bool reencoded;
    const char* logged; // the warning that says why the image is kept, if any
};

void PrintTo(const PredictorImageCase& c, std::ostream* os)
{
    *os << c.name;
}

class PredictorImage : public ::testing::TestWithParam<PredictorImageCase> {
};

// qpdf's predictors take their rows as /DecodeParms says, before any data:
// an image whose rows are longer than its data may be is kept unread.
TEST_P(PredictorImage, ImageWithRowsPastItsDataIsKeptUnread)
{
    const PredictorImageCase& c = GetParam();
    const int side = 16;
    std::string data;
    if (c.jpeg) {
        data = jpegOf(side, side, 3);
    } else {
        const std::string pixels = samples(side, side, 3);
        // PNG predictors expect a filter type byte in front of each row. Type 0 means the row is
        // stored unchanged, so each of the 16 rows takes 1 + 48 bytes and the data 784 in all.
        for (int y = 0; y < side; ++y)
            data += '\0' + pixels.substr(static_cast<std::size_t>(y) * side * 3, side * 3);
    }
    const std::string entries = "/Width 16 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter "
        + std::string(c.filter) + " /DecodeParms " + c.decodeParms;
    const std::string stored = deflated(data);
    test::TempDir dir;
    std::ofstream((dir / "in.pdf").string(), std::ios::binary) << imageDocument(entries, stored);

    test::LogCapture capture;
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    std::vector<std::string> warnings;
    for (const auto& record : capture.records())
        if (record.channel == std::string("Docshrink") && record.severity == severity_level::warning)
            warnings.push_back(record.message);
    // A case without a message expects no warning at all, which holds for the re-encoded image and
    // for the one whose parameters qpdf refuses.
    EXPECT_EQ(warnings, *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
    Output out(dir / "out.pdf");
    Handle im = out.xobject(0, "Im1");
    // A re-encoded image must have both the JPEG filter and new bytes. For a kept one the
    // condition has to be false, and the check below adds that its data is untouched.
    EXPECT_EQ(filterOf(im) == "/DCTDecode" && rawOf(im) != stored, c.reencoded);
    if (!c.reencoded) {
        // Comparing inside EXPECT_TRUE keeps binary data out of the message when the check fails.
        EXPECT_TRUE(rawOf(im) == stored);
    }
    // no row of the size the parameters claim was taken
    EXPECT_LT(peakResidentBytes(), uint64_t(100) << 20);
}

// A row takes columns times colours times bits, divided by 8. In ColumnsOfTheLargestInt that is
// 2147483647 * 3 = 6442450941 bytes, more than 32 bits can hold, so the product has to be computed
// in a wider type. WideComponents gives 16777216 * 3 * 2 = 100663296. Where the parameters name no
// colours, one is assumed, and without a bit depth, 8.
INSTANTIATE_TEST_SUITE_P(Docshrink, PredictorImage,
    ::testing::Values(
        PredictorImageCase{"RowsOfTheImage", "/FlateDecode", "<< /Predictor 15 /Colors 3 /Columns 16 >>", false, true,
            ""},
        PredictorImageCase{"ColumnsOfTheLargestInt", "/FlateDecode",
            "<< /Predictor 15 /Colors 3 /Columns 2147483647 >>", false, false,
            "image 5 kept: its predictor rows of 6442450941 bytes are past the 1023 bytes its data may take"},
        PredictorImageCase{"ManyColors", "/FlateDecode", "<< /Predictor 12 /Colors 50000000 /Columns 16 >>", false,
            false, "image 5 kept: its predictor rows of 800000000 bytes are past the 1023 bytes its data may take"},
        PredictorImageCase{"WideComponents", "/FlateDecode",
            "<< /Predictor 12 /Colors 3 /Columns 16777216 /BitsPerComponent 16 >>", false, false,
            "image 5 kept: its predictor rows of 100663296 bytes are past the 1023 bytes its data may take"},
        PredictorImageCase{"BeforeTheJpegFilter", "[/FlateDecode /DCTDecode]",
            "[<< /Predictor 12 /Columns 2147483647 >> null]", true, false,
            "image 5 kept: its predictor rows of 2147483647 bytes are past the 1023 bytes its data may take"},
        // parameters qpdf refuses take no row: the image cannot be decoded
        PredictorImageCase{"BitsQpdfRefuses", "/FlateDecode",
            "<< /Predictor 12 /Colors 3 /Columns 2147483647 /BitsPerComponent 32 >>", false, false, ""}),
    [](const ::testing::TestParamInfo<PredictorImageCase>& info) { return std::string(info.param.name); });

// qpdf reads a parameter of another kind than a dictionary as none, where a
// viewer may refuse the image: it is kept as stored.
TEST(Docshrink, ParametersOfAnotherKindKeepTheImage)
{
    const std::string stored = deflated(samples(16 * 3, 16, 1));
    test::TempDir dir;
    std::ofstream((dir / "in.pdf").string(), std::ios::binary) << imageDocument(
        "/Width 16 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter [/FlateDecode] /DecodeParms [5]",
        stored);

    test::LogCapture capture;
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    Output out(dir / "out.pdf");
    Handle im = out.xobject(0, "Im1");
    EXPECT_TRUE(rawOf(im) == stored);
    // qpdf writes arrays with spaces inside the brackets, so the [5] of the input reads back in
    // this form.
    EXPECT_EQ(im.getDict().getKey("/DecodeParms").unparse(), "[ 5 ]");
    EXPECT_EQ(capture.count("image 5 kept: viewers read its Filter and DecodeParms otherwise than qpdf"), 1u);
}

struct MetadataJpegCase {
    const char* name;
    std::string (*stored)();
    int code;
    const char* logged; // the error that says why the copy failed
};

void PrintTo(const MetadataJpegCase& c, std::ostream* os)
{
    *os << c.name;
}

class MetadataJpeg : public ::testing::TestWithParam<MetadataJpegCase> {
};

// The writer decodes a metadata stream through every filter, JPEG data too:
// the copy fails before any of it is decoded when the data's frame header
// says more than the decode limit, or cannot be read.
TEST_P(MetadataJpeg, MetadataInJpegIsWrittenOnlyWhenItsFrameHeaderFits)
{
    const MetadataJpegCase& c = GetParam();
    // The limit is lowered to 1 MiB because the 192,000,000 bytes the progressive header claims
    // would fit the default of 1 GiB. The real 16 x 16 picture takes 768 bytes and stays within
    // it.
    const uint64_t previousLimit = image::setMaxDecodedBytes(uint64_t(1) << 20);
    test::TempDir dir;
    PdfBuilder b;
    Handle metadata = Handle::newStream(&b.pdf);
    metadata.replaceDict(Handle::parse("<< /Type /Metadata /Subtype /XML >>"));
    metadata.replaceStreamData(c.stored(), Handle::newName("/DCTDecode"), Handle::newNull());
    metadata.setFilterOnWrite(false); // written as stored, not decoded
    b.pdf.getRoot().replaceKey("/Metadata", metadata);
    // A page without any XObject: the metadata is the only JPEG in the document, so the outcome
    // depends on it alone.
    b.page({});
    b.write(dir / "in.pdf");
    // The writer may number objects otherwise than the builder did, so the number expected in the
    // message is read back from the written file.
    const int id = Output(dir / "in.pdf").pdf->getRoot().getKey("/Metadata").getObjectID();

    test::LogCapture capture;
    const int code = compress(dir / "in.pdf", dir / "out.pdf").first.value();
    // The limit is put back as soon as the copy is done and before the checks, so it does not
    // carry over into the tests that follow.
    image::setMaxDecodedBytes(previousLimit);
    EXPECT_EQ(code, c.code);
    std::vector<std::string> errors;
    for (const auto& record : capture.records())
        if (record.channel == std::string("Docshrink") && record.severity == severity_level::error)
            errors.push_back(record.message);
    if (c.code == 0)
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    else
        EXPECT_EQ(errors, std::vector<std::string>{"stream " + std::to_string(id) + c.logged});
    EXPECT_LT(peakResidentBytes(), uint64_t(100) << 20);
}

INSTANTIATE_TEST_SUITE_P(Docshrink, MetadataJpeg,
    ::testing::Values(MetadataJpegCase{"WithinTheLimit", [] { return jpegOf(16, 16, 3); }, 0, ""},
        MetadataJpegCase{"ProgressivePastTheLimit", [] { return progressiveJpegSaying(8000, 8000); }, 1,
            " has a JPEG frame header of 8000 x 8000, 3 components of 8 bits past the limit of 1048576 bytes"},
        MetadataJpegCase{"NoFrameHeader", jpegWithoutFrame, 1, " has JPEG data whose frame header cannot be read"}),
    [](const ::testing::TestParamInfo<MetadataJpegCase>& info) { return std::string(info.param.name); });

TEST(Docshrink, LongerDataIsUsedAndTheRestIgnored)
{
    test::TempDir dir;
    PdfBuilder b;
    ImageSpec spec;
    // 500 bytes more than the image needs are accepted. In the Keep cases the surplus is 3,072
    // bytes, which makes the data exactly as long as CMYK samples of that size, and there the
    // image is kept.
    spec.sampleBytes = 64 * 48 * 3 + 500;
    b.page({{"Im1", b.image(spec)}});
    b.write(dir / "in.pdf");
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    EXPECT_EQ(filterOf(Output(dir / "out.pdf").xobject(0, "Im1")), "/DCTDecode");
}

// An image whose samples are past the decode limit is kept as stored, before
// room for them is taken; an image within it is re-encoded.
TEST(Docshrink, ImagePastTheDecodeLimitIsKept)
{
    test::TempDir dir;
    PdfBuilder b;
    ImageSpec small;
    small.width = small.height = 16;
    b.page({{"Big", b.image({})}, {"Small", b.image(small)}});
    b.write(dir / "in.pdf");
    const std::string stored = rawOf(Output(dir / "in.pdf").xobject(0, "Big"));
    {
        // The default image needs 64 * 48 * 3 = 9,216 bytes and misses this limit by one, while
        // the small one needs 768. The block confines the limit to the copy.
        test::DecodeLimitScope limit(64 * 48 * 3 - 1);
        ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    }
    Output out(dir / "out.pdf");
    Handle big = out.xobject(0, "Big");
    EXPECT_NE(filterOf(big), "/DCTDecode");
    EXPECT_TRUE(rawOf(big) == stored);
    EXPECT_EQ(filterOf(out.xobject(0, "Small")), "/DCTDecode");
}

TEST(Docshrink, SharedImageIsReplacedOnceAndFormIsKept)
{
    test::TempDir dir;
    PdfBuilder b;
    Handle image = b.image({});
    Handle form = b.formXObject();
    // One stream under two names on this page and under a third on the next, so the compressor
    // meets the same image three times.
    b.page({{"A", image}, {"B", image}, {"F", form}});
    b.page({{"C", image}});
    b.write(dir / "in.pdf");

    // at the highest quality, a JPEG encoded again from its own pixels differs
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf", 100).first.value(), 0);
    Output out(dir / "out.pdf");
    Handle a = out.xobject(0, "A"), bb = out.xobject(0, "B"), c = out.xobject(1, "C");
    EXPECT_EQ(filterOf(a), "/DCTDecode");
    // Equal object and generation numbers show that the uses still share one stream and that it
    // was replaced in place for all of them.
    EXPECT_EQ(a.getObjGen(), bb.getObjGen());
    EXPECT_EQ(a.getObjGen(), c.getObjGen());
    int dctObjects = 0;
    // Counting over all objects also finds a second JPEG that no page refers to, which the
    // comparison of the three handles would miss.
    for (auto& obj : out.pdf->getAllObjects())
        if (obj.isStream() && filterOf(obj) == "/DCTDecode")
            ++dctObjects;
    EXPECT_EQ(dctObjects, 1);
    EXPECT_EQ(out.xobject(0, "F").getDict().getKey("/Subtype").getName(), "/Form");
    // each further use finds the image replaced: it is encoded once, from its stored samples
    const std::string stored = samples(64 * 3, 48, 1);
    // Rebuilds the bytes PdfBuilder::image stored and encodes them once with the codec. An image
    // encoded a second time from its own decoded JPEG would give other bytes.
    const image::RawData expected = image::jpeg::Codec().encode(
        image::Image(std::vector<uint8_t>(stored.begin(), stored.end()), 64, 48, 64 * 3, 3), 100);
    const auto data = a.getRawStreamData();
    EXPECT_TRUE(image::RawData(data->getBuffer(), data->getBuffer() + data->getSize()) == expected);
}

TEST(Docshrink, InheritedResourcesAreNotVisited)
{
    test::TempDir dir;
    PdfBuilder b;
    // The second argument puts the resources on the page tree node and not on the page. An image
    // reached only through inherited resources is left as it is, while the copy itself succeeds.
    b.page({{"Im1", b.image({})}}, false);
    b.write(dir / "in.pdf");
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    Output out(dir / "out.pdf");
    Handle im = QPDFPageDocumentHelper(*out.pdf).getAllPages()[0].getObjectHandle().getKey("/Parent")
                    .getKey("/Resources").getKey("/XObject").getKey("/Im1");
    EXPECT_NE(filterOf(im), "/DCTDecode");
}

// The pages of a document as poppler draws them, one PPM file each.
std::vector<std::string> renderedPages(const fs::path& document, const test::TempDir& dir, const std::string& prefix)
{
    // At 36 dots per inch a page of 612 x 792 points becomes 306 x 396 pixels, which is enough to
    // compare and quick to draw.
    const auto result = test::runTool({"pdftoppm", "-r", "36", document.string(), (dir / prefix).string()}, dir);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> pages;
    // Collects files until a page number is missing. pdftoppm pads the numbers with zeros once a
    // document has ten pages or more, so this naming suits documents of up to nine.
    for (int page = 1; fs::exists(dir / (prefix + "-" + std::to_string(page) + ".ppm")); ++page)
        pages.push_back(test::contentOf(dir / (prefix + "-" + std::to_string(page) + ".ppm")));
    return pages;
}

// An image's colours blended against its soft mask's /Matte are drawn from
// both: the mask is kept as stored, also where a page draws it as an image of
// its own, and so is the image.
TEST(Docshrink, SoftMaskWithMatteIsKeptWithItsImage)
{
    test::TempDir dir;
    PdfBuilder b;
    Handle image = b.image({});
    // The mask gets a seed of its own, so its noise differs from that of the image it belongs to.
    Handle mask = Handle::newStream(&b.pdf, samples(64, 48, 1, 7));
    mask.replaceDict(Handle::parse("<< /Type /XObject /Subtype /Image /Width 64 /Height 48 /ColorSpace /DeviceGray "
                                   "/BitsPerComponent 8 /Matte [1 1 1] >>"));
    image.getDict().replaceKey("/SMask", mask);
    b.page({{"Im1", image}});
    // Drawn on its own page, the mask is an 8-bit gray image with all its data, just the kind that
    // is otherwise re-encoded. Only its /Matte, and its use as a soft mask, speak against it.
    b.page({{"Alpha", mask}});
    b.write(dir / "in.pdf");
    Output in(dir / "in.pdf");
    const std::string storedMask = rawOf(in.xobject(1, "Alpha"));
    const std::string storedImage = rawOf(in.xobject(0, "Im1"));

    test::LogCapture capture;
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    Output out(dir / "out.pdf");
    Handle keptImage = out.xobject(0, "Im1");
    Handle keptMask = out.xobject(1, "Alpha");
    // The image and the second page must still refer to the same mask. A separate copy for either
    // would break the link that the blended colours depend on.
    EXPECT_EQ(keptImage.getDict().getKey("/SMask").getObjGen(), keptMask.getObjGen());
    EXPECT_TRUE(rawOf(keptMask) == storedMask);
    EXPECT_TRUE(rawOf(keptImage) == storedImage);
    EXPECT_EQ(keptMask.getDict().getKey("/Matte").unparse(), "[ 1 1 1 ]");
    EXPECT_EQ(keptMask.getDict().getKey("/BitsPerComponent").getIntValue(), 8);
    EXPECT_EQ(capture.count("image " + std::to_string(keptMask.getObjectID()) + " kept: it is a soft mask with Matte"), 1u);
    // poppler draws both pages as it drew them
    const auto before = renderedPages(dir / "in.pdf", dir, "before");
    // Two empty lists would compare equal, so the number of pages drawn is pinned before the
    // renderings are compared.
    ASSERT_EQ(before.size(), 2u);
    EXPECT_TRUE(renderedPages(dir / "out.pdf", dir, "after") == before);
}

TEST(Docshrink, DctImageIsReencodedEvenWhenLarger)
{
    test::TempDir dir;
    // a DCT image at quality 10, re-encoded at 100
    {
        PdfBuilder first;
        first.page({{"Im1", first.image({})}});
        first.write(dir / "plain.pdf");
    }
    // The first pass turns the plain image into a JPEG of low quality, which then serves as the
    // input of the second pass.
    ASSERT_EQ(compress(dir / "plain.pdf", dir / "low.pdf", 10).first.value(), 0);
    const auto lowSize = Output(dir / "low.pdf").xobject(0, "Im1").getRawStreamData()->getSize();
    ASSERT_EQ(compress(dir / "low.pdf", dir / "high.pdf", 100).first.value(), 0);
    const auto highSize = Output(dir / "high.pdf").xobject(0, "Im1").getRawStreamData()->getSize();
    // Going from quality 10 to 100 makes the data grow, and the larger version is still written:
    // the compressor does not fall back to the stored JPEG when that is smaller.
    EXPECT_GT(highSize, lowSize);
}

TEST(Docshrink, OutputPassesCheckersAndKeepsPages)
{
    test::TempDir dir;
    PdfBuilder b;
    ImageSpec gray;
    gray.colorSpace = "/DeviceGray";
    gray.components = 1;
    b.page({{"Im1", b.image({})}});
    b.page({{"Im2", b.image(gray)}});
    b.page({});
    b.write(dir / "in.pdf");
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);

    // qpdf ends with a code other than 0 for warnings as well as for errors, so this demands a
    // result without either.
    auto check = test::runTool({"qpdf", "--check", (dir / "out.pdf").string()}, dir);
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    auto info = test::runTool({"pdfinfo", (dir / "out.pdf").string()}, dir);
    EXPECT_EQ(info.exitCode, 0) << info.out;
    // The third page has no images at all and must still be counted.
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Pages: +3\n"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("PDF version: +1\\.4\n"))) << info.out;
}

TEST(Docshrink, PhotographicPdfGetsSmallerAtPresetQualities)
{
    test::TempDir dir;
    PdfBuilder b;
    ImageSpec big;
    big.width = 800;
    big.height = 600;
    b.page({{"Im1", b.image(big)}});
    b.write(dir / "in.pdf");
    const auto inputSize = fs::file_size(dir / "in.pdf");
    for (int quality : {85, 70, 50}) {
        const fs::path out = dir / ("out" + std::to_string(quality) + ".pdf");
        ASSERT_EQ(compress(dir / "in.pdf", out, quality).first.value(), 0);
        // The image holds 1,440,000 bytes of samples, and its noise leaves a lossless filter
        // little to gain. At each of the three qualities the whole file has to shrink below half
        // of the input.
        EXPECT_LT(fs::file_size(out), inputSize / 2) << "quality " << quality;
    }
}

TEST(Docshrink, EncryptedInputStaysEncrypted)
{
    test::TempDir dir;
    PdfBuilder b;
    b.page({{"Im1", b.image({})}});
    b.write(dir / "in.pdf", true);
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    // Opened without a password, so the result must have kept the empty user password of its
    // input.
    Output out(dir / "out.pdf");
    EXPECT_TRUE(out.pdf->isEncrypted());
    EXPECT_EQ(filterOf(out.xobject(0, "Im1")), "/DCTDecode");
}

struct EncryptionCase {
    const char* name;
    void (*encrypt)(QPDFWriter&);
};

class OlderEncryption : public ::testing::TestWithParam<EncryptionCase> {
};

// The keys of these kinds derive from the document's identifier: the result
// keeps it, and opens with the input's password.
TEST_P(OlderEncryption, ResultKeepsTheIdentifierItsKeysDeriveFrom)
{
    test::TempDir dir;
    PdfBuilder b;
    b.page({{"Im1", b.image({})}});
    b.write(dir / "in.pdf", GetParam().encrypt);
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    Output in(dir / "in.pdf");
    Output out(dir / "out.pdf");
    EXPECT_TRUE(out.pdf->isEncrypted());
    Handle inputId = in.pdf->getTrailer().getKey("/ID");
    Handle resultId = out.pdf->getTrailer().getKey("/ID");
    ASSERT_TRUE(inputId.isArray() && resultId.isArray());
    // The first string of /ID is the lasting one, and it enters the key derivation of these older
    // schemes. A fresh value would make the written keys useless. The unencrypted result in
    // ResultDoesNotCarryTheInputIdentifier gets new strings instead.
    EXPECT_EQ(resultId.getArrayItem(0).getStringValue(), inputId.getArrayItem(0).getStringValue());
    Handle im = out.xobject(0, "Im1");
    ASSERT_EQ(filterOf(im), "/DCTDecode");
    // Reading all 9,216 samples back shows that the stream can really be decrypted and not just
    // that the file says it is encrypted.
    EXPECT_EQ(im.getStreamData(qpdf_dl_all)->getSize(), 64u * 48u * 3u);
}

INSTANTIATE_TEST_SUITE_P(Docshrink, OlderEncryption,
    ::testing::Values(EncryptionCase{"Aes128",
                          [](QPDFWriter& w) {
                              // Both lambdas set an empty user password, so the result can be
                              // opened in this test without one.
                              w.setR4EncryptionParametersInsecure(
                                  "", "owner-secret", true, true, true, true, true, true, qpdf_r3p_full, true, true);
                          }},
        EncryptionCase{"Rc4",
            [](QPDFWriter& w) {
                w.setR3EncryptionParametersInsecure("", "owner-secret", true, true, true, true, true, true, qpdf_r3p_full);
            }}),
    [](const ::testing::TestParamInfo<EncryptionCase>& info) { return std::string(info.param.name); });

TEST(Docshrink, ErrorValuesComeFromTheirCauses)
{
    test::TempDir dir;
    PdfBuilder b;
    b.page({{"Im1", b.image({})}});
    b.write(dir / "in.pdf");

    // Code 2 stands for a result that cannot be started. The missing folder is not created on the
    // way.
    EXPECT_EQ(compress(dir / "in.pdf", dir / "missing/out.pdf").first.value(), 2);
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // Code 3 covers an input that cannot be opened, and further down one that is no PDF. The
    // result path is returned all the same, but no file is made there.
    auto [ec, path] = compress(dir / "nothing.pdf", dir / "out1.pdf");
    EXPECT_EQ(ec.value(), 3);
    EXPECT_EQ(path, (dir / "out1.pdf").string());
    EXPECT_FALSE(fs::exists(dir / "out1.pdf"));

    std::ofstream((dir / "text.pdf").string()) << "this is plain text, not a document\n";
    EXPECT_EQ(compress(dir / "text.pdf", dir / "out2.pdf").first.value(), 3);

    // a trailer whose Root is a direct dictionary
    const std::string body = "%PDF-1.4\n1 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    // The header line takes nine bytes, so object 1 starts at offset 9. The table follows the body
    // directly, which makes body.size() the value for startxref.
    const std::string xref = "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \n";
    const std::string doc = body + xref + "trailer\n<< /Size 2 /Root << /Type /Catalog /Pages 1 0 R >> >>\nstartxref\n"
        + std::to_string(body.size()) + "\n%%EOF\n";
    std::ofstream((dir / "direct-root.pdf").string(), std::ios::binary) << doc;
    // The file is well formed apart from its direct /Root and gets past opening, so the failure
    // comes from the copying step and has code 1 instead of 3.
    auto direct = compress(dir / "direct-root.pdf", dir / "out3.pdf");
    EXPECT_EQ(direct.first.value(), 1) << direct.first.message();
    EXPECT_EQ(direct.second, (dir / "out3.pdf").string());
    // no failure leaves a result file or a temporary one behind
    EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{"in.pdf", "text.pdf", "direct-root.pdf"}));
}

TEST(Docshrink, FailureKeepsAnExistingResultUnchanged)
{
    test::TempDir dir;
    const fs::path existing = dir / "out.pdf";
    std::ofstream(existing.string(), std::ios::binary) << "earlier result";
    std::ofstream((dir / "text.pdf").string()) << "this is plain text, not a document\n";
    EXPECT_EQ(compress(dir / "text.pdf", existing).first.value(), 3);
    EXPECT_EQ(compress(dir / "nothing.pdf", existing).first.value(), 3);
    // A failed copy must also close its input: a handle left open would pile up in a process that
    // handles many files.
    EXPECT_EQ(test::openDescriptorsOf((dir / "text.pdf").string()), 0);
    EXPECT_EQ(test::contentOf(existing), "earlier result");
    EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{"out.pdf", "text.pdf"}));
}

// One revision of a document written byte for byte: its objects, then a
// cross-reference section with an entry for each (each offset moved by
// `shift`), its trailer and startxref. Returns where the section starts.
std::size_t appendRevision(std::string& document, const std::vector<std::pair<int, std::string>>& objects,
    long previous = -1, long shift = 0)
{
    // A negative `previous` marks the first revision, which brings the free entry 0 and has no
    // /Prev. An update passes the offset of the table before it, the value this function returned
    // for that revision.
    std::string xref = "xref\n";
    if (previous < 0)
        xref += "0 1\n0000000000 65535 f \n";
    int size = 1;
    for (const auto& [number, body] : objects) {
        char entry[48];
        // Each object gets a subsection of its own, so the numbers in an update need not be
        // consecutive. The shift changes only the offset in the table and leaves the object in its
        // place: a shift of 7 makes the entry point 7 bytes past it.
        std::snprintf(entry, sizeof entry, "%d 1\n%010ld 00000 n \n", number, static_cast<long>(document.size()) + shift);
        xref += entry;
        document += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
        size = std::max(size, number + 1);
    }
    const std::size_t start = document.size();
    // The size must cover the whole document and not just this revision. An update that rewrites
    // only object 4 would compute 5, so 6 is the least, for objects 0 to 5.
    document += xref + "trailer\n<< /Size " + std::to_string(std::max(size, 6)) + " /Root 1 0 R"
        + (previous < 0 ? "" : " /Prev " + std::to_string(previous)) + " >>\nstartxref\n" + std::to_string(start)
        + "\n%%EOF\n";
    return start;
}

// A 16 x 16 image of one colour as object 5.
std::pair<int, std::string> colourImage(char red, char green, char blue)
{
    std::string data;
    for (int i = 0; i < 16 * 16; ++i)
        data += std::string{red, green, blue};
    return {5, "<< /Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
               "/Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream"};
}

// The page's contents as object 4.
std::pair<int, std::string> pageContents(const std::string& content)
{
    return {4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
}

// A page that draws a red image; an update may make it green.
std::string redImageDocument(long shift = 0, std::size_t* xrefStart = nullptr)
{
    std::string document = "%PDF-1.4\n";
    // The shift goes into every entry of this first table. The start of the table is handed out
    // only on request, for an update that has to name it as /Prev.
    const std::size_t start = appendRevision(document,
        {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /XObject << /Im1 5 0 R >> >> "
                "/Contents 4 0 R >>"},
            pageContents("q 100 0 0 100 0 0 cm /Im1 Do Q"), colourImage('\xFF', 0, 0)},
        -1, shift);
    if (xrefStart)
        *xrefStart = start;
    return document;
}

struct DamageCase {
    const char* name;
    std::string (*document)();
    bool repaired; // qpdf reads it only by reconstructing its cross-reference table
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class Damaged : public ::testing::TestWithParam<DamageCase> {
};

// qpdf reads a damaged file by rebuilding its cross-reference table from the
// objects it finds: the document it reads is compressed and its repairs are
// logged. An undamaged update is compressed as the document it ends in, with
// no such line.
TEST_P(Damaged, RepairedInputIsCompressedWithItsRepairsLogged)
{
    const DamageCase& c = GetParam();
    test::TempDir dir;
    std::ofstream((dir / "in.pdf").string(), std::ios::binary) << c.document();
    test::LogCapture capture;
    auto [ec, path] = compress(dir / "in.pdf", dir / "out.pdf");
    ASSERT_EQ(ec.value(), 0) << ec.message();
    // The line about the damage must appear once and not for each repair, and not at all for a
    // sound file.
    EXPECT_EQ(capture.count("the input is damaged and qpdf repaired it as it read it ("), c.repaired ? 1u : 0u);
    if (c.repaired) {
        EXPECT_EQ(capture.count("Attempting to reconstruct cross-reference table"), 1u);
    }
    Output out(dir / "out.pdf");
    Handle im = out.xobject(0, "Im1");
    ASSERT_EQ(filterOf(im), "/DCTDecode");
    const auto pixels = im.getStreamData(qpdf_dl_all);
    ASSERT_EQ(pixels->getSize(), 16u * 16u * 3u);
    // In the sound update the green image replaces the red one under the same object number. Pixel
    // values near 0 and 255 for red and green show that the last revision was read.
    if (!c.repaired) {
        EXPECT_NEAR(pixels->getBuffer()[0], 0, 4);
        EXPECT_NEAR(pixels->getBuffer()[1], 255, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Docshrink, Damaged,
    ::testing::Values(DamageCase{"OffsetsMoved", [] { return redImageDocument(7); }, true},
        DamageCase{"NoStartxref",
            [] {
                // Cuts the file off just before its last keyword, so the table is there but
                // nothing says where.
                const std::string document = redImageDocument();
                return document.substr(0, document.rfind("startxref"));
            },
            true},
        DamageCase{"UpdateWithBadPrev",
            [] {
                std::size_t start = 0;
                std::string document = redImageDocument(0, &start);
                // The update names a place three bytes past the start of the first table, where no
                // table begins.
                appendRevision(document, {colourImage(0, '\xFF', 0)}, static_cast<long>(start) + 3);
                return document;
            },
            true},
        // found wrong only when the contents are read, after the pages
        DamageCase{"UpdateEntryAtAnotherObject",
            [] {
                std::size_t start = 0;
                std::string document = redImageDocument(0, &start);
                const long update = static_cast<long>(document.size());
                const long image = static_cast<long>(document.find("5 0 obj"));
                // The new contents are appended at offset `update`, and the shift of image -
                // update turns their entry into the offset of object 5. The table thus looks sound
                // until object 4 is looked up and another object is found there.
                appendRevision(document, {pageContents("q 50 0 0 50 0 0 cm /Im1 Do Q")}, static_cast<long>(start),
                    image - update);
                return document;
            },
            true},
        DamageCase{"CleanUpdate",
            [] {
                std::size_t start = 0;
                std::string document = redImageDocument(0, &start);
                appendRevision(document, {colourImage(0, '\xFF', 0)}, static_cast<long>(start));
                return document;
            },
            false}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Deflated text whose data goes on with a block of the reserved type:
// inflating it gives the text, then fails.
std::string deflatedThenDamaged(const std::string& text)
{
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::string out(compressBound(static_cast<uLong>(text.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    // A full flush ends the output on a byte boundary without a final block, so an inflater that
    // has produced the text expects another block header in the very next byte.
    deflate(&z, Z_FULL_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    // The lowest three bits of 0xFF say "final block" and block type 3, which deflate reserves.
    // The inflater stops there with an error.
    return out + "\xFF\xFF\xFF\xFF";
}

struct StoredStream {
    std::string entries;
    std::string data;
};

std::string streamObject(const StoredStream& stream)
{
    return "<< " + stream.entries + " /Length " + std::to_string(stream.data.size()) + " >>\nstream\n" + stream.data
        + "\nendstream";
}

struct WrittenStreamCase {
    const char* name;
    StoredStream (*stream)();
    // Decides where the stream is placed, and thus whether the writer reaches it from the trailer.
    bool referenced; // the page's contents, or an object nothing refers to
    int code;
    const char* logged; // what the compressor says of the stream, if anything
};

void PrintTo(const WrittenStreamCase& c, std::ostream* os)
{
    *os << c.name;
}

class WrittenStream : public ::testing::TestWithParam<WrittenStreamCase> {
};

// The writer writes only the objects the trailer reaches, and writes a stream
// whose data it fails to decode as stored: a damaged stream is kept as it is,
// and one nothing refers to fails the copy in no way.
TEST_P(WrittenStream, StreamIsCheckedAsTheWriterWritesIt)
{
    const WrittenStreamCase& c = GetParam();
    const StoredStream stream = c.stream();
    const StoredStream drawing{"/Filter /FlateDecode", deflated("0 0 m 100 100 l S")}; // copied as stored
    const StoredStream& contents = c.referenced ? stream : drawing;
    // A referenced stream becomes the page's contents as object 4, and object 5 is null. Otherwise
    // object 4 is a harmless drawing and the stream sits in object 5, listed in the table but
    // mentioned nowhere.
    std::vector<std::pair<int, std::string>> objects{{1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << >> /Contents 4 0 R >>"},
        {4, streamObject(contents)}, {5, c.referenced ? "null" : streamObject(stream)}};
    std::string document = "%PDF-1.4\n";
    appendRevision(document, objects);
    test::TempDir dir;
    std::ofstream((dir / "in.pdf").string(), std::ios::binary) << document;

    // The 1 MiB set here is what the predictor message names as the limit, and the unreferenced 2
    // MiB of spaces would be past it.
    const uint64_t previousLimit = image::setMaxDecodedBytes(uint64_t(1) << 20);
    test::LogCapture capture;
    const std::error_code code = compress(dir / "in.pdf", dir / "out.pdf").first;
    image::setMaxDecodedBytes(previousLimit);
    EXPECT_EQ(code.value(), c.code) << code.message();
    std::vector<std::string> said;
    for (const auto& record : capture.records())
        if (record.channel == std::string("Docshrink") && record.severity >= severity_level::warning)
            said.push_back(record.message);
    // Warnings and errors are gathered together, so a case that expects silence fails on either,
    // and one that expects a message allows nothing beside it.
    EXPECT_EQ(said, *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
    // nothing the size of what the stream claims was taken
    EXPECT_LT(lumora::test::peakResidentBytes(), uint64_t(100) << 20);
    if (c.code != 0) {
        // When the copy is refused there must be no file at the result path, and so nothing
        // further to open.
        EXPECT_FALSE(fs::exists(dir / "out.pdf"));
        return;
    }
    Output out(dir / "out.pdf");
    auto pages = QPDFPageDocumentHelper(*out.pdf).getAllPages();
    ASSERT_EQ(pages.size(), 1u);
    Handle written = pages[0].getObjectHandle().getKey("/Contents");
    // The bytes must match those put in, even where they cannot be decoded: the page keeps its
    // damaged contents instead of an emptied or shortened stream.
    EXPECT_TRUE(rawOf(written) == contents.data);
    Handle stored = Handle::parse("<< " + contents.entries + " >>");
    EXPECT_EQ(written.getDict().getKey("/Filter").unparse(), stored.getKey("/Filter").unparse());
}

// Each damaged stream breaks in its own way. The deflated text ends in a bad block, "Z" is no
// hexadecimal digit, and four bytes of ones begin an LZW stream with the 9-bit code 511, far past
// the entries a fresh table has.
INSTANTIATE_TEST_SUITE_P(Docshrink, WrittenStream,
    ::testing::Values(
        WrittenStreamCase{"FlateDamagedAfterTheOperators",
            [] { return StoredStream{"/Filter [/FlateDecode]", deflatedThenDamaged("0 0 m 100 100 l S\n")}; }, true, 0,
            "stream 4 cannot be decoded and is written as stored"},
        WrittenStreamCase{"HexWithADigitOutOfRange",
            [] { return StoredStream{"/Filter /ASCIIHexDecode", "30 20 30 20 6D Z>"}; }, true, 0,
            "stream 4 cannot be decoded and is written as stored"},
        WrittenStreamCase{"LzwWithACodePastTheTable",
            [] { return StoredStream{"/Filter /LZWDecode", "\xFF\xFF\xFF\xFF"}; }, true, 0,
            "stream 4 cannot be decoded and is written as stored"},
        WrittenStreamCase{"DamagedAndUnreferenced",
            [] { return StoredStream{"/Filter [/FlateDecode]", deflatedThenDamaged("0 0 m 100 100 l S\n")}; }, false,
            0, ""},
        WrittenStreamCase{"PastTheLimitAndUnreferenced",
            [] { return StoredStream{"/Filter [/FlateDecode]", deflated(std::string(2 << 20, ' '))}; }, false, 0,
            ""},
        // qpdf's predictors take their rows as the parameters say, before any data
        WrittenStreamCase{"PredictorRowsPastTheLimit",
            [] {
                // One colour of 8 bits makes a row as long as the number of columns, 2147483647
                // bytes. The filter stands in an array here and the stream is checked. The same
                // parameters under the lone name /FlateDecode, further down, do no harm because
                // that stream is copied unread.
                return StoredStream{"/Filter [/FlateDecode] /DecodeParms [<< /Predictor 12 /Columns 2147483647 >>]",
                    deflated("0 0 m 100 100 l S")};
            },
            true, 1, "stream 4 has predictor rows of 2147483647 bytes, two of them past the limit of 1048576 bytes"},
        WrittenStreamCase{"PredictorRowsPastTheLimitAndUnreferenced",
            [] {
                return StoredStream{"/Filter [/FlateDecode] /DecodeParms [<< /Predictor 12 /Columns 2147483647 >>]",
                    deflated("0 0 m 100 100 l S")};
            },
            false, 0, ""},
        // a plain Flate stream is copied as stored, its parameters unread
        WrittenStreamCase{"PredictorRowsInPlainFlate",
            [] {
                return StoredStream{"/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 2147483647 >>",
                    deflated("0 0 m 100 100 l S")};
            },
            true, 0, ""},
        WrittenStreamCase{"PredictorRowsInPlainFlateAbbreviated",
            [] {
                return StoredStream{
                    "/Filter /Fl /DecodeParms << /Predictor 12 /Columns 2147483647 >>", deflated("0 0 m 100 100 l S")};
            },
            true, 0, ""}),
    [](const ::testing::TestParamInfo<WrittenStreamCase>& info) { return std::string(info.param.name); });

TEST(Docshrink, FullOutputLeavesNothingAndKeepsAnExistingResult)
{
    test::TempDir dir;
    writeImagePdf(dir / "in.pdf", 400, 300);
    const std::string input = test::contentOf(dir / "in.pdf");
    const fs::path existing = dir / "kept.pdf";
    std::ofstream(existing.string(), std::ios::binary) << "earlier result";
    for (const fs::path& target : {existing, dir / "fresh.pdf"}) {
        std::error_code code;
        {
            // The limit applies only inside this block, after the input has been written. At 2,000
            // bytes it stops the result midway, as a full disk would, and the assertion makes sure
            // that it really is in force.
            test::FileSizeLimit limit(2000);
            ASSERT_TRUE(limit.active());
            code = compress(dir / "in.pdf", target).first;
        }
        // Both targets fail alike. Afterwards the earlier result must be intact, and neither the
        // fresh name nor a partial file may be found in the folder.
        EXPECT_EQ(code.value(), 1) << target;
    }
    EXPECT_EQ(test::contentOf(existing), "earlier result");
    EXPECT_EQ(test::contentOf(dir / "in.pdf"), input);
    EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{"in.pdf", "kept.pdf"}));
}

TEST(Docshrink, ResultThatIsTheInputIsRefusedAndTheInputKept)
{
    test::TempDir dir;
    writeImagePdf(dir / "in.pdf");
    const std::string input = test::contentOf(dir / "in.pdf");
    fs::create_symlink(dir / "in.pdf", dir / "link.pdf");
    // A hard link has a path of its own and resolves to nothing else, so comparing paths cannot
    // reveal it. Only the identity of the file shows that it is the input.
    fs::create_hard_link(dir / "in.pdf", dir / "hard.pdf");
    fs::create_directory(dir / "sub");
    // Five ways to name the same file: its own path, a symbolic link, a hard link, a path through
    // a subfolder and back, and the link again with a dot in its path. Writing to any of them
    // would destroy the input, so its content is checked after each try.
    for (const fs::path& result :
        {dir / "in.pdf", dir / "link.pdf", dir / "hard.pdf", dir / "sub/../in.pdf", dir / "./link.pdf"}) {
        auto [ec, path] = compress(dir / "in.pdf", result);
        EXPECT_EQ(ec.value(), 1) << result;
        EXPECT_EQ(ec.message(), "Can't copy PDF");
        EXPECT_EQ(path, result.string());
        EXPECT_EQ(test::contentOf(dir / "in.pdf"), input) << result;
    }
    // the input reached through the link is the same file
    EXPECT_EQ(compress(dir / "link.pdf", dir / "in.pdf").first.value(), 1);
    EXPECT_EQ(test::contentOf(dir / "in.pdf"), input);
    // The link must still be a link, not a regular file put in its place.
    EXPECT_TRUE(fs::is_symlink(dir / "link.pdf"));
    EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{"in.pdf", "link.pdf", "hard.pdf", "sub"}));
}

TEST(Docshrink, InputThatIsNotARegularFileIsRefusedAtOnce)
{
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.pdf").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.pdf");
    std::vector<fs::path> inputs{dir / "pipe.pdf", dir / "folder.pdf"};
    // An endless source of bytes: reading it to the end would never finish, so it has to be
    // refused by its kind. It is added only on systems that have it.
    if (fs::exists("/dev/zero"))
        inputs.push_back("/dev/zero");
    for (const fs::path& input : inputs) {
        // a reader that waited for a writer of the pipe would never return
        auto pending = std::async(std::launch::async, [&] { return compress(input, dir / "out.pdf").first; });
        // A refusal takes no noticeable time, so 20 seconds leave room for a slow machine and
        // still turn a blocked open into a reported failure.
        ASSERT_EQ(pending.wait_for(std::chrono::seconds(20)), std::future_status::ready) << input;
        EXPECT_EQ(pending.get().value(), 3) << input;
    }
    EXPECT_FALSE(fs::exists(dir / "out.pdf"));
}

TEST(Docshrink, ResultDoesNotCarryTheInputIdentifier)
{
    test::TempDir dir;
    writeImagePdf(dir / "in.pdf");
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    QPDF in;
    in.processFile((dir / "in.pdf").string().c_str());
    Output out(dir / "out.pdf");
    Handle inputId = in.getTrailer().getKey("/ID");
    Handle resultId = out.pdf->getTrailer().getKey("/ID");
    ASSERT_TRUE(inputId.isArray());
    ASSERT_TRUE(resultId.isArray());
    ASSERT_EQ(resultId.getArrayNItems(), 2);
    // Compares all four pairs, so an identifier string of the input would be noticed in either
    // position of the result.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_NE(resultId.getArrayItem(i).getStringValue(), inputId.getArrayItem(j).getStringValue());
}

TEST(Docshrink, ResultNameThatIsNotUtf8IsWrittenExactly)
{
    test::TempDir dir;
    writeImagePdf(dir / "in\xE9.pdf");
    // This is the name that dropping the stray byte from "out\xFF.pdf" would give. The file must
    // keep its content, which shows that the result did not land here under a cleaned-up name.
    std::ofstream((dir / "out.pdf").string()) << "namesake";
    EXPECT_EQ(compress(dir / "in\xE9.pdf", dir / "out\xFF.pdf").first.value(), 0);
    EXPECT_EQ(test::contentOf(dir / "out.pdf"), "namesake");
    EXPECT_EQ(test::contentOf(dir / "out\xFF.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{"in\xE9.pdf", "out.pdf", "out\xFF.pdf"}));
}

TEST(Docshrink, DictionaryDumpLines)
{
    test::TempDir dir;
    PdfBuilder b;
    ImageSpec spec;
    spec.width = 640;
    spec.height = 2;
    // One entry of each kind the dump treats differently: a boolean, numbers, an array without
    // names, names, a string, and an array that mixes names with a number. The boolean is logged
    // as 1, the string by its key alone, and the mixed array with one line for each name.
    spec.extra = "/Interpolate true /Decode [0 1 0 1 0 1] /Name /X /Note (text) /Intent /Perceptual /Matte [/A 1 /B]";
    b.page({{"Im1", b.image(spec)}});
    b.write(dir / "in.pdf");
    test::LogCapture capture;
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    std::vector<std::string> lines;
    for (auto& r : capture.records())
        if (r.channel == std::string("Docshrink")) {
            // Demanding the debug level of each line also means that a warning about a kept image
            // would fail this test.
            EXPECT_EQ(r.severity, severity_level::debug);
            lines.push_back(r.message);
        }
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has("Width 640")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("ColorSpace DeviceRGB"));
    EXPECT_TRUE(has("Interpolate 1"));
    EXPECT_TRUE(has("Intent Perceptual"));
    EXPECT_TRUE(has("Matte A Array"));
    EXPECT_TRUE(has("Matte B Array"));
    EXPECT_TRUE(has("Note"));
    EXPECT_TRUE(has("Name X"));
    // an array without names gives no line
    EXPECT_FALSE(has("Decode"));
}

TEST(Docshrink, CmykToRgbExamples)
{
    // The values follow (255 - colour) * (255 - black) / 255, rounded down. For {10, 20, 30, 40}
    // red is 245 * 215 / 255 = 206.6, hence 206. Three bytes are less than one CMYK pixel and give
    // nothing.
    const std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> cases{
        {{0, 0, 0, 0}, {255, 255, 255}}, {{255, 255, 255, 255}, {0, 0, 0}}, {{0, 128, 255, 0}, {255, 127, 0}},
        {{10, 20, 30, 40}, {206, 198, 189}}, {{0, 0, 0, 128}, {127, 127, 127}}, {{1, 2, 3}, {}}};
    for (auto& [in, expected] : cases)
        EXPECT_EQ(Docshrink::cmykToRgb(in), expected);
}

TEST(Docshrink, CategoryNameAndMessages)
{
    const auto& cat = docshrink::errorCategory();
    EXPECT_STREQ(cat.name(), "docshrink_error");
    // Values outside the known range, -1 and 100 here, get the same text as 6. The texts are
    // compared letter by letter, spelling included.
    const std::vector<std::pair<int, std::string>> messages{{0, "Success"}, {1, "Can't copy PDF"},
        {2, "Can't start PDFWriter"}, {3, "Can't create copying context"}, {4, "Can't create parser PDF"},
        {5, "Unexpected error"}, {6, "Unsuported error"}, {-1, "Unsuported error"}, {100, "Unsuported error"}};
    for (auto& [value, text] : messages)
        EXPECT_EQ(cat.message(value), text);
    // Error categories are told apart by address, so makeErrorCode has to refer to the one object
    // errorCategory returns. A second instance with the same name would compare unequal.
    EXPECT_EQ(&docshrink::makeErrorCode(3).category(), &cat);
}

TEST(Docshrink, TwoRequestsAtOnceAreIndependent)
{
    test::TempDir dir;
    writeImagePdf(dir / "in.pdf");
    // Both threads share this context and read the same input, but each has its own quality,
    // result path and error code.
    auto context = docshrink::ApplicationContext::create();
    std::error_code e1, e2;
    std::thread t1([&] { e1 = context->compress(60, std::string((dir / "in.pdf").string()), std::string((dir / "a.pdf").string())).first; });
    std::thread t2([&] { e2 = context->compress(90, std::string((dir / "in.pdf").string()), std::string((dir / "b.pdf").string())).first; });
    t1.join();
    t2.join();
    EXPECT_EQ(e1.value(), 0);
    EXPECT_EQ(e2.value(), 0);
    // Different sizes show that each request was carried out at its own quality. Had one setting
    // leaked into the other, the two files would be alike.
    EXPECT_NE(fs::file_size(dir / "a.pdf"), fs::file_size(dir / "b.pdf"));
}

// The size of the input is told as the engine opens it, and only then.
TEST(Docshrink, TellsTheInputsSizeAsItOpensIt)
{
    test::TempDir dir;
    writeImagePdf(dir / "in.pdf");
    const struct {
        const char* name;
        fs::path input;
        int64_t bytes;
    } cases[] = {
        {"read", dir / "in.pdf", static_cast<int64_t>(fs::file_size(dir / "in.pdf"))},
        {"missing", dir / "none.pdf", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The value is shared with the engine and starts at -1, which no file size can be. For the
        // missing input it must stay that way, because the size is stored only on opening.
        auto read = std::make_shared<std::atomic<int64_t>>(-1);
        docshrink::ApplicationContext::create()->compress(
            75, std::string(c.input.string()), std::string((dir / "out.pdf").string()), false, read);
        EXPECT_EQ(read->load(), c.bytes);
    }
}

TEST(Docshrink, DocumentWithoutPagesIsCopied)
{
    test::TempDir dir;
    PdfBuilder b;
    b.write(dir / "in.pdf");
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);
    Output out(dir / "out.pdf");
    EXPECT_TRUE(QPDFPageDocumentHelper(*out.pdf).getAllPages().empty());
}

// Images of different sizes and kinds in one document, large ones before and
// after small ones: each replacement is exactly the JPEG codec's file of that
// image's own samples.
TEST(Docshrink, EachImageIsTheJpegOfItsOwnSamples)
{
    test::TempDir dir;
    // A large image stands before smaller ones, and a larger one comes last. Were a buffer carried
    // over with its old length or content, the next image would differ from the expected file. The
    // third has 500 surplus bytes, which must not end up in its pixels.
    const struct {
        int width, height, components;
        const char* colorSpace;
        long extraBytes;
    } specs[] = {{120, 90, 3, "/DeviceRGB", 0}, {100, 80, 1, "/DeviceGray", 0}, {30, 20, 3, "/DeviceRGB", 500},
        {40, 30, 4, "/DeviceCMYK", 0}, {121, 91, 3, "/DeviceRGB", 0}};
    PdfBuilder builder;
    std::vector<std::pair<std::string, Handle>> names;
    for (const auto& s : specs) {
        ImageSpec spec;
        spec.width = s.width;
        spec.height = s.height;
        spec.components = s.components;
        spec.colorSpace = s.colorSpace;
        spec.sampleBytes = static_cast<long>(s.width) * s.height * s.components + s.extraBytes;
        // The name is formed from the number of entries so far, so the images become Im0 to Im4 in
        // the order of `specs`, and the same index later finds both.
        names.emplace_back("Im" + std::to_string(names.size()), builder.image(spec));
    }
    builder.page(names);
    builder.write(dir / "in.pdf");
    ASSERT_EQ(compress(dir / "in.pdf", dir / "out.pdf").first.value(), 0);

    Output out(dir / "out.pdf");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& s = specs[i];
        const std::string stored = samples(s.width * s.components, s.height, 1);
        // Only the bytes the image needs are taken as pixels, which leaves out the surplus of the
        // third image.
        std::vector<uint8_t> pixels(stored.begin(), stored.begin() + static_cast<long>(s.width) * s.height * s.components);
        if (s.components == 4)
            pixels = Docshrink::cmykToRgb(pixels);
        const int channels = s.components == 1 ? 1 : 3;
        // The quality has to match the default of the compress helper, 75, for the files to be
        // equal byte for byte. CMYK samples are encoded from their RGB conversion, with three
        // channels.
        const image::RawData expected = image::jpeg::Codec().encode(
            image::Image(std::move(pixels), s.width, s.height, s.width * channels, channels), 75);
        const auto data = out.xobject(0, names[i].first).getRawStreamData();
        EXPECT_TRUE(image::RawData(data->getBuffer(), data->getBuffer() + data->getSize()) == expected) << names[i].first;
    }
}
