/*
 * Holds one file, HTTP or HTTPS stream behind a single interface and prepares the options it is
 * created from. setUrl splits an address into scheme, host, service and target options; reopen
 * then picks the stream type by scheme and gives an HTTP or HTTPS stream a copy of the options, so
 * later changes reach only a stream created afterwards. Calls on the held stream go through
 * variant visitors, which also settle the answer for a file or an empty pointer. After a 3xx
 * status redirectLocation works out the next address and drops credential headers when the origin
 * changes.
 */
#include "lumora/http/DownloadStream.h"

#include "lumora/ChannelLogger.h"
#include "lumora/FormatSafe.h"
#include "lumora/Uri.h"
#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpUtils.h"
#include "lumora/http/UriException.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/assert/source_location.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/core/demangle.hpp>
#include <boost/throw_exception.hpp>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace lumora::http {

namespace {

const char* const logChannel = "http.download.stream";

template <class... Args>
void warn(const char* pattern, Args&&... args)
{
    channelLogger().logFormat(severity_level::warning, logChannel, pattern, std::forward<Args>(args)...);
}

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return boost::algorithm::ilexicographical_compare(a, b);
    }
};

// The list must be sorted by this same comparator, because lower_bound does a binary search. It
// stops at the first entry not less than name, and the second test tells a match from a neighbour:
// among the credential names "COOKIE" stops at "Cookie" and matches, while "Cookies" stops at
// "Proxy-Authorization" and does not.
bool containsName(const std::vector<std::string>& sorted, const std::string& name)
{
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), name, CaseInsensitiveLess());
    return at != sorted.end() && !CaseInsensitiveLess()(name, *at);
}

// Lets the name lists below be written in any order while still meeting the precondition of
// containsName.
std::vector<std::string> sortedNames(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end(), CaseInsensitiveLess());
    return names;
}

// The caller passes its own function and line, so the exception points at the failed check and not
// at this helper. Being noreturn, it also lets the file visitors below end without a return value.
[[noreturn]] void throwLogic(const std::string& text, const char* function, int line)
{
    boost::throw_exception(std::logic_error(text), boost::source_location(__FILE__, line, function));
}

// Scheme, host and port must all agree, so going from http to https on one host already counts as
// leaving the origin.
bool sameOrigin(const uri::Parts& a, const uri::Parts& b)
{
    return boost::algorithm::iequals(a.scheme, b.scheme) && boost::algorithm::iequals(a.host, b.host)
        && uri::connectionPort(a) == uri::connectionPort(b);
}

// The file scheme is left out although reopen can open it, so a server's redirect cannot lead to a
// local path.
bool followableScheme(const std::string& scheme)
{
    return boost::algorithm::iequals(scheme, "http") || boost::algorithm::iequals(scheme, "https");
}

// For log lines: a URL can carry credentials, so the value goes through RedactUrl, and a missing
// option still gives printable text.
std::string redactedOption(const OptionTree& options, const char* key)
{
    const auto value = options.get_optional<std::string>(key);
    return value ? RedactUrl(*value) : std::string("(undefined)");
}

// Visitors of the held stream that only the implementation uses.
struct OpenVisitor : boost::static_visitor<void> {
    const std::string& host;
    const std::string& service;
    const std::string& target;
    // A reference, so the const call operators can still move the handler out of the parameter of
    // openHeld.
    DownloadStream::OpenHandler& handler;

    // The handler is taken only when a stream is held, so a successful reopen has to come before
    // the open.
    void operator()(const boost::shared_ptr<detail::FileStream>& stream) const
    {
        if (stream)
            stream->asyncOpen(target, std::move(handler));
    }
    template <class Http>
    void operator()(const boost::shared_ptr<Http>& stream) const
    {
        if (!stream)
            return;
        // open expects the stream's mutex to be held and may release it on the way, hence
        // unlockIfHeld afterwards rather than a plain unlock.
        detail::Lock lock(stream->mutex());
        stream->open(lock, host, service, target, std::move(handler));
        detail::unlockIfHeld(lock);
    }
};

struct AsyncCloseVisitor : boost::static_visitor<void> {
    DownloadStream::OpenHandler& handler;

    void operator()(const boost::shared_ptr<detail::FileStream>& stream) const
    {
        if (stream)
            stream->asyncClose(std::move(handler));
    }
    template <class Http>
    void operator()(const boost::shared_ptr<Http>& stream) const
    {
        if (stream)
            stream->close(std::move(handler));
    }
};

struct CloseVisitor : boost::static_visitor<void> {
    boost::system::error_code& ec;

    // An empty pointer is reported as owner_dead. After a file close ec is cleared, so an old
    // error in the caller's variable is not mistaken for a new one.
    void operator()(const boost::shared_ptr<detail::FileStream>& stream) const
    {
        if (!stream) {
            ec = boost::system::errc::make_error_code(transport_error::owner_dead);
            return;
        }
        stream->close();
        ec = {};
    }
    template <class Http>
    void operator()(const boost::shared_ptr<Http>& stream) const
    {
        if (!stream) {
            ec = boost::system::errc::make_error_code(transport_error::owner_dead);
            return;
        }
        stream->close(ec);
    }
};

struct IsOpenVisitor : boost::static_visitor<bool> {
    template <class Any>
    bool operator()(const boost::shared_ptr<Any>& stream) const
    {
        return stream && stream->isOpen();
    }
};

struct BodyEndsAtCloseVisitor : boost::static_visitor<bool> {
    bool operator()(const boost::shared_ptr<detail::FileStream>&) const { return false; }
    template <class Http>
    bool operator()(const boost::shared_ptr<Http>& stream) const
    {
        return stream && stream->bodyEndsAtClose();
    }
};

// A version of 0 is taken to mean that no response header has been read yet.
struct ResponseReadVisitor : boost::static_visitor<bool> {
    bool operator()(const boost::shared_ptr<detail::FileStream>&) const { return false; }
    template <class Http>
    bool operator()(const boost::shared_ptr<Http>& stream) const
    {
        return stream && stream->version() != 0;
    }
};

// The result is a reference, so the file and empty cases need an object that outlives the call: a
// static empty set, in which every lookup fails.
struct HeadersVisitor : boost::static_visitor<const boost::beast::http::fields&> {
    const boost::beast::http::fields& operator()(const boost::shared_ptr<detail::FileStream>&) const
    {
        static const boost::beast::http::fields none;
        return none;
    }
    template <class Http>
    const boost::beast::http::fields& operator()(const boost::shared_ptr<Http>& stream) const
    {
        static const boost::beast::http::fields none;
        if (!stream)
            return none;
        return stream->response();
    }
};

struct IdVisitor : boost::static_visitor<void*> {
    template <class Any>
    void* operator()(const boost::shared_ptr<Any>& stream) const
    {
        return stream.get();
    }
};

} // namespace

namespace visitors {

// A file has no HTTP status, so asking for one is a programming error and throws logic_error.
// Callers must know that an HTTP or HTTPS stream is held.
boost::beast::http::status HttpStatus::operator()(const boost::shared_ptr<detail::FileStream>&) const
{
    throwLogic(formatSafe("unexpected type %1%", boost::core::demangle(typeid(detail::FileStream).name())),
        BOOST_CURRENT_FUNCTION, __LINE__);
}

boost::system::error_code StatusAsErrorCode::operator()(const boost::shared_ptr<detail::FileStream>&) const
{
    throwLogic(BOOST_CURRENT_FUNCTION, BOOST_CURRENT_FUNCTION, __LINE__);
}

// Only 200 maps to success. Any other status, such as 302 or 404, goes on as an error code made
// from its number.
boost::system::error_code StatusAsErrorCode::fromStatus(unsigned status)
{
    if (status == 200)
        return {};
    return detail::make_error_code(static_cast<int>(status));
}

} // namespace visitors

DownloadStream::DownloadStream(boost::asio::executor executor, std::uint64_t id, OptionTree options)
    : executor_(std::move(executor))
    , options_(std::move(options))
    , id_(id)
{
}

boost::shared_ptr<DownloadStream> DownloadStream::create(boost::asio::executor executor, std::uint64_t id)
{
    return boost::shared_ptr<DownloadStream>(new DownloadStream(std::move(executor), id));
}

// Stores the given options whole, without the reserved-key check that addOption makes.
boost::shared_ptr<DownloadStream> DownloadStream::create(boost::asio::executor executor, std::uint64_t id,
    const OptionTree& options)
{
    return boost::shared_ptr<DownloadStream>(new DownloadStream(std::move(executor), id, options));
}

// These are the keys that setUrl writes together; changing one alone would leave it out of step
// with the others.
bool DownloadStream::isReservedOption(const std::string& key)
{
    static const std::vector<std::string> reserved
        = sortedNames({"scheme", "host", "service", "target", "original_url"});
    return containsName(reserved, key);
}

// These headers describe the connection and the framing of the message, so a caller's value could
// contradict what is really sent.
bool DownloadStream::isReservedHeader(const std::string& name)
{
    static const std::vector<std::string> reserved
        = sortedNames({"connection", "proxy-connection", "content-length", "transfer-encoding", "upgrade"});
    return containsName(reserved, name);
}

bool DownloadStream::isCredentialHeader(const std::string& name)
{
    static const std::vector<std::string> credentials = sortedNames({"Cookie", "Authorization", "Proxy-Authorization"});
    return containsName(credentials, name);
}

void DownloadStream::throwIfReserved(const std::string& key)
{
    if (isReservedOption(key))
        throwLogic(formatSafe("reserved option %1%", key), BOOST_CURRENT_FUNCTION, __LINE__);
}

void DownloadStream::addOption(const std::string& key, const std::string& value)
{
    throwIfReserved(key);
    // add appends instead of replacing, so two values under one key are both kept, unlike put in
    // setUrl.
    options_.add(path(key), value);
}

void DownloadStream::throwIfBadHeader(const std::string& name)
{
    // The name becomes part of a dotted option path, where a dot would split it into nested
    // levels.
    if (name.find('.') != std::string::npos)
        throwLogic("header name shouldn't contain dots", BOOST_CURRENT_FUNCTION, __LINE__);
    if (isReservedHeader(name))
        throwLogic(formatSafe("unexpected header %1%", name), BOOST_CURRENT_FUNCTION, __LINE__);
}

void DownloadStream::addHeader(const std::string& name, const std::string& value)
{
    throwIfBadHeader(name);
    addOption("additional." + name, value);
}

void DownloadStream::setHeaders(const HeaderList& headers)
{
    // All names are checked before anything is erased, so a bad one throws with the earlier
    // headers still in place.
    for (const auto& header : headers)
        throwIfBadHeader(header.first);
    options_.erase("additional");
    for (const auto& [name, value] : headers)
        addOption("additional." + name, value);
}

void DownloadStream::setUrl(const std::string& url)
{
    const auto parts = uri::parse(url);
    const std::string scheme = parts ? parts->scheme : std::string();
    // An empty path becomes "/", and a query is joined only if it has text: no path with query
    // "a=1" gives "/?a=1", while an empty query adds no "?".
    std::string target = parts && !parts->path.empty() ? parts->path : std::string("/");
    if (parts && parts->query && !parts->query->empty())
        target += "?" + *parts->query;
    // Written with put directly, since addOption refuses these reserved keys, and so that a second
    // setUrl replaces the values of the first.
    options_.put("scheme", scheme);
    if (parts && !parts->host.empty()) {
        options_.put("host", parts->host);
        // parse took the text, so hostField takes it too.
        hostField_ = *uri::hostField(url);
    }
    // The resolver takes a port number, or a service name in lower case only.
    const std::string port = parts ? uri::connectionPort(*parts) : std::string();
    options_.put("service", port.empty() ? scheme : port);
    options_.put("target", target);
    options_.put("original_url", url);
}

void DownloadStream::applyProxySettings(const HttpProxySettings& settings)
{
    // An empty address counts as no proxy even when enabled is set. The flag is written as false
    // explicitly, to override a true from earlier settings.
    if (!settings.enabled || settings.address.empty()) {
        setOption<bool>("proxy", false);
        return;
    }
    setOption<bool>("proxy", true);
    setOption<ProxyType>("proxy.type", settings.type);
    setOption<std::string>("proxy.address", settings.address);
    setOption<std::string>("proxy.port", settings.port);
    if (!settings.user.empty()) {
        setOption<std::string>("proxy.user", settings.user);
        setOption<std::string>("proxy.password", settings.password);
    }
}

void DownloadStream::setRedirectHandler(RedirectHandler handler)
{
    // After the swap the old handler is destroyed with the parameter. Setting an empty handler
    // makes redirectLocation accept each valid redirect without asking.
    redirectHandler_.swap(handler);
}

// The url argument is used only in the log. The stream type comes from the scheme option, so
// setUrl has to run first; an unknown or empty scheme returns false and leaves the previous stream
// held.
bool DownloadStream::reopen(const std::string& url)
{
    if (isOpen()) {
        warn("expected closed stream, original = %1%, new = %2%", redactedOption(options_, "original_url"),
            RedactUrl(url));
        boost::system::error_code ec;
        close(ec);
        if (ec)
            warn("close error, ec = %1%", ec);
    }
    const auto scheme = getOption<std::string>("scheme", "");
    if (boost::algorithm::iequals(scheme, "file"))
        stream_ = boost::make_shared<detail::FileStream>(executor_);
    else if (boost::algorithm::iequals(scheme, "http"))
        stream_ = detail::HttpStream::create(executor_, transportOptions(), id_);
    else if (boost::algorithm::iequals(scheme, "https"))
        stream_ = detail::HttpSStream::create(executor_, transportOptions(), id_);
    else
        return false;
    // Creation counts as successful only if the variant now holds a non-null pointer.
    return id() != nullptr;
}

// Works on a copy, so options_ keeps the host from the parsed URL while the transport gets
// hostField_ in its place.
OptionTree DownloadStream::transportOptions() const
{
    OptionTree options = options_;
    if (!hostField_.empty())
        options.put("host", hostField_);
    return options;
}

void DownloadStream::dropCredentialHeaders()
{
    auto additional = options_.get_child_optional("additional");
    if (!additional)
        return;
    // erase returns the next element, so the iterator is advanced only when nothing was removed;
    // doing both would skip an entry.
    for (auto it = additional->begin(); it != additional->end();) {
        if (isCredentialHeader(it->first))
            it = additional->erase(it);
        else
            ++it;
    }
}

// Returns whether to follow the redirect, and replaces url with the resolved address. It asks for
// the status first, so it must not be called while a file stream is held, as that throws.
bool DownloadStream::redirectLocation(std::string& url)
{
    // Integer division keeps the class of the status: 302 / 100 is 3 and goes on, 404 / 100 is 4
    // and stops.
    if (static_cast<unsigned>(status()) / 100 != 3)
        return false;
    const auto& fields = headers();
    const auto location = fields.find(boost::beast::http::field::location);
    if (location == fields.end()) {
        warn("redirect to nowhere from %1%", redactedOption(options_, "original_url"));
        return false;
    }
    const std::string value(location->value());
    std::string resolved;
    // Location may be relative, so it is resolved against the current url; a value that cannot be
    // resolved ends the redirect instead of letting the exception out.
    try {
        resolved = BuildUrlFromHrefEscaped(url, value);
    } catch (const UriException&) {
        warn("bad redirect location from %1%", redactedOption(options_, "original_url"));
        return false;
    }
    const auto next = uri::parse(resolved);
    if (!next || !followableScheme(next->scheme)) {
        warn("redirect to unsupported scheme from %1%", redactedOption(options_, "original_url"));
        return false;
    }
    const auto current = uri::parse(url);
    // A current address that cannot be parsed counts as another origin. The headers are removed
    // from options_ itself, so a later hop back to the first origin goes without them too.
    if (!current || !sameOrigin(*current, *next)) {
        leftOrigin_ = true;
        dropCredentialHeaders();
    }
    // The handler gets the old address and the raw Location value, not the resolved one. By then
    // url has already changed, even if the handler answers false.
    const std::string previous = url;
    url = resolved;
    if (redirectHandler_)
        return redirectHandler_(previous, value);
    return true;
}

void DownloadStream::openHeld(const std::string& host, const std::string& service, const std::string& target,
    OpenHandler handler)
{
    // The empty braces initialise the static_visitor base. The visitor holds only references,
    // which is enough because it lives no longer than this call.
    boost::apply_visitor(OpenVisitor{{}, host, service, target, handler}, stream_);
}

void DownloadStream::closeHeld(OpenHandler handler)
{
    boost::apply_visitor(AsyncCloseVisitor{{}, handler}, stream_);
}

void DownloadStream::close(boost::system::error_code& ec)
{
    boost::apply_visitor(CloseVisitor{{}, ec}, stream_);
}

// The reference may point into the held stream, so it must not be kept across a reopen, which
// replaces that stream.
const boost::beast::http::fields& DownloadStream::headers() const
{
    return boost::apply_visitor(HeadersVisitor(), stream_);
}

bool DownloadStream::responseRead() const
{
    return boost::apply_visitor(ResponseReadVisitor(), stream_);
}

bool DownloadStream::bodyEndsAtClose() const
{
    return boost::apply_visitor(BodyEndsAtCloseVisitor(), stream_);
}

bool DownloadStream::isOpen() const
{
    return boost::apply_visitor(IsOpenVisitor(), stream_);
}

boost::beast::http::status DownloadStream::status() const
{
    return boost::apply_visitor(visitors::HttpStatus(), stream_);
}

boost::system::error_code DownloadStream::statusAsErrorCode() const
{
    return boost::apply_visitor(visitors::StatusAsErrorCode(), stream_);
}

// Serves as an identity to compare, not as a pointer to use: the type is lost and no ownership is
// passed on.
void* DownloadStream::id() const
{
    return boost::apply_visitor(IdVisitor(), stream_);
}

} // namespace lumora::http
