#include "lumora/http/detail/HttpSStream.h"

#include <boost/make_shared.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace lumora::http::detail {

namespace {

constexpr int defaultSslMethod = boost::asio::ssl::context::tlsv12;

// TLS 1.2 or newer for the default; the other method numbers as boost.asio
// makes them. Throws std::system_error "context" for unsupported numbers.
boost::asio::ssl::context makeProtocolContext(const OptionTree& options)
{
    using boost::asio::ssl::context;
    const auto method = options.get<int>("ssl.method", defaultSslMethod);
    if (method != defaultSslMethod)
        return context(static_cast<context::method>(method));
    context ctx(context::tls_client);
    SSL_CTX_set_min_proto_version(ctx.native_handle(), TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(ctx.native_handle(), 0);
    return ctx;
}

// Set up completely before the TLS stream exists: OpenSSL copies the verify
// mode, options and mode into each connection when it is made.
boost::asio::ssl::context makeContext(const OptionTree& options)
{
    auto ctx = makeProtocolContext(options);
    ctx.set_options(SSL_OP_ALL);
    ctx.set_verify_mode(boost::asio::ssl::verify_peer);
    ERR_clear_error();
    ctx.set_default_verify_paths();
    SSL_CTX_set_mode(ctx.native_handle(), SSL_MODE_AUTO_RETRY);
    return ctx;
}

} // namespace

boost::shared_ptr<HttpSStream> HttpSStream::create(boost::asio::executor executor, const OptionTree& options,
    std::uint64_t id)
{
    boost::shared_ptr<HttpSStream> stream
        = boost::make_shared<MakeSharedHelper<HttpSStream>>(std::move(executor), options, id);
    stream->self_ = stream;
    return stream;
}

HttpSStream::HttpSStream(boost::asio::executor executor, const OptionTree& options, std::uint64_t id)
    : HttpBase(options, id)
    , logger_("http", "HttpSStream", tagOf(id))
    , context_(makeContext(options_))
    , stream_(Socket(StandardExecutor(std::move(executor))), context_)
{
    logger_.trace("new stream");
}

HttpSStream::~HttpSStream()
{
    closeOnDestruction(logger_, stream_.next_layer());
}

boost::shared_ptr<HttpBase> HttpSStream::lockSelf()
{
    return self_.lock();
}

void HttpSStream::close(boost::system::error_code& ec)
{
    Lock lock(mutex_);
    closeSocket(lock, ec);
}

void HttpSStream::closeSocket(Lock&, boost::system::error_code& ec)
{
    closeTcp(logger_, stream_.next_layer(), ec);
}

bool HttpSStream::isOpen()
{
    boost::lock_guard<boost::mutex> guard(mutex_);
    return stream_.next_layer().is_open();
}

} // namespace lumora::http::detail
