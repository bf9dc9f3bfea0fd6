#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lumora::test {

// An HTTP or HTTPS server on 127.0.0.1 (or ::1) with a port of its own. Each
// accepted connection runs the script on the server's thread, one at a time,
// or, in the concurrent mode, on a thread of its own. Every wait is bounded;
// the destructor stops and joins the threads.
class LoopbackServer {
public:
    static constexpr std::chrono::seconds bound{5};
    // The most connections served at once in the concurrent mode; later ones
    // wait for a free slot.
    static constexpr std::size_t maxConcurrent = 64;

    enum class Mode { sequential, concurrent };

    using Fields = std::vector<std::pair<std::string, std::string>>;

    // A request as it arrived.
    struct Request {
        std::string method;
        std::string target;
        Fields fields; // in order, names as sent
        std::string body;
        std::size_t connection = 0; // 1 for the first accepted connection
    };

    // One accepted connection.
    struct Connection {
        std::size_t id = 0;
        std::string tlsVersion; // "TLSv1.3"; empty for plain HTTP or a reset
        std::string serverName; // empty without one
        bool resetAfterClientHello = false;
    };

    // A scripted answer: status, extra fields (Location, Set-Cookie, ...)
    // and a body, sent with "Connection: close".
    struct Answer {
        int status = 200;
        std::string body;
        Fields fields;
    };

    // One accepted connection, as a script sees it.
    class Peer {
    public:
        // The request header and a Content-Length body; recorded. Empty when
        // the client closed or the wait ended first.
        std::string readRequest();
        // What arrives within the wait (until the client closes).
        std::string readFor(std::chrono::milliseconds wait);
        // True when the client closes (or resets) the connection within the
        // wait; what arrives meanwhile is recorded and dropped.
        bool waitForClose(std::chrono::milliseconds wait);
        // Exactly n bytes, or fewer when the client closed or the bound passed.
        std::string readExactly(std::size_t n);
        // The next bytes that arrive (one read); empty when the client closed
        // or the bound passed.
        std::string readSome();
        // False when the write failed (the client went away) or the bound passed.
        bool write(const std::string& bytes);
        // Stops at the first failed piece.
        bool writeInPieces(const std::string& bytes, std::size_t pieceSize);
        // TLS peers send close_notify first unless told not to.
        void close(bool closeNotify = true);
        // Sends a TCP reset (SO_LINGER 0).
        void reset();
        // The connection stays open until the server is destroyed.
        void keepOpen();
        // The TLS shutdown of the client answered with ours; false when the
        // client did not start one within the bound.
        bool answerCloseNotify();
        // The server name the TLS client sent; empty without one.
        std::string serverName() const;
        // The number of this connection, 1 for the first.
        std::size_t connection() const { return connection_; }
        // Goes on as a TLS server over this connection, as behind a proxy
        // tunnel; false when the handshake failed.
        bool startTls(boost::asio::ssl::context& context);

    private:
        friend class LoopbackServer;
        Peer(LoopbackServer& server, boost::asio::ip::tcp::socket socket,
            std::shared_ptr<boost::asio::io_context> ownIo = nullptr);
        template <class Start>
        boost::system::error_code await(Start start, std::size_t* bytes, std::chrono::milliseconds wait);
        std::size_t readInto(std::string& out, std::chrono::milliseconds wait, boost::system::error_code& ec);

        LoopbackServer& server_;
        // The context the connection's operations run on: the server's, or
        // the connection's own in the concurrent mode.
        std::shared_ptr<boost::asio::io_context> ownIo_;
        boost::asio::io_context* io_;
        std::shared_ptr<boost::asio::ip::tcp::socket> socket_;
        std::shared_ptr<boost::asio::ssl::stream<boost::asio::ip::tcp::socket&>> tls_;
        std::string pending_;
        std::size_t connection_ = 0;
    };

    using Script = std::function<void(Peer&)>;

    explicit LoopbackServer(Script script, std::shared_ptr<boost::asio::ssl::context> tls = nullptr,
        const char* address = "127.0.0.1", unsigned short port = 0);
    LoopbackServer(Mode mode, Script script, std::shared_ptr<boost::asio::ssl::context> tls = nullptr,
        const char* address = "127.0.0.1", unsigned short port = 0);

    // Reads the request, answers with the bytes as they stand and lets the
    // client close first (answering a TLS client's close_notify).
    static Script replyWith(std::string raw);
    // Reads the request and never answers; the connection stays open.
    static Script silent();
    // Reads the request and holds the connection until the client closes it
    // or the wait ends, then closes it. The first connection's outcome goes
    // to closedByClient: true when the client closed first.
    static Script holdUntilClientCloses(
        std::chrono::milliseconds wait, std::shared_ptr<std::promise<bool>> closedByClient);
    // Answers each request by its target (path and query); an unknown
    // target gets 404. One request a connection.
    static Script answerByTarget(std::map<std::string, Answer> answers);
    // Reads the request, sends the first n bytes of raw and then nothing more;
    // the connection stays open until the server is destroyed.
    static Script stallAfter(std::string raw, std::size_t n);
    // Reads the request, sends head and then `piece` bytes every pause (in
    // time for the client's read time-outs), until the client goes away or
    // the wait ends. The first connection's outcome goes to leftByClient:
    // true when the client went away first.
    static Script trickle(std::string head, std::size_t piece, std::chrono::milliseconds pause,
        std::chrono::milliseconds wait, std::shared_ptr<std::promise<bool>> leftByClient);
    // Reads the request, sends the first n bytes of raw and closes the
    // connection; a TLS server sends close_notify first only when told to.
    static Script closeAfter(std::string raw, std::size_t n, bool closeNotify = false);
    // For a plain server: answers the client's first bytes (a TLS client's
    // ClientHello) with these bytes and closes.
    static Script answerFirstBytes(std::string bytes);
    // The answer of answerByTarget for one request already read: written,
    // then the connection ended as answerByTarget ends it.
    static void answer(Peer& peer, const std::string& request, const std::map<std::string, Answer>& answers);
    static void writeAnswer(Peer& peer, const std::string& request, const std::map<std::string, Answer>& answers);
    static void endAnswered(Peer& peer);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    unsigned short port() const { return port_; }
    std::string portText() const { return std::to_string(port_); }
    std::vector<std::string> requests() const;
    // False when fewer requests arrived within the wait.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds wait = bound) const;
    // The server name of every TLS handshake that succeeded, in order.
    std::vector<std::string> serverNames() const;
    std::size_t connections() const { return connections_; }
    // Every byte the server read from clients.
    std::string received() const;
    // Every request read, parsed, in order of arrival.
    std::vector<Request> requestLog() const;
    // Every accepted connection, in order.
    std::vector<Connection> connectionLog() const;
    // A TLS server resets these connections (numbered from 1) right after
    // reading the client's first bytes, its ClientHello.
    void resetAfterClientHello(std::set<std::size_t> connections);

private:
    void serve();
    void serveConnection(Peer& peer);
    void startConnectionThread(boost::asio::ip::tcp::socket socket);
    void joinConnectionThreads();
    void record(std::string* request, const std::string& bytes);
    void logRequest(const std::string& request, std::size_t connection);
    void logConnection(Connection connection);
    bool readClientHelloAndReset(Peer& peer);

    Mode mode_;
    Script script_;
    std::shared_ptr<boost::asio::ssl::context> tls_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> connections_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable requestArrived_;
    std::vector<std::string> requests_;
    std::vector<std::string> serverNames_;
    std::string received_;
    std::vector<Request> requestLog_;
    std::vector<Connection> connectionLog_;
    std::set<std::size_t> resetAfterHello_;
    std::vector<Peer> kept_;
    std::vector<std::thread> connectionThreads_;
    std::size_t running_ = 0; // connection threads still serving
    std::condition_variable slotFreed_;
    std::thread thread_;
};

// Holds answers until released, counting the requests in progress: read and
// their answer not yet written. Serve it from a concurrent server.
class AnswerGate : public std::enable_shared_from_this<AnswerGate> {
public:
    // A held request is answered anyway after the wait.
    explicit AnswerGate(std::chrono::milliseconds wait = std::chrono::seconds(10));

    // Reads the request, holds it, then answers it by its target as
    // LoopbackServer::answerByTarget does.
    LoopbackServer::Script script(std::map<std::string, LoopbackServer::Answer> answers);
    // Lets count held (or later) requests be answered.
    void release(std::size_t count);
    // Lets every held and later request be answered.
    void releaseAll();
    std::size_t inProgress() const;
    // The most requests in progress at one time.
    std::size_t peak() const;
    // False when fewer requests were in progress at once within the wait.
    bool waitForInProgress(std::size_t count, std::chrono::milliseconds wait = LoopbackServer::bound) const;

private:
    void hold();
    void done();

    std::chrono::milliseconds wait_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::size_t permits_ = 0;
    bool open_ = false;
    std::size_t inProgress_ = 0;
    std::size_t peak_ = 0;
};

// Bodies made with zlib: gzip (RFC 1952), zlib format (RFC 1950) and raw
// deflate (RFC 1951).
std::string gzipBody(const std::string& data);
std::string deflateBody(const std::string& data);
std::string rawDeflateBody(const std::string& data);

// "HTTP/1.1 <status> <reason>", the fields, and a Content-Length body.
std::string httpResponse(int status, const std::string& body, const std::string& extraFields = {});

} // namespace lumora::test
