/*
 * Pins how HTTP statuses, SOCKS4 and SOCKS5 replies and transport errors behave as boost::system
 * error codes: category names, message texts, failure state and mapping to generic conditions. The
 * tests build codes through the make_error_code functions or from transport_error values, then
 * check them directly or by walking a local table of expected results. They share no mutable
 * state, so their order does not matter. Comparing two codes needs the same category and value,
 * while comparing a code with an errc condition goes through the category's mapping.
 */
#include "lumora/http/HttpCategory.h"
#include "lumora/http/Socks4Category.h"
#include "lumora/http/Socks5Category.h"
#include "lumora/http/TransportErrors.h"

#include <gtest/gtest.h>

#include <boost/system/errc.hpp>

#include <array>
#include <string>

namespace {

namespace errc = boost::system::errc;
namespace herr = lumora::http::error;
using lumora::http::detail::get_http_category;
using boost::system::error_code;

TEST(ErrorCategories, NamesAreFixed)
{
    EXPECT_STREQ(get_http_category().name(), "lumora.http");
    EXPECT_STREQ(herr::get_socks4_category().name(), "lumora.http.socks4");
    EXPECT_STREQ(herr::get_socks5_category().name(), "lumora.http.socks5");
    // Boost tells categories without an id apart by address, so the getter has to return one
    // shared object or equal statuses would compare unequal.
    EXPECT_EQ(&get_http_category(), &get_http_category());
}

TEST(ErrorCategories, ZeroIsNotFailedInAnyCategory)
{
    EXPECT_FALSE(lumora::http::detail::make_error_code(0).failed());
    EXPECT_FALSE(herr::socks4::make_error_code(0).failed());
    // Zero is also the SOCKS5 reply for success, so a granted SOCKS5 request is not a failed code,
    // unlike 90 in SOCKS4.
    EXPECT_FALSE(herr::socks5::make_error_code(0).failed());
}

// The code carries its category, so one table can mix HTTP and SOCKS rows.
struct MessageCase {
    error_code code;
    const char* message;
};

TEST(ErrorCategories, MessagesFollowTheTables)
{
    using lumora::http::detail::make_error_code;
    // Besides named values, the rows cover the fallbacks: 306, 418 and the out-of-range 0, 1000
    // and -1 share one HTTP placeholder, SOCKS4 0 gets the same text as 95, and SOCKS5 9, one past
    // the last specific reply, gets a general text.
    const MessageCase cases[] = {
        {make_error_code(200), "OK"},
        {make_error_code(100), "Continue"},
        {make_error_code(404), "Not Found"},
        {make_error_code(407), "Proxy Authentication Required"},
        {make_error_code(599), "Network Connect Timeout Error"},
        {make_error_code(306), "<unknown-status>"},
        {make_error_code(418), "<unknown-status>"},
        {make_error_code(0), "<unknown-status>"},
        {make_error_code(1000), "<unknown-status>"},
        {make_error_code(-1), "<unknown-status>"},
        {herr::socks4::make_error_code(90), "request granted"},
        {herr::socks4::make_error_code(91), "request rejected or failed"},
        {herr::socks4::make_error_code(92), "server can't connect to identd on the client"},
        {herr::socks4::make_error_code(93), "client program and identd report different user-ids"},
        {herr::socks4::make_error_code(95), "general socks4 error"},
        {herr::socks4::make_error_code(0), "general socks4 error"},
        {herr::socks5::make_error_code(0), "succeeded"},
        {herr::socks5::make_error_code(1), "general server failure"},
        {herr::socks5::make_error_code(2), "connection not allowed by ruleset"},
        {herr::socks5::make_error_code(3), "network unreachable"},
        {herr::socks5::make_error_code(4), "host unreachable"},
        {herr::socks5::make_error_code(5), "connection refused"},
        {herr::socks5::make_error_code(6), "TTL expired"},
        {herr::socks5::make_error_code(7), "command not supported"},
        {herr::socks5::make_error_code(8), "address type not supported"},
        {herr::socks5::make_error_code(9), "socks5 error"},
    };
    // Rows share this source line, so the streamed label, such as lumora.http:418, tells which one
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(c.code.message(), c.message) << c.code.category().name() << ":" << c.code.value();
}

TEST(ErrorCategories, BufferMessageIsTheStringMessageCut)
{
    std::array<char, 8> buffer{};
    // Eight bytes leave room for seven characters and the terminator, hence "Proxy A". The
    // returned pointer is read because this overload may return text held outside the buffer.
    const char* text = get_http_category().message(407, buffer.data(), buffer.size());
    EXPECT_EQ(std::string(text), "Proxy A");
}

TEST(ErrorCategories, HttpStatus200IsAFailedCode)
{
    const auto code = lumora::http::detail::make_error_code(200);
    // failed() tests for a nonzero value, so even an OK status counts as failed. Callers have to
    // compare the value instead of testing the code as a bool.
    EXPECT_TRUE(code.failed());
    EXPECT_EQ(code.value(), 200);
    EXPECT_EQ(&code.category(), &get_http_category());
}

struct ConditionCase {
    error_code code;
    errc::errc_t condition;
};

TEST(ErrorCategories, NamedValuesMapToGenericConditions)
{
    using lumora::http::detail::make_error_code;
    const ConditionCase cases[] = {
        {make_error_code(401), errc::permission_denied},
        {make_error_code(403), errc::permission_denied},
        {make_error_code(404), errc::no_such_file_or_directory},
        {herr::socks4::make_error_code(90), errc::success},
        {herr::socks4::make_error_code(92), errc::permission_denied},
        {herr::socks4::make_error_code(93), errc::permission_denied},
        {herr::socks5::make_error_code(0), errc::success},
        {herr::socks5::make_error_code(2), errc::permission_denied},
        {herr::socks5::make_error_code(3), errc::network_unreachable},
        {herr::socks5::make_error_code(4), errc::host_unreachable},
        {herr::socks5::make_error_code(5), errc::connection_refused},
        {herr::socks5::make_error_code(6), errc::stream_timeout},
        {herr::socks5::make_error_code(7), errc::no_protocol_option},
        {herr::socks5::make_error_code(8), errc::no_protocol_option},
    };
    for (const auto& c : cases) {
        // This comparison also consults the equivalent() hooks of both categories; the next check
        // pins the mapping itself.
        EXPECT_TRUE(c.code == c.condition) << c.code.category().name() << ":" << c.code.value();
        EXPECT_EQ(c.code.default_error_condition(), errc::make_error_condition(c.condition));
    }
}

TEST(ErrorCategories, Socks4GrantedIsFailedButItsConditionIsSuccess)
{
    const auto code = herr::socks4::make_error_code(90);
    // 90 is nonzero and so failed, yet it maps to generic condition 0, which is not.
    EXPECT_TRUE(code.failed());
    EXPECT_FALSE(code.default_error_condition().failed());
}

TEST(ErrorCategories, Socks5TtlExpiredIsAStreamTimeoutNotATimedOut)
{
    const auto code = herr::socks5::make_error_code(6);
    EXPECT_TRUE(code == errc::stream_timeout);
    // stream_timeout and timed_out are separate conditions, so a handler that looks for timed_out
    // does not catch this reply.
    EXPECT_FALSE(code == errc::timed_out);
    EXPECT_FALSE(code == lumora::http::transport_error::timed_out);
}

TEST(ErrorCategories, UnnamedValuesStayInTheirOwnCategory)
{
    using lumora::http::detail::make_error_code;
    // These have message texts but no generic counterpart; 407 in particular is not treated like
    // 401 and 403.
    const error_code codes[] = {make_error_code(407), make_error_code(500), herr::socks4::make_error_code(91),
        herr::socks5::make_error_code(1)};
    for (const auto& code : codes) {
        const auto condition = code.default_error_condition();
        // An unmapped code yields a condition with its own category and value, which is the
        // default behaviour of a Boost category.
        EXPECT_EQ(&condition.category(), &code.category());
        EXPECT_EQ(condition.value(), code.value());
    }
}

TEST(ErrorCategories, Http407EqualsOnlyItself)
{
    const auto code = lumora::http::detail::make_error_code(407);
    EXPECT_TRUE(code == boost::system::error_condition(407, get_http_category()));
    EXPECT_FALSE(code == errc::permission_denied);
    // The same number in another category is a different condition.
    EXPECT_FALSE(code == boost::system::error_condition(407, boost::system::generic_category()));
    EXPECT_FALSE(code == herr::socks5::make_error_code(2).default_error_condition());
    EXPECT_NE(code, lumora::http::detail::make_error_code(403));
}

TEST(ErrorCategories, CodesPrintCategoryAndValue)
{
    // The text is the category name, a colon and the value, so renaming a category changes it.
    EXPECT_EQ(herr::socks5::make_error_code(5).to_string(), "lumora.http.socks5:5");
    EXPECT_EQ(lumora::http::detail::make_error_code(404).to_string(), "lumora.http:404");
}

TEST(TransportErrors, NamesCarryTheirConditions)
{
    namespace te = lumora::http::transport_error;
    // The value is turned into an error_code first, so the comparison goes through its category's
    // mapping to the generic condition.
    EXPECT_TRUE(error_code(te::bad_descriptor) == errc::bad_file_descriptor);
    EXPECT_TRUE(error_code(te::invalid_argument) == errc::invalid_argument);
    EXPECT_TRUE(error_code(te::in_progress) == errc::operation_in_progress);
    EXPECT_TRUE(error_code(te::no_protocol_option) == errc::no_protocol_option);
    EXPECT_TRUE(error_code(te::operation_not_supported) == errc::operation_not_supported);
    EXPECT_TRUE(error_code(te::connection_reset) == errc::connection_reset);
    EXPECT_TRUE(error_code(te::not_connected) == errc::not_connected);
    EXPECT_TRUE(error_code(te::timed_out) == errc::timed_out);
    EXPECT_TRUE(error_code(te::operation_aborted) == errc::operation_canceled);
    // eof and already_open are checked by category name instead of by an errc condition. The
    // std::string makes the comparison one of characters, not pointers.
    EXPECT_EQ(error_code(te::eof).category().name(), std::string("asio.misc"));
    EXPECT_EQ(error_code(te::already_open).category().name(), std::string("asio.misc"));
}

} // namespace
