/*
 * Answers HTTP requests on the loopback address with an XML feed built from a list of rotations,
 * with a banner picture and with whatever answers a test sets. Each request runs through serve(),
 * which counts its target, waits while that target is held and then answers from a copy of the
 * table. The test's thread and the server's threads share the answers, held targets and counts
 * under one mutex, and one condition variable announces both arrivals and releases. A hold has to
 * be set before the request is sent.
 */
#pragma once

// An advertisement feed and its banners served on 127.0.0.1, with an HTTP
// context for the service. Requests of chosen targets can be held until
// released.
#include "LoopbackServer.h"

#include "lumora/http/HttpApplicationContext.h"

#include <boost/asio/thread_pool.hpp>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace lumora::test {

// One rotation of the served feed. A banner starting with "/" is a path on
// the server; anything else stands in the feed as it is.
struct AdRotation {
    std::string id = "ad-1";
    std::string url = "https://ads.example.org/p";
    // Contains characters that XML reserves, so the default feed is well-formed only through
    // xmlEscaped().
    std::string text = "Save <50%> & more";
    std::string banner = "/banner.png";
    // Rotations with equal values share one context element, see feed().
    std::string context;
};

// Goes over the input once, so the ampersands it inserts are not escaped again. The double quote
// is covered because feed() puts values into double-quoted attributes.
inline std::string xmlEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

inline std::string pngBytes(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class AdFeedServer {
public:
    using Answer = LoopbackServer::Answer;
    // Opaque, with red 46, green 160 and blue 67.
    static constexpr QRgb bannerColour = 0xFF2EA043;
    // Limits both a held request and waitForRequest(). A target nobody releases is answered late
    // instead of blocking for good.
    static constexpr std::chrono::seconds holdBound{10};

    // Serves "/ads.xml" with the rotations and "/banner.png" with a 120 x 40
    // picture of bannerColour.
    explicit AdFeedServer(std::vector<AdRotation> rotations = {AdRotation{}})
        : rotations_(std::move(rotations))
    {
        answers_["/banner.png"] = Answer{200, pngBytes(QSize(120, 40), QColor::fromRgb(bannerColour)), {}};
    }

    // Wakes requests still waiting in serve(), which would otherwise keep their threads busy for
    // up to holdBound while the server goes down.
    ~AdFeedServer() { releaseAll(); }

    AdFeedServer(const AdFeedServer&) = delete;
    AdFeedServer& operator=(const AdFeedServer&) = delete;

    // Also reaches requests that are held at the moment, since serve() copies the table after the
    // wait. The feed's target cannot be replaced this way: serve() puts the feed over it.
    void setAnswer(const std::string& target, Answer answer)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[target] = std::move(answer);
    }

    // Requests for the target wait until released (at most holdBound).
    void hold(const std::string& target)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.insert(target);
    }

    // Lets the target's held and later requests through.
    void release(const std::string& target)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_.erase(target);
        }
        // One condition variable serves held requests and waitForRequest() alike, so waking a
        // single thread could pick the wrong one.
        changed_.notify_all();
    }

    void releaseAll()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_.clear();
        }
        changed_.notify_all();
    }

    // True once a request for the target has arrived (held ones included).
    bool waitForRequest(const std::string& target, std::size_t count = 1)
    {
        // Counts from the server's start, not from this call: an earlier request satisfies it at
        // once, and waiting for a second one takes a count of 2. False after holdBound.
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, holdBound, [&] { return arrived_[target] >= count; });
    }

    std::size_t requests(const std::string& target)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return arrived_[target];
    }

    std::string url(const std::string& target) const { return "http://127.0.0.1:" + server_.portText() + target; }
    QString feedUrl() const { return QString::fromStdString(url("/ads.xml")); }

    // Declared before the context, which takes its executor, and so destroyed after it.
    boost::asio::thread_pool unused{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(unused.get_executor())};

private:
    std::string feed() const
    {
        // The map sorts by id, so the separate list keeps the order of first appearance: contexts
        // b, a, b give b with two rotations, then a.
        std::map<std::string, std::string> contexts;
        std::vector<std::string> order;
        for (const auto& rotation : rotations_) {
            // Has to come before the += below, which creates the entry.
            if (!contexts.count(rotation.context))
                order.push_back(rotation.context);
            const std::string banner = !rotation.banner.empty() && rotation.banner[0] == '/'
                ? url(rotation.banner)
                : rotation.banner;
            contexts[rotation.context] += "<rotation id=\"" + xmlEscaped(rotation.id) + "\" rate=\"1\"><url>"
                + xmlEscaped(rotation.url) + "</url><text>" + xmlEscaped(rotation.text) + "</text>"
                + (banner.empty() ? std::string() : "<bannerurl>" + xmlEscaped(banner) + "</bannerurl>")
                + "</rotation>";
        }
        std::string document = "<feed><group><ad>";
        for (const auto& id : order)
            document += "<context id=\"" + xmlEscaped(id) + "\">" + contexts[id] + "</context>";
        return document + "</ad></group></feed>";
    }

    void serve(LoopbackServer::Peer& peer)
    {
        const std::string request = peer.readRequest();
        const auto start = request.find(' ');
        // In "GET /ads.xml HTTP/1.1" the spaces are at 3 and 12, which gives 12 - 3 - 1 = 8
        // characters from index 4. A request without a space counts under the empty target.
        const std::string target = start == std::string::npos
            ? std::string()
            : request.substr(start + 1, request.find(' ', start + 1) - start - 1);
        std::map<std::string, Answer> answers;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Counted before the wait, so waitForRequest() sees held requests too.
            ++arrived_[target];
            changed_.notify_all();
            // Gives up the mutex while waiting, so release() and other requests can go on.
            changed_.wait_for(lock, holdBound, [&] { return !held_.count(target); });
            answers = answers_;
        }
        answers["/ads.xml"] = Answer{200, feed(), {}};
        LoopbackServer::answer(peer, request, answers);
    }

    std::vector<AdRotation> rotations_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Answer> answers_;
    std::set<std::string> held_;
    std::map<std::string, std::size_t> arrived_;
    // Last: its threads run serve() and go first.
    LoopbackServer server_{LoopbackServer::Mode::concurrent, [this](LoopbackServer::Peer& peer) { serve(peer); }};
};

} // namespace lumora::test
