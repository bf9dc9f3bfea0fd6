// The program's file from the bytes of its link: a path only when those bytes
// come back from the QString, and the running test program's own place.
#include "platform/ProgramLocation.h"

#include <QCoreApplication>
#include <QFile>

#include "TempDir.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Platform::ProgramLocation;
namespace fs = boost::filesystem;

struct LinkCase {
    const char* name;
    QByteArray link;
    bool known;
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramLocationLink : public testing::TestWithParam<LinkCase> {};

TEST_P(ProgramLocationLink, IsAPathOnlyWhenItsBytesComeBack)
{
    const LinkCase& c = GetParam();
    const QString path = ProgramLocation::filePathFromLink(c.link);
    if (c.known) {
        EXPECT_EQ(QFile::encodeName(path), c.link);
    } else {
        EXPECT_TRUE(path.isEmpty()) << path.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Links, ProgramLocationLink,
    testing::Values(LinkCase{"Ascii", "/opt/vexapixshrink/vexapixshrink", true},
        LinkCase{"Utf8Folder", "/home/z\xc3\xbc/Programme/vexapixshrink/vexapixshrink", true},
        LinkCase{"FolderWithSpaceAndDeletedLook", "/opt/a b/prog (deleted)", true},
        LinkCase{"TopFolder", "/prog", true},
        LinkCase{"InvalidByteInFolder", "/tmp/x/inst\xff/vexapixshrink", false},
        LinkCase{"Latin1Folder", "/home/z\xfc/vexapixshrink/vexapixshrink", false},
        LinkCase{"OverlongSlash", "/tmp/\xc0\xaf/prog", false},
        LinkCase{"EncodedSurrogate", "/tmp/\xed\xa0\x80/prog", false},
        LinkCase{"CutSequenceAtEnd", "/tmp/inst/prog\xc3", false},
        LinkCase{"InvalidByteInFileOnly", "/opt/vexapixshrink/prog\xfe", false},
        LinkCase{"Relative", "vexapixshrink/vexapixshrink", false},
        LinkCase{"Empty", "", false}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

TEST(ProgramLocation, NamesTheRunningProgramInAUtf8Folder)
{
    // The build folder's path is UTF-8, so Qt's decoding is the right one here.
    ASSERT_TRUE(ProgramLocation::isKnown());
    EXPECT_EQ(ProgramLocation::filePath(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(ProgramLocation::folderPath(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(QFile::encodeName(ProgramLocation::filePath()), ProgramLocation::linkText());
}

// In a copy of this program started by the test below, before main: writes
// whether its place is known, the link's bytes and the bytes of the file path
// given, one a line, and ends.
const bool reportedPlace = [] {
    const char* report = std::getenv("LUMORA_PROGRAM_LOCATION_REPORT");
    if (!report)
        return false;
    std::ofstream(report) << ProgramLocation::isKnown() << '\n'
                          << ProgramLocation::linkText().toStdString() << '\n'
                          << QFile::encodeName(ProgramLocation::filePath()).toStdString() << '\n'
                          << QFile::encodeName(ProgramLocation::folderPath()).toStdString() << '\n';
    std::_Exit(0);
}();

struct Place {
    std::string known, link, file, folder;
};

// Runs a copy of this program as folder/name and reads its report.
Place placeOfCopy(const fs::path& folder, const std::string& name)
{
    fs::create_directories(folder);
    const fs::path copy = folder / name;
    fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
    fs::permissions(copy, fs::owner_all);
    const std::string report = (folder.parent_path() / "report").string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("LUMORA_PROGRAM_LOCATION_REPORT", report.c_str(), 1);
        char* argv[] = {const_cast<char*>(copy.c_str()), nullptr};
        ::execv(copy.c_str(), argv);
        ::_exit(99);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    Place place;
    std::ifstream file(report);
    std::getline(file, place.known);
    std::getline(file, place.link);
    std::getline(file, place.file);
    std::getline(file, place.folder);
    return place;
}

TEST(ProgramLocation, AProgramInAFolderNotInUtf8HasNoKnownPlace)
{
    lumora::test::TempDir dir;
    const fs::path folder = dir / "inst\xff";
    const Place place = placeOfCopy(folder, "program");
    EXPECT_EQ(place.link, (folder / "program").string());
    EXPECT_EQ(place.known, "0");
    EXPECT_EQ(place.file, "");
    EXPECT_EQ(place.folder, "");
}

TEST(ProgramLocation, AProgramInAUtf8FolderHasItsOwnPlace)
{
    lumora::test::TempDir dir;
    const fs::path folder = dir / "Programme f\xc3\xbcr alle";
    const Place place = placeOfCopy(folder, "program");
    EXPECT_EQ(place.known, "1");
    EXPECT_EQ(place.file, (folder / "program").string());
    EXPECT_EQ(place.folder, folder.string());
}

} // namespace
