#pragma once

// Drives transport streams the way the download layer does: a one-thread pool
// behind ExceptionCapturingExecutor, locks passed in and released if still
// held.

#include "lumora/ExceptionCapturingExecutor.h"
#include "lumora/http/detail/HttpSStream.h"
#include "lumora/http/detail/HttpStream.h"
#include "lumora/http/detail/connect/DirectConnectCoro.h"

#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace lumora::test {

namespace hd = lumora::http::detail;
using ErrorCode = boost::system::error_code;
using ReadResult = std::pair<ErrorCode, std::uint64_t>;

constexpr std::chrono::seconds driverBound{10};

class IoThread {
public:
    IoThread()
        : executor_(ExceptionCapturingExecutor<boost::asio::thread_pool::executor_type>(pool_.get_executor()))
    {
    }
    ~IoThread() { pool_.join(); }

    const boost::asio::executor& executor() const { return executor_; }
    std::thread::id threadId()
    {
        std::promise<std::thread::id> id;
        boost::asio::post(executor_, [&] { id.set_value(std::this_thread::get_id()); });
        return id.get_future().get();
    }

private:
    boost::asio::thread_pool pool_{1};
    boost::asio::executor executor_;
};

// A result that a handler fills once; the test waits for it, bounded.
template <class T>
class Completion {
public:
    Completion()
        : future_(promise_->get_future())
    {
    }
    auto handler()
    {
        return [promise = promise_, calls = calls_](auto... values) {
            if ((*calls)++ == 0)
                promise->set_value(T{values...});
        };
    }
    bool ready(std::chrono::milliseconds wait = driverBound)
    {
        return future_.wait_for(wait) == std::future_status::ready;
    }
    T get()
    {
        EXPECT_TRUE(ready()) << "no completion within the bound";
        return future_.get();
    }
    int calls() const { return *calls_; }

private:
    std::shared_ptr<std::promise<T>> promise_ = std::make_shared<std::promise<T>>();
    std::shared_ptr<int> calls_ = std::make_shared<int>(0);
    std::future<T> future_;
};

inline auto& transportOf(hd::HttpStream& stream) { return stream.socket(); }
inline auto& transportOf(hd::HttpSStream& stream) { return stream.stream(); }

// Once the socket is connected: for TLS the host-name check, the server name
// and the handshake; the handler gets their result (success at once for a
// plain stream).
template <class Stream, class Handler>
void shakeHands(const boost::shared_ptr<Stream>& stream, const std::string& host, Handler handler)
{
    if constexpr (Stream::tls) {
        hd::Lock lock(stream->mutex());
        auto& tls = stream->stream();
        SSL_set_tlsext_host_name(tls.native_handle(), host.c_str());
        tls.set_verify_callback(boost::asio::ssl::host_name_verification(host));
        tls.async_handshake(boost::asio::ssl::stream_base::client, std::move(handler));
    } else {
        handler(ErrorCode());
    }
}

// Connects directly and, for TLS, checks the host name and shakes hands; the
// handler gets the first error or success.
template <class Stream, class Handler>
void connectDirect(const boost::shared_ptr<Stream>& stream, const std::string& host, const std::string& service,
    Handler handler)
{
    hd::Lock lock(stream->mutex());
    auto& resolver = stream->startOpening(lock, stream->socket().get_executor());
    stream->setTransparent(lock, true);
    auto next = [stream, host, handler](const ErrorCode& ec) mutable {
        if (ec)
            return handler(ec);
        shakeHands(stream, host, std::move(handler));
    };
    hd::connect::DirectConnectCoro<decltype(next)>(std::move(next), stream, lock, stream->socket(), resolver, host,
        service, stream->tag());
    if (lock.owns_lock())
        lock.unlock();
}

// The stream's open, waited for.
template <class Stream>
ErrorCode openStream(const boost::shared_ptr<Stream>& stream, const std::string& host, const std::string& service,
    const std::string& target)
{
    Completion<std::tuple<ErrorCode>> done;
    stream->open(host, service, target, done.handler());
    return std::get<0>(done.get());
}

// One body read through the locked read, as the download layer's visitor.
template <class Stream>
ReadResult readOnce(const boost::shared_ptr<Stream>& stream, void* data, std::size_t size)
{
    Completion<ReadResult> done;
    {
        boost::unique_lock<boost::mutex> lock(stream->mutex());
        stream->read(lock, transportOf(*stream), boost::asio::buffer(data, size), done.handler());
        if (lock.owns_lock())
            lock.unlock();
    }
    return done.get();
}

// The body up to its end or the first error, read in pieces.
template <class Stream>
std::string readBody(const boost::shared_ptr<Stream>& stream, std::size_t pieceSize = 4096)
{
    std::string body;
    std::string piece(pieceSize, '\0');
    for (int i = 0; i < 100000; ++i) {
        const auto [ec, n] = readOnce(stream, piece.data(), piece.size());
        body.append(piece.data(), static_cast<std::size_t>(n));
        if (ec != boost::beast::http::error::need_buffer)
            break;
    }
    return body;
}

} // namespace lumora::test
