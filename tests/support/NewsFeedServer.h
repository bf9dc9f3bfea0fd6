#pragma once

// A loopback news feed server that answers each request with the next reply
// of its queue (404 when the queue is empty). The news centre reads its
// address once per process, so one server serves a whole test program.
#include "LoopbackServer.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>

namespace lumora::test {

class NewsFeedServer {
public:
    struct Reply {
        Reply() = default;
        Reply(int status, std::string body, bool drop = false, std::shared_future<void> hold = {})
            : status(status)
            , body(std::move(body))
            , drop(drop)
            , hold(std::move(hold))
        {
        }

        int status = 200;
        std::string body;
        bool drop = false; // the connection is reset without an answer
        std::shared_future<void> hold; // the answer waits for it (at most ten seconds)
        // When set, the body goes in pieces until the client stops taking
        // them, and the bytes of it written are told here.
        std::shared_ptr<std::promise<std::size_t>> written;
    };

    void push(Reply reply)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_.push_back(std::move(reply));
    }
    void push(std::string body) { push(Reply{200, std::move(body)}); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/news.json").arg(server_.port()); }
    std::size_t requests() const { return server_.requests().size(); }

private:
    void serve(LoopbackServer::Peer& peer)
    {
        const std::string request = peer.readRequest();
        if (request.empty())
            return;
        Reply reply{404, "not found"};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!replies_.empty()) {
                reply = replies_.front();
                replies_.pop_front();
            }
        }
        if (reply.hold.valid())
            reply.hold.wait_for(std::chrono::seconds(10));
        if (reply.drop) {
            peer.reset();
            return;
        }
        if (reply.written) {
            writeInPieces(peer, reply);
            return;
        }
        LoopbackServer::answer(peer, request, {{"/news.json", {reply.status, reply.body, {}}}});
    }

    static void writeInPieces(LoopbackServer::Peer& peer, const Reply& reply)
    {
        constexpr std::size_t piece = 64 * 1024;
        std::size_t written = 0;
        const std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Length: "
            + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        if (peer.write(head)) {
            while (written < reply.body.size() && peer.write(reply.body.substr(written, piece)))
                written += std::min(piece, reply.body.size() - written);
        }
        reply.written->set_value(written);
        peer.close(false);
    }

    std::mutex mutex_;
    std::deque<Reply> replies_;
    LoopbackServer server_{[this](LoopbackServer::Peer& peer) { serve(peer); }};
};

} // namespace lumora::test
