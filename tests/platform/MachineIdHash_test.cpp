#include "platform/MachineIdHash.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(MachineIdHash, FoldSerialAddsTheHalvesAndWraps)
{
    EXPECT_EQ(Os::MachineIdHash::foldSerial(0x1234ABCD), 48641);
    EXPECT_EQ(Os::MachineIdHash::foldSerial(0xFFFF0002), 1);
    EXPECT_EQ(Os::MachineIdHash::foldSerial(0), 0);
}

TEST(MachineIdHash, AddressChecksumReadsLittleEndianWords)
{
    EXPECT_EQ(Os::MachineIdHash::addressChecksum(QByteArray::fromHex("001a2b3c4d5e")), 46200);
    EXPECT_EQ(Os::MachineIdHash::addressChecksum(QByteArray()), 0);
    EXPECT_EQ(Os::MachineIdHash::addressChecksum(QByteArray::fromHex("7f")), 0x7f);
    EXPECT_EQ(Os::MachineIdHash::addressChecksum(QByteArray::fromHex("ffffffff")), 0xfffe);
}

TEST(MachineIdHash, KeyedHashDependsOnPurposeAndFactAndHidesTheFact)
{
    const QByteArray fact = "0123456789abcdef0123456789abcdef";
    const QByteArray a = Os::MachineIdHash::keyedHash("softwareID", fact);
    EXPECT_EQ(a.size(), 32);
    EXPECT_EQ(a, Os::MachineIdHash::keyedHash("softwareID", fact));
    EXPECT_NE(a, Os::MachineIdHash::keyedHash("volumeID", fact));
    EXPECT_NE(a, Os::MachineIdHash::keyedHash("softwareID", fact + "0"));
    EXPECT_FALSE(a.toHex().contains(fact));
}

TEST(MachineIdHash, GuidTextHasTheGuidShape)
{
    const QString guid = Os::MachineIdHash::guidText(QByteArray::fromHex("00112233445566778899aabbccddeeff0102"));
    EXPECT_EQ(guid, QStringLiteral("00112233-4455-6677-8899-aabbccddeeff"));
    EXPECT_TRUE(Os::MachineIdHash::guidText(QByteArray(15, 'x')).isEmpty());
}

} // namespace
