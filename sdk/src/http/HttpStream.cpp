/*
 * Owns a plain TCP socket behind the interface that HttpBase asks for. Streams must come from
 * create(), which fills the self_ that lockSelf() later locks. close() and isOpen() take mutex_
 * before they touch the socket.
 */
#include "lumora/http/detail/HttpStream.h"

#include <boost/make_shared.hpp>

namespace lumora::http::detail {

boost::shared_ptr<HttpStream> HttpStream::create(boost::asio::executor executor, const OptionTree& options,
    std::uint64_t id)
{
    boost::shared_ptr<HttpStream> stream = boost::make_shared<MakeSharedHelper<HttpStream>>(std::move(executor), options, id);
    // The constructor can't do this, since no shared_ptr exists yet. Without it lockSelf() would
    // return null.
    stream->self_ = stream;
    return stream;
}

HttpStream::HttpStream(boost::asio::executor executor, const OptionTree& options, std::uint64_t id)
    : HttpBase(options, id)
    , logger_("http", "HttpStream", tagOf(id))
    , socket_(StandardExecutor(std::move(executor)))
{
    logger_.trace("new stream");
}

HttpStream::~HttpStream()
{
    closeOnDestruction(logger_, socket_);
}

boost::shared_ptr<HttpBase> HttpStream::lockSelf()
{
    return self_.lock();
}

void HttpStream::close(boost::system::error_code& ec)
{
    Lock lock(mutex_);
    closeSocket(lock, ec);
}

void HttpStream::closeSocket(Lock&, boost::system::error_code& ec)
{
    closeTcp(logger_, socket_, ec);
}

bool HttpStream::isOpen()
{
    boost::lock_guard<boost::mutex> guard(mutex_);
    return socket_.is_open();
}

} // namespace lumora::http::detail
