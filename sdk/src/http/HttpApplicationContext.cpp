/*
 * Holds what HTTP requests of one application share: executor, bandwidth meter, factory,
 * connection settings, default headers and cookies. The public class is a handle to a
 * heap-allocated Impl, which it owns through a raw pointer and a matching deleter. Copying makes a
 * new Impl that shares some parts and duplicates others; moving hands the Impl over and leaves the
 * source empty.
 */
#include "lumora/http/HttpApplicationContext.h"

#include "lumora/http/CookieStorage.h"
#include "lumora/http/HttpBandwidthImpl.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpFactory.h"

namespace lumora::http {

struct HttpApplicationContext::Impl {
    explicit Impl(boost::asio::executor ex)
        : executor(std::move(ex))
        , bandwidth(std::make_shared<HttpBandwidthImpl>())
        , factory(std::make_shared<HttpFactory>())
        , connectionSettings(std::make_shared<HttpConnectionSettings>())
    {
        // The copy constructor does not start the meter again, because it shares this one, already
        // running.
        bandwidth->start();
    }

    // The copy's owner sets its own default headers.
    Impl(const Impl& other)
        : executor(other.executor)
        , bandwidth(other.bandwidth)
        , factory(other.factory)
        , connectionSettings(other.connectionSettings
                  ? std::make_shared<HttpConnectionSettings>(*other.connectionSettings)
                  : nullptr)
        , cookieStorage(other.cookieStorage ? other.cookieStorage->clone() : nullptr)
    {
    }

    boost::asio::executor executor;
    // Shared between copies, so traffic of all of them counts against one limit. The factory
    // pointer is shared too, until setFactory() replaces it in one of them.
    std::shared_ptr<HttpBandwidth> bandwidth;
    std::shared_ptr<HttpFactory> factory;
    // Duplicated on copy, so changing a copy's time-outs or proxy leaves the original alone.
    std::shared_ptr<HttpConnectionSettings> connectionSettings;
    HeaderList headers;
    // Null until a storage is set; a copy gets a clone, and cookies received later stay apart.
    boost::shared_ptr<CookieStorage> cookieStorage;
};

namespace {
void destroyImpl(HttpApplicationContext::Impl* impl)
{
    delete impl;
}
} // namespace

HttpApplicationContext::HttpApplicationContext(boost::asio::executor executor)
    : deleter_(&destroyImpl), impl_(new Impl(std::move(executor)))
{
}

HttpApplicationContext::HttpApplicationContext(const HttpApplicationContext& other)
    : deleter_(&destroyImpl), impl_(other.impl_ ? new Impl(*other.impl_) : nullptr)
{
}

HttpApplicationContext& HttpApplicationContext::operator=(const HttpApplicationContext& other)
{
    if (this == &other)
        return *this;
    // The new Impl is built before anything changes, so an exception here leaves this object as it
    // was. The old one is then freed with the deleter that came with it.
    Impl* fresh = other.impl_ ? new Impl(*other.impl_) : nullptr;
    Impl* old = impl_;
    Deleter oldDeleter = deleter_;
    impl_ = fresh;
    deleter_ = &destroyImpl;
    if (old)
        oldDeleter(old);
    return *this;
}

HttpApplicationContext::HttpApplicationContext(HttpApplicationContext&& other) noexcept
    : deleter_(other.deleter_), impl_(other.impl_)
{
    // Clearing the source keeps its destructor from freeing the Impl a second time.
    other.impl_ = nullptr;
}

HttpApplicationContext::~HttpApplicationContext()
{
    if (impl_)
        deleter_(impl_);
}

boost::asio::executor HttpApplicationContext::executor() const
{
    // Works on a moved-from context too; the accessors below dereference impl_ and need a context
    // that still has one.
    return impl_ ? impl_->executor : boost::asio::executor();
}

std::shared_ptr<HttpBandwidth> HttpApplicationContext::bandwidth() const { return impl_->bandwidth; }
std::shared_ptr<HttpFactory> HttpApplicationContext::factory() const { return impl_->factory; }
void HttpApplicationContext::setFactory(std::shared_ptr<HttpFactory> f) { impl_->factory = std::move(f); }
std::shared_ptr<HttpConnectionSettings> HttpApplicationContext::connectionSettings() const { return impl_->connectionSettings; }
void HttpApplicationContext::setConnectionSettings(std::shared_ptr<HttpConnectionSettings> s) { impl_->connectionSettings = std::move(s); }
HeaderList& HttpApplicationContext::headers() { return impl_->headers; }
const HeaderList& HttpApplicationContext::headers() const { return impl_->headers; }

void HttpApplicationContext::setHeaders(const HeaderList& headers)
{
    // The caller may pass the very list that headers() returned.
    if (&headers != &impl_->headers)
        impl_->headers = headers;
}

void HttpApplicationContext::setUserAgent(const std::string& value)
{
    setHeader(impl_->headers, "User-Agent", value);
}

std::string HttpApplicationContext::userAgent() const
{
    return getHeaderValue(impl_->headers, "user-agent");
}

boost::shared_ptr<CookieStorage>& HttpApplicationContext::cookieStorage() { return impl_->cookieStorage; }
const boost::shared_ptr<CookieStorage>& HttpApplicationContext::cookieStorage() const { return impl_->cookieStorage; }

void HttpApplicationContext::setCookieStorage(const boost::shared_ptr<CookieStorage>& storage)
{
    impl_->cookieStorage = storage;
}

} // namespace lumora::http
