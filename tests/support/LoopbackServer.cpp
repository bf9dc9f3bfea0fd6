/*
 * Accepts connections on a background thread and hands each one, wrapped in a Peer, to a script
 * that reads the request and decides what to send, when to stall and how to close. Peer turns
 * asynchronous Asio operations into blocking calls with a time limit, and the reads made for
 * scripts are recorded on the way. Those records are shared with the test's thread under the
 * server's mutex. After the server come ready-made scripts, a gate that holds answers until the
 * test releases them, and helpers that build compressed bodies and responses.
 */
#include "LoopbackServer.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <openssl/ssl.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace lumora::test {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

LoopbackServer::Peer::Peer(LoopbackServer& server, tcp::socket socket, std::shared_ptr<asio::io_context> ownIo)
    : server_(server)
    , ownIo_(std::move(ownIo))
    , io_(ownIo_ ? ownIo_.get() : &server.io_)
    , socket_(std::make_shared<tcp::socket>(std::move(socket)))
{
    if (server_.tls_)
        tls_ = std::make_shared<asio::ssl::stream<tcp::socket&>>(*socket_, *server_.tls_);
}

// Runs one asynchronous operation on the server's context, at most `wait`;
// a late one is cancelled.
template <class Start>
boost::system::error_code LoopbackServer::Peer::await(Start start, std::size_t* bytes, std::chrono::milliseconds wait)
{
    bool done = false;
    boost::system::error_code result;
    // Reads and writes pass a byte count, handshakes and shutdowns do not; without one the fold
    // expands to nothing and *bytes keeps its value.
    start([&](const boost::system::error_code& ec, auto... n) {
        done = true;
        result = ec;
        if (bytes)
            ((*bytes = n), ...);
    });
    auto& io = *io_;
    // A context that has run out of work stays stopped, and run_for would return at once without
    // this.
    io.restart();
    io.run_for(wait);
    if (!done) {
        // The handler refers to this frame: it must have run before the
        // frame goes. A cancelled operation ends at once, whatever the load.
        boost::system::error_code ignored;
        socket_->cancel(ignored);
        io.restart();
        // run_one gives 0 when no work is left, which also ends the loop.
        while (!done && io.run_one() != 0) {
        }
    }
    // After a cancel this is normally operation_aborted, by which waitForClose tells a time-out
    // from a close.
    return result;
}

std::size_t LoopbackServer::Peer::readInto(std::string& out, std::chrono::milliseconds wait,
    boost::system::error_code& ec)
{
    char chunk[16384];
    std::size_t n = 0;
    if (tls_)
        ec = await([&](auto h) { tls_->async_read_some(asio::buffer(chunk), h); }, &n, wait);
    else
        ec = await([&](auto h) { socket_->async_read_some(asio::buffer(chunk), h); }, &n, wait);
    out.append(chunk, n);
    // Only the bytes are recorded here, decrypted if the peer uses TLS; readRequest records the
    // whole request once it is complete.
    server_.record(nullptr, std::string(chunk, n));
    return n;
}

namespace {

std::size_t contentLength(const std::string& header)
{
    std::string lower = header;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The leading line break ties the name to the start of a line, so X-Content-Length does not
    // match.
    const auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    // 17 is the line break (2) plus "content-length:" (15). stoul skips the blanks and stops at
    // the next line break, so " 12\r\n" gives 12.
    return std::stoul(lower.substr(at + 17));
}

} // namespace

std::string LoopbackServer::Peer::readRequest()
{
    // One deadline covers header and body together, however many reads they take.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    boost::system::error_code ec;
    std::string::size_type end;
    while ((end = pending_.find("\r\n\r\n")) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (readInto(pending_, left, ec), ec))
            return {};
    }
    // The header passed on keeps the line break of its last field. With the blank line found at
    // 100 and a Content-Length of 12, total is 100 + 4 + 12 = 116.
    const auto total = end + 4 + contentLength(pending_.substr(0, end + 2));
    while (pending_.size() < total) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (readInto(pending_, left, ec), ec))
            break;
    }
    // A body cut short is still returned as far as it came. Bytes beyond total stay in pending_
    // for the next read.
    auto request = pending_.substr(0, std::min(total, pending_.size()));
    pending_.erase(0, request.size());
    // Logged before record, which wakes waitForRequests: a test woken by it then finds the parsed
    // entry in requestLog.
    server_.logRequest(request, connection_);
    server_.record(&request, {});
    return request;
}

std::string LoopbackServer::Peer::readFor(std::chrono::milliseconds wait)
{
    // Bytes left over from an earlier read come first.
    std::string out = std::move(pending_);
    pending_.clear();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    boost::system::error_code ec;
    while (!ec) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        readInto(out, left, ec);
    }
    return out;
}

bool LoopbackServer::Peer::waitForClose(std::chrono::milliseconds wait)
{
    // These bytes were recorded when they were read, so dropping them loses nothing from
    // received().
    pending_.clear();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    boost::system::error_code ec;
    std::string ignored;
    while (!ec) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        readInto(ignored, left, ec);
        ignored.clear();
    }
    // A read cut off at the deadline ends as aborted; anything else is the client's doing.
    return ec != asio::error::operation_aborted;
}

std::string LoopbackServer::Peer::readExactly(std::size_t n)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    boost::system::error_code ec;
    while (pending_.size() < n && !ec) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        readInto(pending_, left, ec);
    }
    // A read can bring more than n bytes; the surplus stays in pending_.
    auto out = pending_.substr(0, std::min(n, pending_.size()));
    pending_.erase(0, out.size());
    return out;
}

std::string LoopbackServer::Peer::readSome()
{
    // Buffered bytes are handed out without touching the socket, so the call waits only when there
    // are none.
    if (!pending_.empty())
        return std::exchange(pending_, std::string());
    boost::system::error_code ec;
    std::string out;
    readInto(out, bound, ec);
    return out;
}

bool LoopbackServer::Peer::write(const std::string& bytes)
{
    // An error code converts to true on failure, hence the negation. The buffer refers to bytes,
    // which outlives the operation because await blocks until it ends.
    if (tls_)
        return !await([&](auto h) { asio::async_write(*tls_, asio::buffer(bytes), h); }, nullptr, bound);
    return !await([&](auto h) { asio::async_write(*socket_, asio::buffer(bytes), h); }, nullptr, bound);
}

bool LoopbackServer::Peer::writeInPieces(const std::string& bytes, std::size_t pieceSize)
{
    // pieceSize must be above 0, or the loop would not advance. Ten bytes in pieces of 4 go out as
    // 4, 4 and 2.
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        // Writing on after a failure can wait out the bound for every piece.
        if (!write(bytes.substr(at, pieceSize)))
            return false;
        // The pause gives the client time to read one piece before the next arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void LoopbackServer::Peer::close(bool closeNotify)
{
    // async_shutdown also waits for the client's close_notify, so a client that sends none costs
    // at most this half second.
    if (tls_ && closeNotify)
        await([&](auto h) { tls_->async_shutdown(h); }, nullptr, std::chrono::milliseconds(500));
    boost::system::error_code ignored;
    socket_->shutdown(tcp::socket::shutdown_both, ignored);
    socket_->close(ignored);
}

void LoopbackServer::Peer::reset()
{
    boost::system::error_code ignored;
    // Must be set before the close, and without a shutdown first, which would end the connection
    // in the orderly way.
    socket_->set_option(asio::socket_base::linger(true, 0), ignored);
    socket_->close(ignored);
}

void LoopbackServer::Peer::keepOpen()
{
    std::lock_guard<std::mutex> guard(server_.mutex_);
    // The copy shares the socket, the TLS stream and any context of the connection's own, so they
    // outlive the script's Peer until serve clears the list.
    server_.kept_.push_back(*this);
}

bool LoopbackServer::Peer::answerCloseNotify()
{
    if (!tls_)
        return false;
    // Reading sees the client's close_notify as the end of the stream.
    boost::system::error_code ec;
    std::string ignored;
    // Reads and drops data until an error ends the stream; the bound starts anew with each read.
    while (!ec)
        if (readInto(ignored, bound, ec) == 0 && !ec)
            break;
    // A time-out shows up as an aborted read and gives false. A stream that ended without
    // close_notify is accepted as well.
    if (ec != asio::ssl::error::stream_truncated && ec != asio::error::eof)
        return false;
    await([&](auto h) { tls_->async_shutdown(h); }, nullptr, std::chrono::milliseconds(500));
    return true;
}

std::string LoopbackServer::Peer::serverName() const
{
    if (!tls_)
        return {};
    // Null when the client sent no name, and a std::string cannot be built from null.
    const char* name = SSL_get_servername(tls_->native_handle(), TLSEXT_NAMETYPE_host_name);
    return name ? name : "";
}

bool LoopbackServer::Peer::startTls(asio::ssl::context& context)
{
    // From here on reads and writes go through TLS, since they test tls_. The handshake reads from
    // the socket, so no byte of the ClientHello may already sit in pending_.
    tls_ = std::make_shared<asio::ssl::stream<tcp::socket&>>(*socket_, context);
    return !await([&](auto h) { tls_->async_handshake(asio::ssl::stream_base::server, h); }, nullptr, bound);
}

LoopbackServer::LoopbackServer(
    Script script, std::shared_ptr<asio::ssl::context> tls, const char* address, unsigned short port)
    : LoopbackServer(Mode::sequential, std::move(script), std::move(tls), address, port)
{
}

LoopbackServer::LoopbackServer(
    Mode mode, Script script, std::shared_ptr<asio::ssl::context> tls, const char* address, unsigned short port)
    : mode_(mode)
    , script_(std::move(script))
    , tls_(std::move(tls))
    , acceptor_(io_, tcp::endpoint(asio::ip::make_address(address), port))
{
    // With port 0 the system picks a free port, which is read back here before the thread starts.
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer()
{
    // The accept loop polls this flag. A script already running is not interrupted, and the join
    // waits for it.
    stop_ = true;
    thread_.join();
}

void LoopbackServer::serve()
{
    while (!stop_) {
        bool finished = false;
        bool accepted = false;
        tcp::socket socket(io_);
        acceptor_.async_accept(socket, [&](const boost::system::error_code& ec) {
            finished = true;
            accepted = !ec;
        });
        while (!finished && !stop_) {
            // Short slices let the loop notice stop_ within about 20 ms while no client connects.
            io_.restart();
            io_.run_for(std::chrono::milliseconds(20));
        }
        if (!accepted) {
            // Let the cancelled accept finish while `accepted` and `socket` still live.
            boost::system::error_code ignored;
            acceptor_.close(ignored);
            io_.restart();
            while (!finished && io_.run_one() != 0) {
            }
            break;
        }
        if (mode_ == Mode::concurrent) {
            // The thread takes over the socket, so the loop can accept the next client at once;
            // the sequential path below returns only when the script has ended.
            startConnectionThread(std::move(socket));
            continue;
        }
        Peer peer(*this, std::move(socket));
        serveConnection(peer);
    }
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    io_.restart();
    io_.run_for(std::chrono::seconds(1));
    // Joined before kept_ is cleared, because a script still running can add to it through
    // keepOpen, and before mutex_ is taken, which each thread needs in order to end.
    joinConnectionThreads();
    std::lock_guard<std::mutex> guard(mutex_);
    kept_.clear();
}

void LoopbackServer::serveConnection(Peer& peer)
{
    peer.connection_ = ++connections_;
    Connection info;
    info.id = peer.connection_;
    // Checked before the handshake, which would otherwise consume the ClientHello and answer it.
    if (peer.tls_ && readClientHelloAndReset(peer)) {
        info.resetAfterClientHello = true;
        logConnection(info);
        return;
    }
    if (peer.tls_) {
        const auto ec = peer.await(
            [&](auto h) { peer.tls_->async_handshake(asio::ssl::stream_base::server, h); }, nullptr, bound);
        // A failed handshake leaves a connection entry without a TLS version, and the script does
        // not run.
        if (ec) {
            logConnection(info);
            return;
        }
        info.tlsVersion = SSL_get_version(peer.tls_->native_handle());
        info.serverName = peer.serverName();
        // This lock ends with the block; logConnection takes the same mutex, which is not
        // recursive.
        std::lock_guard<std::mutex> guard(mutex_);
        serverNames_.push_back(peer.serverName());
    }
    // Logged before the script runs, so a test can see the connection while the script is still
    // stalling.
    logConnection(info);
    script_(peer);
}

void LoopbackServer::startConnectionThread(tcp::socket socket)
{
    {
        std::unique_lock<std::mutex> guard(mutex_);
        // This runs on the accepting thread, so no further client is accepted during the wait.
        slotFreed_.wait_for(guard, bound, [&] { return running_ < maxConcurrent; });
        ++running_;
    }
    // The connection's operations run on a context of its own.
    auto ownIo = std::make_shared<asio::io_context>();
    // The protocol is read before release takes the native handle away. The handle is then adopted
    // by a socket on the new context.
    const auto protocol = socket.local_endpoint().protocol();
    tcp::socket moved(*ownIo, protocol, socket.release());
    std::lock_guard<std::mutex> guard(mutex_);
    connectionThreads_.emplace_back([this, ownIo, s = std::make_shared<tcp::socket>(std::move(moved))]() mutable {
        {
            Peer peer(*this, std::move(*s), ownIo);
            serveConnection(peer);
        }
        // The inner block has destroyed the peer, so a connection not kept open is closed before
        // its slot counts as free.
        std::lock_guard<std::mutex> done(mutex_);
        --running_;
        slotFreed_.notify_all();
    });
}

void LoopbackServer::joinConnectionThreads()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Taken out under the lock but joined without it, since each thread locks mutex_ on its
        // way out.
        threads.swap(connectionThreads_);
    }
    for (auto& thread : threads)
        thread.join();
}

void LoopbackServer::record(std::string* request, const std::string& bytes)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // readRequest passes the request with no bytes, because readInto has already added them to
    // received_.
    if (request)
        requests_.push_back(*request);
    received_ += bytes;
    requestArrived_.notify_all();
}

bool LoopbackServer::waitForRequests(std::size_t count, std::chrono::milliseconds wait) const
{
    std::unique_lock<std::mutex> guard(mutex_);
    // Counts the requests since the server started, not since this call.
    return requestArrived_.wait_for(guard, wait, [&] { return requests_.size() >= count; });
}

bool LoopbackServer::readClientHelloAndReset(Peer& peer)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // The lock is released before the read below, so a slow client does not block the log
        // readers.
        if (!resetAfterHello_.count(peer.connection_))
            return false;
    }
    char hello[16384];
    std::size_t n = 0;
    // Reads from the socket beneath the TLS stream, so the hello is taken in but gets no TLS
    // answer.
    peer.await([&](auto h) { peer.socket_->async_read_some(asio::buffer(hello), h); }, &n, bound);
    peer.reset();
    return true;
}

void LoopbackServer::resetAfterClientHello(std::set<std::size_t> connections)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Consulted once for each TLS connection as its serving starts, so set it before the client
    // connects.
    resetAfterHello_ = std::move(connections);
}

void LoopbackServer::logConnection(Connection connection)
{
    std::lock_guard<std::mutex> guard(mutex_);
    connectionLog_.push_back(std::move(connection));
}

namespace {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Some character is not blank here, so the second search finds one. For " a b " the ends are 1
    // and 3, and 3 characters are kept.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

void LoopbackServer::logRequest(const std::string& request, std::size_t connection)
{
    Request parsed;
    parsed.connection = connection;
    const auto headerEnd = request.find("\r\n\r\n");
    const auto header = request.substr(0, headerEnd);
    if (headerEnd != std::string::npos)
        parsed.body = request.substr(headerEnd + 4);
    std::size_t at = 0;
    bool first = true;
    while (at <= header.size()) {
        auto end = header.find("\r\n", at);
        // The last line has no line break, as the header was cut at the blank line. at then passes
        // the end and the loop stops.
        if (end == std::string::npos)
            end = header.size();
        const auto line = header.substr(at, end - at);
        at = end + 2;
        if (first) {
            first = false;
            const auto space = line.find(' ');
            parsed.method = line.substr(0, space);
            // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so 6 characters are taken:
            // "/a?x=1".
            if (space != std::string::npos)
                parsed.target = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
            continue;
        }
        const auto colon = line.find(':');
        // Split at the first colon, so a value such as a host with a port stays whole. A line
        // without a colon is skipped.
        if (colon != std::string::npos)
            parsed.fields.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
    }
    std::lock_guard<std::mutex> guard(mutex_);
    requestLog_.push_back(std::move(parsed));
}

std::vector<LoopbackServer::Request> LoopbackServer::requestLog() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return requestLog_;
}

std::vector<LoopbackServer::Connection> LoopbackServer::connectionLog() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return connectionLog_;
}

std::vector<std::string> LoopbackServer::serverNames() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return serverNames_;
}

LoopbackServer::Script LoopbackServer::replyWith(std::string raw)
{
    return [raw = std::move(raw)](Peer& peer) {
        if (peer.readRequest().empty())
            return;
        peer.write(raw);
        // A plain client cannot send close_notify, so it gets half a second to close first. The
        // close after this sends no close_notify, since answerCloseNotify has already dealt with
        // it.
        if (!peer.answerCloseNotify())
            peer.readFor(std::chrono::milliseconds(500));
        peer.close(false);
    };
}

LoopbackServer::Script LoopbackServer::answerByTarget(std::map<std::string, Answer> answers)
{
    return [answers = std::move(answers)](Peer& peer) {
        const auto request = peer.readRequest();
        if (request.empty())
            return;
        answer(peer, request, answers);
    };
}

void LoopbackServer::answer(Peer& peer, const std::string& request, const std::map<std::string, Answer>& answers)
{
    writeAnswer(peer, request, answers);
    endAnswered(peer);
}

void LoopbackServer::writeAnswer(
    Peer& peer, const std::string& request, const std::map<std::string, Answer>& answers)
{
    // lineEnd is the space after the method, not the end of the line; the target runs from there
    // to the next space, query included.
    const auto lineEnd = request.find(' ');
    const auto target = request.substr(lineEnd + 1, request.find(' ', lineEnd + 1) - lineEnd - 1);
    const auto found = answers.find(target);
    const Answer reply = found == answers.end() ? Answer{404, "not found", {}} : found->second;
    std::string fields = "Connection: close\r\n";
    for (const auto& [name, value] : reply.fields)
        fields += name + ": " + value + "\r\n";
    peer.write(httpResponse(reply.status, reply.body, fields));
}

void LoopbackServer::endAnswered(Peer& peer)
{
    if (!peer.answerCloseNotify())
        peer.readFor(std::chrono::milliseconds(500));
    peer.close(false);
}

LoopbackServer::Script LoopbackServer::stallAfter(std::string raw, std::size_t n)
{
    return [raw = std::move(raw), n](Peer& peer) {
        if (peer.readRequest().empty())
            return;
        // An n beyond the length of raw sends all of it.
        peer.write(raw.substr(0, n));
        peer.keepOpen();
    };
}

LoopbackServer::Script LoopbackServer::trickle(std::string head, std::size_t piece, std::chrono::milliseconds pause,
    std::chrono::milliseconds wait, std::shared_ptr<std::promise<bool>> leftByClient)
{
    // Shared by every copy and run of the script: a promise can be set only once, and a second
    // set_value would throw.
    auto first = std::make_shared<std::atomic<bool>>(true);
    return [head = std::move(head), piece, pause, wait, leftByClient = std::move(leftByClient), first](Peer& peer) {
        bool left = peer.readRequest().empty() || !peer.write(head);
        const auto end = std::chrono::steady_clock::now() + wait;
        while (!left && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(pause);
            // A failed write is the sign that the client left. The system may still accept a piece
            // or more after the client closes, so this can take several rounds.
            left = !peer.write(std::string(piece, 'x'));
        }
        if (first->exchange(false))
            leftByClient->set_value(left);
    };
}

LoopbackServer::Script LoopbackServer::closeAfter(std::string raw, std::size_t n, bool closeNotify)
{
    return [raw = std::move(raw), n, closeNotify](Peer& peer) {
        if (peer.readRequest().empty())
            return;
        peer.write(raw.substr(0, n));
        // Without close_notify a TLS client sees the stream as cut off, not as ended.
        peer.close(closeNotify);
    };
}

LoopbackServer::Script LoopbackServer::answerFirstBytes(std::string bytes)
{
    return [bytes = std::move(bytes)](Peer& peer) {
        // readRequest would wait for a blank line, which a ClientHello does not normally hold.
        if (peer.readSome().empty())
            return;
        peer.write(bytes);
        peer.close(false);
    };
}

LoopbackServer::Script LoopbackServer::silent()
{
    return [](Peer& peer) {
        peer.readRequest();
        peer.keepOpen();
    };
}

LoopbackServer::Script LoopbackServer::holdUntilClientCloses(
    std::chrono::milliseconds wait, std::shared_ptr<std::promise<bool>> closedByClient)
{
    auto first = std::make_shared<std::atomic<bool>>(true);
    return [wait, closedByClient = std::move(closedByClient), first](Peer& peer) {
        peer.readRequest();
        // On a time-out the connection closes when the Peer goes away after the script returns.
        const bool byClient = peer.waitForClose(wait);
        if (first->exchange(false))
            closedByClient->set_value(byClient);
    };
}

std::vector<std::string> LoopbackServer::requests() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_;
}

std::string LoopbackServer::received() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return received_;
}

AnswerGate::AnswerGate(std::chrono::milliseconds wait)
    : wait_(wait)
{
}

LoopbackServer::Script AnswerGate::script(std::map<std::string, LoopbackServer::Answer> answers)
{
    // The script keeps the gate alive. The gate must itself be owned by a shared_ptr, or
    // shared_from_this throws.
    return [gate = shared_from_this(), answers = std::move(answers)](LoopbackServer::Peer& peer) {
        const auto request = peer.readRequest();
        if (request.empty())
            return;
        gate->hold();
        LoopbackServer::writeAnswer(peer, request, answers);
        // Counted as done before the connection is ended, so the wait for the client's close does
        // not add to inProgress or peak.
        gate->done();
        LoopbackServer::endAnswered(peer);
    };
}

void AnswerGate::hold()
{
    std::unique_lock<std::mutex> guard(mutex_);
    // Counted before the wait, so waitForInProgress sees requests that are still held.
    peak_ = std::max(peak_, ++inProgress_);
    changed_.notify_all();
    // A permit is used up only when one let the request through: not after releaseAll, nor on a
    // time-out. With three held, release(2) frees two and the third waits on.
    if (changed_.wait_for(guard, wait_, [&] { return open_ || permits_ > 0; }) && !open_)
        --permits_;
}

void AnswerGate::done()
{
    std::lock_guard<std::mutex> guard(mutex_);
    --inProgress_;
    changed_.notify_all();
}

void AnswerGate::release(std::size_t count)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Permits nobody is waiting for are kept for later requests.
    permits_ += count;
    changed_.notify_all();
}

void AnswerGate::releaseAll()
{
    std::lock_guard<std::mutex> guard(mutex_);
    open_ = true;
    changed_.notify_all();
}

std::size_t AnswerGate::inProgress() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return inProgress_;
}

std::size_t AnswerGate::peak() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return peak_;
}

bool AnswerGate::waitForInProgress(std::size_t count, std::chrono::milliseconds wait) const
{
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, wait, [&] { return inProgress_ >= count; });
}

namespace {

std::string compressed(const std::string& data, int windowBits)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the worst case for the whole input, so one deflate call with Z_FINISH has
    // room to finish.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    // Cuts the buffer from its worst-case size to the bytes written.
    out.resize(z.total_out);
    deflateEnd(&z);
    return result == Z_STREAM_END ? out : std::string();
}

} // namespace

std::string gzipBody(const std::string& data)
{
    // 15 is the largest window, 32 KB; adding 16 asks zlib for a gzip wrapper.
    return compressed(data, 15 + 16);
}

std::string deflateBody(const std::string& data)
{
    return compressed(data, 15);
}

std::string rawDeflateBody(const std::string& data)
{
    // A negative value leaves out header and checksum.
    return compressed(data, -15);
}

std::string httpResponse(int status, const std::string& body, const std::string& extraFields)
{
    // The reason phrase is a fixed X. Each extra field must bring its own line break, because the
    // blank line follows directly.
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"
        + extraFields + "\r\n" + body;
}

} // namespace lumora::test
