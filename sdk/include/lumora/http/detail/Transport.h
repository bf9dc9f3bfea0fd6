#pragma once

#include "lumora/Logger.h"

#include <boost/asio/execution.hpp>
#include <boost/asio/executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/core/demangle.hpp>
#include <boost/system/error_code.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/lock_types.hpp>
#include <boost/thread/mutex.hpp>

#include <string>
#include <typeinfo>

// Types and log helpers shared by the transport's streams and coroutines.
namespace lumora::http::detail {

// The HTTP thread's executor (a type-erased TS executor) in the standard
// executor form that boost.asio's I/O objects, TLS streams included, take.
class StandardExecutor {
public:
    explicit StandardExecutor(boost::asio::executor inner, bool never = false)
        : inner_(std::move(inner))
        , never_(never)
    {
    }

    boost::asio::execution_context& query(boost::asio::execution::context_t) const noexcept
    {
        return inner_.context();
    }
    boost::asio::execution::blocking_t query(boost::asio::execution::blocking_t) const noexcept
    {
        return never_ ? boost::asio::execution::blocking_t(boost::asio::execution::blocking.never)
                      : boost::asio::execution::blocking_t(boost::asio::execution::blocking.possibly);
    }
    StandardExecutor require(boost::asio::execution::blocking_t::never_t) const { return StandardExecutor(inner_, true); }
    StandardExecutor require(boost::asio::execution::blocking_t::possibly_t) const
    {
        return StandardExecutor(inner_, false);
    }

    template <class Function>
    void execute(Function&& f) const
    {
        if (never_)
            inner_.post(std::forward<Function>(f), std::allocator<void>());
        else
            inner_.dispatch(std::forward<Function>(f), std::allocator<void>());
    }

    bool operator==(const StandardExecutor& other) const noexcept
    {
        return inner_ == other.inner_ && never_ == other.never_;
    }
    bool operator!=(const StandardExecutor& other) const noexcept { return !(*this == other); }

    const boost::asio::executor& inner() const noexcept { return inner_; }

private:
    boost::asio::executor inner_;
    bool never_;
};

using Socket = boost::asio::ip::tcp::socket;
using SslStream = boost::asio::ssl::stream<Socket>;
using Resolver = boost::asio::ip::tcp::resolver;
using Lock = boost::unique_lock<boost::mutex>;
using CoroLogger = logger_t<0>;

// "category:value".
std::string errorCodeText(const boost::system::error_code& ec);

// "<what> finished with ec = <category:value>, <message>".
std::string finishedText(const char* what, const boost::system::error_code& ec);

// The coroutine's logger: channel "http", its class, and the tag (or the
// owner's address when no tag is given).
inline CoroLogger makeCoroLogger(const char* className, const void* tag, const void* owner)
{
    return CoroLogger("http", className, tag ? tag : owner);
}

// A stream's id as the Tag of its log lines.
inline const void* tagOf(std::uint64_t id)
{
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id));
}

inline void unlockIfHeld(Lock& lock)
{
    if (lock.owns_lock())
        lock.unlock();
}

// The catch-all of a step member: logs the member and the argument types.
template <class... Args>
void logWrongOverload(CoroLogger& logger, const char* member, const Args&...)
{
    std::string types;
    ((types += (types.empty() ? "" : ", ") + boost::core::demangle(typeid(Args).name())), ...);
    logger.fatal("calling wrong overload ", member, "(", sizeof...(Args) == 0 ? "void" : types, ")");
}

} // namespace lumora::http::detail
