// What the program takes of its picture decoder's answers: a stand-in
// decoder answers wrongly in one way each, and the picture fails saying
// which, at once, holding nothing of the answer after; and what reaches the
// log from a decoder or a file's name stays one line.
#include "picture/PictureDecoder.h"

#include "picture/ExtensionType.h"

#include "DecoderProcesses.h"
#include "LogCapture.h"
#include "RefusedCalls.h"
#include "TempDir.h"
#include "ThreadCount.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <zlib.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>
#include <thread>

using Picture::DecodeCancel;
using Picture::DecodeRequest;
using Picture::DecodeResult;
using Picture::PictureDecoder;

namespace {

using Outcome = DecodeResult::Outcome;

QByteArray smallPng()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

using Refuse = DecodeRequest::RefuseAnimation;

DecodeRequest request(bool describe = false, Refuse refuseAnimation = Refuse::None)
{
    DecodeRequest request;
    request.bytes = QByteArray("any bytes: the stand-in answers for a 64 x 48 picture");
    request.name = QStringLiteral("answered picture");
    request.describe = describe;
    request.refuseAnimation = refuseAnimation;
    // The output's type is asked of an output.
    if (refuseAnimation == Refuse::OfOutputType)
        request.engineOutput = ViewModel::Png;
    request.timeLimit = std::chrono::seconds(60);
    return request;
}

// What a process's descriptors stand for.
std::vector<std::string> descriptorTargets(const std::string& process = "self")
{
    std::vector<std::string> targets;
    const std::string folder = "/proc/" + process + "/fd";
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return targets;
    while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == ::dirfd(listing))
            continue;
        char target[4096];
        const ssize_t length = ::readlink((folder + '/' + entry->d_name).c_str(), target, sizeof target);
        // Closed since it was listed (a killed decoder's process descriptor
        // let go on the reaping thread): not open any more.
        if (length <= 0)
            continue;
        targets.emplace_back(target, static_cast<size_t>(length));
    }
    ::closedir(listing);
    return targets;
}

// Those of decoders killed (reaped, and their process descriptors closed,
// a moment later) left out.
int openDescriptors()
{
    const std::vector<std::string> targets = descriptorTargets();
    return static_cast<int>(targets.size() - std::count(targets.cbegin(), targets.cend(), "anon_inode:[pidfd]"));
}

// The largest mapping of a decoder's shared memory in this process.
qulonglong largestPictureMapping()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    qulonglong largest = 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (!line.contains("/memfd:picture (deleted)"))
            continue;
        const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
        largest = std::max(largest, range.value(1).toULongLong(nullptr, 16) - range.value(0).toULongLong(nullptr, 16));
    }
    return largest;
}

// Decoders in the test's own folder, answering as LUMORA_STANDIN_ANSWER says.
class StandInDecoder : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedPath_ = qgetenv("PICTURE_DECODER_PATH");
        qputenv("PICTURE_DECODER_PATH", STANDIN_DECODER_DIR);
        qputenv("LUMORA_STANDIN_DIR", QByteArray::fromStdString(dir_.str()));
    }
    void TearDown() override
    {
        qputenv("PICTURE_DECODER_PATH", savedPath_);
        qunsetenv("LUMORA_STANDIN_DIR");
        qunsetenv("LUMORA_STANDIN_ANSWER");
    }

    static DecodeResult decode(
        PictureDecoder& decoder, const char* answer, bool describe = false, Refuse refuseAnimation = Refuse::None)
    {
        qputenv("LUMORA_STANDIN_ANSWER", answer);
        DecodeCancel cancel;
        return decoder.decode(request(describe, refuseAnimation), nullptr, cancel);
    }

    QString standInFile(const char* name) const { return QString::fromStdString((dir_ / name).string()); }

    lumora::test::TempDir dir_;

private:
    QByteArray savedPath_;
};

} // namespace

TEST_F(StandInDecoder, HonestAnswerIsDecoded)
{
    PictureDecoder decoder(1);
    const DecodeResult result = decode(decoder, "honest", true);
    ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
    ASSERT_EQ(result.frames.size(), 1);
    EXPECT_EQ(result.frames.front().size(), QSize(64, 48));
    EXPECT_EQ(result.frames.front().pixel(63, 47), 0x80808080u);
    EXPECT_EQ(result.fileBytes, static_cast<uint64_t>(request().bytes.size()));
}

TEST_F(StandInDecoder, WrongAnswerFailsItsPictureAtOnceNamingItAndHoldsNothing)
{
    struct Case {
        const char* answer;
        bool describe;
        const char* named;
        Refuse refuseAnimation = Refuse::None;
    };
    const Case cases[] = {
        // Frames are told only when asked, and a picture let through has
        // one; one asked of whatever type it is read as is told.
        {"animationUnasked", false, "frames told unasked"},
        {"animatedLetThrough", false, "a picture of frames not told as one let through", Refuse::Every},
        {"animatedLetThrough", false, "a picture of frames not told as one let through", Refuse::OfOutputType},
        {"otherType", false, "a picture of frames not told as one let through", Refuse::Every},
        {"unreadableMeasured", false, "an unreadable answer"},
        {"hugeFootprint", false, "a share of 18446744073709551615 bytes"},
        // Only the decoders the program knows.
        {"otherDecoder", false, "decoder 3"},
        // 256 MB of pixels for a picture admitted at 12,288 bytes.
        {"bigBytes", false, "256 MB of frames for a share of 1 MB"},
        // Within the memory sent, but a line of more bits than QImage takes.
        {"wideFrame", false, "an invalid frame of 33554432 x 1 pixels"},
        {"manyFrames", false, "1024 frames for 1"},
        {"noMemory", false, "frames without their memory"},
        {"otherSize", true, "a frame of 32 x 48 pixels for 64 x 48"},
        // The size the header rules counted, for a file's picture too.
        {"otherSize", false, "a frame of 32 x 48 pixels for 64 x 48"},
        // Qt's readers' rules always count a size.
        {"unsized", false, "frames without the size their rules counted"},
        // The picture is counted at the size of the file decoded.
        {"fileUnsized", false, "frames without the size of their file"},
    };
    {
        // The first decoder started makes what reaps the killed ones.
        PictureDecoder decoder(1);
        decode(decoder, "honest");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const int before = openDescriptors();
        {
            PictureDecoder decoder(1);
            const DecodeResult result = decode(decoder, c.answer, c.describe, c.refuseAnimation);
            EXPECT_EQ(result.outcome, Outcome::Failed);
            EXPECT_EQ(result.message.toStdString(),
                "the picture reader gave a wrong answer (" + std::string(c.named) + "): answered picture");
            EXPECT_TRUE(result.frames.isEmpty());
            EXPECT_EQ(largestPictureMapping(), 0u);
        }
        // The killed decoder's channel may still be closing on another thread.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (openDescriptors() != before && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(openDescriptors(), before);
    }
}

// Asked for, the frames come with the answer: one for a picture decoded,
// several with a refusal; asked of the output's type, none for a picture
// read as another type.
TEST_F(StandInDecoder, AnimationAskedIsTold)
{
    PictureDecoder decoder(1);
    for (const Refuse refuse : {Refuse::Every, Refuse::OfOutputType}) {
        SCOPED_TRACE(static_cast<int>(refuse));
        const DecodeResult still = decode(decoder, "honest", false, refuse);
        ASSERT_EQ(still.outcome, Outcome::Decoded) << still.message.toStdString();
        EXPECT_EQ(still.animation, DecodeResult::Animation::Still);
        const DecodeResult refused = decode(decoder, "animatedRefused", false, refuse);
        EXPECT_EQ(refused.outcome, Outcome::Refused);
        EXPECT_EQ(refused.message, QStringLiteral("animated"));
        EXPECT_EQ(refused.animation, DecodeResult::Animation::Several);
        EXPECT_TRUE(refused.frames.isEmpty());
    }
    const DecodeResult unasked = decode(decoder, "honest");
    ASSERT_EQ(unasked.outcome, Outcome::Decoded) << unasked.message.toStdString();
    EXPECT_EQ(unasked.animation, DecodeResult::Animation::NotAsked);
    const DecodeResult otherType = decode(decoder, "otherType", false, Refuse::OfOutputType);
    ASSERT_EQ(otherType.outcome, Outcome::Decoded) << otherType.message.toStdString();
    EXPECT_EQ(otherType.animation, DecodeResult::Animation::NotAsked);
}

// The engine's HEIF decoder reports no size (its boxes may turn and crop
// what they declare): its frame, within its share, is taken as it comes.
TEST_F(StandInDecoder, HeifFrameWithinItsShareIsTakenAtTheSizeItComes)
{
    PictureDecoder decoder(1);
    const DecodeResult result = decode(decoder, "heifOtherSize");
    ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
    EXPECT_EQ(result.frames.front().size(), QSize(32, 48));
}

// Only the frames' bytes are mapped (and read in), however large the memory
// the decoder sent.
TEST_F(StandInDecoder, OnlyTheFramesOfALargerMemoryAreMapped)
{
    PictureDecoder decoder(1);
    const DecodeResult result = decode(decoder, "sparse");
    ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
    EXPECT_EQ(result.frames.front().pixel(0, 0), 0x80808080u);
    EXPECT_GT(largestPictureMapping(), 0u);
    EXPECT_LT(largestPictureMapping(), qulonglong(1) << 20);
}

TEST_F(StandInDecoder, MemorySealedAgainstFutureWritesIsNotKeptForTheNextPicture)
{
    PictureDecoder decoder(1);
    decode(decoder, "honest");
    EXPECT_GT(decoder.keptSegmentBytesForTesting(), 0u);
    PictureDecoder sealed(1);
    EXPECT_EQ(decode(sealed, "futureWrite").outcome, Outcome::Decoded);
    // The picture gone, its memory is not kept.
    EXPECT_EQ(sealed.keptSegmentBytesForTesting(), 0u);
}

// Killing a decoder does not wait for it to be reaped: one that a tracer
// holds cannot be until the tracer lets it go.
TEST_F(StandInDecoder, KillingADecoderThatCannotBeReapedDoesNotWaitForIt)
{
    PictureDecoder decoder(1);
    const DecodeResult result = decode(decoder, "traced");
    if (QFile::exists(standInFile("untraceable")))
        GTEST_SKIP() << "tracing is not allowed here";
    QFile pidFile(standInFile("pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pidFile.readAll().toInt();
    ASSERT_GT(pid, 0);
    // Killed, and unreaped while its tracer lives.
    const auto state = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        return line.mid(line.lastIndexOf(')') + 2, 1);
    };
    QElapsedTimer waited;
    waited.start();
    while (state() != "Z" && !state().isEmpty() && waited.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_EQ(state(), QByteArray("Z"));
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(result.message.contains(QLatin1String("an unreadable answer"))) << result.message.toStdString();
    // Reaped once the tracer ends, and the thread that waited for it ends too.
    const auto threads = lumora::test::threadCount();
    QFile(standInFile("release")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(lumora::test::processGoneWithin(pid, 20000));
    EXPECT_TRUE(lumora::test::threadsBackWithin(threads - 1, std::chrono::seconds(5))) << lumora::test::threadCount() << " threads";
}

// With no thread to be had, a killed decoder that cannot be reaped yet is
// left unreaped: the kill neither waits nor throws, and decodes go on.
TEST_F(StandInDecoder, KillingADecoderWithoutThreadsLeftNeitherWaitsNorThrows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Its segments' expiry thread runs from the start.
            PictureDecoder decoder(1);
            if (!lumora::test::refuseNewThreads())
                ::_exit(1);
            int failed = 0;
            for (int i = 0; i < 2 && failed == 0; ++i) {
                QElapsedTimer waited;
                waited.start();
                const DecodeResult result = decode(decoder, "traced");
                if (result.outcome != Outcome::Failed || waited.elapsed() > 5000)
                    failed = 2 + i;
            }
            if (failed == 0 && decode(decoder, "honest").outcome != Outcome::Decoded)
                failed = 4;
            // Untraceable here: the kill reaped its decoder at once.
            if (QFile::exists(standInFile("untraceable")))
                failed = 0;
            QFile(standInFile("release")).open(QIODevice::WriteOnly);
            ::_exit(failed);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(StandInDecoder, DecodersLogRecordsAreLoggedOneLineEach)
{
    lumora::test::LogCapture capture;
    PictureDecoder decoder(1);
    ASSERT_EQ(decode(decoder, "newlines").outcome, Outcome::Decoded);
    const auto records = capture.containing("forged");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().message, "first\\nERROR forged\\x1b[2J");
    EXPECT_EQ(records.front().channel.value_or(""), "Stand\\nIn");
}

// A severity the log has not is logged at the nearest it has.
TEST_F(StandInDecoder, DecodersLogSeverityIsOneTheLogHas)
{
    lumora::test::LogCapture capture;
    PictureDecoder decoder(1);
    ASSERT_EQ(decode(decoder, "severities").outcome, Outcome::Decoded);
    const auto below = capture.containing("below trace");
    const auto above = capture.containing("above fatal");
    ASSERT_EQ(below.size(), 1u);
    ASSERT_EQ(above.size(), 1u);
    EXPECT_EQ(below.front().severity, lumora::severity_level::trace);
    EXPECT_EQ(above.front().severity, lumora::severity_level::fatal);
}

// A file whose name holds a newline: the refusal that names it is one line.
TEST(DecoderAnswers, RefusalOfAFileNamedWithANewlineIsOneLine)
{
    // A PNG header claiming 100000 x 100000 pixels.
    QByteArray png = smallPng();
    png.replace(16, 8, QByteArray::fromHex("000186a0000186a0"));
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17);
    png.replace(29, 4, QByteArray::fromHex(QByteArray::number(qulonglong(crc), 16).rightJustified(8, '0')));
    lumora::test::TempDir dir;
    const QString path = QString::fromStdString(dir.str()) + QStringLiteral("/big\n2030-01-01 WARNING forged.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));

    PictureDecoder decoder(1);
    DecodeCancel cancel;
    DecodeRequest request;
    request.fd = file.handle();
    request.name = path;
    const DecodeResult result = decoder.decode(request, nullptr, cancel);
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_FALSE(result.message.contains(QLatin1Char('\n'))) << result.message.toStdString();
    EXPECT_TRUE(result.message.endsWith(QStringLiteral("/big\\n2030-01-01 WARNING forged.png")))
        << result.message.toStdString();
}

// The decoder keeps no descriptor of the program's but its socket, also one
// opened without close-on-exec.
TEST(DecoderAnswers, DecoderHoldsNoDescriptorThatLeakedIntoIt)
{
    lumora::test::TempDir dir;
    const std::string path = (dir / "held without close-on-exec").string();
    QFile(QString::fromStdString(path)).open(QIODevice::WriteOnly);
    const int leaked = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(leaked, 0);
    ASSERT_EQ(::fcntl(leaked, F_GETFD) & FD_CLOEXEC, 0);

    PictureDecoder decoder(1, 1);
    DecodeCancel cancel;
    DecodeRequest request;
    request.bytes = smallPng();
    request.name = QStringLiteral("small picture");
    ASSERT_EQ(decoder.decode(request, nullptr, cancel).outcome, Outcome::Decoded);
    // The decoder that answered waits, a spare, for the next picture.
    const std::vector<pid_t> decoders = lumora::test::decoderProcesses();
    ASSERT_EQ(decoders.size(), 1u);
    const std::vector<std::string> held = descriptorTargets(std::to_string(decoders.front()));
    EXPECT_FALSE(held.empty());
    EXPECT_EQ(std::count(held.cbegin(), held.cend(), path), 0);
    ::close(leaked);
}
