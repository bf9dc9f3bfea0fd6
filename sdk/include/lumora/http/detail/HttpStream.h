#pragma once

#include "lumora/MakeSharedHelper.h"
#include "lumora/http/detail/CloseCoro.h"
#include "lumora/http/detail/HttpBase.h"
#include "lumora/http/detail/OpenCoro.h"
#include "lumora/http/detail/connect/ConnectPath.h"

#include <boost/weak_ptr.hpp>

namespace lumora::http::detail {

// Plain HTTP over a TCP socket.
class HttpStream : public HttpBase {
public:
    using Connection = Socket;
    static constexpr bool tls = false;
    static constexpr const char* closeClassName = "HttpClose";
    template <class Handler>
    using CloseCoro = detail::CloseCoro<Handler, HttpStream>;
    static constexpr const char* openClassName = "HttpOpen";
    template <class Handler>
    using OpenCoro = detail::OpenCoro<Handler, HttpStream>;

    static boost::shared_ptr<HttpStream> create(boost::asio::executor executor, const OptionTree& options,
        std::uint64_t id);
    ~HttpStream() override;

    boost::shared_ptr<HttpBase> lockSelf() override;

    // Connects, sends the request and reads the response header;
    // handler(error_code), never called before this returns unless the open
    // fails without starting any step.
    template <class Handler>
    void open(const std::string& host, const std::string& service, const std::string& target, Handler&& handler)
    {
        Lock lock(mutex_);
        open(lock, host, service, target, std::forward<Handler>(handler));
    }
    // The same with the stream's mutex held by the caller in lock.
    template <class Handler>
    void open(Lock& lock, const std::string& host, const std::string& service, const std::string& target,
        Handler&& handler)
    {
        const auto self = self_.lock();
        OpenCoro<std::decay_t<Handler>>(std::forward<Handler>(handler), self, lock, socket_, host, service, target, tag());
    }
    // The open's connection step, on the path the proxy options choose.
    template <class Handler>
    void connect(Lock& lock, Socket& socket, const std::string& host, const std::string& service, Handler&& handler)
    {
        ::lumora::http::detail::connect::connectPath(*this, lock, socket, host, service, std::forward<Handler>(handler), tls);
    }

    // Reads the next part of the body; handler(error_code, std::uint64_t).
    template <class Handler>
    void read(boost::asio::mutable_buffer buffer, Handler&& handler)
    {
        Lock lock(mutex_);
        HttpBase::read(lock, socket_, buffer, std::forward<Handler>(handler));
    }
    using HttpBase::read;

    // The orderly close; handler(error_code).
    template <class Handler>
    void close(Handler&& handler)
    {
        Lock lock(mutex_);
        const auto self = self_.lock();
        CloseCoro<std::decay_t<Handler>>(std::forward<Handler>(handler), self, lock, socket_, tag());
    }
    // Cancels, shuts down and closes the socket; ec gets the close's result.
    void close(boost::system::error_code& ec);
    void closeSocket(Lock& lock, boost::system::error_code& ec);
    bool isOpen();

    Socket& socket() { return socket_; }

    template <class Self>
    static void asyncShutdownTls(Socket&, Self&&)
    {
    }

protected:
    HttpStream(boost::asio::executor executor, const OptionTree& options, std::uint64_t id);

private:
    logger_t<1> logger_;
    Socket socket_;
    boost::weak_ptr<HttpStream> self_;
};

} // namespace lumora::http::detail
