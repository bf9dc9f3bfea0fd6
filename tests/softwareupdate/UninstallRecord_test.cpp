// The uninstall record: the GUID forms, the version values and the refresh of
// a pre-seeded INI store.
#include "softwareupdate/Installer.h"
#include "softwareupdate/UninstallRecord.h"

#include "platform/IniUninstallRecordStore.h"

#include "LogCapture.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using lumora::test::LogCapture;
using lumora::test::TempDir;
using SoftwareUpdate::UninstallRecord;

// Given in lower case with braces and dashes, so the tests that use it also go through the
// normalizing step.
const QString upgradeCode = QStringLiteral("{6f1d2c3b-4a5e-4f60-8b7a-9c0d1e2f3a4b}");
// The digits of the first three groups are reversed and each pair in the last two is swapped:
// 6F1D2C3B becomes B3C2D1F6, 4A5E becomes E5A4, 4F60 becomes 06F4, and 8B7A becomes B8A7.
const QString packedUpgrade = QStringLiteral("B3C2D1F6E5A406F4B8A7C9D0E1F2A3B4");
// Product {01234567-89AB-CDEF-0123-456789ABCDEF}, packed.
const QString packedProduct = QStringLiteral("76543210BA98FEDC1032547698BADCFE");
// The product's record as a QSettings key. The slash at the end lets a value's name be appended
// directly.
const QString productGroup = QStringLiteral("Uninstall/{01234567-89AB-CDEF-0123-456789ABCDEF}/");
// Serves as text only; the tests do not create this folder. Tests that depend on a real folder or
// a link make their own below the temporary one.
const QString installFolder = QStringLiteral("/opt/Vexa Pixshrink");

// Follows one code through every form and back: braces and dashes off, packed, unpacked, and
// formatted as a product code. Packing and unpacking must undo each other, since the records hold
// the packed form as a key and the braced form as a group.
TEST(UninstallRecord, GuidsPackUnpackAndFormat)
{
    const QString digits = UninstallRecord::normalizedGuid(upgradeCode);
    EXPECT_EQ(digits, "6F1D2C3B4A5E4F608B7A9C0D1E2F3A4B");
    EXPECT_EQ(UninstallRecord::packedGuid(digits), packedUpgrade);
    EXPECT_EQ(UninstallRecord::unpackedGuid(packedUpgrade), digits);
    EXPECT_EQ(UninstallRecord::productCode(UninstallRecord::unpackedGuid(packedUpgrade)),
        "{6F1D2C3B-4A5E-4F60-8B7A-9C0D1E2F3A4B}");
    EXPECT_EQ(UninstallRecord::productCode(UninstallRecord::unpackedGuid(packedProduct)),
        "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    // Digits that are already bare give the same result as the braced form, so callers need not
    // know which one they hold.
    EXPECT_EQ(UninstallRecord::normalizedGuid("6f1d2c3b4a5e4f608b7a9c0d1e2f3a4b"), digits);
    // Packing takes exactly 32 digits. One too few, one too many or none at all gives an empty
    // string instead of a partly packed code.
    EXPECT_EQ(UninstallRecord::packedGuid(digits.left(31)), "");
    EXPECT_EQ(UninstallRecord::packedGuid(digits + "0"), "");
    EXPECT_EQ(UninstallRecord::packedGuid(""), "");
}

TEST(UninstallRecord, VersionPartsAndValue)
{
    // Only the first two parts that are not empty count, so "1..5" reads as 1 and 5, and
    // "1.5.0.0280" ignores its last two. Fewer than two parts is a wrong format; two parts that
    // are not both unsigned numbers is a failed extraction. The two cases have different warnings.
    const struct {
        const char* version;
        bool ok;
        quint32 major;
        quint32 minor;
        const char* warning;
    } cases[] = {
        { "1.5.0.0280", true, 1, 5, "" },
        { "1..5", true, 1, 5, "" },
        { "12.34", true, 12, 34, "" },
        { "7", false, 0, 0, "Application version has invalid format: 7" },
        { "", false, 0, 0, "Application version has invalid format: " },
        { "x.5", false, 0, 0, "Failed to extract major and minor versions from x.5" },
        { "1.-5", false, 0, 0, "Failed to extract major and minor versions from 1.-5" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.version);
        quint32 major = 0;
        quint32 minor = 0;
        QString warning;
        EXPECT_EQ(UninstallRecord::versionParts(row.version, major, minor, warning), row.ok);
        EXPECT_EQ(warning, row.warning);
        // The numbers are compared only after a success; what they hold after a failure is left
        // open.
        if (row.ok) {
            EXPECT_EQ(major, row.major);
            EXPECT_EQ(minor, row.minor);
        }
    }
    // The major version fills the top byte and the minor the next: 1 * 16777216 + 5 * 65536 =
    // 17104896, which is 0x01050000.
    EXPECT_EQ(UninstallRecord::versionValue(1, 5), 17104896u);
    // The largest pair that fits the two bytes. The top bit is set here, so the value must stay
    // unsigned.
    EXPECT_EQ(UninstallRecord::versionValue(255, 255), 0xffff0000u);
}

// The INI layout the store keeps: sections per first key part, "%7B"/"%7D"
// for the braces.
std::string seededIni(const std::string& upgradeKeys, const std::string& displayName,
    const std::string& displayVersion = "1.4.0.0100", const std::string& installLocation = "")
{
    // The upgrade keys go in as given, so a caller can pass several lines joined by a line break.
    std::string text = "[Installer]\n" + upgradeKeys + "\n[Uninstall]\n";
    const std::string product = "%7B01234567-89AB-CDEF-0123-456789ABCDEF%7D";
    // An empty name leaves the line out, which stands for a record without the value rather than
    // with an empty one. The install location below is treated the same way.
    if (!displayName.empty())
        text += product + "\\DisplayName=" + displayName + "\n";
    // QSettings writes the levels below a section with a backslash, so this key reads back as
    // "Uninstall/{...}/DisplayVersion".
    text += product + "\\DisplayVersion=" + displayVersion + "\n" + product + "\\Publisher=Vexa\n";
    if (!installLocation.empty())
        text += product + "\\InstallLocation=" + installLocation + "\n";
    return text;
}

// A file that is missing or cannot be opened reads as empty. Comparing the bytes before and after
// therefore works for rows without a file, but does not tell a missing file from an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test its own temporary folder and its own capture of the log. The log lines pile up
// within a test, so a test that loops over rows clears them before it counts.
class UninstallRecordStoreTest : public ::testing::Test {
protected:
    // The path is the same on every call within a test, so a later text replaces the earlier one.
    QString seed(const std::string& text)
    {
        const QString path = QString::fromStdString((dir / "UninstallRecords.ini").string());
        QFile file(path);
        // An ASSERT cannot stand here, because it returns without a value and this function has to
        // return the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(text));
        return path;
    }

    // Runs the refresh with the program name and folder the tests expect, so that a test need only
    // name the code or version it varies.
    void update(Platform::UninstallRecordStore& store, const QString& code = upgradeCode,
        const QString& version = QStringLiteral("1.5.0.0280"))
    {
        UninstallRecord::Logger logger;
        UninstallRecord::update(store, code, QStringLiteral("Vexa Pixshrink"), version, installFolder, logger);
    }

    TempDir dir;
    LogCapture capture;
};

TEST_F(UninstallRecordStoreTest, TheOneProductOfTheUpgradeCodeGetsTheNewVersion)
{
    // The product is the name of the key below the upgrade code; the key's value is empty. The
    // recorded name still carries the old version, which does not stop the refresh: it writes the
    // plain name over it.
    const QString path = seed(seededIni("UpgradeCodes\\" + packedUpgrade.toStdString() + "\\"
            + packedProduct.toStdString() + "=",
        "Vexa Pixshrink 1.4"));
    Platform::IniUninstallRecordStore store(path);
    update(store);

    // Read with a QSettings of its own, so the check covers the keys and the layout in the file
    // and not only what the store answers.
    QSettings written(path, QSettings::IniFormat);
    EXPECT_EQ(written.value(productGroup + "DisplayName").toString(), "Vexa Pixshrink");
    EXPECT_EQ(written.value(productGroup + "DisplayVersion").toString(), "1.5.0.0280");
    EXPECT_EQ(written.value(productGroup + "Version").toString(), "17104896");
    EXPECT_EQ(written.value(productGroup + "VersionMajor").toString(), "1");
    EXPECT_EQ(written.value(productGroup + "VersionMinor").toString(), "5");
    // Keeps the value that was seeded: the refresh must not drop what else the record holds.
    EXPECT_EQ(written.value(productGroup + "Publisher").toString(), "Vexa");
    // The log gives Version in hexadecimal, 1050000, while the record holds the same number in
    // decimal, 17104896.
    EXPECT_EQ(capture.count("Registry version info updated: DisplayName='Vexa Pixshrink' DisplayVersion=1.5.0.0280 "
                            "Version=1050000 VersionMajor=1 VersionMinor=5"),
        1u);
    const auto lines = capture.containing("Registry version info updated");
    // Has to end the test on a mismatch, since front() of an empty list is undefined.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().channel, std::optional<std::string>("SoftwareUpdate"));
    EXPECT_EQ(lines.front().className, std::optional<std::string>("Installer"));
    EXPECT_EQ(lines.front().severity, lumora::severity_level::info);
}

TEST_F(UninstallRecordStoreTest, RecordsThatDoNotFitAreLeftByteForByte)
{
    // The one sound registration. The rows below spoil a single thing each, so a warning can be
    // traced to its cause.
    const std::string oneProduct
        = "UpgradeCodes\\" + packedUpgrade.toStdString() + "\\" + packedProduct.toStdString() + "=";
    // The refresh has to find one product, its record and a matching name, and to read the
    // version, before it writes. With two products it does not pick one. The code "{--}" holds no
    // digits and so counts as empty.
    const struct {
        const char* name;
        std::string ini;
        QString code;
        QString version;
        std::string warning;
    } cases[] = {
        { "two product codes",
            seededIni(oneProduct + "\nUpgradeCodes\\" + packedUpgrade.toStdString() + "\\00000000000000000000000000000000=",
                "Vexa Pixshrink"),
            upgradeCode, "1.5.0.0280", "Can not find Product GUID by Upgrade GUID" },
        { "no uninstall record",
            "[Installer]\nUpgradeCodes\\" + packedUpgrade.toStdString() + "\\" + packedProduct.toStdString() + "=\n",
            upgradeCode, "1.5.0.0280", "Can not find Uninstall record by Product GUID" },
        { "another program's name", seededIni(oneProduct, "Other Program"), upgradeCode, "1.5.0.0280",
            "Found registry record has incorrect name: 'Other Program' ApplicationName:'Vexa Pixshrink'" },
        { "no name", seededIni(oneProduct, ""), upgradeCode, "1.5.0.0280",
            "Found registry record has incorrect name: '' ApplicationName:'Vexa Pixshrink'" },
        { "empty upgrade code", seededIni(oneProduct, "Vexa Pixshrink"), "{--}", "1.5.0.0280",
            "Upgrade GUID is empty" },
        { "one-part version", seededIni(oneProduct, "Vexa Pixshrink"), upgradeCode, "7",
            "Application version has invalid format: 7" },
        { "version not a number", seededIni(oneProduct, "Vexa Pixshrink"), upgradeCode, "x.5",
            "Failed to extract major and minor versions from x.5" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            capture.clear();
            const QString path = seed(row.ini);
            // Taken before the store is made, so a change made by merely opening the records would
            // show up as well.
            const QByteArray before = readAll(path);
            Platform::IniUninstallRecordStore store(path);
            update(store, row.code, row.version);
            EXPECT_EQ(readAll(path), before);
            const auto lines = capture.containing(row.warning);
            ASSERT_EQ(lines.size(), 1u);
            // The search above finds a part of a message; this makes sure that nothing stands
            // before or after the expected text.
            EXPECT_EQ(lines.front().message, row.warning);
            EXPECT_EQ(lines.front().severity, lumora::severity_level::warning);
            EXPECT_EQ(capture.count("Registry version info updated"), 0u);
        }();
    }
}

// The product registered under the upgrade code in the file, and the
// record of that product ("Uninstall/<code>/"); empty unless there is one.
QString registeredRecord(const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup("Installer/UpgradeCodes/" + packedUpgrade);
    const QStringList keys = settings.childKeys();
    // No product and several products give the same empty answer, so a caller that gets a record
    // also knows that it is the only one.
    if (keys.size() != 1)
        return QString();
    // The way back from the key's name to the record's group: unpack the digits, then put in
    // braces and dashes.
    return "Uninstall/" + UninstallRecord::productCode(UninstallRecord::unpackedGuid(keys.front())) + "/";
}

// The records in their own folder: QSettings keeps what it read of a path,
// and what it found unreadable.
QString recordsAt(const TempDir& dir, const std::string& name, const std::string& ini)
{
    // The row's name becomes a folder, so it must hold no slash and be used once in a test.
    const QString path = QString::fromStdString((dir / name / "UninstallRecords.ini").string());
    // The folder is made even when no file is wanted, so that the store only has to create the
    // file itself.
    QDir().mkpath(QFileInfo(path).path());
    if (ini != "<none>") {
        // The file is closed at the end of this block, so the whole text is written before a store
        // reads it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(ini));
    }
    return path;
}

// The last line opens a section without closing it, which QSettings reports as a format error,
// although the lines before it are well formed.
const std::string notSettings = "[Installer]\nUpgradeCodes\\x=\n[\n";

// After an update with nothing registered under the upgrade code the refresh
// registers the installation, as an installer would have, so that the next
// update's check reads the version installed. What else the records hold
// stays; records that cannot be read are not written.
TEST_F(UninstallRecordStoreTest, AnUpdateWithNothingRegisteredRegistersTheInstallation)
{
    // In the second and third rows a record of the product exists, but nothing under the upgrade
    // code leads to it. A group in lower case does not count as the upgrade code; it has to stay
    // beside the new registration.
    const struct {
        const char* name;
        std::string ini; // "<none>": no file
        std::vector<std::pair<QString, QString>> kept;
        std::string warning; // empty: registered
    } cases[] = {
        { "no file", "<none>", {}, "" },
        { "no upgrade-code group", seededIni("Other=1", "Vexa Pixshrink"),
            { { "Installer/Other", "1" }, { productGroup + "Publisher", "Vexa" },
                { productGroup + "DisplayVersion", "1.4.0.0100" } },
            "" },
        { "upgrade code in lower case",
            seededIni("UpgradeCodes\\" + packedUpgrade.toLower().toStdString() + "\\" + packedProduct.toStdString() + "=",
                "Vexa Pixshrink"),
            { { "Installer/UpgradeCodes/" + packedUpgrade.toLower() + "/" + packedProduct, "" },
                { productGroup + "DisplayVersion", "1.4.0.0100" } },
            "" },
        { "not in the settings format", notSettings, {}, "the uninstall records cannot be read: " },
    };
    // Lives outside the loop, so that the record made in the first row can be compared with those
    // of the later rows.
    QString product;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            capture.clear();
            const QString path = recordsAt(dir, row.name, row.ini);
            const QByteArray before = readAll(path);
            Platform::IniUninstallRecordStore store(path);
            update(store);
            // Asks the same store that has just been written to, so it must answer with the new
            // values and not with what it read at first.
            const UninstallRecord::InstalledVersion installed
                = UninstallRecord::installedVersion(store, upgradeCode, "Vexa Pixshrink");
            EXPECT_EQ(capture.count("Can not find Upgrade GUID in registry"), 0u);
            if (!row.warning.empty()) {
                // Writing here would lose whatever the unreadable file holds, so the bytes must be
                // the same and the state unknown rather than not registered.
                EXPECT_EQ(readAll(path), before);
                EXPECT_EQ(installed.state, UninstallRecord::InstalledVersion::Unknown);
                const auto lines = capture.containing(row.warning);
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_EQ(lines.front().severity, lumora::severity_level::warning);
                EXPECT_EQ(capture.count("Uninstall record created"), 0u);
                // Leaves the lambda only; the loop goes on with the next row.
                return;
            }
            EXPECT_EQ(installed.state, UninstallRecord::InstalledVersion::Recorded);
            EXPECT_EQ(installed.version, "1.5.0.0280");
            const auto lines = capture.containing("Uninstall record created: DisplayName='Vexa Pixshrink' "
                                                  "DisplayVersion=1.5.0.0280 InstallLocation=/opt/Vexa Pixshrink");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines.front().severity, lumora::severity_level::info);
            EXPECT_EQ(lines.front().className, std::optional<std::string>("Installer"));

            const QString record = registeredRecord(path);
            ASSERT_FALSE(record.isEmpty());
            // The new registration has a product code of its own and does not take over the seeded
            // record, which no upgrade code leads to.
            EXPECT_NE(record, productGroup);
            // Every registration names the same product.
            if (product.isEmpty())
                product = record;
            EXPECT_EQ(record, product);
            QSettings written(path, QSettings::IniFormat);
            EXPECT_EQ(written.value(record + "DisplayName").toString(), "Vexa Pixshrink");
            EXPECT_EQ(written.value(record + "Version").toString(), "17104896");
            EXPECT_EQ(written.value(record + "VersionMajor").toString(), "1");
            EXPECT_EQ(written.value(record + "VersionMinor").toString(), "5");
            EXPECT_EQ(written.value(record + "InstallLocation").toString(), installFolder);
            for (const auto& [key, value] : row.kept)
                EXPECT_EQ(written.value(key).toString(), value) << key.toStdString();

            // The next update refreshes that record.
            capture.clear();
            // Now something is registered, so this update takes the other way: it refreshes the
            // record and logs that instead of creating one.
            update(store, upgradeCode, "1.6.0.0001");
            EXPECT_EQ(UninstallRecord::installedVersion(store, upgradeCode, "Vexa Pixshrink").version, "1.6.0.0001");
            EXPECT_EQ(capture.count("Registry version info updated"), 1u);
            // As registeredRecord is empty for two products, this also shows that the second
            // update added none.
            EXPECT_EQ(registeredRecord(path), record);
        }();
    }
}

// The program's start registers its installation where nothing is
// registered under the upgrade code, and refreshes a record of another folder
// (a moved installation) or of an older version, so that the installer's
// check reads this installation. A record of a newer version, or records that
// cannot be told, stay byte for byte.
TEST_F(UninstallRecordStoreTest, TheStartRegistersWhereTheRecordIsNotOfThisInstallation)
{
    const std::string oneProduct
        = "UpgradeCodes\\" + packedUpgrade.toStdString() + "\\" + packedProduct.toStdString() + "=";
    const QString here = QString::fromStdString((dir / "installed here").string());
    const QString link = QString::fromStdString((dir / "link to here").string());
    const QString elsewhere = QString::fromStdString((dir / "installed elsewhere").string());
    // Both folders have to exist, as the link needs a real target and the rows tell a folder that
    // is there from one that is gone.
    ASSERT_TRUE(QDir().mkpath(here) && QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(here, link));
    const std::string at = here.toStdString();
    // What the start does to the records: adds a product, rewrites the one found, or changes
    // nothing.
    enum Outcome { Created, Refreshed, Left };
    // The program starts as 1.7.0.0001 in the folder "installed here". A record of 1.4.0.0100 is
    // older and is refreshed even there; one of the same version is refreshed only when its folder
    // is another, gone or not given. "1.9" is newer although it has fewer parts, and stays
    // wherever it points. "1.6..5" has an empty part, so it cannot be compared and stays too.
    const struct {
        const char* name;
        std::string ini; // "<none>": no file
        Outcome outcome;
    } cases[] = {
        { "no file", "<none>", Created },
        { "no upgrade-code group", seededIni("Other=1", "Vexa Pixshrink"), Created },
        { "older, here", seededIni(oneProduct, "Vexa Pixshrink", "1.4.0.0100", at), Refreshed },
        { "the same, elsewhere", seededIni(oneProduct, "Vexa Pixshrink", "1.7.0.0001", elsewhere.toStdString()),
            Refreshed },
        { "the same, in a folder that is gone",
            seededIni(oneProduct, "Vexa Pixshrink", "1.7.0.0001", at + "/gone"), Refreshed },
        { "the same, no folder", seededIni(oneProduct, "Vexa Pixshrink", "1.7.0.0001"), Refreshed },
        { "the same, here", seededIni(oneProduct, "Vexa Pixshrink", "1.7.0.0001", at), Left },
        { "the same, here through a link",
            seededIni(oneProduct, "Vexa Pixshrink", "1.7.0.0001", link.toStdString()), Left },
        { "newer, here", seededIni(oneProduct, "Vexa Pixshrink", "1.9", at), Left },
        { "newer, elsewhere", seededIni(oneProduct, "Vexa Pixshrink", "1.9", elsewhere.toStdString()), Left },
        { "registered with a version that does not read", seededIni(oneProduct, "Vexa Pixshrink", "1.6..5"), Left },
        { "two product codes",
            seededIni(oneProduct + "\nUpgradeCodes\\" + packedUpgrade.toStdString()
                    + "\\00000000000000000000000000000000=",
                "Vexa Pixshrink"),
            Left },
        { "no uninstall record", "[Installer]\n" + oneProduct + "\n", Left },
        { "another program's name", seededIni(oneProduct, "Other Program"), Left },
        { "not in the settings format", notSettings, Left },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        capture.clear();
        const QString path = recordsAt(dir, std::string("start-") + row.name, row.ini);
        const QByteArray before = readAll(path);
        Platform::IniUninstallRecordStore store(path);
        UninstallRecord::Logger logger;
        // Takes the folder as an argument of its own, so the rows can put the installation in a
        // real folder.
        UninstallRecord::registerInstallation(store, upgradeCode, "Vexa Pixshrink", "1.7.0.0001", here, logger);
        // Covers both reasons to leave the records alone, that they are right or newer and that
        // they cannot be told. Only the bytes and the two success messages are checked here, not a
        // warning.
        if (row.outcome == Left) {
            EXPECT_EQ(readAll(path), before);
            EXPECT_EQ(capture.count("Uninstall record created"), 0u);
            EXPECT_EQ(capture.count("Uninstall record refreshed"), 0u);
            continue;
        }
        const UninstallRecord::InstalledVersion installed
            = UninstallRecord::installedVersion(store, upgradeCode, "Vexa Pixshrink");
        EXPECT_EQ(installed.state, UninstallRecord::InstalledVersion::Recorded);
        EXPECT_EQ(installed.version, "1.7.0.0001");
        // Holds for the rows that recorded another folder, a missing one or none: the record now
        // names the folder of the start.
        EXPECT_EQ(installed.location, here);
        const QSettings written(path, QSettings::IniFormat);
        EXPECT_EQ(written.value(registeredRecord(path) + "InstallLocation").toString(), here);
        EXPECT_EQ(written.value(registeredRecord(path) + "VersionMinor").toString(), "7");
        // A created record has a new product code, so the checks below, which expect the seeded
        // one, do not apply to it.
        if (row.outcome == Created) {
            EXPECT_EQ(capture.count("Uninstall record created"), 1u);
            continue;
        }
        // A refresh keeps the product code and rewrites its record in place, so the publisher
        // seeded there survives.
        EXPECT_EQ(registeredRecord(path), productGroup);
        EXPECT_EQ(written.value(productGroup + "Publisher").toString(), "Vexa");
        // The folder is a temporary one that differs from run to run, so it is put into the
        // expected message here.
        EXPECT_EQ(capture.count(QStringLiteral("Uninstall record refreshed: DisplayName='Vexa Pixshrink' "
                                               "DisplayVersion=1.7.0.0001 InstallLocation=%1")
                                    .arg(here)
                                    .toStdString()),
            1u);
    }
}

// After a copy the refreshed record names the folder copied into, unless it
// names that folder already (through a link, too).
TEST_F(UninstallRecordStoreTest, AnUpdateRecordsTheFolderItInstalledInto)
{
    const std::string oneProduct
        = "UpgradeCodes\\" + packedUpgrade.toStdString() + "\\" + packedProduct.toStdString() + "=";
    const QString here = QString::fromStdString((dir / "installed here").string());
    const QString link = QString::fromStdString((dir / "link to here").string());
    const QString elsewhere = QString::fromStdString((dir / "installed elsewhere").string());
    ASSERT_TRUE(QDir().mkpath(here) && QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(here, link));
    // An empty folder makes seededIni leave the line out, so "none" stands for a record without a
    // location. In the last row the link leads to the folder installed into, and the record keeps
    // the link as it was written instead of the resolved path.
    const struct {
        const char* name;
        QString recorded;
        QString after;
    } cases[] = {
        { "elsewhere", elsewhere, here },
        { "none", QString(), here },
        { "here", here, here },
        { "here through a link", link, link },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = recordsAt(dir, std::string("update-") + row.name,
            seededIni(oneProduct, "Vexa Pixshrink", "1.4.0.0100", row.recorded.toStdString()));
        Platform::IniUninstallRecordStore store(path);
        UninstallRecord::Logger logger;
        UninstallRecord::update(store, upgradeCode, "Vexa Pixshrink", "1.5.0.0280", here, logger);
        const QSettings written(path, QSettings::IniFormat);
        // The version goes from 1.4.0.0100 to 1.5.0.0280 in each row, which shows that the refresh
        // ran even where the folder stays as it was.
        EXPECT_EQ(written.value(productGroup + "DisplayVersion").toString(), "1.5.0.0280");
        EXPECT_EQ(written.value(productGroup + "InstallLocation").toString(), row.after);
    }
}

// A version the installer's check cannot read is not registered: it would
// keep every later update out. Nothing registered, the updates go on.
TEST_F(UninstallRecordStoreTest, AVersionTheCheckCannotReadIsNotRegistered)
{
    // The first two fail when major and minor are read. "1.6..5" passes that step, as empty parts
    // are skipped there, and is stopped by the stricter reading of the whole version; "1.6.0.0.1"
    // is stopped there for its fifth part.
    const struct {
        QString version;
        std::string warning;
    } cases[] = {
        { "7", "Application version has invalid format: 7" },
        { "x.5", "Failed to extract major and minor versions from x.5" },
        { "1.6..5", "Failed to extract the version from 1.6..5" },
        { "1.6.0.0.1", "Failed to extract the version from 1.6.0.0.1" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.version.toStdString());
        // A failed assertion ends this row alone.
        [&] {
            capture.clear();
            const QString path = recordsAt(dir, "version " + row.version.toStdString(), "<none>");
            Platform::IniUninstallRecordStore store(path);
            UninstallRecord::Logger logger;
            // Tries both ways a registration can come about, the program's start and an update, on
            // the same empty records.
            UninstallRecord::registerInstallation(store, upgradeCode, "Vexa Pixshrink", row.version, installFolder, logger);
            update(store, upgradeCode, row.version);
            // Nothing was written, and neither making the store nor reading from it may leave a
            // file behind.
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_EQ(UninstallRecord::installedVersion(store, upgradeCode, "Vexa Pixshrink").state,
                UninstallRecord::InstalledVersion::NotRegistered);
            const auto lines = capture.containing(row.warning);
            // One warning from the start and one from the update.
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines.front().message, row.warning);
            EXPECT_EQ(lines.front().severity, lumora::severity_level::warning);
        }();
    }
}

// A store that refuses every write.
class RefusingStore : public Platform::UninstallRecordStore {
public:
    // Has to be true, or the refresh would stop before it tries to write.
    bool isReadable(QString*) const override { return true; }
    // Answers just the two groups that lead from the upgrade code to the product's record; both
    // codes belong to the same product as in the seeded files.
    QStringList childGroups(const QString& group) const override
    {
        if (group == "Installer/UpgradeCodes")
            return { packedUpgrade };
        if (group == "Uninstall")
            return { "{01234567-89AB-CDEF-0123-456789ABCDEF}" };
        return {};
    }
    // One key for whichever group is asked, so exactly one product is found.
    QStringList childKeys(const QString&) const override { return { packedProduct }; }
    // The same text for every key. It is there for the display name, which has to match the
    // program's name before anything is written.
    QVariant value(const QString&) const override { return QStringLiteral("Vexa Pixshrink"); }
    bool write(const QVariantMap& values) override
    {
        // Kept before the refusal, so that the test can see what would have been written.
        asked = values;
        return false;
    }
    QVariantMap asked;
};

TEST_F(UninstallRecordStoreTest, ARefusedWriteIsAWarning)
{
    RefusingStore store;
    update(store);
    // The refresh hands over its values in one map under their full keys, so the test can look
    // them up by group and name.
    EXPECT_EQ(store.asked.value(productGroup + "Version").toUInt(), 17104896u);
    EXPECT_EQ(store.asked.value(productGroup + "DisplayVersion").toString(), "1.5.0.0280");
    EXPECT_EQ(capture.count("Registry version info could not be written"), 1u);
    // The message of success must depend on the answer of the write, not on having tried it.
    EXPECT_EQ(capture.count("Registry version info updated"), 0u);
}

// The installed version is read as the refresh finds the record; whatever
// cannot be told is unknown, and only readable records without the upgrade
// code mean that nothing is registered.
TEST_F(UninstallRecordStoreTest, TheInstalledVersionIsRecordedNotRegisteredOrUnknown)
{
    using Installed = UninstallRecord::InstalledVersion;
    const std::string oneProduct
        = "UpgradeCodes\\" + packedUpgrade.toStdString() + "\\" + packedProduct.toStdString() + "=";
    // The version is filled only for a recorded state, and the reason only for an unknown one. A
    // missing file and records without the upgrade code both mean that nothing is registered; the
    // remaining rows hold something that cannot be told.
    const struct {
        const char* name;
        std::string ini; // "<folder>": a folder at the file's path; "<none>": no file
        Installed::State state;
        QString version;
        QString reason;
    } cases[] = {
        { "recorded", seededIni(oneProduct, "Vexa Pixshrink"), Installed::Recorded, "1.4.0.0100", "" },
        { "no file", "<none>", Installed::NotRegistered, "", "" },
        { "no upgrade-code group", seededIni("Other=1", "Vexa Pixshrink"), Installed::NotRegistered, "", "" },
        { "two product codes",
            seededIni(oneProduct + "\nUpgradeCodes\\" + packedUpgrade.toStdString()
                    + "\\00000000000000000000000000000000=",
                "Vexa Pixshrink"),
            Installed::Unknown, "", "Can not find Product GUID by Upgrade GUID" },
        { "no uninstall record",
            "[Installer]\nUpgradeCodes\\" + packedUpgrade.toStdString() + "\\" + packedProduct.toStdString() + "=\n",
            Installed::Unknown, "", "Can not find Uninstall record by Product GUID" },
        { "another program's name", seededIni(oneProduct, "Other Program"), Installed::Unknown, "",
            "Found registry record has incorrect name: 'Other Program' ApplicationName:'Vexa Pixshrink'" },
        { "a folder at the file's path", "<folder>", Installed::Unknown, "", "the uninstall records cannot be read: " },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            const QString path = QString::fromStdString((dir / row.name / "UninstallRecords.ini").string());
            // For "<folder>" the folder is made at the file's own path, so there is something
            // there that cannot be read as a file. Otherwise only the folder above it is made.
            QDir().mkpath(row.ini == "<folder>" ? path : QFileInfo(path).path());
            if (row.ini != "<folder>" && row.ini != "<none>") {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray::fromStdString(row.ini));
            }
            Platform::IniUninstallRecordStore store(path);
            const Installed installed = UninstallRecord::installedVersion(store, upgradeCode, "Vexa Pixshrink");
            EXPECT_EQ(installed.state, row.state);
            EXPECT_EQ(installed.version, row.version);
            // Compared by its beginning, because the reason for unreadable records goes on after
            // the colon.
            EXPECT_TRUE(row.reason.isEmpty() || installed.reason.startsWith(row.reason)) << installed.reason.toStdString();
            // The check above passes for a row without a reason whatever the answer says, so this
            // one makes sure that both are empty or neither is.
            EXPECT_EQ(installed.reason.isEmpty(), row.reason.isEmpty());
        }();
    }
}

// The installer compares the recorded version with Base::Version::isLess,
// which takes a part it cannot read as 0: only a version it reads whole is
// recorded, anything else is unknown.
TEST_F(UninstallRecordStoreTest, OnlyAVersionTheComparisonReadsWholeIsRecorded)
{
    using Installed = UninstallRecord::InstalledVersion;
    const std::string oneProduct
        = "UpgradeCodes\\" + packedUpgrade.toStdString() + "\\" + packedProduct.toStdString() + "=";
    // Two to four parts are read, each a number up to 2147483647, the largest signed 32-bit value;
    // 2147483648 is one too many. An empty part at the start, in the middle or at the end spoils
    // the version, and so does a fifth part.
    const struct {
        std::string version;
        bool recorded;
    } cases[] = {
        { "2.6.1", true },
        { "2.6", true },
        { "1.5.0.0280", true },
        { "2147483647.0", true },
        { "2..6", false },
        { "..2.6", false },
        { "2.6.", false },
        { "2.5.3000000000", false },
        { "3000000000.0", false },
        { "2147483648.0", false },
        { "2.6.1.0.5", false },
    };
    int index = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.version);
        // A failed assertion ends this row alone.
        [&] {
            // A file of its own: QSettings keeps what it read of a path.
            const QString path = QString::fromStdString((dir / ("records" + std::to_string(++index) + ".ini")).string());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(seededIni(oneProduct, "Vexa Pixshrink", row.version)));
            // The file object lives on to the end of the row, so it has to be closed here for the
            // store to find the whole text.
            file.close();
            Platform::IniUninstallRecordStore store(path);
            const Installed installed = UninstallRecord::installedVersion(store, upgradeCode, "Vexa Pixshrink");
            if (row.recorded) {
                EXPECT_EQ(installed.state, Installed::Recorded);
                // The version comes back as it was written: "1.5.0.0280" keeps the zero in its
                // last part.
                EXPECT_EQ(installed.version.toStdString(), row.version);
                EXPECT_TRUE(installed.reason.isEmpty());
                return;
            }
            EXPECT_EQ(installed.state, Installed::Unknown);
            // The text that could not be read appears only in the reason, so a caller cannot take
            // it for an installed version by mistake.
            EXPECT_TRUE(installed.version.isEmpty());
            EXPECT_EQ(installed.reason.toStdString(), "Failed to extract the version from " + row.version);
        }();
    }
}

} // namespace
