#pragma once

// Included by HttpBase.h.

#include "lumora/http/TransportErrors.h"

#include <boost/asio/coroutine.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/beast/http/read.hpp>

#include <cstdint>
#include <utility>

namespace lumora::http::detail {

// Reads the next part of the body into one caller buffer. Holds the stream
// strongly; completes with need_buffer (buffer full), eof (body complete) or
// the error.
template <class Handler, class Transport>
class HttpBase::ReadCoro : public boost::beast::stable_async_base<Handler, Socket::executor_type>,
                           public boost::asio::coroutine {
    using Base = boost::beast::stable_async_base<Handler, Socket::executor_type>;

public:
    struct Data {
        boost::asio::mutable_buffer buffer;
    };

    ReadCoro(Handler&& handler, Transport& transport, boost::asio::mutable_buffer buffer,
        boost::shared_ptr<HttpBase> owner, Lock& lock, const void* tag)
        : Base(std::move(handler), transport.get_executor())
        , owner_(std::move(owner))
        , transport_(transport)
        , data_(boost::beast::allocate_stable<Data>(*this, Data{buffer}))
        , logger_(makeCoroLogger("ReadCoro", tag, owner_.get()))
    {
        boost::system::error_code refusal;
        if (!owner_)
            refusal = transport_error::bad_descriptor;
        else if (!owner_->parser_)
            refusal = transport_error::not_connected;
        else if (owner_->parser_->is_done())
            refusal = transport_error::eof;
        if (refusal) {
            unlockIfHeld(lock);
            BOOST_ASIO_CORO_REENTER(*this) {}
            this->complete(false, refusal, std::uint64_t(0));
            return;
        }
        // beast reads as much as the buffer's free room; without room
        // reserved every body read would take 512 bytes.
        owner_->buffer_.reserve(headerLimit);
        run(lock, {});
    }

    ReadCoro(ReadCoro&&) = default;

    void operator()(boost::system::error_code ec, std::size_t = 0)
    {
        const auto owner = owner_; // keeps the mutex alive after *this moved on
        Lock lock(owner->mutex_);
        if (!owner->parser_) {
            BOOST_ASIO_CORO_REENTER(*this) {}
            finish(lock, transport_error::not_connected);
            return;
        }
        run(lock, ec);
    }

private:
    void run(Lock& lock, boost::system::error_code ec)
    {
        auto& parser = *owner_->parser_;
        BOOST_ASIO_CORO_REENTER(*this)
        {
            // Every read points the parser at its own buffer: a failed read
            // before it may have left the pointer in the caller's last one.
            parser.get().body().data = data_.buffer.data();
            parser.get().body().size = data_.buffer.size();
            parser.get().body().more = true;
            while (!parser.is_done()) {
                BOOST_ASIO_CORO_YIELD boost::beast::http::async_read(
                    transport_, owner_->buffer_, parser, std::move(*this));
                placed_ = data_.buffer.size() - parser.get().body().size;
                if (ec == transport_error::need_buffer) {
                    parser.get().body().data = nullptr;
                    parser.get().body().size = 0;
                    parser.get().body().more = true;
                    break;
                }
                if (ec)
                    break;
            }
        }
        if (!is_complete()) {
            unlockIfHeld(lock); // suspended: *this has moved into the pending step
            return;
        }
        finish(lock, ec);
    }

    void finish(Lock& lock, boost::system::error_code ec)
    {
        const bool done = owner_->parser_ && owner_->parser_->is_done();
        unlockIfHeld(lock);
        if (done)
            ec = transport_error::eof;
        else if (ec && ec != transport_error::need_buffer)
            logger_.warning(finishedText("coro", ec));
        this->complete_now(ec, placed_);
    }

    boost::shared_ptr<HttpBase> owner_;
    Transport& transport_;
    Data& data_;
    std::uint64_t placed_ = 0;
    CoroLogger logger_;
};

} // namespace lumora::http::detail
