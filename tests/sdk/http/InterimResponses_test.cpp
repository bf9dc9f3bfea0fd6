// Interim (1xx) answers ahead of the final one, asked for or not: every way a
// request is made reads past them to the final answer, GET and POST alike; a
// 101 stays the answer; a connection that ends after an interim answer is a
// failure of the transport; the open's time limit ends an endless run of them.

#include "ClientPaths.h"
#include "LoopbackServer.h"

#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpDownloaderMulti.h"

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/verb.hpp>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace lumora::test;
using namespace std::chrono_literals;
namespace http = lumora::http;
using Verb = boost::beast::http::verb;

const std::string final200 = httpResponse(200, "hello");
const std::string continue100 = "HTTP/1.1 100 Continue\r\n\r\n";
const std::string earlyHints103 = "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload; as=style\r\n\r\n";
const std::string processing102 = "HTTP/1.1 102 Processing\r\n\r\n";
const std::string switching101 = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n";

// Reads the request and answers with the bytes in pieces of the given size,
// so that a header may arrive over several reads.
LoopbackServer::Script replyInPieces(std::string raw, std::size_t pieceSize)
{
    return [raw = std::move(raw), pieceSize](LoopbackServer::Peer& peer) {
        if (peer.readRequest().empty())
            return;
        peer.writeInPieces(raw, pieceSize);
        peer.waitForClose(LoopbackServer::bound);
    };
}

enum class Outcome {
    finalAnswer, // success with the final answer's body
    status101,   // 101 is the answer, a status as any other
    transport,   // fails with an error of the transport, never a status
};

struct InterimCase {
    const char* name;
    std::function<LoopbackServer::Script()> script;
    Outcome outcome;
};

void PrintTo(const InterimCase& c, std::ostream* out)
{
    *out << c.name;
}

const InterimCase interimCases[] = {
    {"ContinueThenOk", [] { return LoopbackServer::replyWith(continue100 + final200); }, Outcome::finalAnswer},
    {"EarlyHintsThenOk", [] { return LoopbackServer::replyWith(earlyHints103 + final200); }, Outcome::finalAnswer},
    {"TwoInterimThenOk", [] { return LoopbackServer::replyWith(continue100 + processing102 + final200); },
        Outcome::finalAnswer},
    {"TwoInterimThenOkInPieces", [] { return replyInPieces(earlyHints103 + processing102 + final200, 7); },
        Outcome::finalAnswer},
    {"SwitchingProtocols", [] { return LoopbackServer::replyWith(switching101); }, Outcome::status101},
    {"ContinueThenClose",
        [] { return LoopbackServer::closeAfter(continue100, continue100.size()); }, Outcome::transport},
    {"EarlyHintsThenClose",
        [] { return LoopbackServer::closeAfter(earlyHints103, earlyHints103.size()); }, Outcome::transport},
};

class InterimAnswer : public ::testing::TestWithParam<InterimCase> {};

TEST_P(InterimAnswer, EveryPathEndsWithTheFinalAnswer)
{
    const auto& c = GetParam();
    ClientRunner runner;
    for (const auto method : {Verb::get, Verb::post}) {
        for (const auto path : allClientPaths) {
            if (method == Verb::post && path == ClientPath::resumable)
                continue;
            SCOPED_TRACE(std::string(boost::beast::http::to_string(method)) + " " + clientPathName(path));
            LoopbackServer server(LoopbackServer::Mode::concurrent, c.script());
            const std::string url = "http://127.0.0.1:" + server.portText() + "/x";
            const ClientRequest request{method, method == Verb::post ? "report" : ""};
            const auto outcome = runner.run(path, url, quickSettings(), request);
            ASSERT_TRUE(outcome.ended);
            switch (c.outcome) {
            case Outcome::finalAnswer:
                EXPECT_TRUE(outcome.success) << outcome.detail << " " << outcome.error.message();
                EXPECT_EQ(outcome.body, "hello");
                if (path == ClientPath::downloader) {
                    EXPECT_EQ(outcome.opened, boost::optional<ErrorCode>(ErrorCode()));
                }
                // Taken at once: never retried.
                EXPECT_EQ(server.requests().size(), 1u);
                break;
            case Outcome::status101:
                EXPECT_EQ(outcome.body, "");
                if (path == ClientPath::downloader) {
                    // The downloader reports the status and reads the (empty) body.
                    EXPECT_EQ(outcome.opened, boost::optional<ErrorCode>(http::detail::make_error_code(101)));
                    break;
                }
                EXPECT_FALSE(outcome.success) << outcome.detail;
                if (path != ClientPath::resumable) {
                    EXPECT_EQ(outcome.error, http::detail::make_error_code(101)) << outcome.error.message();
                }
                break;
            case Outcome::transport:
                EXPECT_FALSE(outcome.success) << outcome.detail;
                EXPECT_EQ(outcome.body, "");
                if (path != ClientPath::resumable) {
                    // As a connection closed before any answer.
                    EXPECT_EQ(outcome.error, ErrorCode(boost::beast::http::error::end_of_stream))
                        << outcome.error.message();
                }
                break;
            }
            if (method == Verb::post) {
                const auto log = server.requestLog();
                ASSERT_FALSE(log.empty());
                EXPECT_EQ(log[0].method, "POST");
                EXPECT_EQ(log[0].body, "report");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, InterimAnswer, ::testing::ValuesIn(interimCases),
    [](const ::testing::TestParamInfo<InterimCase>& info) { return std::string(info.param.name); });

// A server that sends interim answers and never a final one is cut off by
// the open's time limit, which covers every header read of the open.
TEST(InterimAnswers, EndlessRunOfThemEndsWithTheOpenTimeLimit)
{
    LoopbackServer server([](LoopbackServer::Peer& peer) {
        if (peer.readRequest().empty())
            return;
        while (peer.write(processing102) && !peer.waitForClose(20ms)) {
        }
    });
    auto settings = quickSettings();
    settings->openTimeout = 300ms;
    ClientRunner runner;
    const auto outcome = runner.run(ClientPath::blocking, "http://127.0.0.1:" + server.portText() + "/x", settings);
    ASSERT_TRUE(outcome.ended);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.error, boost::system::errc::timed_out) << outcome.error.message();
}

} // namespace
