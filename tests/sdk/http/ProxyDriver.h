#pragma once

// Starts the proxy coroutines on a stream the way the open does.

#include "StreamDriver.h"

namespace lumora::test {

// The stream marked opening and transparent, its lock handed to the coroutine,
// which releases it in its first step. The arguments are those between the
// resolver and the tag.
template <template <class> class Coro, class Stream, class Handler, class... Args>
void startProxy(const boost::shared_ptr<Stream>& stream, Handler handler, const Args&... args)
{
    hd::Lock lock(stream->mutex());
    auto& resolver = stream->startOpening(lock, stream->socket().get_executor());
    stream->setTransparent(lock, true);
    Coro<Handler>(std::move(handler), stream, lock, stream->socket(), resolver, args..., stream->tag());
    EXPECT_FALSE(lock.owns_lock());
}

// start(handler) starts the connection; once the tunnel stands (and, for TLS,
// the handshake with tlsHost is done) a GET for "/t" goes through it and the
// response header is read. The first error, or success.
template <class Stream, class Start>
ErrorCode connectThenGet(const boost::shared_ptr<Stream>& stream, Start start, const std::string& tlsHost = {})
{
    Completion<std::tuple<ErrorCode>> done;
    auto finish = done.handler();
    auto get = [stream, finish](const ErrorCode& ec) mutable {
        if (ec)
            return finish(ec);
        hd::Lock lock(stream->mutex());
        auto& transport = transportOf(*stream);
        hd::HttpBase::ReadHeadersCoro<decltype(finish), std::decay_t<decltype(transport)>>(
            std::move(finish), transport, stream->lockSelf(), lock, "/t", stream->tag());
    };
    start([stream, tlsHost, get](const ErrorCode& ec) mutable {
        if (ec)
            return get(ec);
        shakeHands(stream, tlsHost, std::move(get));
    });
    return std::get<0>(done.get());
}

} // namespace lumora::test
