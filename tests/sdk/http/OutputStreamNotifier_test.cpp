/*
 * Checks a stream wrapper that forwards writes to an inner stream, keeps a running total and
 * reports it through a callback until a shared token is canceled. The recording inner stream lets
 * a test compare what was forwarded with what was counted and reported. Skips and limits act on
 * later writes, so the order of calls matters.
 */
#include "lumora/OutputStreamNotifier.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using lumora::OutputStreamNotifier;
using Token = OutputStreamNotifier::Token;

class RecordingStream : public lumora::OutputStream {
public:
    std::uint64_t write(std::uint64_t size, const void* data) override
    {
        bytes.append(static_cast<const char*>(data), size);
        return size;
    }
    void close() override { ++closes; }
    void flush() override { ++flushes; }

    std::string bytes;
    int closes = 0;
    int flushes = 0;
};

struct OutputStreamNotifierTest : ::testing::Test {
    boost::shared_ptr<Token> token = boost::make_shared<Token>();
    boost::shared_ptr<RecordingStream> inner = boost::make_shared<RecordingStream>();
    std::vector<std::uint64_t> totals;
    // Declared last because it is built from token and inner, and its callback appends to totals.
    OutputStreamNotifier notifier{token, inner, [this](std::uint64_t total) { totals.push_back(total); }};

    std::uint64_t put(const std::string& bytes) { return notifier.write(bytes.size(), bytes.data()); }
};

TEST_F(OutputStreamNotifierTest, CountsAcrossWritesAndReportsEachTotal)
{
    EXPECT_EQ(put("abc"), 3u);
    // Once something has been written, an empty write reports too. It repeats the total, which is
    // the second 3 in the list below.
    EXPECT_EQ(put(""), 0u);
    EXPECT_EQ(put("defg"), 4u);
    EXPECT_EQ(inner->bytes, "abcdefg");
    EXPECT_EQ(notifier.total(), 7u);
    // An empty write before anything was written reports nothing.
    EXPECT_EQ(totals, (std::vector<std::uint64_t>{3, 3, 7}));
}

TEST_F(OutputStreamNotifierTest, AfterCancelNothingIsWrittenReportedClosedOrFlushed)
{
    put("ab");
    // The token is shared with the notifier, so setting the flag here takes effect on its next
    // call.
    token->canceled = true;
    EXPECT_EQ(put("cd"), 0u);
    notifier.close();
    notifier.flush();
    EXPECT_EQ(inner->bytes, "ab");
    EXPECT_EQ(notifier.total(), 2u);
    EXPECT_EQ(totals, std::vector<std::uint64_t>{2});
    EXPECT_EQ(inner->closes, 0);
    EXPECT_EQ(inner->flushes, 0);
}

TEST_F(OutputStreamNotifierTest, CloseAndFlushAreForwarded)
{
    notifier.flush();
    notifier.close();
    EXPECT_EQ(inner->flushes, 1);
    EXPECT_EQ(inner->closes, 1);
}

// Skipped bytes are accepted but neither written nor counted, across writes.
TEST_F(OutputStreamNotifierTest, SkipDropsTheNextBytesUncounted)
{
    put("0123");
    // The first write uses up four of the six and the next drops "45", so only "678" goes through:
    // 4 + 3 = 7. The write that was dropped whole reports no total.
    notifier.skip(6);
    EXPECT_EQ(put("0123"), 4u);
    EXPECT_EQ(put("45678"), 5u);
    EXPECT_EQ(inner->bytes, "0123678");
    EXPECT_EQ(notifier.total(), 7u);
    EXPECT_EQ(totals, (std::vector<std::uint64_t>{4, 7}));
}

// A write that would pass the limit writes nothing of itself and throws;
// setting a limit again clears the record of it.
TEST_F(OutputStreamNotifierTest, AWritePastTheLimitThrowsWritingNothing)
{
    put("0123");
    // The limit applies to the running total, including the four bytes already written, so four
    // more fit.
    notifier.limit(8);
    EXPECT_EQ(put("45"), 2u);
    EXPECT_FALSE(notifier.overran());
    EXPECT_THROW(put("678"), std::length_error);
    EXPECT_TRUE(notifier.overran());
    // The refused write used up no room: the total is still 6, and two bytes bring it to exactly
    // 8, which is allowed.
    EXPECT_EQ(put("67"), 2u);
    EXPECT_THROW(put("8"), std::length_error);
    EXPECT_EQ(inner->bytes, "01234567");
    EXPECT_EQ(notifier.total(), 8u);
    EXPECT_EQ(totals, (std::vector<std::uint64_t>{4, 6, 8}));

    notifier.limit(OutputStreamNotifier::noLimit);
    EXPECT_FALSE(notifier.overran());
    EXPECT_EQ(put("89"), 2u);
    EXPECT_EQ(notifier.total(), 10u);
}

TEST(OutputStreamNotifier, WithoutOutputWritesNothing)
{
    auto token = boost::make_shared<Token>();
    int reports = 0;
    // With a null inner stream a write returns 0 and the callback stays silent.
    OutputStreamNotifier notifier(token, nullptr, [&](std::uint64_t) { ++reports; });
    EXPECT_EQ(notifier.write(3, "abc"), 0u);
    notifier.close();
    notifier.flush();
    EXPECT_EQ(notifier.total(), 0u);
    EXPECT_EQ(reports, 0);
}

} // namespace
