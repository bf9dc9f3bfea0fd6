#pragma once

#include "lumora/http/OptionTree.h"
#include "lumora/http/detail/Transport.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/optional/optional.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace lumora::http::detail {

// What the plain and the TLS stream share: the options, the read buffer, the
// response parser, the resolver and the mutex that every step holds.
class HttpBase {
public:
    // Largest header the stream reads, and so the size of its read buffer.
    static constexpr std::size_t headerLimit = 32768;

    using ResponseHeader = boost::beast::http::response_header<>;
    using BodyParser = boost::beast::http::response_parser<boost::beast::http::buffer_body>;

    template <class Handler, class Transport>
    class ReadHeadersCoro;
    template <class Handler, class Transport>
    class ReadCoro;

    HttpBase(const HttpBase&) = delete;
    HttpBase& operator=(const HttpBase&) = delete;
    virtual ~HttpBase() = default;

    // The stream itself, or empty while it is being destroyed.
    virtual boost::shared_ptr<HttpBase> lockSelf() = 0;

    // The status of the response header; 0 for a status beast does not know,
    // 501 before a header was read.
    int status();
    // The response header, or an empty one (no fields, status 0) before a
    // header was read.
    const ResponseHeader& response();
    // The response header's version (11 for HTTP/1.1); 0 before a header was
    // read, which the empty header cannot say: a beast header holds 1 to 99.
    unsigned version();
    // Whether the body runs to the connection's close, as the parser reads
    // the header (neither a length nor a last chunked coding); false before
    // a header was read.
    bool bodyEndsAtClose();

    // Starts a body read; the caller holds the stream's mutex in lock.
    template <class Transport, class Handler>
    void read(Lock& lock, Transport& transport, boost::asio::mutable_buffer buffer, Handler&& handler);

    boost::mutex& mutex() { return mutex_; }
    const OptionTree& options() const { return options_; }
    std::uint64_t id() const { return id_; }
    const void* tag() const { return tagOf(id_); }

    // The connection step of an open: marks the stream as opening and gives
    // the resolver the connection coroutines use. The caller holds the mutex.
    Resolver& startOpening(Lock& lock, const Socket::executor_type& executor);
    // True once an open has reached its connection step.
    bool openingStarted(Lock&) const { return resolver_.has_value(); }
    void setTransparent(Lock& lock, bool transparent);
    bool transparent() const { return transparent_; }
    // A pending resolution ends with operation_aborted.
    void cancelResolver(Lock& lock);

protected:
    HttpBase(const OptionTree& options, std::uint64_t id);

    bool headerDone() const;
    // Cancel, shutdown and close of the TCP socket, each failure at debug.
    static void closeTcp(logger_t<1>& logger, Socket& socket, boost::system::error_code& ec);
    // The destructor's part: the line, and the close of an open socket.
    void closeOnDestruction(logger_t<1>& logger, Socket& socket);

    OptionTree options_;
    std::uint64_t id_;
    boost::beast::flat_buffer buffer_{headerLimit};
    boost::optional<BodyParser> parser_;
    bool transparent_ = false;
    boost::optional<Resolver> resolver_;
    boost::mutex mutex_;
};

} // namespace lumora::http::detail

#include "lumora/http/detail/ReadCoro.h"
#include "lumora/http/detail/ReadHeadersCoro.h"

namespace lumora::http::detail {

template <class Transport, class Handler>
void HttpBase::read(Lock& lock, Transport& transport, boost::asio::mutable_buffer buffer, Handler&& handler)
{
    ReadCoro<std::decay_t<Handler>, Transport>(
        std::forward<Handler>(handler), transport, buffer, lockSelf(), lock, tag());
}

} // namespace lumora::http::detail
