#pragma once

#include "LoopbackServer.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace lumora::test {

// A resource a LoopbackServer serves the way a file server answers byte
// ranges: "Range: bytes=a-b" or "bytes=a-" gives 206 with "Content-Range:
// bytes a-e/N"; a start at or past the end gives 416 with "bytes */N"; an
// "If-Range" that matches neither the current ETag nor Last-Modified gives
// 200 with the whole body. Requests are numbered from 1 in arrival order, and
// the answer to each can be replaced or cut short.
class RangedResource : public std::enable_shared_from_this<RangedResource> {
public:
    enum class Cut {
        Reset,    // a TCP reset
        Close,    // a clean close, the body short of its Content-Length
        Continue, // the rest of the body follows
    };

    static std::shared_ptr<RangedResource> create(std::string body);
    explicit RangedResource(std::string body);

    // Sent as "ETag" / "Last-Modified" when not empty.
    void setEtag(std::string etag);
    void setLastModified(std::string date);
    // From request n on, the resource carries this ETag.
    void changeEtagFrom(std::size_t request, std::string etag);
    // 200 with the whole body, whatever "Range" asks.
    void setIgnoreRange(bool ignore);
    // Request n gets this status and a short body instead of the resource.
    void answerWith(std::size_t request, int status);
    // Request n gets exactly these bytes (status line, fields and body).
    void answerRawWith(std::size_t request, std::string raw);
    // Requests for this target get 302 with this Location.
    void redirect(std::string target, std::string location);
    // The body of request n's answer stops after `bytes` body bytes; `gate`,
    // when set, runs first (a test waits there until the client has taken
    // the bytes), then the cut follows.
    void cutAfter(std::size_t request, std::size_t bytes, Cut how, std::function<void()> gate = {});

    const std::string& body() const { return body_; }
    // False when fewer answers were complete (the client gone) within the wait.
    bool waitForServed(std::size_t count, std::chrono::milliseconds wait = LoopbackServer::bound);
    // A script serving this resource, one request a connection.
    LoopbackServer::Script script();

private:
    struct Plan {
        std::size_t bytes = 0;
        Cut how = Cut::Continue;
        std::function<void()> gate;
    };
    struct Answer {
        int status = 200;
        std::string head; // status line and fields
        std::string body;
        Plan cut;
        bool hasCut = false;
    };

    Answer answer(const std::string& request);
    void serve(LoopbackServer::Peer& peer);
    void serveOne(LoopbackServer::Peer& peer);

    const std::string body_;
    std::mutex mutex_;
    std::condition_variable servedChanged_;
    std::size_t served_ = 0;
    std::string etag_;
    std::string lastModified_;
    bool ignoreRange_ = false;
    std::size_t requests_ = 0;
    std::map<std::size_t, std::string> etagChanges_;
    std::map<std::size_t, int> statuses_;
    std::map<std::size_t, std::string> raw_;
    std::map<std::string, std::string> redirects_;
    std::map<std::size_t, Plan> cuts_;
};

} // namespace lumora::test
