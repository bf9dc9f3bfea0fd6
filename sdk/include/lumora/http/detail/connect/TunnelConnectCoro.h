#pragma once

#include "lumora/http/HttpCategory.h"
#include "lumora/http/ProxyAuthorization.h"
#include "lumora/http/detail/HeaderLog.h"
#include "lumora/http/detail/connect/ProxyBase.h"
#include "lumora/http/detail/connect/ProxyTarget.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/optional/optional.hpp>

#include <cstdint>

namespace lumora::http::detail::connect {

// Connects the socket to host and service through an HTTP proxy's CONNECT
// tunnel, with Basic credentials when a proxy user is set. The proxy
// resolves the host; the port comes from the service text. Interim answers
// (1xx but 101) are read past; only a final status 200 opens the tunnel. A host with CR, LF or NUL or a service without a port
// ends it before the proxy is contacted, with the handler called before the
// constructor returns.
template <class Handler>
class TunnelConnectCoro : public boost::beast::stable_async_base<Handler, Socket::executor_type>,
                          public boost::asio::coroutine,
                          public ProxyBase {
    using Base = boost::beast::stable_async_base<Handler, Socket::executor_type>;

public:
    // Largest response header the proxy may send.
    static constexpr std::size_t headerLimit = 4096;

    struct Data {
        boost::beast::http::request<boost::beast::http::empty_body> request;
        boost::beast::flat_buffer buffer{headerLimit};
        // One for each header read.
        boost::optional<boost::beast::http::response_parser<boost::beast::http::empty_body>> parser;
    };

    TunnelConnectCoro(Handler&& handler, const boost::weak_ptr<HttpBase>& owner, Lock& lock, Socket& socket,
        Resolver& resolver, std::string proxyHost, std::string proxyPort, std::string user, std::string password,
        std::string host, std::string service, const void* tag)
        : Base(std::move(handler), socket.get_executor())
        , ProxyBase(static_cast<Base&>(*this), owner, lock.mutex(), socket, resolver, std::move(proxyHost),
              std::move(proxyPort), std::move(user), tag)
        , password_(std::move(password))
        , host_(std::move(host))
        , service_(std::move(service))
        , stable_(boost::beast::allocate_stable<Data>(*this))
        , logger_(makeCoroLogger("TunnelConnect", tag, owner.lock().get()))
    {
        logger_.trace("starting coro");
        if (owner.expired()) {
            logBadOwner(logger_, host_, service_);
            refuseStart(*this, lock);
            return;
        }
        run(lock, {});
    }

    TunnelConnectCoro(TunnelConnectCoro&&) = default;

    template <class... Args>
    void operator()(boost::system::error_code ec, Args&&...)
    {
        boost::shared_ptr<HttpBase> owner;
        Lock lock = lockOwner(owner, ec);
        run(lock, ec);
    }

    // The CONNECT request for the current target (host with its port).
    boost::beast::http::request<boost::beast::http::empty_body> makeRequest() const
    {
        namespace http = boost::beast::http;
        http::request<http::empty_body> request(http::verb::connect, host_, 11);
        request.set(http::field::host, host_);
        request.set(http::field::proxy_connection, "keep-alive");
        if (!data_->user.empty())
            request.set(http::field::proxy_authorization, makeProxyAuthorization(data_->user, password_));
        return request;
    }

private:
    // From here on host carries the port, as the request and the finish line show it.
    void updateHost() { host_ = hostWithPort(host_, port_); }

    // An informational answer ahead of the final one; 101 is final.
    static bool isInterim(unsigned status) { return status / 100 == 1 && status != 101; }

    boost::system::error_code statusResult() const
    {
        const auto status = stable_.parser->get().result_int();
        if (status == 200)
            return {};
        if (status / 100 == 2)
            return detail::make_error_code(417);
        return detail::make_error_code(static_cast<int>(status));
    }

    void startWrite() { boost::beast::http::async_write(*socket_, stable_.request, std::move(*this)); }
    void startRead()
    {
        stable_.parser.emplace();
        boost::beast::http::async_read_header(*socket_, stable_.buffer, *stable_.parser, std::move(*this));
    }

    void run(Lock& lock, boost::system::error_code ec)
    {
        BOOST_ASIO_CORO_REENTER(*this)
        {
            ec = checkTarget(host_, service_, port_);
            if (ec)
                break;
            BOOST_ASIO_CORO_YIELD connectToProxy(lock, std::move(*this));
            if (ec)
                break;
            updateHost();
            stable_.request = makeRequest();
            logger_.trace("emitting connect request:\n", printForLog(stable_.request.base()));
            BOOST_ASIO_CORO_YIELD startWrite();
            if (ec)
                break;
            // The buffer keeps what came after an interim header.
            for (;;) {
                BOOST_ASIO_CORO_YIELD startRead();
                if (ec || !isInterim(stable_.parser->get().result_int()))
                    break;
                logger_.trace("got interim connect response:\n", printForLog(stable_.parser->get().base()));
            }
            if (ec)
                break;
            logger_.trace("got connect response:\n", printForLog(stable_.parser->get().base()));
            ec = statusResult();
        }
        unlockIfHeld(lock);
        if (!is_complete())
            return;
        if (ec)
            logFinished(logger_, ec, host_, service_);
        this->complete_now(ec);
    }

    std::string password_;
    std::string host_;
    std::string service_;
    std::uint16_t port_ = 0;
    Data& stable_;
    CoroLogger logger_;
};

} // namespace lumora::http::detail::connect
