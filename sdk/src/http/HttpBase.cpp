/*
 * Keeps the state common to HTTP streams: the response parser, the resolver and the steps that
 * close a socket. The getters lock the mutex and answer with fallback values until the response
 * header has been parsed. Methods that take a Lock& do not lock it themselves.
 */
#include "lumora/http/detail/HttpBase.h"

#include "lumora/FormatSafe.h"

#include <boost/beast/http/status.hpp>

namespace lumora::http::detail {

HttpBase::HttpBase(const OptionTree& options, std::uint64_t id)
    : options_(options)
    , id_(id)
{
}

// Does not lock: the callers hold mutex_, which is not recursive.
bool HttpBase::headerDone() const
{
    return parser_ && parser_->is_header_done();
}

// Gives 501 before the header is complete and 0 for a code Beast does not know: 404 stays 404, 299
// becomes 0.
int HttpBase::status()
{
    boost::lock_guard<boost::mutex> guard(mutex_);
    if (!headerDone())
        return 501;
    const auto code = parser_->get().result_int();
    return boost::beast::http::int_to_status(code) == boost::beast::http::status::unknown ? 0 : static_cast<int>(code);
}

// The reference outlives the lock, so it must not be used after the parser is replaced or
// destroyed.
const HttpBase::ResponseHeader& HttpBase::response()
{
    // Its version stays beast's default; version() reports 0 instead.
    static const ResponseHeader empty = [] {
        ResponseHeader header;
        header.result(0);
        return header;
    }();
    boost::lock_guard<boost::mutex> guard(mutex_);
    if (!headerDone())
        return empty;
    return parser_->get().base();
}

unsigned HttpBase::version()
{
    boost::lock_guard<boost::mutex> guard(mutex_);
    return headerDone() ? parser_->get().version() : 0;
}

bool HttpBase::bodyEndsAtClose()
{
    boost::lock_guard<boost::mutex> guard(mutex_);
    return headerDone() && parser_->need_eof();
}

Resolver& HttpBase::startOpening(Lock&, const Socket::executor_type& executor)
{
    // A resolver from an earlier opening is used again, and the executor passed is then ignored.
    if (!resolver_)
        resolver_.emplace(executor);
    return *resolver_;
}

void HttpBase::cancelResolver(Lock&)
{
    if (resolver_)
        resolver_->cancel();
}

// Each step runs even if the one before it failed, for instance a shutdown on an unconnected
// socket. ec is overwritten each time, so the caller sees the result of the close alone.
void HttpBase::closeTcp(logger_t<1>& logger, Socket& socket, boost::system::error_code& ec)
{
    socket.cancel(ec);
    if (ec)
        logger.debug(finishedText("socket::cancel", ec));
    socket.shutdown(Socket::shutdown_both, ec);
    if (ec)
        logger.debug(finishedText("socket::shutdown", ec));
    socket.close(ec);
    if (ec)
        logger.debug(finishedText("socket::close", ec));
}

void HttpBase::closeOnDestruction(logger_t<1>& logger, Socket& socket)
{
    boost::lock_guard<boost::mutex> guard(mutex_);
    const bool open = socket.is_open();
    logger.trace(formatSafe("destroying %1% stream", open ? "active" : "closed"));
    if (open) {
        boost::system::error_code ignored;
        closeTcp(logger, socket, ignored);
    }
}

void HttpBase::setTransparent(Lock&, bool transparent)
{
    transparent_ = transparent;
}

} // namespace lumora::http::detail
