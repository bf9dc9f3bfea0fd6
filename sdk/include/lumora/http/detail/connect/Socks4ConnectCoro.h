/*
 * Reaches a target by way of a SOCKS4 proxy, as a coroutine that hands itself to each asynchronous
 * step as the completion handler. The constructor starts it and operator() resumes it; both go
 * through run, which connects to the proxy, resolves the target locally, sends one request and
 * reads an eight-byte reply. Since the object moves at each step, the packet buffers live in
 * stable storage. A resumption works under the owner's mutex while the owner lives, and the lock
 * is released before the handler is called.
 */
#pragma once

#include "lumora/http/Socks4Category.h"
#include "lumora/http/detail/connect/ProxyBase.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <vector>

namespace lumora::http::detail::connect {

// Connects the socket to host and service through a SOCKS4 proxy (CONNECT,
// IPv4 only). Granted only on CD 90; a refusal (91-93) ends it with that code
// in "lumora.http.socks4", any other reply with no_protocol_option.
template <class Handler>
class Socks4ConnectCoro : public boost::beast::stable_async_base<Handler, Socket::executor_type>,
                          public boost::asio::coroutine,
                          public ProxyBase {
    using Base = boost::beast::stable_async_base<Handler, Socket::executor_type>;

public:
    // The pending write and read point into these buffers, so they must keep their address while
    // the coroutine moves.
    struct Data {
        std::vector<unsigned char> request;
        std::array<unsigned char, 8> reply{};
    };

    Socks4ConnectCoro(Handler&& handler, const boost::weak_ptr<HttpBase>& owner, Lock& lock, Socket& socket,
        Resolver& resolver, std::string proxyHost, std::string proxyPort, std::string user, std::string host,
        std::string service, const void* tag)
        : Base(std::move(handler), socket.get_executor())
        , ProxyBase(static_cast<Base&>(*this), owner, lock.mutex(), socket, resolver, std::move(proxyHost),
              std::move(proxyPort), std::move(user), tag)
        , host_(std::move(host))
        , service_(std::move(service))
        , stable_(boost::beast::allocate_stable<Data>(*this))
        , logger_(makeCoroLogger("Socks4Connect", tag, owner.lock().get()))
    {
        logger_.trace("starting coro");
        if (owner.expired()) {
            logBadOwner(logger_, host_, service_);
            refuseStart(*this, lock);
            return;
        }
        run(lock, {});
    }

    Socks4ConnectCoro(Socks4ConnectCoro&&) = default;

    template <class... Args>
    void operator()(boost::system::error_code ec, Args&&... args)
    {
        boost::shared_ptr<HttpBase> owner;
        Lock lock = lockOwner(owner, ec);
        run(lock, ec, std::forward<Args>(args)...);
    }

    void updateEndpoints(const Resolver::results_type& results)
    {
        results_ = results;
        current_ = results_.begin();
    }
    // Lets run compile for steps that bring other arguments, such as a byte count. Were it called,
    // current_ would keep its default, which equals end(), and run would stop with
    // address_family_not_supported.
    template <class... Args>
    void updateEndpoints(const Args&... args)
    {
        logWrongOverload(logger_, "Socks4ConnectCoro::updateEndpoints", args...);
    }

private:
    // Eight fixed bytes, the user and a closing NUL left from the zero fill: user "bob" makes 12
    // bytes. Port and address stay zero until fillTarget.
    void makeRequest()
    {
        const auto& user = data_->user;
        stable_.request.assign(9 + user.size(), 0);
        stable_.request[0] = 4;
        stable_.request[1] = 1;
        std::copy(user.begin(), user.end(), stable_.request.begin() + 8);
    }

    // High byte first: port 443 becomes 1, 187. to_v4 throws for an IPv6 address, so skipToIpv4
    // must have stopped on an entry before this.
    void fillTarget()
    {
        const auto endpoint = current_->endpoint();
        stable_.request[2] = static_cast<unsigned char>(endpoint.port() >> 8);
        stable_.request[3] = static_cast<unsigned char>(endpoint.port() & 0xff);
        const auto address = endpoint.address().to_v4().to_bytes();
        std::copy(address.begin(), address.end(), stable_.request.begin() + 4);
    }

    void skipToIpv4()
    {
        while (current_ != results_.end() && !current_->endpoint().address().is_v4())
            ++current_;
    }

    void startResolve() { resolver_->async_resolve(host_, service_, std::move(*this)); }
    void startWrite() { boost::asio::async_write(*socket_, boost::asio::buffer(stable_.request), std::move(*this)); }
    void startRead()
    {
        boost::asio::async_read(
            *socket_, boost::asio::buffer(stable_.reply), boost::asio::transfer_exactly(8), std::move(*this));
    }

    // {0, 92} yields code 92, while {0, 94} and {4, 90} both yield no_protocol_option. The last
    // six bytes play no part.
    boost::system::error_code replyResult() const
    {
        const auto& reply = stable_.reply;
        if (reply[0] != 0)
            return transport_error::no_protocol_option;
        if (reply[1] == 90)
            return {};
        if (reply[1] >= 91 && reply[1] <= 93)
            return error::socks4::make_error_code(reply[1]);
        return transport_error::no_protocol_option;
    }

    template <class... Args>
    void run(Lock& lock, boost::system::error_code ec, Args&&... args)
    {
        BOOST_ASIO_CORO_REENTER(*this)
        {
            BOOST_ASIO_CORO_YIELD connectToProxy(lock, std::move(*this));
            // A break leaves the reenter body and marks the coroutine complete; a yield leaves it
            // with a resume point stored.
            if (ec)
                break;
            makeRequest();
            BOOST_ASIO_CORO_YIELD startResolve();
            if (ec)
                break;
            updateEndpoints(args...);
            // Only the first IPv4 endpoint is asked for; later ones are not tried.
            skipToIpv4();
            if (current_ == results_.end()) {
                ec = boost::asio::error::address_family_not_supported;
                break;
            }
            fillTarget();
            logger_.write("emitting connect request: ", stable_.request);
            BOOST_ASIO_CORO_YIELD startWrite();
            if (ec)
                break;
            BOOST_ASIO_CORO_YIELD startRead();
            if (ec)
                break;
            logger_.write("got connect response: ", stable_.reply);
            ec = replyResult();
        }
        unlockIfHeld(lock);
        // After a yield this object has been moved from, but its resume point was copied and still
        // reads as not complete.
        if (is_complete())
            this->complete_now(ec);
    }

    std::string host_;
    std::string service_;
    Resolver::results_type results_;
    Resolver::results_type::const_iterator current_;
    Data& stable_;
    CoroLogger logger_;
};

} // namespace lumora::http::detail::connect
