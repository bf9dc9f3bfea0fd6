#pragma once

#include "lumora/http/detail/connect/DirectConnectCoro.h"

#include <boost/beast/core/async_base.hpp>

#include <string>
#include <utility>

namespace lumora::http::detail::connect {

// The common part of the proxy coroutines: what they point to, and the data
// that stays at one address while the coroutine moves from step to step.
class ProxyBase {
public:
    struct ProxyData {
        boost::weak_ptr<HttpBase> owner;
        std::string proxyHost;
        std::string proxyPort;
        std::string user;
    };

    template <class StableBase>
    ProxyBase(StableBase& coro, const boost::weak_ptr<HttpBase>& owner, boost::mutex* mutex, Socket& socket,
        Resolver& resolver, std::string proxyHost, std::string proxyPort, std::string user, const void* tag)
        : mutex_(mutex)
        , socket_(&socket)
        , resolver_(&resolver)
        , data_(&boost::beast::allocate_stable<ProxyData>(
              coro, ProxyData{owner, std::move(proxyHost), std::move(proxyPort), std::move(user)}))
        , tag_(tag)
    {
    }
    ProxyBase(const ProxyBase&) = default;
    ProxyBase& operator=(const ProxyBase&) = default;
    virtual ~ProxyBase() = default;

protected:
    // The resumption's hold on the stream: the owner while it lives, and the
    // lock on its mutex; when it is gone a success becomes bad_descriptor.
    // Declare owner before the lock, so the lock goes first.
    Lock lockOwner(boost::shared_ptr<HttpBase>& owner, boost::system::error_code& ec) const
    {
        owner = data_->owner.lock();
        if (owner)
            return Lock(*mutex_);
        if (!ec)
            ec = transport_error::bad_descriptor;
        return Lock();
    }

    // A start refused because the owner is gone: the coroutine is finished
    // and its handler posted with bad_descriptor.
    template <class Coro>
    static void refuseStart(Coro& coro, Lock& lock)
    {
        unlockIfHeld(lock);
        BOOST_ASIO_CORO_REENTER(coro) {}
        coro.complete(false, boost::system::error_code(transport_error::bad_descriptor));
    }

    // "bad owner, proxy = ..., host = ..., service = ..." at warning.
    void logBadOwner(CoroLogger& logger, const std::string& host, const std::string& service) const;
    // The finish line of a coroutine that ends with an error, at warning.
    void logFinished(CoroLogger& logger, const boost::system::error_code& ec, const std::string& host,
        const std::string& service) const;

    // Connects the socket to the proxy; the proxy coroutine resumes with the
    // result. The coroutine's last action in its run.
    template <class ProxyCoro>
    void connectToProxy(Lock& lock, ProxyCoro&& coro)
    {
        DirectConnectCoro<std::decay_t<ProxyCoro>>(std::forward<ProxyCoro>(coro), data_->owner, lock, *socket_,
            *resolver_, data_->proxyHost, data_->proxyPort, tag_);
    }

    boost::mutex* mutex_;
    Socket* socket_;
    Resolver* resolver_;
    ProxyData* data_;
    const void* tag_;
};

} // namespace lumora::http::detail::connect
