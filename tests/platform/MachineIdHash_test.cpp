/*
 * Checks the pure functions behind the machine identifiers against fixed inputs: two 16-bit sums
 * that drop their carry, a keyed hash and a GUID formatter.
 */
#include "platform/MachineIdHash.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(MachineIdHash, FoldSerialAddsTheHalvesAndWraps)
{
    // 0x1234 + 0xABCD is 4660 + 43981 = 48641. The next case gives 0xFFFF + 2 = 65537, which wraps
    // to 1.
    EXPECT_EQ(::Platform::MachineIdHash::foldSerial(0x1234ABCD), 48641);
    EXPECT_EQ(::Platform::MachineIdHash::foldSerial(0xFFFF0002), 1);
    EXPECT_EQ(::Platform::MachineIdHash::foldSerial(0), 0);
}

TEST(MachineIdHash, AddressChecksumReadsLittleEndianWords)
{
    // The words are 0x1a00, 0x3c2b and 0x5e4d: 6656 + 15403 + 24141 = 46200. A lone last byte
    // counts as the low half of a word.
    EXPECT_EQ(::Platform::MachineIdHash::addressChecksum(QByteArray::fromHex("001a2b3c4d5e")), 46200);
    EXPECT_EQ(::Platform::MachineIdHash::addressChecksum(QByteArray()), 0);
    EXPECT_EQ(::Platform::MachineIdHash::addressChecksum(QByteArray::fromHex("7f")), 0x7f);
    EXPECT_EQ(::Platform::MachineIdHash::addressChecksum(QByteArray::fromHex("ffffffff")), 0xfffe);
}

TEST(MachineIdHash, KeyedHashDependsOnPurposeAndFactAndHidesTheFact)
{
    const QByteArray fact = "0123456789abcdef0123456789abcdef";
    const QByteArray a = ::Platform::MachineIdHash::keyedHash("softwareID", fact);
    EXPECT_EQ(a.size(), 32);
    EXPECT_EQ(a, ::Platform::MachineIdHash::keyedHash("softwareID", fact));
    EXPECT_NE(a, ::Platform::MachineIdHash::keyedHash("volumeID", fact));
    EXPECT_NE(a, ::Platform::MachineIdHash::keyedHash("softwareID", fact + "0"));
    EXPECT_FALSE(a.toHex().contains(fact));
}

TEST(MachineIdHash, GuidTextHasTheGuidShape)
{
    // Of these 18 bytes the first 16 are used and 01 02 is ignored; 15 bytes are too few and give
    // an empty text.
    const QString guid = ::Platform::MachineIdHash::guidText(QByteArray::fromHex("00112233445566778899aabbccddeeff0102"));
    EXPECT_EQ(guid, QStringLiteral("00112233-4455-6677-8899-aabbccddeeff"));
    EXPECT_TRUE(::Platform::MachineIdHash::guidText(QByteArray(15, 'x')).isEmpty());
}

} // namespace
