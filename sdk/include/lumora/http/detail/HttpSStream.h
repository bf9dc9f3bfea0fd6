#pragma once

#include "lumora/MakeSharedHelper.h"
#include "lumora/http/detail/CloseCoro.h"
#include "lumora/http/detail/HttpBase.h"
#include "lumora/http/detail/OpenCoro.h"
#include "lumora/http/detail/connect/ConnectPath.h"

#include <boost/asio/ssl/context.hpp>
#include <boost/weak_ptr.hpp>

namespace lumora::http::detail {

// HTTPS: a TLS stream over a TCP socket. The certificate chain is verified
// against OpenSSL's default paths.
class HttpSStream : public HttpBase {
public:
    using Connection = SslStream;
    static constexpr bool tls = true;
    static constexpr const char* closeClassName = "HttpSClose";
    template <class Handler>
    using CloseCoro = detail::CloseCoro<Handler, HttpSStream>;
    static constexpr const char* openClassName = "HttpSOpen";
    template <class Handler>
    using OpenCoro = detail::OpenCoro<Handler, HttpSStream>;

    // Throws std::system_error ("context", "set_default_verify_paths") when
    // the TLS context cannot be made.
    static boost::shared_ptr<HttpSStream> create(boost::asio::executor executor, const OptionTree& options,
        std::uint64_t id);
    ~HttpSStream() override;

    boost::shared_ptr<HttpBase> lockSelf() override;

    // Connects, shakes hands, sends the request and reads the response header;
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
        OpenCoro<std::decay_t<Handler>>(std::forward<Handler>(handler), self, lock, stream_, host, service, target, tag());
    }
    // The open's connection step, on the path the proxy options choose.
    template <class Handler>
    void connect(Lock& lock, Socket& socket, const std::string& host, const std::string& service, Handler&& handler)
    {
        ::lumora::http::detail::connect::connectPath(*this, lock, socket, host, service, std::forward<Handler>(handler), tls);
    }

    template <class Handler>
    void read(boost::asio::mutable_buffer buffer, Handler&& handler)
    {
        Lock lock(mutex_);
        HttpBase::read(lock, stream_, buffer, std::forward<Handler>(handler));
    }
    using HttpBase::read;

    template <class Handler>
    void close(Handler&& handler)
    {
        Lock lock(mutex_);
        const auto self = self_.lock();
        CloseCoro<std::decay_t<Handler>>(std::forward<Handler>(handler), self, lock, stream_, tag());
    }
    void close(boost::system::error_code& ec);
    void closeSocket(Lock& lock, boost::system::error_code& ec);
    bool isOpen();

    SslStream& stream() { return stream_; }
    Socket& socket() { return stream_.next_layer(); }
    boost::asio::ssl::context& sslContext() { return context_; }

    template <class Self>
    static void asyncShutdownTls(SslStream& stream, Self&& self)
    {
        stream.async_shutdown(std::forward<Self>(self));
    }

protected:
    HttpSStream(boost::asio::executor executor, const OptionTree& options, std::uint64_t id);

private:
    logger_t<1> logger_;
    boost::asio::ssl::context context_;
    SslStream stream_;
    boost::weak_ptr<HttpSStream> self_;
};

} // namespace lumora::http::detail
