// The version a program file carries, read in pieces: a marker may lie across
// the boundary of two reads.
#include "softwareupdate/ProgramVersion.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using lumora::test::TempDir;
using SoftwareUpdate::ProgramVersion;

// The bare start text, without version or end. The rows below build broken or unusual markers from
// it by adding their own version and the closing "@\n".
const QByteArray start(LUMORA_PROGRAM_VERSION_START);

// Every call writes the same path, "program" in the folder, so one TempDir serves a whole loop:
// Truncate drops what a longer earlier text left. The checks are EXPECT, since ASSERT cannot be
// used in a function that returns a value. The file closes, and so flushes, when it goes out of
// scope, before the caller reads the path.
QString writeProgram(const TempDir& dir, const QByteArray& text)
{
    const QString path = QString::fromStdString((dir / "program").string());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(file.write(text), text.size());
    return path;
}

TEST(ProgramVersion, AMarkerIsFoundWhereverItLies)
{
    const QByteArray marker = QByteArray(LUMORA_PROGRAM_VERSION_MARKER("1.7.0.0001"));
    // The offsets assume that a read ends at 65536 bytes. Should the reader's piece size change,
    // this has to follow, or the splits no longer meet a boundary.
    const int piece = 1 << 16;
    TempDir dir;
    // At the start, across the first boundary at every split of the marker,
    // and at the very end.
    QList<int> offsets { 0, 5 * piece, 3 * piece + 17 };
    // The split is the number of marker bytes before the boundary: at 0 the marker begins right on
    // it, at marker.size() it ends right on it. Hence the <=.
    for (int split = 0; split <= marker.size(); ++split)
        offsets << piece - split;
    for (const int offset : offsets) {
        SCOPED_TRACE(offset);
        QByteArray text(offset, 'x');
        text += marker;
        // Offsets divisible by 3 put the marker at the very end of the file, the others have 1000
        // zero bytes after it. Split 1 gives offset 65535, so that marker crosses the boundary and
        // ends the file with nothing behind it; split 0 gives 65536 and is padded.
        text += QByteArray(offset % 3 == 0 ? 0 : 1000, '\0');
        const ProgramVersion::Result read = ProgramVersion::read(writeProgram(dir, text));
        EXPECT_EQ(read.state, ProgramVersion::Result::Found);
        EXPECT_EQ(read.version, "1.7.0.0001");
        EXPECT_EQ(read.reason, "");
    }
}

TEST(ProgramVersion, OnlyAWholeMarkerCounts)
{
    TempDir dir;
    // Must be the path writeProgram uses, as the expected reasons name it.
    const QString program = QString::fromStdString((dir / "program").string());
    // Absent means that no whole marker was found; Unknown means that there was one, but its text
    // is no version or two markers disagree. A repeated marker with the same version is still
    // Found.
    const struct {
        const char* name;
        QByteArray text;
        ProgramVersion::Result::State state;
        QString version;
        QString reason;
    } cases[] = {
        { "none", "#!/bin/sh\n", ProgramVersion::Result::Absent, "", program + " carries no version" },
        // The start alone, as the reader's own text holds it.
        { "the start alone", start + '\0' + "1.7.0.0001@\n", ProgramVersion::Result::Absent, "",
            program + " carries no version" },
        { "no end", start + "1.7.0.0001", ProgramVersion::Result::Absent, "", program + " carries no version" },
        { "too long", start + QByteArray(65, '1') + "@\n", ProgramVersion::Result::Absent, "",
            program + " carries no version" },
        { "the same twice", start + "1.7.0.0001@\n" + start + "1.7.0.0001@\n", ProgramVersion::Result::Found,
            "1.7.0.0001", "" },
        { "two versions", start + "1.7.0.0001@\n" + start + "1.5.0.0280@\n", ProgramVersion::Result::Unknown, "",
            program + " carries more than one version" },
        { "not a version", start + "1.7.beta@\n", ProgramVersion::Result::Unknown, "",
            "Failed to extract the version from 1.7.beta" },
        { "one part", start + "7@\n", ProgramVersion::Result::Unknown, "", "Failed to extract the version from 7" },
        { "an empty part", start + "1.6..5@\n", ProgramVersion::Result::Unknown, "",
            "Failed to extract the version from 1.6..5" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ProgramVersion::Result read = ProgramVersion::read(writeProgram(dir, row.text));
        EXPECT_EQ(read.state, row.state);
        EXPECT_EQ(read.version, row.version);
        EXPECT_EQ(read.reason, row.reason);
    }
}

// No file is no version; a file that cannot be read is not.
TEST(ProgramVersion, AMissingProgramHasNoVersionAnUnreadableOneIsUnknown)
{
    TempDir dir;
    const QString missing = QString::fromStdString((dir / "missing").string());
    const ProgramVersion::Result absent = ProgramVersion::read(missing);
    EXPECT_EQ(absent.state, ProgramVersion::Result::Absent);
    EXPECT_EQ(absent.reason, "there is no " + missing);

    const QString folder = QString::fromStdString((dir / "folder").string());
    // Without the folder the path would be missing, which reads as Absent and not as Unknown.
    ASSERT_TRUE(QDir().mkpath(folder));
    const ProgramVersion::Result notAFile = ProgramVersion::read(folder);
    EXPECT_EQ(notAFile.state, ProgramVersion::Result::Unknown);
    EXPECT_EQ(notAFile.reason, folder + " is not a file");

    const QString dangling = QString::fromStdString((dir / "dangling").string());
    // The link itself exists though its target does not, so this is a program that cannot be read
    // and not a missing one.
    ASSERT_TRUE(QFile::link(missing, dangling));
    const ProgramVersion::Result broken = ProgramVersion::read(dangling);
    EXPECT_EQ(broken.state, ProgramVersion::Result::Unknown);
    EXPECT_EQ(broken.reason, dangling + " cannot be read (No such file or directory)");

    // A path that cannot be looked at (here through a link to itself) does
    // not tell that no program is there.
    const QString loop = QString::fromStdString((dir / "loop").string());
    // The link is made although it names itself; only following it fails, before "program" is
    // looked up.
    ASSERT_TRUE(QFile::link(loop, loop));
    const ProgramVersion::Result unseen = ProgramVersion::read(loop + "/program");
    EXPECT_EQ(unseen.state, ProgramVersion::Result::Unknown);
    EXPECT_EQ(unseen.reason, loop + "/program cannot be read (Too many levels of symbolic links)");
}

} // namespace
