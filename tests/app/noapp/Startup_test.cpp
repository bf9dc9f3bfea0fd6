// What the entry point builds before the initializer chain: the identity
// record, the HTTP thread's executor and the HTTP context.
#include "app/Startup.h"

#include "LogCapture.h"

#include <boost/asio/post.hpp>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <future>
#include <stdexcept>
#include <thread>

namespace {

TEST(Startup, IdentityRecordHoldsTheProgramsValues)
{
    const AppUtils::ApplicationInfo info = VexaPixshrink::applicationInfo();
    EXPECT_EQ(info.displayName, QStringLiteral("Vexa Pixshrink"));
    EXPECT_EQ(info.version, QStringLiteral("1.5.0.0280"));
    EXPECT_EQ(info.productId, QStringLiteral("vexapixshrink"));
    EXPECT_EQ(info.shortName, QStringLiteral("pixshrink"));
    EXPECT_EQ(info.camelCaseId, QStringLiteral("vexaPixshrink"));
    EXPECT_EQ(info.urlSource, QStringLiteral("pixshrink"));
    EXPECT_EQ(info.instanceKey, QStringLiteral("VEXAPIXSHRINK"));
    EXPECT_TRUE(info.versionSuffix.isEmpty());
    EXPECT_EQ(info.windowIcon, QStringLiteral(":/image/application-icon.ico"));
    EXPECT_EQ(info.agreementVersion, 1);
    // Asks for at least two lower-case labels joined by dots: "example.org" matches, "example"
    // does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9-]+(\\.[a-z0-9-]+)+$")).match(info.organization).hasMatch())
        << info.organization.toStdString();
    // The form is a lower-case GUID in groups of 8, 4, 4, 4 and 12 hex digits, without braces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(info.upgradeCode)
                    .hasMatch())
        << info.upgradeCode.toStdString();
}

TEST(Startup, ContextCarriesExactlyTheUserAgent)
{
    boost::asio::thread_pool thread(1);
    const lumora::http::HttpApplicationContext context = VexaPixshrink::httpContext(thread);
    const std::string expected = "Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                 "Chrome/33.0.1750.117 Safari/537.36";
    // Checks the expected text itself, which is joined from two literals; losing the space at the
    // seam would change the length.
    EXPECT_EQ(expected.size(), 109u);
    // The size is asserted first, both to rule out further headers and to make index 0 valid.
    ASSERT_EQ(context.headers().size(), 1u);
    EXPECT_EQ(context.headers()[0].first, "User-Agent");
    EXPECT_EQ(context.headers()[0].second, expected);
}

// The pool has a single thread, so both handlers run on it in the order posted. If the exception
// escaped the executor, the second handler would not run normally; equal thread ids show that the
// same thread carried on.
TEST(Startup, HandlerExceptionIsLoggedAndTheThreadGoesOn)
{
    // Capturing starts before any handler is posted, so the error record cannot be missed.
    lumora::test::LogCapture log;
    boost::asio::thread_pool thread(1);
    const boost::asio::executor executor = VexaPixshrink::httpExecutor(thread);

    std::promise<std::thread::id> throwing;
    std::promise<std::thread::id> later;
    boost::asio::post(executor, [&] {
        // The id is handed over before the throw; otherwise the promise would stay unset and the
        // get below would block.
        throwing.set_value(std::this_thread::get_id());
        throw std::runtime_error("handler failed on purpose");
    });
    boost::asio::post(executor, [&] { later.set_value(std::this_thread::get_id()); });

    auto throwingThread = throwing.get_future();
    auto laterThread = later.get_future();
    // The wait is bounded so that a dead thread fails the test instead of hanging it. Once the
    // later handler has run, the earlier promise is already set, and its get returns at once.
    ASSERT_EQ(laterThread.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(laterThread.get(), throwingThread.get());
    // Joining waits for the handlers to finish, so the log is read only after the thread is done
    // with it.
    thread.join();

    const auto records = log.containing("handler failed on purpose");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channel, std::optional<std::string>("async"));
    EXPECT_EQ(records[0].severity, lumora::severity_level::error);
}

} // namespace
