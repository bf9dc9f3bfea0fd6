#pragma once

#include "lumora/MakeSharedHelper.h"
#include "lumora/http/detail/CloseCoro.h"
#include "lumora/http/detail/HttpBase.h"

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

    static boost::shared_ptr<HttpStream> create(boost::asio::executor executor, const OptionTree& options,
        std::uint64_t id);
    ~HttpStream() override;

    boost::shared_ptr<HttpBase> lockSelf() override;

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
