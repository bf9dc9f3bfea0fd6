/*
 * Probes a list of URLs again and again to tell whether the network is reachable. A loop runs
 * three steps in turn: ConnectOp resolves, connects and does the TLS handshake, TransactOp sends a
 * HEAD request and reads the reply's header, and WaitOp sleeps until the next round. The steps
 * share one State, and its mutex travels with them as a moved lock: a step releases it when it
 * starts an asynchronous call and takes it again on completion. checkNow and the destructor cancel
 * the running loop, and a replacement starts only after the old loop has ended.
 */
#include "lumora/http/DefaultNetworkReachability.h"

#include "lumora/Logger.h"
#include "lumora/Uri.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpUtils.h"
#include "lumora/http/TransportErrors.h"
#include "lumora/http/detail/Transport.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/coroutine.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/exception/diagnostic_information.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <future>
#include <locale>
#include <optional>

namespace lumora::http {

const char* const defaultProbeUrl = "http://connectivitycheck.gstatic.com/generate_204";

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using boost::system::error_code;

namespace {

using Lock = std::unique_lock<std::mutex>;
using Stream = beast::tcp_stream;
using Resolver = asio::ip::tcp::resolver;
using Executor = asio::any_io_executor;

using detail::StandardExecutor;

// Bounds on how much of a reply's header the probe accepts and buffers.
constexpr std::size_t headerLimit = 65535;
constexpr std::size_t bufferLimit = 65536;

bool isAborted(const error_code& ec)
{
    return ec == transport_error::operation_aborted;
}

void systemResolve(const asio::executor& executor, const std::string& host, const std::string& service,
    ProbeSettings::ResolveHandler handler)
{
    // The completion handler holds the resolver, since destroying it would cancel the lookup under
    // way.
    auto resolver = std::make_shared<Resolver>(Executor(StandardExecutor(executor)));
    resolver->async_resolve(host, service, Resolver::address_configured,
        [resolver, handler = std::move(handler)](const error_code& ec, ProbeSettings::Results results) {
            handler(ec, std::move(results));
        });
}

} // namespace

bool parseProbeUrl(const std::string& url, std::string& host, std::string& target, std::string& service,
    bool& secure)
{
    // The probe speaks HTTP, over TLS for https.
    const std::optional<uri::Parts> parts = uri::parse(url);
    // Refused before any output is written, so the caller's values stay as they were.
    if (!parts || !uri::isWebAddress(url))
        return false;
    host = parts->host;
    // A request target always starts with "/", also before a query.
    target = parts->path.empty() ? "/" : parts->path;
    if (parts->query)
        target += "?" + *parts->query;
    service = uri::connectionPort(*parts);
    secure = boost::algorithm::iequals(parts->scheme, "https", std::locale());
    return true;
}

// What the loop's operations share. They hold it by shared_ptr, so it outlives the
// DefaultNetworkReachability object for as long as one of them is pending. mutex_ guards the plain
// members; the two atomics can be read without it.
struct DefaultNetworkReachability::State {
    State(const HttpApplicationContext& context, std::vector<std::string> urls, std::function<void()> onChanged,
        std::function<void()> onUpdated, ProbeSettings settings)
        : context_(context),
          urls_(std::move(urls)),
          onChanged_(std::move(onChanged)),
          onUpdated_(std::move(onUpdated)),
          settings_(std::move(settings)),
          executor_(StandardExecutor(context_.executor())),
          stream_(executor_),
          timer_(executor_),
          resolveTimer_(executor_),
          logger_("NetworkReachability", "Impl", this)
    {
        context_.setUserAgent(context.userAgent());
        if (!settings_.resolve)
            settings_.resolve = &systemResolve;
        // The default goes after the caller's URLs, so it is tried last at first, and the list is
        // not empty even when the caller gives none.
        urls_.push_back(settings_.defaultUrl);
    }

    // Operations of an older loop (one that checkNow replaced) only finish;
    // they touch no shared object and report nothing.
    bool stale(std::uint64_t generation) const { return generation != generation_; }

    // Starts a new loop; the lock must be held on mutex_ and is used up by the call.
    void initiate(Lock lock);
    // Ends the running loop; a restart then begins the next one once every
    // operation of the old one has completed, since the next reuses its stream.
    void cancel();
    // Starts a loop now if none runs, or else cancels the running one and leaves the start to
    // loopEnded.
    void restart(Lock lock);
    void loopEnded();
    void makeTls(const std::string& host);
    void dropTls()
    {
        // The TLS stream goes before the context it was made from.
        sslStream_.reset();
        sslContext_.reset();
    }

    HttpApplicationContext context_;
    std::vector<std::string> urls_;
    std::function<void()> onChanged_;
    std::function<void()> onUpdated_;
    ProbeSettings settings_;
    Executor executor_;
    Stream stream_;
    std::optional<asio::ssl::context> sslContext_;
    // Wraps stream_ by reference, so TLS can be dropped and set up anew for another host while the
    // TCP stream object stays.
    std::optional<asio::ssl::stream<Stream&>> sslStream_;
    asio::steady_timer timer_;
    asio::steady_timer resolveTimer_;
    // Starts as true: a first probe that succeeds is no change and calls onUpdated_ alone, while
    // one that fails calls onChanged_ too.
    std::atomic<bool> reachable_{true};
    std::atomic<bool> cancelled_{false};
    // Raised by each initiate. An operation keeps the number it started with and finds itself
    // stale when the two differ.
    std::uint64_t generation_ = 0;
    bool running_ = false;
    bool restartPending_ = false;
    bool closing_ = false;
    std::future<void> future_;
    // One promise for each loop; loopEnded fulfils it, and the destructor waits on its future.
    std::shared_ptr<std::promise<void>> promise_;
    std::mutex mutex_;
    logger_t<0> logger_;
    // Weak, since a shared pointer to itself would keep the State alive for ever. It must be set
    // before the first initiate, which locks it.
    std::weak_ptr<State> self_;
};

// ---------------------------------------------------------------------------

template <class Handler>
class DefaultNetworkReachability::WaitOp : public beast::async_base<Handler, Executor> {
public:
    // Sets the timer and moves itself into the wait. The lock is held until the constructor's
    // arguments are gone, so the completion, which needs the mutex, cannot go on before the setup
    // is done.
    WaitOp(Handler handler, std::shared_ptr<State> state, std::uint64_t generation, Lock lock)
        : beast::async_base<Handler, Executor>(std::move(handler), state->executor_),
          state_(std::move(state)),
          generation_(generation)
    {
        // Taken before *this is moved from, which leaves state_ empty.
        State& s = *state_;
        s.timer_.expires_after(s.reachable_ ? s.settings_.reachableInterval : s.settings_.unreachableInterval);
        s.timer_.async_wait(std::move(*this));
    }

    void operator()(error_code ec)
    {
        Lock lock(state_->mutex_);
        // A wait that ran out just before cancel() still reports success; the expiry that cancel()
        // sets gives it away, so it ends as aborted.
        if (state_->timer_.expiry() == asio::steady_timer::time_point::min() || state_->stale(generation_))
            ec = transport_error::operation_aborted;
        // Hands the held lock to the loop, which goes on without a gap in which others could
        // change the State.
        this->complete_now(ec, std::move(lock));
    }

private:
    std::shared_ptr<State> state_;
    std::uint64_t generation_;
};

// ---------------------------------------------------------------------------

template <class Handler>
class DefaultNetworkReachability::ConnectOp : public beast::async_base<Handler, Executor>,
                                              asio::coroutine {
    struct Lookup;

public:
    // Runs the first step at once under the lock passed in. On completion the handler receives the
    // lock back, along with the Host field, the target and whether TLS is used.
    ConnectOp(Handler handler, std::shared_ptr<State> state, std::uint64_t generation, Lock lock)
        : beast::async_base<Handler, Executor>(std::move(handler), state->executor_),
          state_(std::move(state)),
          generation_(generation),
          logger_("NetworkReachability", "Connect", this)
    {
        logger_.trace("starting connect");
        if (state_->urls_.empty()) {
            logger_.error("empty url list");
            complete(std::move(lock), transport_error::host_not_found);
            return;
        }
        resume(std::move(lock), {});
    }

    ConnectOp(ConnectOp&&) = default;

    // The lookup ended.
    void operator()(error_code ec, ProbeSettings::Results results)
    {
        Lock lock(state_->mutex_);
        // The timer belongs to the loop that now runs, so a stale operation leaves it alone.
        if (!state_->stale(generation_))
            state_->resolveTimer_.cancel();
        results_ = std::move(results);
        resume(std::move(lock), ec);
    }

    // A connect or the handshake ended.
    void operator()(error_code ec)
    {
        Lock lock(state_->mutex_);
        resume(std::move(lock), ec);
    }

private:
    // The body of the operation as a coroutine. Each yield moves *this into an asynchronous call
    // and returns, which releases the lock; the completion comes back here with its own ec, right
    // after that yield. Locals do not survive this, so the loop counters are members.
    void resume(Lock lock, error_code ec)
    {
        // A step that succeeded just before cancel() still reports success.
        if (state_->stale(generation_) || state_->cancelled_)
            ec = transport_error::operation_aborted;
        State& s = *state_;
        BOOST_ASIO_CORO_REENTER(*this)
        {
            // Tries the URLs in order until one connects. A continue carries its error to the next
            // round, so when none connects, the last URL's error is the result.
            for (url_ = 0; url_ < s.urls_.size(); ++url_) {
                if (isAborted(ec)) {
                    logger_.trace("cancelled");
                    break;
                }
                if (!parseProbeUrl(s.urls_[url_], host_, target_, service_, secure_)) {
                    logger_.errorFormat("can't parse url %1%", RedactUrl(s.urls_[url_]));
                    ec = transport_error::host_not_found;
                    continue;
                }
                // parseProbeUrl took the text, so hostField takes it too.
                hostField_ = *uri::hostField(s.urls_[url_]);
                logger_.traceFormat("resolving %1%@%2%", service_, host_);
                BOOST_ASIO_CORO_YIELD startLookup();
                if (ec) {
                    logger_.warningFormat("can't resolve %1%@%2%, ec = %3%, %4%", service_, host_, ec, ec.message());
                    continue;
                }
                logger_.traceFormat("%1%@%2% resolved to %3% endpoints", service_, host_, results_.size());
                if (results_.empty()) {
                    // The lookup itself succeeded, so without this an empty result would end as a
                    // success with no connection.
                    ec = transport_error::host_not_found;
                    continue;
                }
                for (endpoint_ = 0; endpoint_ < results_.size(); ++endpoint_) {
                    // An earlier attempt may have left the socket open, perhaps for the other
                    // address family; once closed, the connect opens one that fits the endpoint.
                    if (s.stream_.socket().is_open()) {
                        error_code ignored;
                        s.stream_.socket().close(ignored);
                    }
                    // Restarted for each endpoint, so the time allowed is per attempt and not for
                    // the whole list.
                    s.stream_.expires_after(s.settings_.connectTimeout);
                    BOOST_ASIO_CORO_YIELD s.stream_.async_connect(entry()->endpoint(), std::move(*this));
                    // Success and cancellation end the search; another error moves on to the next
                    // endpoint.
                    if (!ec || isAborted(ec))
                        break;
                    logger_.warningFormat("can't connect to %1%, ec = %2%, %3%", entry()->endpoint(), ec, ec.message());
                }
                if (ec)
                    continue;
                if (secure_) {
                    s.stream_.expires_after(s.settings_.ioTimeout);
                    // From here a failure gives up the URL, not just the endpoint: the remaining
                    // addresses of the same host are not tried.
                    if (!prepareTls(ec)) {
                        s.dropTls();
                        continue;
                    }
                    BOOST_ASIO_CORO_YIELD s.sslStream_->async_handshake(asio::ssl::stream_base::client, std::move(*this));
                    if (ec) {
                        logger_.warningFormat("can't perform handshake ec = %1%, %2%", ec, ec.message());
                        // After a cancellation the TLS stream is left as it is; makeTls drops a
                        // leftover before it builds the next one.
                        if (!isAborted(ec))
                            s.dropTls();
                        continue;
                    }
                }
                logger_.traceFormat("connected to %1% for %2%@%3%", entry()->endpoint(), entry()->service_name(),
                    entry()->host_name());
                break;
            }
            complete(std::move(lock), ec);
        }
    }

    // A fresh TLS stream for this host; a failure to set it up ends the URL.
    bool prepareTls(error_code& ec)
    {
        try {
            state_->makeTls(host_);
            return true;
        } catch (...) {
            logger_.errorFormat("can't set up TLS: %1%", boost::current_exception_diagnostic_information());
            // Whatever was thrown becomes one error code, so that the loop over the URLs can go
            // on.
            ec = boost::system::errc::make_error_code(boost::system::errc::protocol_error);
            return false;
        }
    }

    ProbeSettings::Results::const_iterator entry() const
    {
        return std::next(results_.begin(), static_cast<std::ptrdiff_t>(endpoint_));
    }

    // Moves the operation into a shared Lookup and starts both a timer and the resolver, each able
    // to resume it.
    void startLookup()
    {
        State& s = *state_;
        auto lookup = std::make_shared<Lookup>();
        // Copied before the move below, which empties the members.
        const std::string host = host_;
        const std::string service = service_;
        const asio::executor executor = s.context_.executor();
        lookup->op.emplace(std::move(*this));
        s.resolveTimer_.expires_after(s.settings_.resolveTimeout);
        s.resolveTimer_.async_wait([lookup](const error_code& ec) {
            // Cancelling the timer passes its aborted error on, so State::cancel ends the lookup
            // without waiting for the resolver; running out reports timed_out.
            Lookup::finish(lookup, isAborted(ec) ? ec : error_code(transport_error::timed_out), {});
        });
        s.settings_.resolve(executor, host, service,
            [lookup, executor](const error_code& ec, ProbeSettings::Results results) {
                // Posted rather than called, because resolve runs with the State's mutex held: a
                // resolver that answers at once would otherwise resume the operation on the same
                // thread and lock the mutex twice.
                asio::post(Executor(StandardExecutor(executor)), [lookup, ec, results = std::move(results)]() mutable {
                    Lookup::finish(lookup, ec, std::move(results));
                });
            });
    }

    void complete(Lock lock, const error_code& ec)
    {
        logger_.traceFormat("connect completed, host = %1%, target = %2%, secure = %3%, ec = %4%, %5%", host_,
            RedactTarget(target_), secure_, ec, ec.message());
        this->complete_now(ec, std::move(lock), hostField_, target_, secure_);
    }

    std::shared_ptr<State> state_;
    std::uint64_t generation_;
    logger_t<0> logger_;
    std::size_t url_ = 0;
    std::string host_;
    // The Host field: the host with a port other than the scheme's default.
    std::string hostField_;
    std::string target_;
    std::string service_;
    bool secure_ = false;
    ProbeSettings::Results results_;
    std::size_t endpoint_ = 0;
};

// Whichever comes first, the lookup's result or the end of its time, resumes
// the operation; the other finds it gone.
template <class Handler>
struct DefaultNetworkReachability::ConnectOp<Handler>::Lookup {
    // Guards op alone, since the timer and the resolver may finish on different threads.
    std::mutex mutex;
    std::optional<ConnectOp> op;

    static void finish(const std::shared_ptr<Lookup>& lookup, const error_code& ec, ProbeSettings::Results results)
    {
        std::optional<ConnectOp> op;
        {
            std::lock_guard<std::mutex> guard(lookup->mutex);
            if (lookup->op) {
                op.emplace(std::move(*lookup->op));
                lookup->op.reset();
            }
        }
        // Called after the guard is released: the resumed operation takes the State's mutex and
        // may start further steps.
        if (op)
            (*op)(ec, std::move(results));
    }
};

// ---------------------------------------------------------------------------

template <class Handler>
class DefaultNetworkReachability::TransactOp : public beast::stable_async_base<Handler, Executor>,
                                               asio::coroutine {
    using Request = bhttp::request<bhttp::empty_body>;
    using Parser = bhttp::response_parser<bhttp::empty_body>;

public:
    // Sends one HEAD request over the open connection and reads the reply's header. The request,
    // buffer and parser are allocated apart from the operation, because they must keep their
    // addresses while the operation itself is moved from call to call.
    TransactOp(Handler handler, std::shared_ptr<State> state, std::uint64_t generation, Lock lock,
        const std::string& hostField, const std::string& target, bool secure)
        : beast::stable_async_base<Handler, Executor>(std::move(handler), state->executor_),
          state_(std::move(state)),
          generation_(generation),
          logger_("NetworkReachability", "Transact", this),
          secure_(secure),
          request_(beast::allocate_stable<Request>(*this)),
          buffer_(beast::allocate_stable<beast::flat_buffer>(*this, bufferLimit)),
          parser_(beast::allocate_stable<Parser>(*this))
    {
        logger_.trace("started");
        request_.method(bhttp::verb::head);
        request_.target(target);
        request_.version(11);
        request_.insert("Accept", "*/*");
        request_.insert("Accept-Encoding", "gzip, deflate");
        request_.insert("Host", hostField);
        request_.insert("User-Agent", state_->context_.userAgent());
        parser_.header_limit(headerLimit);
        resume(std::move(lock), {});
    }

    TransactOp(TransactOp&&) = default;

    void operator()(error_code ec, std::size_t = 0)
    {
        Lock lock(state_->mutex_);
        resume(std::move(lock), ec);
    }

private:
    void resume(Lock lock, error_code ec)
    {
        // Worked out anew on each entry and used again at the end, where it decides whether the
        // shared stream may be touched.
        const bool stale = state_->stale(generation_);
        // A write or read that succeeded just before cancel() still reports
        // success; going on would wait out the next step's time-out.
        if (stale || state_->cancelled_)
            ec = transport_error::operation_aborted;
        State& s = *state_;
        BOOST_ASIO_CORO_REENTER(*this)
        {
            s.stream_.expires_after(s.settings_.ioTimeout);
            BOOST_ASIO_CORO_YIELD
            {
                if (secure_)
                    bhttp::async_write(*s.sslStream_, request_, std::move(*this));
                else
                    bhttp::async_write(s.stream_, request_, std::move(*this));
            }
            // After a failed write the read and the TLS shutdown are skipped, and control falls
            // through to the clean-up.
            if (!ec) {
                s.stream_.expires_after(s.settings_.ioTimeout);
                // The status is not looked at: a reply of 404 counts as reachable just as 204
                // does, as long as its header can be read.
                BOOST_ASIO_CORO_YIELD
                {
                    if (secure_)
                        bhttp::async_read_header(*s.sslStream_, buffer_, parser_, std::move(*this));
                    else
                        bhttp::async_read_header(s.stream_, buffer_, parser_, std::move(*this));
                }
            }
            if (!ec && secure_) {
                s.stream_.expires_after(s.settings_.ioTimeout);
                BOOST_ASIO_CORO_YIELD s.sslStream_->async_shutdown(std::move(*this));
                // The reply has already arrived, so a peer that closes without a proper TLS
                // shutdown does not make the network unreachable.
                if (ec && !isAborted(ec))
                    ec = {};
            }
            logger_.traceFormat("%1%, ec = %2%, %3%", isAborted(ec) ? "cancelled" : "completed", ec, ec.message());
            if (!stale) {
                if (secure_)
                    s.dropTls();
                error_code ignored;
                // Each probe makes its own connection, so a later one tests the network afresh.
                s.stream_.socket().close(ignored);
            }
            this->complete_now(ec, std::move(lock));
        }
    }

    std::shared_ptr<State> state_;
    std::uint64_t generation_;
    logger_t<0> logger_;
    bool secure_;
    Request& request_;
    beast::flat_buffer& buffer_;
    Parser& parser_;
};

// ---------------------------------------------------------------------------

template <class Handler>
class DefaultNetworkReachability::LoopOp : public beast::async_base<Handler, Executor>, asio::coroutine {
public:
    // Begins the first round at once, on the lock that initiate passed in; generation_ is read
    // under that lock.
    LoopOp(Handler handler, std::shared_ptr<State> state, Lock lock)
        : beast::async_base<Handler, Executor>(std::move(handler), state->executor_),
          state_(std::move(state)),
          generation_(state_->generation_),
          logger_("NetworkReachability", "Loop", this)
    {
        logger_.trace("starting loop");
        (*this)(error_code{}, std::move(lock));
    }

    LoopOp(LoopOp&&) = default;

    // The connect step ended.
    void operator()(error_code ec, Lock lock, std::string hostField, std::string target, bool secure)
    {
        // Kept as members for the request step, which is started from the coroutine below.
        hostField_ = std::move(hostField);
        target_ = std::move(target);
        secure_ = secure;
        (*this)(ec, std::move(lock));
    }

    void operator()(error_code ec, Lock lock)
    {
        // Checked on each entry, before the coroutine goes on, so a cancelled loop ends at
        // whichever step it had reached.
        if (state_->cancelled_ || state_->stale(generation_))
            ec = transport_error::operation_aborted;
        if (isAborted(ec)) {
            logger_.trace("loop completed");
            // Released first, as the completion handler calls loopEnded, which locks the same
            // mutex.
            lock.unlock();
            this->complete_now(error_code{});
            return;
        }
        BOOST_ASIO_CORO_REENTER(*this)
        {
            for (;;) {
                logger_.trace("connecting to host");
                // Constructing the operation starts it. state_ is copied beforehand, since *this
                // is moved from in the same call and the order of the arguments is not fixed.
                BOOST_ASIO_CORO_YIELD
                {
                    auto state = state_;
                    ConnectOp<LoopOp>(std::move(*this), std::move(state), generation_, std::move(lock));
                }
                // A failed connect has already been through the whole list, so it goes straight to
                // the report without a rotation.
                if (!ec) {
                    logger_.trace("emitting http request");
                    BOOST_ASIO_CORO_YIELD
                    {
                        auto state = state_;
                        const std::string hostField = hostField_;
                        const std::string target = target_;
                        TransactOp<LoopOp>(std::move(*this), std::move(state), generation_, std::move(lock), hostField,
                            target, secure_);
                    }
                    if (ec && state_->urls_.size() >= 2) {
                        logger_.traceFormat("rotate urls, ec = %1%, %2%", ec, ec.message());
                        // The front URL goes to the end, so the next round starts with another: A,
                        // B, C becomes B, C, A.
                        std::rotate(state_->urls_.begin(), std::next(state_->urls_.begin()), state_->urls_.end());
                    }
                }
                // The callbacks run with the mutex held, so they must not call checkNow or destroy
                // the object, both of which lock it; reachable() takes no lock.
                report(ec);
                BOOST_ASIO_CORO_YIELD
                {
                    auto state = state_;
                    WaitOp<LoopOp>(std::move(*this), std::move(state), generation_, std::move(lock));
                }
                logger_.trace("moving to next iteration");
            }
        }
    }

private:
    // A callback that throws costs its own call only; the loop goes on.
    void report(const error_code& ec)
    {
        const bool reachable = ec.value() == 0;
        logger_.info(std::string("network is ") + (reachable ? "reachable" : "unreachable"));
        bool expected = !reachable;
        // Swaps only when the stored value is the opposite of the new one. If it was true and the
        // probe fails, expected is true, the exchange succeeds and onChanged_ is called before
        // onUpdated_.
        if (state_->reachable_.compare_exchange_strong(expected, reachable))
            call(state_->onChanged_);
        call(state_->onUpdated_);
    }

    void call(const std::function<void()>& callback)
    {
        try {
            // An empty function throws std::bad_function_call, which is caught and logged like the
            // others.
            callback();
        } catch (...) {
            logger_.errorFormat("exception in a callback: %1%", boost::current_exception_diagnostic_information());
        }
    }

    std::shared_ptr<State> state_;
    std::uint64_t generation_;
    logger_t<0> logger_;
    std::string hostField_;
    std::string target_;
    bool secure_ = false;
};

// ---------------------------------------------------------------------------

namespace {

// Ends a loop: the next one may start, and whoever waits for it returns.
struct LoopEndHandler {
    // Keeps the State alive until loopEnded has returned, even if its owner is gone by then.
    std::shared_ptr<DefaultNetworkReachability::State> state;
    void operator()(const error_code&) { state->loopEnded(); }
};

} // namespace

void DefaultNetworkReachability::State::initiate(Lock lock)
{
    logger_.trace("initiate");
    // Cleared under the lock before the loop is built, or the new loop would end on its first
    // check.
    cancelled_.exchange(false);
    ++generation_;
    running_ = true;
    promise_ = std::make_shared<std::promise<void>>();
    future_ = promise_->get_future();
    // Runs as far as the first asynchronous call before it returns, with the lock passed along.
    LoopOp<LoopEndHandler>(LoopEndHandler{self_.lock()}, self_.lock(), std::move(lock));
}

void DefaultNetworkReachability::State::restart(Lock lock)
{
    if (!running_) {
        initiate(std::move(lock));
        return;
    }
    // Further calls are covered by the restart already waiting, so several checkNow calls in a row
    // lead to one new loop.
    if (restartPending_)
        return;
    restartPending_ = true;
    cancel();
}

void DefaultNetworkReachability::State::loopEnded()
{
    std::shared_ptr<std::promise<void>> ended;
    {
        Lock lock(mutex_);
        running_ = false;
        // Taken out before initiate below stores a new promise in its place.
        ended = std::move(promise_);
        // While closing, a pending restart is not carried out, or the destructor would leave a new
        // loop running.
        if (restartPending_ && !closing_) {
            restartPending_ = false;
            initiate(std::move(lock));
        }
    }
    // Set after the lock is gone, so a woken waiter does not meet a held mutex.
    ended->set_value();
}

void DefaultNetworkReachability::State::cancel()
{
    logger_.trace("cancelled");
    bool expected = false;
    // A second call, such as the destructor's while a restart is pending, only logs and repeats
    // the cancellations.
    if (!cancelled_.compare_exchange_strong(expected, true))
        logger_.warning("!cancelled_.compare_exchange_weak(expected, true)");
    // The loop is in one step at a time and these calls cover them: the lookup, the stream's
    // connect, write, read and handshake, and the wait between rounds.
    resolveTimer_.cancel();
    stream_.cancel();
    // Cancels the pending wait and also leaves the mark that WaitOp looks for.
    timer_.expires_at(asio::steady_timer::time_point::min());
}

// Builds a new context and stream over stream_ for one host, and throws when OpenSSL refuses a
// setting; prepareTls turns that into an error code.
void DefaultNetworkReachability::State::makeTls(const std::string& host)
{
    dropTls();
    asio::ssl::context& context = sslContext_.emplace(asio::ssl::context::tls_client);
    // TLS 1.2 at least, 1.3 allowed, as the transport.
    if (SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION) != 1)
        throw boost::system::system_error(error_code(static_cast<int>(::ERR_get_error()),
                                              asio::error::get_ssl_category()),
            "context");
    context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_compression);
    // The peer's certificate must chain to one of the system's trusted roots, and the callback set
    // below also matches it to the host.
    context.set_verify_mode(asio::ssl::verify_peer);
    context.set_default_verify_paths();
    auto& stream = sslStream_.emplace(stream_, context);
    stream.set_verify_callback(asio::ssl::host_name_verification(host));
    // An error here means that the host is a name and not an address literal.
    error_code notAddress;
    asio::ip::make_address(host, notAddress);
    // Name-based hosts need the server name; an address literal is never sent.
    if (notAddress && SSL_set_tlsext_host_name(stream.native_handle(), host.c_str()) != 1)
        throw boost::system::system_error(error_code(static_cast<int>(::ERR_get_error()),
                                              asio::error::get_ssl_category()),
            "set_tlsext_host_name");
}

// ---------------------------------------------------------------------------

DefaultNetworkReachability::DefaultNetworkReachability(const HttpApplicationContext& context,
    std::vector<std::string> urls, std::function<void()> onChanged, std::function<void()> onUpdated,
    ProbeSettings settings)
    : state_(std::make_shared<State>(
          context, std::move(urls), std::move(onChanged), std::move(onUpdated), std::move(settings)))
{
    // Done here because the State's constructor cannot yet know the shared pointer that owns it.
    state_->self_ = state_;
    state_->initiate(Lock(state_->mutex_));
}

// Cancels the loop and blocks until it has ended. Another thread must be running the executor: on
// its only thread the wait would never return.
DefaultNetworkReachability::~DefaultNetworkReachability()
{
    std::future<void> future;
    {
        Lock lock(state_->mutex_);
        // Set under the same lock as the cancel, so loopEnded cannot start a restart in between.
        state_->closing_ = true;
        state_->cancel();
        future = std::move(state_->future_);
    }
    // Only the latest loop is waited for; older ones end on their own State.
    if (future.valid())
        future.wait();
}

bool DefaultNetworkReachability::reachable() const
{
    // Read from the atomic without the mutex; true until a probe has failed.
    return state_->reachable_;
}

void DefaultNetworkReachability::checkNow()
{
    // Returns without waiting for the probe; its outcome comes through the callbacks.
    state_->restart(Lock(state_->mutex_));
}

} // namespace lumora::http
