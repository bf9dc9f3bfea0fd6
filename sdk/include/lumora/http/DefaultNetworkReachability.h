#pragma once

#include <boost/asio/executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::http {

class HttpApplicationContext;

// Plain-HTTP endpoint that answers HEAD /generate_204 with 204 No Content.
extern const char* const defaultProbeUrl;

// What the probe engine is built with; the defaults are the application's.
struct ProbeSettings {
    using Results = boost::asio::ip::tcp::resolver::results_type;
    using ResolveHandler = std::function<void(const boost::system::error_code&, Results)>;
    // Starts a lookup of host and service and calls the handler once, on any
    // thread. The engine stops waiting after resolveTimeout and then drops a
    // late result, so a lookup may outlive the engine.
    using Resolve = std::function<void(
        const boost::asio::executor&, const std::string& host, const std::string& service, ResolveHandler)>;

    std::string defaultUrl = defaultProbeUrl;
    std::chrono::milliseconds reachableInterval{60000};
    std::chrono::milliseconds unreachableInterval{10000};
    std::chrono::milliseconds connectTimeout{4000};
    // Each of the TLS handshake, the request write and the header read.
    std::chrono::milliseconds ioTimeout{8000};
    std::chrono::milliseconds resolveTimeout{4000};
    // Empty: the system resolver, limited to the configured address families.
    Resolve resolve;
};

// Splits a probe URL into what one probe needs, the service as a port number;
// false when it is unusable (no URI, no host, a scheme other than http or
// https).
bool parseProbeUrl(const std::string& url, std::string& host, std::string& target, std::string& service,
    bool& secure);

// Probes the network for as long as it lives: connect to the first usable URL
// (the caller's list, then the default), send one HEAD request, read the
// response header, record the verdict, tell the owner, wait, repeat. Every
// step runs on the context's executor; onChanged and onUpdated are called
// there, under the engine's lock, and must not call back into the engine.
// The destructor must not run on the executor's thread.
class DefaultNetworkReachability {
public:
    DefaultNetworkReachability(const HttpApplicationContext& context, std::vector<std::string> urls,
        std::function<void()> onChanged, std::function<void()> onUpdated, ProbeSettings settings = {});
    virtual ~DefaultNetworkReachability();
    DefaultNetworkReachability(const DefaultNetworkReachability&) = delete;
    DefaultNetworkReachability& operator=(const DefaultNetworkReachability&) = delete;

    // The last verdict; true until a cycle has failed. Any thread.
    bool reachable() const;
    // Abandons the running cycle or wait and probes again at once.
    void checkNow();

    struct State;
    template <class Handler> class LoopOp;
    template <class Handler> class ConnectOp;
    template <class Handler> class TransactOp;
    template <class Handler> class WaitOp;

private:
    // Shared with every operation, so that an abandoned loop always ends on a
    // live State.
    std::shared_ptr<State> state_;
};

} // namespace lumora::http
