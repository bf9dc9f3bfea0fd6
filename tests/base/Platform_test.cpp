/*
 * Checks platform queries in two ways: against the real machine, using QSysInfo as the reference,
 * and against fake machine facts for the identifiers. Pure conversions, such as kernel release to
 * version or CPU name to architecture, are checked with fixed tables. Tests on the fixture fill in
 * the fake before they ask for an identifier, and the fake is removed again after each of them.
 * The expected system is 64-bit or other Linux, so the first test fails elsewhere.
 */
#include "base/Platform.h"

#include "platform/FakeMachineFacts.h"
#include "platform/PlatformServices.h"

#include <QFile>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

using Base::Platform;

// Puts fake facts behind the identifier queries for one test. The service owns the fake; facts_
// only borrows it and must not be used after TearDown, which replaces it with nullptr so that it
// does not reach tests that read the real machine.
class PlatformWithFacts : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto facts = std::make_unique<::Platform::FakeMachineFacts>();
        // Take the raw pointer before the move, because the unique_ptr is null afterwards.
        facts_ = facts.get();
        ::Platform::PlatformServices::setMachineFacts(std::move(facts));
    }
    void TearDown() override { ::Platform::PlatformServices::setMachineFacts(nullptr); }

    ::Platform::FakeMachineFacts* facts_ = nullptr;
};

TEST(Platform, ReportsTheRunningLinuxSystem)
{
    EXPECT_TRUE(Platform::isLinux());
    EXPECT_FALSE(Platform::isWindows());
    EXPECT_FALSE(Platform::isMac());
    EXPECT_FALSE(Platform::isIOs());
    EXPECT_FALSE(Platform::isAndroid());
    EXPECT_FALSE(Platform::isDebug());
    // Compared with QSysInfo rather than a fixed answer, so the test holds on any distribution.
    EXPECT_EQ(Platform::isDebian(), QSysInfo::productType() == QLatin1String("debian"));
    EXPECT_EQ(Platform::windowsVersion(), Platform::UnknownWindowsVersion);
    EXPECT_EQ(Platform::macVersion(), Platform::UnknownMacVersion);
    EXPECT_EQ(Platform::os(), QStringLiteral("linux"));
    EXPECT_TRUE(Platform::hardwareID().isEmpty());
}

TEST(Platform, BuildAndRunPlatformOnX86_64)
{
    // The expected values below are for one architecture, so other machines skip instead of
    // failing.
    if (QSysInfo::currentCpuArchitecture() != QLatin1String("x86_64"))
        GTEST_SKIP() << "not an x86-64 machine";
    EXPECT_EQ(Platform::buildArchitecture(), Platform::X64);
    EXPECT_EQ(Platform::runArchitecture(), Platform::X64);
    EXPECT_EQ(Platform::buildPlatform(), QStringLiteral("linux-64"));
    EXPECT_EQ(Platform::runPlatform(), QStringLiteral("linux-64"));
}

TEST(Platform, VersionIsThreeNumbersOfTheRunningKernel)
{
    const QString version = Platform::version();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch()) << version.toStdString();
    // Only major and minor are compared: a version of 6.1.0 must share the prefix 6.1 with the
    // kernel's own string. The third number may be a filled-in zero that the kernel string does
    // not contain.
    EXPECT_TRUE(QSysInfo::kernelVersion().startsWith(version.section(QLatin1Char('.'), 0, 1)));
    EXPECT_NE(version, QStringLiteral("-1.-1.-1"));
}

struct KernelCase {
    const char* release;
    const char* version;
};

class KernelRelease : public ::testing::TestWithParam<KernelCase> {
};

TEST_P(KernelRelease, GivesMajorMinorMicro)
{
    EXPECT_EQ(Platform::versionFromKernelRelease(QString::fromLatin1(GetParam().release)),
        QString::fromLatin1(GetParam().version));
}

// Missing numbers become 0 ("5.10" gives 5.10.0), text after the numbers is dropped, and leading
// zeros vanish ("3.07.09" gives 3.7.9). Text without a leading number gives 0.0.0 rather than an
// error. Cases are named by index because a release string holds dots and dashes, which test names
// may not.
INSTANTIATE_TEST_SUITE_P(Cases, KernelRelease,
    ::testing::Values(KernelCase{"6.1.0-13-amd64", "6.1.0"}, KernelCase{"6.18.44-fc-v1607", "6.18.44"},
        KernelCase{"5.10", "5.10.0"}, KernelCase{"4", "4.0.0"}, KernelCase{"", "0.0.0"},
        KernelCase{"garbage", "0.0.0"}, KernelCase{"3.07.09", "3.7.9"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Platform, CpuArchitectureNamesMapToArchitectures)
{
    EXPECT_EQ(Platform::architectureFromCpu(QStringLiteral("x86_64")), Platform::X64);
    EXPECT_EQ(Platform::architectureFromCpu(QStringLiteral("i386")), Platform::X86);
    EXPECT_EQ(Platform::architectureFromCpu(QStringLiteral("arm64")), Platform::Armv8);
    EXPECT_EQ(Platform::architectureFromCpu(QStringLiteral("arm")), Platform::Armv7);
    EXPECT_EQ(Platform::architectureFromCpu(QStringLiteral("riscv64")), Platform::UnknownArchitecture);
}

TEST(Platform, ArchitectureTextsGoBothWays)
{
    // One table drives both directions, so a text changed on one side alone fails here.
    const std::pair<Platform::Architecture, const char*> table[] = {
        {Platform::X86, "32"}, {Platform::X64, "64"}, {Platform::Armv7, "armv7"}, {Platform::Armv8, "armv8"}};
    for (const auto& [architecture, text] : table) {
        EXPECT_EQ(Platform::architectureText(architecture), QString::fromLatin1(text));
        EXPECT_EQ(Platform::architectureFromText(QString::fromLatin1(text)), architecture);
    }
    EXPECT_EQ(Platform::architectureText(Platform::UnknownArchitecture), QStringLiteral("unknown"));
    // A value outside the enumerators must fall back to the same text as UnknownArchitecture.
    EXPECT_EQ(Platform::architectureText(Platform::Architecture(42)), QStringLiteral("unknown"));
    EXPECT_EQ(Platform::architectureFromText(QStringLiteral("sparc")), Platform::UnknownArchitecture);
}

TEST(Platform, OsKindNamesGoBothWays)
{
    // The position in this array is the code, so the order matters. An unrecognised name gives 5,
    // one past the last entry, and 5 has no name of its own, so that case does not convert back.
    const char* names[] = {"Windows", "Mac OS", "Linux", "iOS", "Android"};
    for (int code = 0; code < 5; ++code) {
        EXPECT_EQ(Platform::osKindName(code), QString::fromLatin1(names[code]));
        EXPECT_EQ(Platform::osKindCode(QString::fromLatin1(names[code])), code);
    }
    EXPECT_EQ(Platform::osKindCode(QStringLiteral("Haiku")), 5);
    EXPECT_TRUE(Platform::osKindName(5).isEmpty());
    EXPECT_TRUE(Platform::osKindName(-1).isEmpty());
}

TEST(Platform, QmlMethodsAreTheTwentyOneOperationsInOrder)
{
    // The comparison is exact in content and order, so adding, removing or moving an invokable
    // method fails here. Helpers such as versionFromKernelRelease or osKindCode are absent from
    // the list and must stay out of the meta-object.
    const QStringList expected = {"isWindows", "isMac", "isIOs", "isLinux", "isUbuntu", "isDebian", "isFedora",
        "isAndroid", "windowsVersion", "macVersion", "buildArchitecture", "runArchitecture", "os", "buildPlatform",
        "runPlatform", "version", "softwareID", "hardwareID", "volumeID", "macID", "isDebug"};
    const QMetaObject& meta = Platform::staticMetaObject;
    QStringList methods;
    // Starting at methodOffset leaves out methods inherited from the base class.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods.append(QString::fromLatin1(meta.method(i).name()));
    EXPECT_EQ(methods, expected);
}

TEST_F(PlatformWithFacts, SoftwareIdIsAKeyedHashOfTheMachineIdInGuidForm)
{
    facts_->id = "0123456789abcdef0123456789abcdef";
    QString id = Platform::softwareID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    EXPECT_EQ(id, Platform::softwareID());
    // remove() edits id in place, so from here on id has no dashes. That is why the comparison
    // with the second machine's identifier strips the dashes there too.
    EXPECT_FALSE(id.remove(QLatin1Char('-')).contains(QStringLiteral("0123456789abcdef")));

    facts_->id = "fedcba9876543210fedcba9876543210";
    EXPECT_NE(Platform::softwareID().remove(QLatin1Char('-')), id);
}

TEST_F(PlatformWithFacts, SoftwareIdIsEmptyWithoutAMachineId)
{
    EXPECT_TRUE(Platform::softwareID().isEmpty());
}

TEST_F(PlatformWithFacts, VolumeIdIsADecimalBelow65536OrZeroOnFailure)
{
    // No file system id has been set on the fake yet, and that reads as "0".
    EXPECT_EQ(Platform::volumeID(), QStringLiteral("0"));
    facts_->fileSystemId = 0x0123456789abcdefull;
    bool ok = false;
    // toUInt gives 0 for unreadable text, which would pass the range check, so ok has to be
    // checked as well.
    const uint value = Platform::volumeID().toUInt(&ok);
    EXPECT_TRUE(ok);
    EXPECT_LT(value, 65536u);
    // Asking again must give the same text, and comparing with the printed number also rules out
    // leading zeros or signs.
    EXPECT_EQ(Platform::volumeID(), QString::number(value));
}

TEST_F(PlatformWithFacts, MacIdNamesTwoAdaptersOrEndsInZeroOrIsEmpty)
{
    EXPECT_TRUE(Platform::macID().isEmpty());

    facts_->addresses = {QByteArray::fromHex("001a2b3c4d5e")};
    const QString one = Platform::macID();
    EXPECT_TRUE(one.endsWith(QLatin1String("-0"))) << one.toStdString();
    // 46200 is the sum of the address's three 16-bit words read low byte first: 0x1a00 + 0x3c2b +
    // 0x5e4d = 0xb478.
    EXPECT_NE(one, QStringLiteral("46200-0")) << "the raw address checksum must not be sent";

    facts_->addresses.append(QByteArray::fromHex("02fc00000001"));
    const QString two = Platform::macID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+-\\d+$")).match(two).hasMatch());
    // A second adapter may change only the part after the dash; the first adapter's part stays as
    // it was.
    EXPECT_EQ(two.section(QLatin1Char('-'), 0, 0), one.section(QLatin1Char('-'), 0, 0));
}

// Runs without the fixture, so the identifier comes from the real machine.
TEST(Platform, MachineIdsOfThisMachineNeverShowTheRawMachineId)
{
    QFile file(QStringLiteral("/etc/machine-id"));
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no /etc/machine-id";
    const QString raw = QString::fromLatin1(file.readAll().trimmed());
    const QString id = Platform::softwareID();
    EXPECT_FALSE(id.isEmpty());
    // id is const and remove() works in place, hence the copy. Looking for just the first 12
    // characters also catches a partial leak of the raw value.
    EXPECT_FALSE(QString(id).remove(QLatin1Char('-')).contains(raw.left(12)));
}

} // namespace
