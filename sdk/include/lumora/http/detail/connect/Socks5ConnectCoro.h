/*
 * Reaches a target by way of a SOCKS5 proxy in a chain of asynchronous steps, each resuming the
 * same coroutine. run checks the target, connects to the proxy, agrees on a method, sends user and
 * password if the proxy picks that, then asks for the target and reads the answer piece by piece.
 * All packets share one request buffer, so each is built only after the previous write has ended.
 * What must outlast a step is kept in members or stable storage, because run returns at every
 * yield.
 */
#pragma once

#include "lumora/http/Socks5Category.h"
#include "lumora/http/detail/connect/ProxyBase.h"
#include "lumora/http/detail/connect/ProxyTarget.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/system/errc.hpp>

#include <cstdint>
#include <vector>

namespace lumora::http::detail::connect {

// Connects the socket to host and service through a SOCKS5 proxy (CONNECT),
// offering no authentication and user/password. The proxy resolves a host
// name itself (ATYP 3); address texts go as ATYP 1 or 4. A target the proxy
// cannot be asked for (a field over 255 bytes, a host with CR, LF or NUL, a
// service without a port) ends it before the proxy is contacted, with the
// handler called before the constructor returns.
template <class Handler>
class Socks5ConnectCoro : public boost::beast::stable_async_base<Handler, Socket::executor_type>,
                          public boost::asio::coroutine,
                          public ProxyBase {
    using Base = boost::beast::stable_async_base<Handler, Socket::executor_type>;

public:
    // Buffers that pending reads and writes point into. reply holds a two-byte answer, later the
    // whole connect answer for the log; chunk holds just the latest piece, so the checks index it
    // from 0.
    struct Data {
        std::vector<unsigned char> request;
        std::vector<unsigned char> reply;
        std::vector<unsigned char> chunk;
    };

    // Base has to be built before ProxyBase, which allocates its ProxyData through it.
    Socks5ConnectCoro(Handler&& handler, const boost::weak_ptr<HttpBase>& owner, Lock& lock, Socket& socket,
        Resolver& resolver, std::string proxyHost, std::string proxyPort, std::string user, std::string password,
        std::string host, std::string service, const void* tag)
        : Base(std::move(handler), socket.get_executor())
        , ProxyBase(static_cast<Base&>(*this), owner, lock.mutex(), socket, resolver, std::move(proxyHost),
              std::move(proxyPort), std::move(user), tag)
        , password_(std::move(password))
        , host_(std::move(host))
        , service_(std::move(service))
        , stable_(boost::beast::allocate_stable<Data>(*this))
        , logger_(makeCoroLogger("Socks5Connect", tag, owner.lock().get()))
    {
        logger_.trace("starting coro");
        if (owner.expired()) {
            logger_.trace("bad owner");
            refuseStart(*this, lock);
            return;
        }
        run(lock, {});
    }

    // Each start function moves the coroutine into its operation; stable_ and data_ refer to the
    // same storage afterwards.
    Socks5ConnectCoro(Socks5ConnectCoro&&) = default;

    // The byte counts can be dropped: these composed reads and writes either fill or send the
    // whole buffer or report an error.
    template <class... Args>
    void operator()(boost::system::error_code ec, Args&&...)
    {
        boost::shared_ptr<HttpBase> owner;
        Lock lock = lockOwner(owner, ec);
        run(lock, ec);
    }

private:
    // Lengths travel in a single byte, so 256 would be sent as 0.
    static constexpr std::size_t fieldLimit = 255;

    // Also sets port_, which makeConnectRequest relies on, and checks the sizes before they are
    // cast to a byte.
    boost::system::error_code startError()
    {
        if (const auto ec = checkTarget(host_, service_, port_))
            return ec;
        if (data_->user.size() > fieldLimit || password_.size() > fieldLimit || host_.size() > fieldLimit)
            return transport_error::no_protocol_option;
        return {};
    }

    // User "bob" with password "key" gives 1, 3, b, o, b, 3, k, e, y.
    void makeAuthRequest()
    {
        const auto& user = data_->user;
        auto& request = stable_.request;
        request.assign({1, static_cast<unsigned char>(user.size())});
        request.insert(request.end(), user.begin(), user.end());
        request.push_back(static_cast<unsigned char>(password_.size()));
        request.insert(request.end(), password_.begin(), password_.end());
    }

    // The password stays out of the log: the line ends at its length byte.
    void logAuthRequest()
    {
        // The 3 counts the version and the two length bytes: for user "bob" the first 6 bytes are
        // shown.
        const auto shown = 3 + data_->user.size();
        logger_.write("emitting user/password request: ", boost::asio::buffer(stable_.request.data(), shown),
            " <redacted>");
    }

    void makeConnectRequest()
    {
        auto& request = stable_.request;
        request.assign({5, 1, 0});
        boost::system::error_code ec;
        const auto v4 = boost::asio::ip::make_address_v4(host_, ec);
        if (!ec) {
            const auto bytes = v4.to_bytes();
            request.push_back(1);
            request.insert(request.end(), bytes.begin(), bytes.end());
        } else if (const auto v6 = boost::asio::ip::make_address_v6(unbracketed(host_), ec); !ec) {
            const auto bytes = v6.to_bytes();
            request.push_back(4);
            request.insert(request.end(), bytes.begin(), bytes.end());
        } else {
            request.push_back(3);
            request.push_back(static_cast<unsigned char>(host_.size()));
            request.insert(request.end(), host_.begin(), host_.end());
        }
        request.push_back(static_cast<unsigned char>(port_ >> 8));
        request.push_back(static_cast<unsigned char>(port_ & 0xff));
    }

    // Only 0 and 2 were offered; anything else breaks the protocol.
    boost::system::error_code methodResult() const
    {
        const auto method = stable_.reply[1];
        return method == 0 || method == 2 ? boost::system::error_code() : transport_error::no_protocol_option;
    }

    // Looks at the first piece of the answer: {5, 5} yields SOCKS5 code 5, {5, 9} and {4, 0} yield
    // no_protocol_option.
    boost::system::error_code connectResult() const
    {
        const auto& chunk = stable_.chunk;
        if (chunk[0] != 5 || chunk[1] > 8)
            return transport_error::no_protocol_option;
        if (chunk[1] != 0)
            return error::socks5::make_error_code(chunk[1]);
        return {};
    }

    // The size of the bound address and port that follow RSV and ATYP; 0 for
    // a name, whose length byte comes first.
    boost::system::error_code boundAddressSize(std::size_t& size) const
    {
        // chunk holds the second piece by now, so index 1 is the address type, not the reply code.
        switch (stable_.chunk[1]) {
        case 1:
            size = 4 + 2;
            return {};
        case 4:
            size = 16 + 2;
            return {};
        case 3:
            size = 0;
            return {};
        default:
            return transport_error::operation_not_supported;
        }
    }

    // Call it before the next startReadChunk, which overwrites chunk.
    void appendChunk() { stable_.reply.insert(stable_.reply.end(), stable_.chunk.begin(), stable_.chunk.end()); }

    void startWrite() { boost::asio::async_write(*socket_, boost::asio::buffer(stable_.request), std::move(*this)); }
    void startReadReply()
    {
        stable_.reply.assign(2, 0);
        boost::asio::async_read(*socket_, boost::asio::buffer(stable_.reply), std::move(*this));
    }
    // The buffer size decides how much is read, so no byte beyond the requested piece is taken
    // from the socket.
    void startReadChunk(std::size_t size)
    {
        stable_.chunk.assign(size, 0);
        boost::asio::async_read(*socket_, boost::asio::buffer(stable_.chunk), std::move(*this));
    }

    void run(Lock& lock, boost::system::error_code ec)
    {
        BOOST_ASIO_CORO_REENTER(*this)
        {
            ec = startError();
            if (ec)
                break;
            BOOST_ASIO_CORO_YIELD connectToProxy(lock, std::move(*this));
            if (ec)
                break;
            stable_.request = {5, 2, 0, 2};
            logger_.write("emitting method selection request: ", stable_.request);
            BOOST_ASIO_CORO_YIELD startWrite();
            if (ec)
                break;
            BOOST_ASIO_CORO_YIELD startReadReply();
            if (ec)
                break;
            logger_.write("got method selection response: ", stable_.reply);
            ec = methodResult();
            if (ec)
                break;
            // With method 0 the connect request follows at once.
            if (stable_.reply[1] == 2) {
                makeAuthRequest();
                logAuthRequest();
                BOOST_ASIO_CORO_YIELD startWrite();
                if (ec)
                    break;
                BOOST_ASIO_CORO_YIELD startReadReply();
                if (ec)
                    break;
                logger_.write("got user/password response: ", stable_.reply);
                if (stable_.reply[1] != 0) {
                    ec = boost::system::errc::make_error_code(boost::system::errc::permission_denied);
                    break;
                }
            }
            makeConnectRequest();
            logger_.write("emitting connect request: ", stable_.request);
            BOOST_ASIO_CORO_YIELD startWrite();
            if (ec)
                break;
            // reply still holds an earlier answer, and appendChunk would add to it.
            stable_.reply.clear();
            // Reading just two bytes first lets a refusal end the coroutine without waiting for
            // the rest of the answer.
            BOOST_ASIO_CORO_YIELD startReadChunk(2); // VER, REP
            if (ec)
                break;
            ec = connectResult();
            if (ec)
                break;
            appendChunk();
            BOOST_ASIO_CORO_YIELD startReadChunk(2); // RSV, ATYP
            if (ec)
                break;
            appendChunk();
            ec = boundAddressSize(boundSize_);
            if (ec)
                break;
            // A name's size is known only after its length byte: length 9 leaves 9 + 2 = 11 bytes
            // to read, and even length 0 leaves the port.
            if (boundSize_ == 0) {
                BOOST_ASIO_CORO_YIELD startReadChunk(1);
                if (ec)
                    break;
                appendChunk();
                boundSize_ = stable_.chunk[0] + 2u;
            }
            // The bound address is only logged, but it must be read off, or it would be taken for
            // the first data from the target.
            BOOST_ASIO_CORO_YIELD startReadChunk(boundSize_);
            if (ec)
                break;
            appendChunk();
            logger_.write("got connect response: ", stable_.reply);
        }
        // The handler runs inside complete_now and the mutex is not recursive, so a handler that
        // locks it would deadlock if the lock were still held.
        unlockIfHeld(lock);
        // After a yield the members have moved on with the coroutine; only the copied resume point
        // may be read here.
        if (!is_complete())
            return;
        // Logged ahead of complete_now, which frees the stable storage and passes control to the
        // handler.
        if (ec)
            logFinished(logger_, ec, host_, service_);
        this->complete_now(ec);
    }

    std::string password_;
    std::string host_;
    std::string service_;
    std::uint16_t port_ = 0;
    // A member because it is set before a yield and used after it.
    std::size_t boundSize_ = 0;
    Data& stable_;
    CoroLogger logger_;
};

} // namespace lumora::http::detail::connect
