// What a decoder process kept for later pictures carries over from an SVG,
// for which it makes Qt's application object: how it reads numbers, and the
// plugins the user's desktop asks for. Run with a decoder build that tells
// its pid and decimal point as each picture starts.
#include "picture/PictureDecoder.h"

#include "CommaNumbers.h"
#include "SetVariable.h"
#include "TempDir.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using Picture::DecodeCancel;
using Picture::DecodeRequest;
using Picture::DecodeResult;
using Picture::PictureDecoder;

namespace {

using lumora::test::SetVariable;

using Outcome = DecodeResult::Outcome;

const QByteArray svgWithText = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"20\">"
                               "<text x=\"2\" y=\"15\" font-size=\"12\">Hi</text></svg>";

QByteArray png()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Start {
    std::string pid;
    std::string decimalPoint;
    std::string waitPolicy;
};

class DecoderEnvironment : public ::testing::Test {
protected:
    DecoderEnvironment()
        : decoderPath_("PICTURE_DECODER_PATH", NUMBERS_DECODER_DIR)
        , report_("LUMORA_NUMBERS_REPORT", (dir_ / "numbers").c_str())
        // Where LOCPATH names only the comma locale, the user's language is
        // not found and setlocale(LC_ALL, "") would take nothing at all.
        , language_("LANG", "C")
    {
    }

    DecodeResult decode(PictureDecoder& decoder, const QByteArray& bytes, const char* name)
    {
        DecodeRequest request;
        request.bytes = bytes;
        request.name = QString::fromLatin1(name);
        DecodeCancel cancel;
        return decoder.decode(request, nullptr, cancel);
    }

    // The decoder's pictures so far, as each started.
    std::vector<Start> starts() const
    {
        std::ifstream file((dir_ / "numbers").string());
        std::vector<Start> lines;
        Start start;
        while (file >> start.pid >> start.decimalPoint >> start.waitPolicy)
            lines.push_back(start);
        return lines;
    }

    lumora::test::TempDir dir_;
    SetVariable decoderPath_;
    SetVariable report_;
    SetVariable language_;
};

TEST_F(DecoderEnvironment, NumbersAfterAnSvgAreReadWithAPointUnderADecimalComma)
{
    lumora::test::CommaNumbers numbers;
    ASSERT_TRUE(numbers.apply()) << "the comma locale could not be made";
    PictureDecoder decoder(1, 1);
    ASSERT_EQ(decode(decoder, svgWithText, "drawing.svg").outcome, Outcome::Decoded);
    ASSERT_EQ(decode(decoder, png(), "photo.png").outcome, Outcome::Decoded);
    const std::vector<Start> lines = starts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].pid, lines[0].pid) << "one process kept for both pictures";
    EXPECT_EQ(lines[0].decimalPoint, ".");
    EXPECT_EQ(lines[1].decimalPoint, ".");
}

TEST_F(DecoderEnvironment, AnSvgLoadsNoPluginTheDesktopAsksFor)
{
    struct Case {
        const char* variable;
        const char* value;
        const char* folder;
    };
    const Case cases[] = {
        {"QT_IM_MODULE", "compose", "/platforminputcontexts/"},
        {"QT_QPA_GENERIC_PLUGINS", "evdevkeyboard", "/plugins/generic/"},
        {"QT_QPA_PLATFORMTHEME", "lumorastandin", "/platformthemes/"},
    };
    // Where the theme asked for is found.
    SetVariable plugins("QT_PLUGIN_PATH", STANDIN_THEME_PLUGINS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        SetVariable asked(c.variable, c.value);
        ::unlink((dir_ / "numbers").c_str());
        PictureDecoder decoder(1, 1);
        ASSERT_EQ(decode(decoder, svgWithText, "drawing.svg").outcome, Outcome::Decoded);
        const std::vector<Start> lines = starts();
        ASSERT_EQ(lines.size(), 1u);
        // The process is kept for the next picture.
        std::ifstream maps("/proc/" + lines[0].pid + "/maps");
        ASSERT_TRUE(maps.is_open());
        std::string line;
        bool mapped = false;
        while (std::getline(maps, line))
            mapped = mapped || line.find(c.folder) != std::string::npos;
        EXPECT_FALSE(mapped) << "a plugin from " << c.folder << " is loaded";
    }
}

// The program drops the OpenMP wait policy it set for itself before it starts
// anything; a decoder (whose raw reader brings OpenMP) sleeps its idle
// threads all the same, unless the user chose a policy.
TEST_F(DecoderEnvironment, OpenMpThreadsWaitPassivelyUnlessTheUserChose)
{
    const struct {
        const char* given; // nullptr: not set
        const char* expected;
    } cases[] = {{nullptr, "PASSIVE"}, {"ACTIVE", "ACTIVE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given ? c.given : "not set");
        // Set, or set and then removed: put back as it was either way.
        SetVariable policy("OMP_WAIT_POLICY", c.given ? c.given : "");
        if (!c.given)
            qunsetenv("OMP_WAIT_POLICY");
        ::unlink((dir_ / "numbers").c_str());
        PictureDecoder decoder(1, 1);
        ASSERT_EQ(decode(decoder, png(), "photo.png").outcome, Outcome::Decoded);
        const std::vector<Start> lines = starts();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].waitPolicy, c.expected);
    }
}

} // namespace
