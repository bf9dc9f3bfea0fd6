#pragma once

// Included by HttpBase.h.

#include "lumora/http/HttpUtils.h"
#include "lumora/http/TransportErrors.h"
#include "lumora/http/detail/BuildRequest.h"
#include "lumora/http/detail/HeaderLog.h"

#include <boost/asio/coroutine.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/optional/optional.hpp>
#include <boost/system/errc.hpp>

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace lumora::http::detail {

// Writes the stream's request and reads the response header; leaves the body
// parser in the stream. Interim answers (1xx but 101) are read past, each
// header with a parser of its own; the final one stays. Holds the stream
// strongly.
template <class Handler, class Transport>
class HttpBase::ReadHeadersCoro : public boost::beast::stable_async_base<Handler, Socket::executor_type>,
                                  public boost::asio::coroutine {
    using Base = boost::beast::stable_async_base<Handler, Socket::executor_type>;
    using HeaderParser = boost::beast::http::response_parser<boost::beast::http::empty_body>;

public:
    ReadHeadersCoro(Handler&& handler, Transport& transport, boost::shared_ptr<HttpBase> owner, Lock& lock,
        std::string target, const void* tag)
        : Base(std::move(handler), transport.get_executor())
        , owner_(std::move(owner))
        , transport_(transport)
        , target_(std::move(target))
        , parser_(boost::beast::allocate_stable<boost::optional<HeaderParser>>(*this))
        , logger_(makeCoroLogger("ReadHeaders", tag, owner_.get()))
    {
        logger_.trace("starting coro");
        if (!owner_) {
            logger_.warning("bad owner, target = ", RedactTarget(target_));
            unlockIfHeld(lock);
            BOOST_ASIO_CORO_REENTER(*this) {}
            this->complete(false, boost::system::error_code(transport_error::bad_descriptor));
            return;
        }
        freshParser();
        run(lock, {});
    }

    ReadHeadersCoro(ReadHeadersCoro&&) = default;

    void operator()(boost::system::error_code ec, std::size_t = 0)
    {
        const auto owner = owner_; // keeps the mutex alive after *this moved on
        Lock lock(owner->mutex_);
        run(lock, ec);
    }

private:
    // An informational answer ahead of the final one; 101 ends the exchange.
    static bool isInterim(unsigned status) { return status / 100 == 1 && status != 101; }

    void freshParser()
    {
        parser_.emplace();
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        parser_->header_limit(static_cast<std::uint32_t>(headerLimit));
    }

    // The request, or the error the builder's exception stands for.
    boost::system::error_code buildInto()
    {
        namespace errc = boost::system::errc;
        try {
            request_ = &boost::beast::allocate_stable<Request>(
                *this, buildRequest(target_, owner_->options_, !owner_->transparent_));
            return {};
        } catch (const std::length_error&) {
            return errc::make_error_code(errc::message_size);
        } catch (const std::invalid_argument&) {
            return errc::make_error_code(errc::invalid_argument);
        }
    }

    void run(Lock& lock, boost::system::error_code ec)
    {
        BOOST_ASIO_CORO_REENTER(*this)
        {
            ec = buildInto();
            if (ec)
                break;
            logger_.trace("emitting request:\n", printForLog(request_->base()));
            BOOST_ASIO_CORO_YIELD boost::beast::http::async_write(transport_, *request_, std::move(*this));
            if (ec)
                break;
            owner_->buffer_.clear();
            // The buffer keeps what came after an interim header.
            for (;;) {
                BOOST_ASIO_CORO_YIELD boost::beast::http::async_read_header(
                    transport_, owner_->buffer_, *parser_, std::move(*this));
                if (ec || !isInterim(parser_->get().result_int()))
                    break;
                logger_.trace("got interim response:\n", printForLog(parser_->get().base()));
                freshParser();
            }
            if (ec)
                break;
            logger_.trace("got response:\n", printForLog(parser_->get().base()));
            owner_->parser_.emplace(std::move(*parser_));
        }
        if (!is_complete()) {
            unlockIfHeld(lock); // suspended: *this has moved into the pending step
            return;
        }
        unlockIfHeld(lock);
        if (ec)
            logger_.warning(formatSafe("coro finished with ec = %1%, %2%, target = %3%", errorCodeText(ec),
                ec.message(), RedactTarget(target_)));
        this->complete_now(ec);
    }

    boost::shared_ptr<HttpBase> owner_;
    Transport& transport_;
    std::string target_;
    boost::optional<HeaderParser>& parser_;
    Request* request_ = nullptr;
    CoroLogger logger_;
};

} // namespace lumora::http::detail
