/*
 * Checks the base64 encoder and the proxy authorization value built on the same encoding against
 * the coreutils `base64` tool, which must be installed. Random inputs of 0 to 64 bytes cover every
 * remainder modulo three, and fixed seeds repeat the same inputs on each run. A few known strings
 * follow that need no tool.
 */
#include "lumora/http/Base64.h"
#include "lumora/http/ProxyAuthorization.h"

#include "RunTool.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using lumora::http::base64Encode;
using lumora::http::makeProxyAuthorization;

std::string randomBytes(std::mt19937& random, std::size_t size)
{
    // Draws int values because the standard does not allow a character type for this distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (auto& c : bytes)
        c = static_cast<char>(byte(random));
    return bytes;
}

// coreutils base64 of the bytes, written to a file and run from an argument list.
std::string coreutilsBase64(const std::string& bytes, const lumora::test::TempDir& dir)
{
    const auto path = (dir / "input.bin").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // -w0 turns off line breaks, which would otherwise come after 76 characters; 64 bytes already
    // encode to 88.
    const auto result = lumora::test::runTool({"base64", "-w0", path}, dir);
    // EXPECT, not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

TEST(Base64, ProxyAuthorizationMatchesCoreutilsForEveryLengthUpTo64)
{
    lumora::test::TempDir dir;
    std::mt19937 random(20261213);
    for (std::size_t length = 0; length <= 64; ++length) {
        // The user takes a random share of the bytes, the password the rest.
        const auto bytes = randomBytes(random, length);
        // Ranges from 0 to length inclusive, so user or password may be empty. With the colon, 1
        // to 65 bytes are encoded.
        const auto cut = random() % (length + 1);
        const auto user = bytes.substr(0, cut);
        const auto password = bytes.substr(cut);
        const auto joined = user + ":" + password;
        EXPECT_EQ(makeProxyAuthorization(user, password), "Basic " + coreutilsBase64(joined, dir))
            << "length " << joined.size();
    }
}

TEST(Base64, BothFormsMatchCoreutilsAndPadByLength)
{
    lumora::test::TempDir dir;
    std::mt19937 random(4648);
    for (std::size_t length = 0; length <= 64; ++length) {
        const auto bytes = randomBytes(random, length);
        // Starting with text shows that the encoder appends to the output and does not replace it.
        std::string fromText = "prefix";
        base64Encode(bytes, fromText);
        std::string fromRange;
        const std::vector<unsigned char> range(bytes.begin(), bytes.end());
        EXPECT_EQ(&base64Encode(range.begin(), range.end(), fromRange), &fromRange);
        ASSERT_EQ(fromText, "prefix" + fromRange);
        EXPECT_EQ(fromRange, coreutilsBase64(bytes, dir)) << "length " << length;

        // Empty output has no last character to find, so length 0 is handled apart below. Length 4
        // leaves remainder 1 and hence two '=', in (4 + 2) / 3 * 4 = 8 characters.
        const auto padding = fromRange.size() - fromRange.find_last_not_of('=') - 1;
        const std::size_t expectedPadding[] = {0, 2, 1};
        EXPECT_EQ(length == 0 ? 0 : padding, expectedPadding[length % 3]) << "length " << length;
        EXPECT_EQ(fromRange.size(), (length + 2) / 3 * 4);
    }
}

TEST(Base64, KnownValues)
{
    std::string out;
    EXPECT_EQ(base64Encode(std::string("user:pass"), out), "dXNlcjpwYXNz");
    // The colon is encoded even when the password, or both parts, are empty.
    EXPECT_EQ(makeProxyAuthorization("user", ""), "Basic dXNlcjo=");
    EXPECT_EQ(makeProxyAuthorization("", ""), "Basic Og==");
}

} // namespace
