/*
 * Pins down how FileSystem turns a wished-for name into a path that can be used: invalid symbols
 * filtered, long names cut and marked with "~", taken names counted on with " (1)", " (2)". Pure
 * name functions get literal inputs, many from parameter tables. Tests that depend on the disk
 * work in the temporary folder of a shared fixture: they first put files, folders or links there,
 * then ask for a path and compare it with the folder plus the expected name. The last tests cover
 * the meta-object and the standard locations, which are steered through the process-wide variable
 * XDG_DATA_HOME.
 */
#include "base/FileSystem.h"
#include "base/QStringStream.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

using Base::FileSystem;

namespace {

// Lower-case hex in groups of 8-4-4-4-12 without braces, so a UUID written in Qt's default braced
// form would not match.
const QString uuidPattern = QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");

// Anchors the pattern at both ends, so text before or after the match fails it. Folder paths
// placed in a pattern must be escaped by the caller.
bool matches(const QString& text, const QString& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Leaves an empty file at the path, closed when the QFile goes out of scope; a file already there
// is truncated. The fatal assertion needs a void function and ends only this helper, so the
// calling test runs on after a failure.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A path inside folder whose total length is exactly length.
QString pathOfLength(const QString& folder, int length, const QString& ext = QString())
{
    // The 1 is the slash. With a folder of 20 characters, length 259 and ".jpg", the name gets 259
    // - 20 - 1 - 4 = 234 letters. The folder must be short enough to leave a positive count.
    const int nameLength = length - folder.length() - 1 - ext.length();
    return folder + QLatin1Char('/') + QString(nameLength, QLatin1Char('n')) + ext;
}

// A name as the kernel measures it, and whether the kernel makes a file of it.
void expectCreatable(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Counts encoded bytes, not QString characters: the limit of 255 applies to one path component
    // as it is stored on disk.
    EXPECT_LE(QFile::encodeName(name).size(), 255) << path.toStdString();
    // No surrogate pair or other sequence split: the text survives the trip.
    EXPECT_EQ(QFile::decodeName(QFile::encodeName(name)), name);
    // O_EXCL makes the call fail if anything, even a dangling link, already has the name, so
    // success proves the path was both acceptable and free. The file stays behind, so a second
    // call with the same path would fail.
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    EXPECT_GE(fd, 0) << path.toStdString() << ": " << std::strerror(errno);
    if (fd >= 0)
        ::close(fd);
}

// GoogleTest builds a new fixture object for each test, so each has its own dir member and files
// made by one test do not take names in another.
class FileSystemNamesTest : public ::testing::Test {
protected:
    QString folder() const { return QString::fromStdString(dir.str()); }
    lumora::test::TempDir dir;
};

} // namespace

// One row of the filter table. Both texts are UTF-8 and are decoded in the test; directory picks
// the stricter rule under which dots are replaced too.
struct FilterCase {
    const char* name;
    const char* input;
    bool directory;
    const char* expected;
};

class FilterInvalidSymbolsTest : public ::testing::TestWithParam<FilterCase> {
};

TEST_P(FilterInvalidSymbolsTest, CleansTheName)
{
    EXPECT_EQ(FileSystem::filterInvalidSymbols(QString::fromUtf8(GetParam().input), GetParam().directory),
        QString::fromUtf8(GetParam().expected));
}

// The colon and the question mark vanish, while other invalid symbols turn into spaces. A run
// gives one space: in the slash case the slash and quote, then tab, return and newline, then
// backslash and star each collapse, leaving "a b c d". The lambda turns the name field into the
// test's suffix, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Names, FilterInvalidSymbolsTest,
    ::testing::Values(FilterCase {"ColonAndQuestionMarkRemoved", "a:b?.txt", false, "ab.txt"},
        FilterCase {"AngleBracketsBecomeSpaces", "a<b>c", false, "a b c"},
        FilterCase {"RunBecomesOneSpaceAndTrimmed", " x|||y ", false, "x y"},
        FilterCase {"SlashesQuotesControlsBackslash", "a/\"b\t\r\nc\\*d", false, "a b c d"},
        FilterCase {"DotsBecomeSpacesForFolder", "my.folder..name", true, "my folder name"},
        FilterCase {"DotsStayForFile", "my.folder..name", false, "my.folder..name"},
        FilterCase {"NonAsciiKept", "Grüße ✓", false, "Grüße ✓"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the crop table; extra is how many characters the result must be shorter than the
// input, with the "~" already counted in.
struct CropCase {
    const char* name;
    const char* input;
    int extra;
    const char* expected;
};

class CropBaseNameTest : public ::testing::TestWithParam<CropCase> {
};

TEST_P(CropBaseNameTest, ShortensAndMarks)
{
    EXPECT_EQ(FileSystem::cropBaseName(GetParam().input, GetParam().extra), GetParam().expected);
}

// The mark takes a place of its own, so extra + 1 characters go: "abcdef" less 2 keeps 6 - 3 = 3
// letters and gives "abc~". At least one letter must remain, so "abcd" becomes "a~" but "abc" is
// returned whole. Zero and negative values change nothing.
INSTANTIATE_TEST_SUITE_P(Names, CropBaseNameTest,
    ::testing::Values(CropCase {"ByTwo", "abcdef", 2, "abc~"}, CropCase {"TooShortToCrop", "abc", 2, "abc"},
        CropCase {"ByZero", "abc", 0, "abc"}, CropCase {"ToOneCharacter", "abcd", 2, "a~"},
        CropCase {"Negative", "abcdef", -1, "abcdef"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSystemNamesTest, ValidatePathKeepsPathOfMaximumLength)
{
    const QString path = pathOfLength(folder(), 259, ".jpg");
    EXPECT_EQ(FileSystem::validatePath(path), path);
}

TEST_F(FileSystemNamesTest, ValidatePathCropsOneCharacterTooLong)
{
    // One character over the limit costs two letters of the name, because "~" fills one of the
    // freed places. The extension is left whole.
    const QString path = pathOfLength(folder(), 260, ".jpg");
    const QString result = FileSystem::validatePath(path);
    EXPECT_EQ(result.length(), 259);
    const QString name = QFileInfo(path).completeBaseName();
    EXPECT_EQ(result, folder() + "/" + name.left(name.length() - 2) + "~.jpg");
}

TEST_F(FileSystemNamesTest, ValidatePathWithoutSuffixEndsInDot)
{
    // The dot of the empty extension comes on top of the cropped name.
    const QString result = FileSystem::validatePath(pathOfLength(folder(), 270));
    // The excess is 270 - 259 = 11, so the name is cropped until the path has 259 characters; the
    // dot then makes 260.
    EXPECT_TRUE(result.endsWith("n~.")) << result.toStdString();
    EXPECT_EQ(result.length(), 260);
}

TEST_F(FileSystemNamesTest, ValidatePathOfFolderCropsLastComponent)
{
    // With false as second argument ".d" counts as part of the name, not as an extension to keep.
    // The excess of 6 removes 7 characters from the end, ".d" and five letters, before "~" is
    // added.
    const QString path = pathOfLength(folder(), 265, ".d");
    const QString result = FileSystem::validatePath(path, false);
    EXPECT_EQ(result.length(), 259);
    EXPECT_TRUE(result.endsWith("n~")) << result.toStdString();
}

TEST_F(FileSystemNamesTest, ValidatePathWithTooShortNameStaysTooLong)
{
    // The excess lies in the folder, and only the last component is ever cropped here. "ab" has
    // too few letters to absorb it, so the path comes back unchanged and callers cannot take a
    // result within the limit for granted.
    const QString longFolder = folder() + "/" + QString(300, QLatin1Char('f'));
    const QString result = FileSystem::validatePath(longFolder + "/ab.jpg");
    EXPECT_EQ(result, longFolder + "/ab.jpg");
}

TEST(FileSystemLimitsTest, FixedLimits)
{
    EXPECT_TRUE(FileSystem::isLengthLimitExists());
    EXPECT_EQ(FileSystem::maxPathLength(), 259);
    EXPECT_EQ(FileSystem::maxSelectablePathLength(), 250);
    EXPECT_EQ(FileSystem::recommendedMaxPathLength(), 50);
}

TEST_F(FileSystemNamesTest, CountExtraSymbolsTakesTheLongest)
{
    // Characters left for a name once the folder and its slash are counted. Names over by 3 and by
    // 1 give 3, the largest excess and not the sum; no names, or names that fit, give 0.
    const int room = 259 - folder().length() - 1;
    EXPECT_EQ(FileSystem::countExtraSymbols(folder(), {}), 0);
    EXPECT_EQ(FileSystem::countExtraSymbols(folder(), {"a.jpg"}), 0);
    EXPECT_EQ(FileSystem::countExtraSymbols(folder(), {"a.jpg", QString(room + 3, 'x'), QString(room + 1, 'y')}), 3);
}

TEST(FileSystemNameTest, ValidateDirBaseNameCleansCutsAndTrims)
{
    EXPECT_EQ(FileSystem::validateDirBaseName(" my.folder|na:me "), "my folder name");
    // 101 characters: the cut at 100 drops the "b" and leaves a space at the end, so trimming has
    // to come after the cut to give 99 letters.
    const QString longName = QString(99, QLatin1Char('a')) + " b";
    EXPECT_EQ(FileSystem::validateDirBaseName(longName), QString(99, QLatin1Char('a')));
}

TEST(FileSystemNameTest, ChangeFilePathExtReplacesLastSuffix)
{
    // Only the text from the last dot on is replaced, so ".tar" stays. An empty new extension
    // removes the old one with its dot, and a path without one simply gains the new one.
    EXPECT_EQ(FileSystem::changeFilePathExt("/x/a.tar.gz", ".zip"), "/x/a.tar.zip");
    EXPECT_EQ(FileSystem::changeFilePathExt("/x/a.tar.gz"), "/x/a.tar");
    EXPECT_EQ(FileSystem::changeFilePathExt("/x/a", ".png"), "/x/a.png");
}

TEST(FileSystemNameTest, GenerateFileNameIsNewUuidWithExt)
{
    const QString first = FileSystem::generateFileName(".jpg");
    EXPECT_TRUE(matches(first, uuidPattern + "\\.jpg")) << first.toStdString();
    EXPECT_TRUE(matches(FileSystem::generateFileName(), uuidPattern));
    EXPECT_NE(FileSystem::generateFileName(".jpg"), first);
}

TEST_F(FileSystemNamesTest, GenerateFilePathFiltersTheName)
{
    // The colon is dropped and the bar becomes a space, the same rules as in the filter table, so
    // "a:b|c" yields "ab c".
    EXPECT_EQ(FileSystem::generateFilePath(folder(), "a:b|c", ".png"), folder() + "/ab c.png");
}

TEST_F(FileSystemNamesTest, UniquePathIsTheNameWhenFree)
{
    EXPECT_EQ(FileSystem::generateUniqueFilePath(folder(), "photo", ".jpg"), folder() + "/photo.jpg");
}

TEST_F(FileSystemNamesTest, UniquePathCountsPastExistingAndExcluded)
{
    touch(folder() + "/photo.jpg");
    const QString first = FileSystem::generateUniqueFilePath(folder(), "photo", ".jpg");
    EXPECT_EQ(first, folder() + "/photo (1).jpg");
    // "photo (1).jpg" was never created on disk; only its place in the excluded list makes the
    // counter move on to 2.
    EXPECT_EQ(FileSystem::generateUniqueFilePath(folder(), "photo", ".jpg", {first}), folder() + "/photo (2).jpg");
}

// A path excluded by another name of its folder (a link to it, a path
// through "..") names the same file, and is taken too.
TEST_F(FileSystemNamesTest, UniquePathKnowsAnExcludedPathByItsFolderNotItsSpelling)
{
    // Both folders must exist on disk, since a link and a path through ".." can be resolved only
    // through real folders.
    QDir(folder()).mkdir("out");
    QDir(folder()).mkdir("other");
    ASSERT_TRUE(QFile::link(folder() + "/out", folder() + "/link"));
    const QString listed = folder() + "/out/photo.jpg";
    for (const QString& spelling : {folder() + "/link", folder() + "/other/../out", folder() + "/out/"}) {
        SCOPED_TRACE(spelling.toStdString());
        const QString chosen = FileSystem::generateUniqueFilePath(spelling, "photo", ".jpg", {listed});
        // Compares the file name alone, because the folder part may keep the spelling it was asked
        // with.
        EXPECT_EQ(QFileInfo(chosen).fileName(), QStringLiteral("photo (1).jpg")) << chosen.toStdString();
    }
    // Another folder's file of that name is not taken.
    EXPECT_EQ(FileSystem::generateUniqueFilePath(folder() + "/other", "photo", ".jpg", {listed}),
        folder() + "/other/photo.jpg");
}

// A folder on a file system that ignores case (an exFAT card, an SMB share)
// holds IMG_1.jpg and img_1.jpg as one file, and one that ignores the form of
// accents (a share, a casefolded folder) holds "Café" composed and decomposed
// as one; whether it does cannot be asked: a listed path that differs from
// the name only in case or composition keeps it taken.
TEST_F(FileSystemNamesTest, UniquePathTakesAListedNameThatDiffersOnlyInCaseOrComposition)
{
    // The accented texts are given as bytes to fix their composition: C3 A9 is "é" as one code
    // point, while "e" followed by CC 81 is the letter with a combining accent. The last two rows
    // guard the other side: a longer or shorter name, or a different accent, must not count as
    // taken.
    const struct {
        const char* name;
        QString base;
        QString ext;
        QStringList listed;
        QString expected;
    } cases[] = {
        {"base in other case", "img_1", ".jpg", {"IMG_1.jpg"}, "img_1 (1).jpg"},
        {"extension in other case", "photo", ".jpg", {"photo.JPG"}, "photo (1).jpg"},
        {"counted name in other case", "img_1", ".jpg", {"IMG_1.jpg", "Img_1 (1).JPG"}, "img_1 (2).jpg"},
        {"letters beyond ASCII", QString::fromUtf8("\xC3\xA4rger"), ".png", {QString::fromUtf8("\xC3\x84RGER.png")},
            QString::fromUtf8("\xC3\xA4rger (1).png")},
        {"accent decomposed", QString::fromUtf8("Caf\xC3\xA9"), ".png", {QString::fromUtf8("Cafe\xCC\x81.png")},
            QString::fromUtf8("Caf\xC3\xA9 (1).png")},
        {"accent composed, other case", QString::fromUtf8("cafe\xCC\x81"), ".png",
            {QString::fromUtf8("CAF\xC3\x89.png")}, QString::fromUtf8("cafe\xCC\x81 (1).png")},
        {"another name", "img_1", ".jpg", {"img_12.jpg", "MG_1.jpg"}, "img_1.jpg"},
        {"another letter", QString::fromUtf8("Caf\xC3\xA9"), ".png", {QString::fromUtf8("Caf\xC3\xA8.png")},
            QString::fromUtf8("Caf\xC3\xA9.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList listed;
        for (const QString& name : c.listed)
            listed << folder() + "/" + name;
        // None of the listed files exists on disk, so the list alone decides. The result keeps the
        // caller's own case and composition.
        EXPECT_EQ(FileSystem::generateUniqueFilePath(folder(), c.base, c.ext, listed), folder() + "/" + c.expected);
    }
}

TEST_F(FileSystemNamesTest, UniquePathTreatsFolderAndDanglingLinkAsTaken)
{
    QDir(folder()).mkdir("photo.jpg");
    // The link's target does not exist, so a check that follows links would report the name as
    // free. The link itself still occupies it, and the folder occupies the plain name, which
    // leaves counter 2.
    QFile::link(folder() + "/nowhere", folder() + "/photo (1).jpg");
    EXPECT_EQ(FileSystem::generateUniqueFilePath(folder(), "photo", ".jpg"), folder() + "/photo (2).jpg");
}

TEST_F(FileSystemNamesTest, UniquePathWithoutNameIsUuidAndWithoutExtHasNone)
{
    EXPECT_TRUE(matches(FileSystem::generateUniqueFilePath(folder(), "", ".jpg"),
        QRegularExpression::escape(folder()) + "/" + uuidPattern + "\\.jpg"));
    EXPECT_EQ(FileSystem::generateUniqueFilePath(folder(), "photo"), folder() + "/photo");
}

TEST_F(FileSystemNamesTest, UniquePathCropsLongNameBeforeCounter)
{
    // The path is already at the limit, so the four characters of " (1)" must come out of the
    // base: five letters go, "~" and the counter come in, and the length is 259 again.
    const QString longPath = pathOfLength(folder(), 259, ".jpg");
    touch(longPath);
    const QString result = FileSystem::generateUniqueFilePath(folder(), QFileInfo(longPath).completeBaseName(), ".jpg");
    EXPECT_EQ(result.length(), 259);
    EXPECT_TRUE(result.endsWith("n~ (1).jpg")) << result.toStdString();
}

// One row of the byte-limit table: count copies of unit form the base, and kept says how many
// whole copies survive the cut.
struct LongNameCase {
    const char* name;
    const char* unit; // the base is this text repeated
    int count;
    const char* ext;
    std::vector<const char*> existing; // extensions of files of that base already there
    int kept; // units left before the tail; -1 when the name fits as it is
    const char* tail;
};

// Takes the parameter through WithParamInterface, since TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class UniquePathLongNameTest : public FileSystemNamesTest, public ::testing::WithParamInterface<LongNameCase> {
};

// Names near the 255-byte limit of one name: a second compression adds " (1)",
// a conversion a longer extension. The cut takes whole characters and marks
// the place; a name that fits, to its last byte, is kept.
TEST_P(UniquePathLongNameTest, NameFitsTheFileSystemInBytes)
{
    // The expected cuts are worked out for 255 bytes; with another limit, or when pathconf fails
    // with -1, they would not apply.
    if (::pathconf(QFile::encodeName(folder()).constData(), _PC_NAME_MAX) != 255)
        GTEST_SKIP() << "the temporary folder's file system does not take 255-byte names";
    const LongNameCase& c = GetParam();
    const QString unit = QString::fromUtf8(c.unit);
    QString base;
    for (int i = 0; i < c.count; ++i)
        base += unit;
    for (const char* ext : c.existing)
        touch(folder() + "/" + base + QString::fromUtf8(ext));
    const QString chosen = FileSystem::generateUniqueFilePath(folder(), base, QString::fromUtf8(c.ext));
    QString expected = base + QString::fromUtf8(c.tail);
    // Multiplies by the unit's length because left() counts UTF-16 units: the emoji and the
    // accented letter each take two.
    if (c.kept >= 0)
        expected = base.left(c.kept * unit.length()) + QString::fromUtf8(c.tail);
    EXPECT_EQ(chosen, folder() + "/" + expected);
    expectCreatable(chosen);
}

// Bytes decide the cut. 83 Chinese characters of 3 bytes plus "~ (1).jpg" would be 258, so 82
// stay: 246 + 9 = 255. 126 Cyrillic letters plus ".jpeg" are 257; keeping 125 with the mark gives
// 256, so 124 stay. In the accent row, dropping just the last combining mark would also fit, 250 +
// 5 = 255, but would alter a letter, so 83 whole units are expected.
INSTANTIATE_TEST_SUITE_P(Names, UniquePathLongNameTest,
    ::testing::Values(LongNameCase {"ChineseSecondTime", "写", 83, ".jpg", {".jpg"}, 82, "~ (1).jpg"},
        LongNameCase {"ChineseToWebpFits", "写", 83, ".webp", {".jpg"}, -1, ".webp"},
        LongNameCase {"ChineseToWebpSecondTime", "写", 83, ".webp", {".jpg", ".webp"}, 81, "~ (1).webp"},
        LongNameCase {"CyrillicToJpeg", "ж", 126, ".jpeg", {}, 124, "~.jpeg"},
        LongNameCase {"CyrillicOfExactly255Bytes", "ж", 125, ".jpeg", {}, -1, ".jpeg"},
        LongNameCase {"EmojiKeepsItsPairs", "\xF0\x9F\x98\x80", 63, ".jpg", {}, 62, "~.jpg"},
        LongNameCase {"EmojiSecondTime", "\xF0\x9F\x98\x80", 62, ".jpg", {".jpg"}, 61, "~ (1).jpg"},
        LongNameCase {"AccentStaysWithItsLetter", "e\xCC\x81", 84, ".jpg", {}, 83, "~.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a look-up that finds nothing leaves a name free: a folder that cannot
// be looked in gives no name at all, not one the kernel then refuses.
TEST_F(FileSystemNamesTest, UniquePathIsEmptyWhenTheFolderCannotBeLookedIn)
{
    touch(folder() + "/file");
    // A link to itself, so resolving a path through it fails with ELOOP.
    ASSERT_TRUE(QFile::link(folder() + "/loop", folder() + "/loop"));
    // Each folder makes the look-up fail for a reason other than "not found": a file used as a
    // folder, a link loop, and a component of 256 bytes, one over the usual limit.
    const struct {
        const char* why;
        QString folder;
    } cases[] = {
        {"ENOTDIR", folder() + "/file/out"},
        {"ELOOP", folder() + "/loop/out"},
        {"ENAMETOOLONG", folder() + "/" + QString(256, QLatin1Char('f')) + "/out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FileSystem::generateUniqueFilePath(c.folder, "photo", ".jpg"), QString());
    }
    // A folder not made yet is free, as its name is.
    EXPECT_EQ(FileSystem::generateUniqueFilePath(folder() + "/new/out", "photo", ".jpg"),
        folder() + "/new/out/photo.jpg");
}

// One row of the filtered-name table; the input is the raw base, before invalid symbols are
// removed.
struct FilteredNameCase {
    const char* name;
    const char* input;
    const char* ext;
    const char* expected; // a pattern; "UUID" stands for a new one
};

class UniquePathFilteredNameTest : public FileSystemNamesTest,
                                   public ::testing::WithParamInterface<FilteredNameCase> {
};

// A base the filter empties takes a new name, like an empty one: it would
// otherwise leave a hidden file named by its extension, with an empty title.
TEST_P(UniquePathFilteredNameTest, NameIsNeverOnlyTheExtension)
{
    const FilteredNameCase& c = GetParam();
    // Occupies the bare extension as a name, so code that kept an empty base would meet a taken
    // name and start counting instead of passing unnoticed.
    touch(folder() + "/" + QString::fromUtf8(c.ext));
    const QString chosen = FileSystem::generateUniqueFilePath(folder(), QString::fromUtf8(c.input), c.ext);
    // Escaping comes first: it leaves the letters "UUID" as they are, whereas escaping after the
    // replacement would turn the pattern's brackets and braces into literal text.
    const QString pattern = QRegularExpression::escape(QString::fromUtf8(c.expected)).replace("UUID", uuidPattern);
    EXPECT_TRUE(matches(QFileInfo(chosen).fileName(), pattern)) << chosen.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, UniquePathFilteredNameTest,
    ::testing::Values(FilteredNameCase {"QuestionMarks", "???", ".jpg", "UUID.jpg"},
        FilteredNameCase {"Colons", "::", ".png", "UUID.png"}, FilteredNameCase {"Blanks", "  ", ".jpg", "UUID.jpg"},
        FilteredNameCase {"Star", "*", ".jpg", "UUID.jpg"},
        FilteredNameCase {"AngleBrackets", "<>", ".webp", "UUID.webp"},
        FilteredNameCase {"SomethingLeft", "a?", ".jpg", "a.jpg"},
        FilteredNameCase {"LeadingDotKept", ".x", ".jpg", ".x.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSystemNamesTest, UniquePathIsEmptyWhenAllCountersAreTaken)
{
    touch(folder() + "/p.x");
    // Takes the plain name and counters 1 to 9999, so the search has to end there with an empty
    // string. Callers must check for it before they open the path.
    for (int n = 1; n <= 9999; ++n)
        touch(folder() + QStringLiteral("/p (%1).x").arg(n));
    EXPECT_EQ(FileSystem::generateUniqueFilePath(folder(), "p", ".x"), QString());
}

TEST_F(FileSystemNamesTest, PartFilePathLiesBesideThePath)
{
    // The part file's name is the base without ".jpg", filtered of its colon, then a UUID and
    // ".part". It stays in the folder of the path it belongs to.
    const QString result = FileSystem::generatePartFilePath(folder() + "/out:put.jpg");
    EXPECT_TRUE(matches(result, QRegularExpression::escape(folder() + "/output.") + uuidPattern + "\\.part"))
        << result.toStdString();
}

TEST_F(FileSystemNamesTest, PartFilePathOfLongPathGoesToTemporaryFolder)
{
    // 240 characters fit by themselves, but without ".jpg" and with a dot, a UUID of 36 and
    // ".part" the path would have 236 + 1 + 36 + 5 = 278, over 259.
    const QString result = FileSystem::generatePartFilePath(pathOfLength(folder(), 240, ".jpg"));
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    EXPECT_TRUE(result.startsWith(QDir(temp).absolutePath() + "/")) << result.toStdString();
    EXPECT_TRUE(result.endsWith(".part"));
    EXPECT_LE(result.length(), 259);
}

TEST(FileSystemMetaTest, QmlSeesThirtyEightMethods)
{
    const QMetaObject& meta = FileSystem::staticMetaObject;
    // Subtracting the offset leaves out what QObject contributes. The moc tool lists a method
    // again for each default argument that can be omitted, so adding a default argument changes
    // this number as well as adding a method does.
    EXPECT_EQ(meta.methodCount() - meta.methodOffset(), 38);
    EXPECT_GE(meta.indexOfMethod("generateUniqueFilePath(QString)"), 0);
    EXPECT_GE(meta.indexOfMethod("generateUniqueFilePath(QString,QString,QString,QStringList)"), 0);
    EXPECT_GE(meta.indexOfMethod("location(QStandardPaths::StandardLocation)"), 0);
}

TEST(FileSystemMetaTest, QmlCallReachesTheStaticOperation)
{
    FileSystem fileSystem;
    QString result;
    // Calls by name through an instance, the way QML does; the names in Q_ARG and Q_RETURN_ARG
    // must match the declared types or the call returns false.
    ASSERT_TRUE(QMetaObject::invokeMethod(&fileSystem, "cropBaseName", Q_RETURN_ARG(QString, result),
        Q_ARG(QString, "abcdef"), Q_ARG(int, 2)));
    EXPECT_EQ(result, "abc~");
}

TEST(FileSystemLocationTest, CustomLocationWithoutResourcesIsTheProgramFolder)
{
    // The subfolder does not exist, so the program folder itself is returned and not a path to
    // something missing. The value 1 below gives an empty path with no such fallback.
    EXPECT_EQ(FileSystem::customLocation(FileSystem::ResourcesLocation, "missing-sub"),
        QDir(QCoreApplication::applicationDirPath()).absolutePath());
    EXPECT_EQ(FileSystem::customLocation(static_cast<FileSystem::Location>(1)), QString());
}

TEST_F(FileSystemNamesTest, WritableLocationAppendsApplicationNameAndIsMade)
{
    // The variable belongs to the whole process and outlives the test, so a test that relies on it
    // sets its own value first.
    qputenv("XDG_DATA_HOME", folder().toUtf8());
    const QString app = QCoreApplication::applicationName();
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/" + app;
    // Asking for the writable path must not create it; only the third argument does, which is why
    // the existence check stands between the two calls.
    EXPECT_EQ(FileSystem::location(QStandardPaths::AppLocalDataLocation, true), expected);
    EXPECT_FALSE(QFileInfo::exists(expected));
    EXPECT_EQ(FileSystem::location(QStandardPaths::AppLocalDataLocation, true, true), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
}

TEST_F(FileSystemNamesTest, LocationThatCannotBeMadeIsEmpty)
{
    touch(folder() + "/file");
    // The data home is a plain file, so no folder can be made below it and the failure is reported
    // as an empty string.
    qputenv("XDG_DATA_HOME", (folder() + "/file").toUtf8());
    EXPECT_EQ(FileSystem::location(QStandardPaths::AppLocalDataLocation, true, true), QString());
}

TEST_F(FileSystemNamesTest, ReadableLocationIsTheFirstStandardFolder)
{
    // The user's data home comes first among the generic data folders, so the temporary folder
    // wins over the system ones; without the writable flag no application name is appended.
    qputenv("XDG_DATA_HOME", folder().toUtf8());
    EXPECT_EQ(FileSystem::location(QStandardPaths::GenericDataLocation), folder());
}
