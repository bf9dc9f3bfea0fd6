/*
 * Records requests to a loopback server and presents them as parsed hits. The server's handler
 * numbers each connection and answers it, while hits() later rebuilds the list from the server's
 * request log and joins it to those numbers by connection. The handler and the readers share the
 * number map, so both lock orderMutex_ around it.
 */
#include "CollectServer.h"

#include "lumora/http/HttpUtils.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace lumora::test {

namespace {

// Shared by the servers of the process, while each orderMutex_ guards only its own server's map,
// so the counter has to be atomic itself.
std::atomic<std::size_t> arrivals{0};

// Hits encode "+" as "%2B", so the form decoding reads them unchanged.
std::string percentDecoded(const std::string& text)
{
    return lumora::http::UrlDecode(text);
}

} // namespace

std::string CollectServer::Hit::value(const std::string& name) const
{
    const auto found = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
    return found == fields.end() ? std::string() : found->second;
}

// Tells a field that is present but empty from a missing one, which value() can't.
bool CollectServer::Hit::has(const std::string& name) const
{
    return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
}

std::vector<std::string> CollectServer::Hit::names() const
{
    std::vector<std::string> result;
    for (const auto& field : fields)
        result.push_back(field.first);
    return result;
}

CollectServer::CollectServer(int status)
    : server_(LoopbackServer::Mode::concurrent, [this, status](LoopbackServer::Peer& peer) {
        const std::string request = peer.readRequest();
        if (request.empty())
            return;
        {
            // The number is stored before the answer is written, so a client that has its answer
            // also has its place in the order.
            std::lock_guard<std::mutex> lock(orderMutex_);
            order_[peer.connection()] = ++arrivals;
        }
        peer.write(httpResponse(status, std::string(), "Connection: close\r\n"));
        LoopbackServer::endAnswered(peer);
    })
{
}

std::string CollectServer::endpoint() const
{
    return "http://127.0.0.1:" + server_.portText() + "/collect";
}

CollectServer::Fields CollectServer::parseTarget(const std::string& target)
{
    static const std::string prefix = "/collect?";
    Fields fields;
    if (target.compare(0, prefix.size(), prefix) != 0)
        return fields;
    const std::string query = target.substr(prefix.size());
    std::size_t start = 0;
    // Splitting comes before decoding, so an encoded "%26" or "%3D" stays inside its name or
    // value. For "ec=ui&&x" the pieces end at 5, 6 and 8 and give ("ec", "ui"), ("", "") and ("x",
    // ""); then start is 9, past the size of 8, and the loop ends.
    while (start <= query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string piece = query.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        if (equals == std::string::npos)
            fields.emplace_back(percentDecoded(piece), std::string());
        else
            fields.emplace_back(percentDecoded(piece.substr(0, equals)), percentDecoded(piece.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

std::vector<CollectServer::Hit> CollectServer::hits() const
{
    std::vector<Hit> result;
    for (const LoopbackServer::Request& request : server_.requestLog()) {
        Hit hit;
        hit.method = request.method;
        hit.target = request.target;
        hit.fields = parseTarget(request.target);
        hit.headers = request.fields;
        {
            std::lock_guard<std::mutex> lock(orderMutex_);
            const auto found = order_.find(request.connection);
            // Stays 0 for a logged request whose connection has no number at this moment.
            hit.order = found == order_.end() ? 0 : found->second;
        }
        result.push_back(std::move(hit));
    }
    return result;
}

bool CollectServer::waitForHits(std::size_t count, std::chrono::milliseconds wait) const
{
    return server_.waitForRequests(count, wait);
}

// Looks at the hits logged so far and doesn't wait; a missing field compares as an empty string.
std::size_t CollectServer::count(const std::string& category, const std::string& action) const
{
    const auto all = hits();
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(),
        [&](const Hit& hit) { return hit.value("ec") == category && hit.value("ea") == action; }));
}

} // namespace lumora::test
