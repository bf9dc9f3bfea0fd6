#include "RangedResource.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace lumora::test {

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The value of the first field of that name; empty when there is none.
std::string fieldValue(const std::string& request, const std::string& name)
{
    const std::string wanted = lower(name) + ":";
    std::size_t at = request.find("\r\n");
    while (at != std::string::npos) {
        const auto start = at + 2;
        const auto end = request.find("\r\n", start);
        const auto line = request.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (lower(line.substr(0, wanted.size())) == wanted) {
            auto value = line.substr(wanted.size());
            value.erase(0, value.find_first_not_of(' '));
            return value;
        }
        at = end;
    }
    return {};
}

struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t last = UINT64_MAX; // none given
};

// "bytes=a-b" or "bytes=a-"; anything else is no range.
bool parseRange(const std::string& value, ByteRange& range)
{
    const std::string prefix = "bytes=";
    if (value.compare(0, prefix.size(), prefix) != 0)
        return false;
    const auto dash = value.find('-', prefix.size());
    if (dash == std::string::npos || dash == prefix.size())
        return false;
    try {
        const auto firstText = value.substr(prefix.size(), dash - prefix.size());
        const auto lastText = value.substr(dash + 1);
        if (firstText.find_first_not_of("0123456789") != std::string::npos
            || lastText.find_first_not_of("0123456789") != std::string::npos)
            return false;
        range.first = std::stoull(firstText);
        if (!lastText.empty())
            range.last = std::stoull(lastText);
    } catch (...) {
        return false;
    }
    return range.last >= range.first;
}

} // namespace

std::shared_ptr<RangedResource> RangedResource::create(std::string body)
{
    return std::make_shared<RangedResource>(std::move(body));
}

RangedResource::RangedResource(std::string body)
    : body_(std::move(body))
{
}

void RangedResource::setEtag(std::string etag)
{
    std::lock_guard<std::mutex> guard(mutex_);
    etag_ = std::move(etag);
}

void RangedResource::setLastModified(std::string date)
{
    std::lock_guard<std::mutex> guard(mutex_);
    lastModified_ = std::move(date);
}

void RangedResource::changeEtagFrom(std::size_t request, std::string etag)
{
    std::lock_guard<std::mutex> guard(mutex_);
    etagChanges_[request] = std::move(etag);
}

void RangedResource::setIgnoreRange(bool ignore)
{
    std::lock_guard<std::mutex> guard(mutex_);
    ignoreRange_ = ignore;
}

void RangedResource::answerWith(std::size_t request, int status)
{
    std::lock_guard<std::mutex> guard(mutex_);
    statuses_[request] = status;
}

void RangedResource::answerRawWith(std::size_t request, std::string raw)
{
    std::lock_guard<std::mutex> guard(mutex_);
    raw_[request] = std::move(raw);
}

void RangedResource::redirect(std::string target, std::string location)
{
    std::lock_guard<std::mutex> guard(mutex_);
    redirects_[std::move(target)] = std::move(location);
}

void RangedResource::cutAfter(std::size_t request, std::size_t bytes, Cut how, std::function<void()> gate)
{
    std::lock_guard<std::mutex> guard(mutex_);
    cuts_[request] = Plan{bytes, how, std::move(gate)};
}

RangedResource::Answer RangedResource::answer(const std::string& request)
{
    std::lock_guard<std::mutex> guard(mutex_);
    const auto number = ++requests_;
    if (const auto change = etagChanges_.find(number); change != etagChanges_.end())
        etag_ = change->second;

    std::string validators;
    if (!etag_.empty())
        validators += "ETag: " + etag_ + "\r\n";
    if (!lastModified_.empty())
        validators += "Last-Modified: " + lastModified_ + "\r\n";
    const auto head = [&](int status, std::uint64_t length, const std::string& fields) {
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(length)
            + "\r\nConnection: close\r\nAccept-Ranges: bytes\r\n" + validators + fields + "\r\n";
    };

    Answer out;
    if (const auto cut = cuts_.find(number); cut != cuts_.end()) {
        out.cut = cut->second;
        out.hasCut = true;
    }
    if (const auto raw = raw_.find(number); raw != raw_.end()) {
        out.head = raw->second;
        return out;
    }
    const auto lineEnd = request.find(' ');
    const auto target = request.substr(lineEnd + 1, request.find(' ', lineEnd + 1) - lineEnd - 1);
    if (const auto redirect = redirects_.find(target); redirect != redirects_.end()) {
        out.status = 302;
        out.head = head(302, 0, "Location: " + redirect->second + "\r\n");
        return out;
    }
    if (const auto status = statuses_.find(number); status != statuses_.end()) {
        out.status = status->second;
        out.body = "status " + std::to_string(out.status);
        out.head = head(out.status, out.body.size(), {});
        return out;
    }

    ByteRange range;
    bool ranged = !ignoreRange_ && parseRange(fieldValue(request, "Range"), range);
    const auto ifRange = fieldValue(request, "If-Range");
    if (ranged && !ifRange.empty() && !(ifRange == etag_ && !etag_.empty())
        && !(ifRange == lastModified_ && !lastModified_.empty()))
        ranged = false;

    const std::uint64_t size = body_.size();
    if (!ranged) {
        out.body = body_;
        out.head = head(200, size, {});
    } else if (range.first >= size) {
        out.status = 416;
        out.head = head(416, 0, "Content-Range: bytes */" + std::to_string(size) + "\r\n");
    } else {
        const auto last = std::min(range.last, size - 1);
        out.status = 206;
        out.body = body_.substr(range.first, last - range.first + 1);
        out.head = head(206, out.body.size(),
            "Content-Range: bytes " + std::to_string(range.first) + "-" + std::to_string(last) + "/"
                + std::to_string(size) + "\r\n");
    }
    return out;
}

bool RangedResource::waitForServed(std::size_t count, std::chrono::milliseconds wait)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return servedChanged_.wait_for(lock, wait, [&] { return served_ >= count; });
}

void RangedResource::serve(LoopbackServer::Peer& peer)
{
    serveOne(peer);
    std::lock_guard<std::mutex> guard(mutex_);
    ++served_;
    servedChanged_.notify_all();
}

void RangedResource::serveOne(LoopbackServer::Peer& peer)
{
    const auto request = peer.readRequest();
    if (request.empty())
        return;
    const auto reply = answer(request);
    if (!reply.hasCut) {
        peer.write(reply.head + reply.body);
    } else {
        const auto sent = std::min(reply.cut.bytes, reply.body.size());
        peer.write(reply.head + reply.body.substr(0, sent));
        if (reply.cut.gate)
            reply.cut.gate();
        if (reply.cut.how == Cut::Reset) {
            peer.reset();
            return;
        }
        if (reply.cut.how == Cut::Close) {
            peer.close();
            return;
        }
        peer.write(reply.body.substr(sent));
    }
    // The client closes once it has the body.
    peer.waitForClose(std::chrono::seconds(1));
    peer.close();
}

LoopbackServer::Script RangedResource::script()
{
    return [self = shared_from_this()](LoopbackServer::Peer& peer) { self->serve(peer); };
}

} // namespace lumora::test
