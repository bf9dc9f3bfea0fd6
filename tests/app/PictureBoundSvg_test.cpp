// The SVG header rule: the document read as Qt's SVG reader reads it, its
// drawing bounded, its embedded pictures counted, each answer in little time.
#include "picture/PictureBound.h"

#include "picture/ExtensionType.h"

#include "ComplexityBound.h"
#include "SvgDocuments.h"
#include "TempDir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using ViewModel::PictureBound;
namespace svg = lumora::test::svg;

QByteArray pngChunk(const char* type, const QByteArray& body)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), chunk.data());
    const QByteArray typed = QByteArray(type) + body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), static_cast<uInt>(typed.size()))),
        crc.data());
    return chunk + typed + crc;
}

// The header of an RGBA PNG of width x height and one empty data chunk: its
// reader tells the size from it.
QByteArray pngHeader(uint32_t width, uint32_t height)
{
    QByteArray header(8, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header += QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", QByteArray())
        + pngChunk("IEND", QByteArray());
}

QByteArray smallPng()
{
    QImage picture(1, 1, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Ids c0..c(n-1), each a <use> of the one before: the renderer recurses once
// a link.
QByteArray referenceChain(int links)
{
    QByteArray svg = svg::head(40, 30) + "<defs><rect id=\"c0\" width=\"4\" height=\"4\"/>";
    for (int i = 1; i < links; ++i)
        svg += "<use id=\"c" + QByteArray::number(i) + "\" xlink:href=\"#c" + QByteArray::number(i - 1) + "\"/>";
    return svg + "</defs><use xlink:href=\"#c" + QByteArray::number(links - 1) + "\"/></svg>";
}

// The chain drawn once from the root and once more from inside a group, one
// element deeper.
QByteArray referenceChainUsedAgain(int links)
{
    return referenceChain(links).replace(
        "</svg>", "<g><use xlink:href=\"#c" + QByteArray::number(links - 1) + "\"/></g></svg>");
}

// Levels l1..l(levels) in <defs>, each a group of two <use> of the level
// below, and one <use> of the top: 2^(levels + 2) - 1 elements drawn with the
// root and <defs>, which is 2^64 + 2 for 62 levels.
QByteArray doublingFan(int levels)
{
    QByteArray svg = svg::head(40, 30) + "<defs><rect id=\"l0\" width=\"4\" height=\"4\"/>";
    for (int level = 1; level <= levels; ++level) {
        const QByteArray below = "<use xlink:href=\"#l" + QByteArray::number(level - 1) + "\"/>";
        svg += "<g id=\"l" + QByteArray::number(level) + "\">" + below + below + "</g>";
    }
    return svg + "</defs><use xlink:href=\"#l" + QByteArray::number(levels) + "\"/></svg>";
}

struct SvgCase {
    const char* name;
    QByteArray bytes;
    // The refusal's start; null for a document the rule lets through.
    const char* refusal;
};

void PrintTo(const SvgCase& c, std::ostream* os)
{
    *os << c.name;
}

class PictureBoundSvg : public ::testing::TestWithParam<SvgCase> {
protected:
    lumora::test::TempDir dir;

    PictureBound read(const QByteArray& bytes)
    {
        const QString path = QString::fromStdString(dir.str()) + QStringLiteral("/picture.svg");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const std::unique_ptr<FILE, int (*)(FILE*)> opened(std::fopen(path.toUtf8().constData(), "rb"), &std::fclose);
        EXPECT_TRUE(opened);
        return PictureBound::read(opened.get(), ViewModel::Unknown, path);
    }
};

TEST_P(PictureBoundSvg, RefusedOrLetThroughInLittleTime)
{
    const SvgCase& c = GetParam();
    // A picture beside the document, for the rows that name one.
    QFile beside(QString::fromStdString(dir.str()) + QStringLiteral("/other.png"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.write(pngHeader(16000, 16000));
    beside.close();
    const auto start = std::chrono::steady_clock::now();
    const PictureBound bound = read(c.bytes);
    EXPECT_LT(std::chrono::steady_clock::now() - start, lumora::test::complexityBound(std::chrono::seconds(3)));
    if (c.refusal) {
        EXPECT_EQ(bound.decoder(), PictureBound::Decoder::None);
        EXPECT_TRUE(bound.refusal().startsWith(QLatin1String(c.refusal))) << bound.refusal().toStdString();
    } else {
        EXPECT_EQ(bound.decoder(), PictureBound::Decoder::Qt) << bound.refusal().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PictureBoundSvg,
    ::testing::Values(
        // Qt's stream reader took 21 s to tell this one's size.
        SvgCase{"HundredThousandAttributes", svg::manyAttributes(100000),
            "the svg has an element of more than 256 attributes, not read:"},
        SvgCase{"AttributesUpToTheBound", svg::manyAttributes(253), nullptr}, // and the root's own three
        // Read without namespaces, an undeclared prefix hides nothing.
        SvgCase{"FanAfterAnUndeclaredPrefix", svg::referenceFan("<q:x/>", "#"),
            "the svg draws 469130 elements once its references are expanded, too many for 2000 x 2000"},
        SvgCase{"SmallDrawingAfterAnUndeclaredPrefix",
            svg::head(40, 30) + "<q:x/><svg:rect width=\"40\" height=\"30\"/></svg>", nullptr},
        // Qt drops the first character of a reference, "#" or not.
        SvgCase{"FanWithoutHash", svg::referenceFan("", "x"),
            "the svg draws 469129 elements once its references are expanded"},
        SvgCase{"FanByHref", svg::referenceFan("", "#").replace("xlink:href", "href"),
            "the svg draws 469129 elements once its references are expanded"},
        SvgCase{"FanAfterATwoByteCharacter", svg::referenceFan("", "\xC3\xA9"),
            "the svg draws 469129 elements once its references are expanded"},
        SvgCase{"FanAfterAThreeByteCharacter", svg::referenceFan("", "\xE2\x82\xAC"),
            "the svg draws 469129 elements once its references are expanded"},
        SvgCase{"FanByXmlId", svg::referenceFan("", "#").replace(" id=", " xml:id="),
            "the svg draws 469129 elements once its references are expanded"},
        // The renderer takes the element read last before the reference: the
        // large one, though a small one bears its id later.
        SvgCase{"FanWhoseIdASmallElementBearsAfterTheReference",
            svg::referenceFan("", "#").replace("</svg>", "<rect id=\"l5\" width=\"4\" height=\"4\"/></svg>"),
            "the svg draws 469130 elements once its references are expanded"},
        SvgCase{"ReferenceNamingNothing",
            svg::head(40, 30) + "<rect id=\"a\" width=\"4\" height=\"4\"/><use xlink:href=\"a\"/></svg>", nullptr},
        SvgCase{"DuplicateIds", svg::duplicateIds(20000),
            "the svg draws 40002 elements once its references are expanded, too many for 1000 x 1000"},
        SvgCase{"WrittenGradientRectangles", svg::gradientRectangles(20000, 2000),
            "the svg draws 20002 elements, too many for 2000 x 2000"},
        SvgCase{"OrdinaryDrawing", svg::gradientRectangles(2000, 1000), nullptr},
        SvgCase{"ReferenceChainDeeperThanTheRendererRecurses", referenceChain(300),
            "the svg nests deeper than 256 elements"},
        SvgCase{"ReferenceChain", referenceChain(100), nullptr},
        // 256 elements deep is drawn, 257 is not, whether the walk meets the
        // chain first or again: the root and its use add two to the links.
        SvgCase{"ReferenceChainAtTheBound", referenceChain(254), nullptr},
        SvgCase{"ReferenceChainPastTheBound", referenceChain(255), "the svg nests deeper than 256 elements"},
        SvgCase{"ReferenceChainMetAgainPastTheBound", referenceChainUsedAgain(254),
            "the svg nests deeper than 256 elements"},
        // What <defs> holds is drawn only through a reference to it.
        SvgCase{"ReferenceChainInDefsNeverUsed", referenceChain(300).replace("<use xlink:href=\"#c299\"/></svg>", "</svg>"),
            nullptr},
        // A count past 64 bits stays the largest count, never wraps to a small one.
        SvgCase{"FanDrawingMoreThan64BitsCount", doublingFan(62),
            "the svg draws 18446744073709551615 elements once its references are expanded"},
        SvgCase{"SelfReference", svg::head(40, 30) + "<g id=\"a\"><use xlink:href=\"#a\"/></g></svg>",
            "the svg references itself"},
        // The reader reads all of a document or nothing.
        SvgCase{"NotWellFormed", svg::head(40, 30) + "<rect width=\"40\" height=\"30\"/><bad</svg>",
            "the svg is not well-formed XML, not read:"},
        SvgCase{"AttributeTwice", svg::head(40, 30) + "<rect width=\"4\" width=\"40\"/></svg>",
            "the svg is not well-formed XML, not read:"},
        SvgCase{"AttributeListDeclared", "<!DOCTYPE svg [<!ATTLIST svg a CDATA \"\">]>" + svg::head(40, 30) + "</svg>",
            "the svg declares more than text entities, not read:"},
        SvgCase{"TextEntitiesOfADrawingProgram",
            "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"svg11.dtd\" [\n<!ENTITY ns_svg "
            "\"http://www.w3.org/2000/svg\">\n]><svg xmlns=\"&ns_svg;\" width=\"40\" height=\"30\">"
            "<rect width=\"40\" height=\"30\"/></svg>",
            nullptr},
        // The renderer decodes what follows the last "base64,".
        SvgCase{"TwoBase64Markers", svg::twoMarkers(smallPng(), pngHeader(23000, 23000)),
            "23000 x 23000 pixels exceed the decode limit, not read:"},
        SvgCase{"OneBase64Marker", svg::withImage("data:image/png;base64," + smallPng().toBase64()), nullptr},
        SvgCase{"DataWithoutMarker", svg::withImage("data:image/png,%89PNG"), nullptr},
        SvgCase{"ImageFromAnotherFile", svg::withImage("other.png"),
            "the svg draws a picture from another file, not read:"},
        SvgCase{"ImageFromAnotherFileNamedLikeData", svg::withImage("DATA:image/png;base64,AAAA"),
            "the svg draws a picture from another file, not read:"},
        // Inflated whole in memory before it is parsed.
        SvgCase{"Compressed", svg::compressed(uint64_t(600) << 20),
            "the svgz reader cannot tell the size before decoding, not read:"}),
    [](const ::testing::TestParamInfo<SvgCase>& info) { return std::string(info.param.name); });

namespace hidden = lumora::test::hidden;

const char* const encodingNotRead = "the svg's encoding is not read:";

// Declared in an encoding whose reader (Qt's) sees markup where a reader of
// UTF-8 sees a comment: not read, whatever it hides. In an encoding that is
// read the comment hides nothing.
INSTANTIATE_TEST_SUITE_P(Encoding, PictureBoundSvg,
    ::testing::Values(
        SvgCase{"Utf7HiddenImageFromAnotherFile", svg::hiding(hidden::utf7, 40, svg::imageOf("other.png")),
            encodingNotRead},
        SvgCase{"HzHiddenImageFromAnotherFile", svg::hiding(hidden::hz, 40, svg::imageOf("other.png")),
            encodingNotRead},
        SvgCase{"Utf7HiddenFan", svg::hiding(hidden::utf7, 512, svg::smallFan(5)), encodingNotRead},
        SvgCase{"HzHiddenFan", svg::hiding(hidden::hz, 512, svg::smallFan(5)), encodingNotRead},
        SvgCase{"Utf7HiddenAttributes", svg::hiding(hidden::utf7, 40, svg::rectangleOfManyAttributes(30000)),
            encodingNotRead},
        SvgCase{"HzHiddenAttributes", svg::hiding(hidden::hz, 40, svg::rectangleOfManyAttributes(30000)),
            encodingNotRead},
        SvgCase{"FanInTheOpen", svg::head(512, 512) + svg::smallFan(5) + "</svg>",
            "the svg draws 469129 elements once its references are expanded, too many for 512 x 512"},
        SvgCase{"ImageInTheOpenDeclaredLatin1",
            hidden::declaration("ISO-8859-1") + svg::head(40, 30) + svg::imageOf("other.png") + "</svg>",
            "the svg draws a picture from another file, not read:"},
        SvgCase{"CommentInLatin1", svg::hiding(hidden::utf7, "ISO-8859-1", 512, svg::smallFan(5)), nullptr},
        SvgCase{"Latin1",
            hidden::declaration("iso-8859-1") + svg::head(40, 30) + "<title>caf\xE9</title><rect width=\"4\" height=\"4\"/></svg>",
            nullptr},
        SvgCase{"Utf16DeclaredWithoutItsMark", hidden::declaration("UTF-16") + svg::head(40, 30) + "</svg>",
            encodingNotRead}),
    [](const ::testing::TestParamInfo<SvgCase>& info) { return std::string(info.param.name); });

TEST(PictureBoundSvgFixtures, MeanWhatTheyClaim)
{
    QBuffer buffer;
    const QByteArray compressed = svg::compressed(uint64_t(600) << 20);
    EXPECT_LT(compressed.size(), 700 << 10);
    buffer.setData(compressed);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(QImageReader(&buffer).format(), "svgz");
    EXPECT_GT(svg::manyAttributes(100000).size(), 800000);
    EXPECT_LT(svg::gradientRectangles(20000, 2000).size(), 1 << 20);
    buffer.close();
    buffer.setData(pngHeader(23000, 23000));
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(QImageReader(&buffer).size(), QSize(23000, 23000));
}

} // namespace
