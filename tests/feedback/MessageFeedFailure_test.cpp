// The messages document parser when reading the document throws: an
// allocation refused with an exception that is no std::exception. This
// program replaces the global allocation functions; they count the
// allocations of the test's thread and refuse one while a test asks them to.
#include "feedback/MessageFeed.h"

#include "feedback/FeedbackChannel.h"
#include "feedback/MessageCenter.h"

#include "base/Logger.h"
#include "base/Platform.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Thrown by operator new when asked; deliberately not a std::exception.
struct AllocationRefused {
};

thread_local bool counting = false;
thread_local long counted = 0;
thread_local long refused = 0; // the counted allocation to refuse; 0: none

void* allocate(std::size_t size)
{
    if (counting && ++counted == refused)
        throw AllocationRefused{};
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

QList<Feedback::Message> parse(const QByteArray& body)
{
    Base::Logger<Feedback::FeedbackChannel, Feedback::MessageCenter> logger;
    const QDateTime now(QDate(2025, 3, 10), QTime(12, 0, 0), Qt::UTC);
    return Feedback::parseMessageFeed(
        body, now, {QStringLiteral("1.5.0.0280"), Base::Platform::buildPlatform(), 5}, logger);
}

TEST(MessageFeedFailure, AnExceptionOfAnyTypeIsLoggedWithItsTypeAndNothingEscapes)
{
    QByteArray body = "<messages>";
    for (int i = 0; i < 2000; ++i)
        body += "<message><id>m" + QByteArray::number(i) + "</id><content>c</content></message>";
    body += "</messages>";

    // A first parse counts the allocations; nearly all of them build and walk
    // the document, so the middle one falls there.
    counted = 0;
    counting = true;
    ASSERT_EQ(parse(body).size(), 2000);
    counting = false;
    const long total = counted;
    ASSERT_GT(total, 4000);

    lumora::test::LogCapture capture;
    counted = 0;
    refused = total / 2;
    counting = true;
    bool escaped = false;
    QList<Feedback::Message> messages;
    try {
#ifdef __SANITIZE_ADDRESS__
        // Qt's XML reader is not exception safe: what it made before the
        // refused allocation stays behind, which is Qt's, not the parser's.
        __lsan::ScopedDisabler qtLeaksOnThrow;
#endif
        messages = parse(body);
    } catch (...) {
        escaped = true;
    }
    counting = false;
    refused = 0;

    EXPECT_FALSE(escaped);
    EXPECT_LT(messages.size(), 2000);
    const auto failures = capture.containing("xml parse exception: ");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures.front().severity, lumora::severity_level::error);
    EXPECT_NE(failures.front().message.find("AllocationRefused"), std::string::npos) << failures.front().message;
    EXPECT_EQ(capture.count("extracted " + std::to_string(messages.size()) + " messages"), 1u);
}

} // namespace
