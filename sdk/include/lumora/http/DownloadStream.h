#pragma once

#include "lumora/http/HttpHeaders.h"
#include "lumora/http/HttpProxySettings.h"
#include "lumora/http/OptionTree.h"
#include "lumora/http/TransportErrors.h"
#include "lumora/http/detail/FileStream.h"
#include "lumora/http/detail/HttpSStream.h"
#include "lumora/http/detail/HttpStream.h"

#include <boost/asio/executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/system_executor.hpp>
#include <boost/beast/http/fields.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>
#include <boost/system/system_error.hpp>
#include <boost/variant.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

namespace lumora::http {

// Everything one download needs to reach its resource: the option tree that
// describes the request, and the transport stream of the current hop, chosen
// by the URL's scheme. The open connects, sends the request, reads the
// response header, retries a reset TLS handshake once with TLS 1.3 and
// follows redirects. The owner serialises the calls.
class DownloadStream : public boost::enable_shared_from_this<DownloadStream> {
public:
    using Stream = boost::variant<boost::shared_ptr<detail::FileStream>, boost::shared_ptr<detail::HttpStream>,
        boost::shared_ptr<detail::HttpSStream>>;
    using RedirectHandler = boost::function<bool(const std::string& current, const std::string& location)>;
    using OpenHandler = std::function<void(const boost::system::error_code&)>;

    template <class Handler>
    class OpenCoro;

    static boost::shared_ptr<DownloadStream> create(boost::asio::executor executor, std::uint64_t id);
    static boost::shared_ptr<DownloadStream> create(boost::asio::executor executor, std::uint64_t id,
        const OptionTree& options);

    DownloadStream(const DownloadStream&) = delete;
    DownloadStream& operator=(const DownloadStream&) = delete;

    // Throws std::logic_error for a key only setUrl writes.
    template <class T>
    void setOption(const std::string& key, const T& value)
    {
        throwIfReserved(key);
        if constexpr (std::is_enum_v<T>)
            options_.put(path(key), static_cast<std::underlying_type_t<T>>(value));
        else
            options_.put(path(key), value);
    }
    // A new value beside those the key has already.
    void addOption(const std::string& key, const std::string& value);
    // The value, or the default when it is absent or does not convert.
    template <class T>
    T getOption(const std::string& key, const T& defaultValue) const
    {
        return options_.get<T>(path(key), defaultValue);
    }
    const OptionTree& options() const { return options_; }

    // A request header field; names with "." or of the connection's own
    // fields throw std::logic_error.
    void addHeader(const std::string& name, const std::string& value);
    // Replaces every request header field; throws as addHeader does, and
    // then changes nothing.
    void setHeaders(const HeaderList& headers);
    void setUrl(const std::string& url);
    void applyProxySettings(const HttpProxySettings& settings);
    void setRedirectHandler(RedirectHandler handler);

    static bool isReservedOption(const std::string& key);
    static bool isReservedHeader(const std::string& name);
    // The request fields that must not reach another origin.
    static bool isCredentialHeader(const std::string& name);
    // Whether the open under way has followed a redirect to another origin;
    // the request fields with credentials were dropped then.
    bool leftOrigin() const { return leftOrigin_; }

    // Holds a new stream for the scheme in "scheme"; false for a scheme
    // that has none. Throws what the TLS stream's creation throws.
    bool reopen(const std::string& url);
    // For a 3xx answer with a Location that may be followed: url becomes the
    // resolved Location and the result is true. The open asks only while its
    // redirect limit lets one more through.
    bool redirectLocation(std::string& url);

    // handler(error_code), called once, never inside this call when it
    // fails before reaching the network.
    template <class Handler>
    void open(const std::string& url, Handler&& handler)
    {
        leftOrigin_ = false;
        const auto coro = boost::make_shared<OpenCoro<std::decay_t<Handler>>>(
            weak_from_this(), url, std::forward<Handler>(handler));
        (*coro)(boost::system::error_code());
    }

    // handler(error_code, std::size_t bytes).
    template <class Handler>
    void asyncRead(boost::asio::mutable_buffer buffer, Handler&& handler);
    void close(boost::system::error_code& ec);
    const boost::beast::http::fields& headers() const;
    // Whether a response header of the site was read: false for a file,
    // before the header and when a proxy refused the tunnel to the site. Over
    // plain http through an HTTP proxy the header may be the proxy's own,
    // which cannot be told apart.
    bool responseRead() const;
    // Whether the response's body ends only with the connection; false for a
    // file or before a header was read.
    bool bodyEndsAtClose() const;
    bool isOpen() const;
    boost::beast::http::status status() const;
    boost::system::error_code statusAsErrorCode() const;
    // The held transport stream as an opaque identity; null without one.
    void* id() const;

    const Stream& stream() const { return stream_; }
    const boost::asio::executor& executor() const { return executor_; }

protected:
    DownloadStream(boost::asio::executor executor, std::uint64_t id, OptionTree options = {});

private:
    static OptionTree::path_type path(const std::string& key) { return OptionTree::path_type(key, '.'); }
    static void throwIfReserved(const std::string& key);
    static void throwIfBadHeader(const std::string& name);
    // The request fields that must not reach another origin.
    void dropCredentialHeaders();
    // Steps of the open coroutine on the held stream.
    void openHeld(const std::string& host, const std::string& service, const std::string& target,
        OpenHandler handler);
    void closeHeld(OpenHandler handler);
    // The options a new transport stream gets: "host" there is the Host
    // field, the URL's host with the port it names.
    OptionTree transportOptions() const;

    boost::asio::executor executor_;
    Stream stream_;
    OptionTree options_;
    // The Host field of the URL whose host is in "host".
    std::string hostField_;
    RedirectHandler redirectHandler_;
    bool leftOrigin_ = false;
    std::uint64_t id_;
};

namespace visitors {

// The response status of an HTTP stream; 200 without one.
struct HttpStatus : boost::static_visitor<boost::beast::http::status> {
    boost::beast::http::status operator()(const boost::shared_ptr<detail::FileStream>& stream) const;
    template <class Http>
    boost::beast::http::status operator()(const boost::shared_ptr<Http>& stream) const
    {
        if (!stream)
            return boost::beast::http::status::ok;
        return static_cast<boost::beast::http::status>(stream->status());
    }
};

// 200 as success, any other status s as (s, "lumora.http").
struct StatusAsErrorCode : boost::static_visitor<boost::system::error_code> {
    boost::system::error_code operator()(const boost::shared_ptr<detail::FileStream>& stream) const;
    template <class Http>
    boost::system::error_code operator()(const boost::shared_ptr<Http>& stream) const
    {
        if (!stream)
            return boost::system::errc::make_error_code(transport_error::owner_dead);
        return fromStatus(stream->response().result_int());
    }
    static boost::system::error_code fromStatus(unsigned status);
};

template <class Handler>
struct Read : boost::static_visitor<void> {
    boost::asio::mutable_buffer buffer;
    Handler& handler;

    void operator()(const boost::shared_ptr<detail::FileStream>& stream) const
    {
        if (stream)
            stream->asyncRead(buffer, std::move(handler));
    }
    template <class Http>
    void operator()(const boost::shared_ptr<Http>& stream) const
    {
        if (stream)
            stream->read(buffer, std::move(handler));
    }
};

} // namespace visitors

template <class Handler>
void DownloadStream::asyncRead(boost::asio::mutable_buffer buffer, Handler&& handler)
{
    std::decay_t<Handler> owned(std::forward<Handler>(handler));
    boost::apply_visitor(visitors::Read<std::decay_t<Handler>>{{}, buffer, owned}, stream_);
}

// One open: holds the download stream weakly; its own life is carried by the
// completions of the steps it starts.
template <class Handler>
class DownloadStream::OpenCoro : public boost::enable_shared_from_this<OpenCoro<Handler>> {
public:
    enum State : int {
        notStarted = 0,
        opening = 132,
        headerRead = 133,
        closingForRedirect = 134,
        completing = 135,
        finished = -1,
    };

    OpenCoro(boost::weak_ptr<DownloadStream> stream, std::string url, Handler handler)
        : stream_(std::move(stream))
        , url_(std::move(url))
        , handler_(std::move(handler))
    {
    }

    void operator()(const boost::system::error_code& ec)
    {
        const auto stream = stream_.lock();
        if (!stream)
            return complete(boost::system::errc::make_error_code(transport_error::owner_dead),
                boost::asio::system_executor());
        switch (state_) {
        case notStarted:
        case closingForRedirect:
            return startHop(*stream);
        case opening:
            return opened(*stream, ec);
        default:
            return;
        }
    }

    int state() const { return state_; }

private:
    OpenHandler resumption()
    {
        return [self = this->shared_from_this()](const boost::system::error_code& ec) { (*self)(ec); };
    }

    void startHop(DownloadStream& stream)
    {
        stream.setUrl(url_);
        bool held = false;
        try {
            held = stream.reopen(url_);
        } catch (const boost::system::system_error& e) {
            return complete(e.code(), stream.executor());
        } catch (const std::system_error& e) {
            return complete(boost::system::error_code(e.code()), stream.executor());
        } catch (const std::exception&) {
            return complete(boost::system::errc::make_error_code(boost::system::errc::io_error), stream.executor());
        }
        if (!held)
            return complete(transport_error::operation_not_supported, stream.executor());
        state_ = opening;
        postCompletion_ = false;
        stream.openHeld(stream.getOption<std::string>("host", ""), stream.getOption<std::string>("service", ""),
            stream.getOption<std::string>("target", ""), resumption());
    }

    void opened(DownloadStream& stream, const boost::system::error_code& ec)
    {
        if (!ec)
            return readHeader(stream);
        if (ec == transport_error::connection_reset && stream.stream_.which() == 2
            && stream.getOption<int>("ssl.method", 15) == 15) {
            stream.setOption<int>("ssl.method", 18);
            stream.stream_ = boost::shared_ptr<detail::FileStream>();
            return startHop(stream);
        }
        complete(ec, stream.executor());
    }

    void readHeader(DownloadStream& stream)
    {
        state_ = headerRead;
        boost::system::error_code result;
        if (stream.stream_.which() != 0) {
            // The limit comes first: the handler hears only of a redirect
            // that is followed when it agrees.
            const auto limit = stream.getOption<std::uint64_t>("max_redirects", 0);
            if (redirects_ < limit && stream.redirectLocation(url_)) {
                ++redirects_;
                state_ = closingForRedirect;
                return stream.closeHeld(resumption());
            }
            result = stream.statusAsErrorCode();
        }
        state_ = completing;
        complete(result, stream.executor());
    }

    // Runs the handler once: posted while no step has gone asynchronous yet,
    // so that it never runs inside the call that started the open.
    template <class Executor>
    void complete(const boost::system::error_code& ec, const Executor& executor)
    {
        if (state_ == finished)
            return;
        state_ = finished;
        if (postCompletion_)
            boost::asio::post(executor, [handler = std::move(handler_), ec]() mutable { handler(ec); });
        else
            handler_(ec);
    }

    int state_ = notStarted;
    boost::weak_ptr<DownloadStream> stream_;
    std::uint64_t redirects_ = 0;
    std::string url_;
    bool postCompletion_ = true;
    Handler handler_;
};

} // namespace lumora::http
