/*
 * Gives a test one call, run, that picks a client by ClientPath, drives it to its end and returns
 * a ClientOutcome by value. The pool and both downloaders work on the executor of the runner's
 * IoThread while the calling thread waits for them, at most for driverBound; the blocking request
 * needs no executor and is called directly, or on a thread made for it with a small stack. A wait
 * that runs out leaves ended false, so a hang becomes a result to check instead of a stuck test.
 * The paths fill different fields, so a comparison across them has to keep to the ones they share.
 */
#pragma once

// The four ways the program makes a request (the requests pool, the blocking
// request, the downloader and the resumable downloader), each run to its end
// against a URL and reduced to one outcome, so a table of server behaviours
// can be tried through all of them.

#include "DownloaderHarness.h"
#include "StreamDriver.h"

#include "lumora/StringOutputStream.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpDownloaderMulti.h"
#include "lumora/http/HttpRequest.h"
#include "lumora/http/HttpRequestsPool.h"
#include "lumora/http/HttpUtils.h"

#include <boost/make_shared.hpp>
#include <boost/optional/optional.hpp>

#include <pthread.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace lumora::test {

// The blocking client appears twice because its use of the stack is tested as well. A new value
// needs a case in clientPathName and in run, and a place in allClientPaths.
enum class ClientPath { pool, blocking, blockingSmallStack, downloader, resumable };

inline const char* clientPathName(ClientPath path)
{
    switch (path) {
    case ClientPath::pool: return "pool";
    case ClientPath::blocking: return "blocking";
    case ClientPath::blockingSmallStack: return "blockingSmallStack";
    case ClientPath::downloader: return "downloader";
    case ClientPath::resumable: return "resumable";
    }
    return "?";
}

inline const std::vector<ClientPath> allClientPaths{ClientPath::pool, ClientPath::blocking,
    ClientPath::blockingSmallStack, ClientPath::downloader, ClientPath::resumable};

// How one request ended. success: the pool's response without error, the
// blocking request's true, the downloader's Finished with end of file, the
// resumable downloader's Finish.
struct ClientOutcome {
    // Stays false when no final answer came within the bound; success and error then hold their
    // defaults and say nothing about the server.
    bool ended = false;
    bool success = false;
    // The resumable path leaves this at its default; its failures show in success and detail only.
    ErrorCode error;
    boost::optional<ErrorCode> httpError; // the pool's
    std::string requestError;             // the pool's or blocking request's response as FormatRequestError gives it
    std::string body;
    std::string detail; // the resumable downloader's final event
    boost::optional<ErrorCode> opened; // the downloader's Opened event: the status as an error
};

// What a request sends besides its URL. The resumable downloader only GETs.
struct ClientRequest {
    boost::beast::http::verb method = boost::beast::http::verb::get;
    std::string body;
};

// Makes a new object on each call, so a test can change its settings without touching another
// request's. The proxy is read during the call only, and null leaves the settings' own default in
// place.
inline std::shared_ptr<http::HttpConnectionSettings> quickSettings(
    const http::HttpProxySettings* proxy = nullptr)
{
    auto settings = std::make_shared<http::HttpConnectionSettings>();
    settings->openTimeout = std::chrono::seconds(10);
    settings->readTimeout = std::chrono::seconds(10);
    if (proxy)
        settings->proxy = *proxy;
    return settings;
}

// Runs the function on a thread of its own with the given stack size.
inline void runWithStack(std::size_t stackSize, std::function<void()> function)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread;
    // pthread_create hands over a single void pointer, so the function moves to the heap. Once the
    // thread has started, the thread owns it; if the start fails, ownership stays here and the
    // delete below ends it.
    auto* task = new std::function<void()>(std::move(function));
    const int created = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            std::unique_ptr<std::function<void()>> own(static_cast<std::function<void()>*>(argument));
            (*own)();
            return nullptr;
        },
        task);
    // The attributes matter only while pthread_create runs, so they can go before the thread has
    // ended.
    pthread_attr_destroy(&attributes);
    // pthread_create returns its error number instead of setting errno. The function has not run
    // in this case, so whatever it was to fill keeps its old value.
    if (created != 0) {
        delete task;
        ADD_FAILURE() << "pthread_create failed: " << created;
        return;
    }
    // Joining makes the call synchronous, which is what lets the caller's function refer to the
    // caller's locals.
    pthread_join(thread, nullptr);
}

// The stack of the small-stack thread: 256 KiB, or four times that under
// AddressSanitizer, whose redzones make every frame several times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t smallStackSize = 1024 * 1024;
#else
constexpr std::size_t smallStackSize = 256 * 1024;
#endif

// One runner can serve many requests in turn: each path builds its own client and shares nothing
// but io_ with the others.
class ClientRunner {
public:
    // The default settings are made anew for each call, so two requests share settings only if the
    // caller passes the same pointer to both.
    ClientOutcome run(ClientPath path, const std::string& url,
        std::shared_ptr<http::HttpConnectionSettings> settings = quickSettings(), const ClientRequest& request = {})
    {
        switch (path) {
        case ClientPath::pool: return viaPool(url, std::move(settings), request);
        case ClientPath::blocking: return viaBlocking(url, std::move(settings), request);
        case ClientPath::blockingSmallStack: {
            ClientOutcome outcome;
            // The lambda borrows the locals by reference, which holds because runWithStack joins
            // the thread before it returns. If the thread can't start, the outcome keeps its
            // defaults, with ended false.
            runWithStack(smallStackSize, [&] { outcome = viaBlocking(url, settings, request); });
            return outcome;
        }
        case ClientPath::downloader: return viaDownloader(url, std::move(settings), request);
        case ClientPath::resumable: return viaResumable(url, std::move(settings));
        }
        return {};
    }

    const boost::asio::executor& executor() const { return io_.executor(); }

private:
    ClientOutcome viaPool(
        const std::string& url, std::shared_ptr<http::HttpConnectionSettings> settings, const ClientRequest& asked)
    {
        http::HttpApplicationContext context(io_.executor());
        context.setConnectionSettings(std::move(settings));
        auto pool = http::HttpRequestsPool::create(context, 4);
        std::promise<http::HttpSimpleResponse> answered;
        auto future = answered.get_future();
        http::HttpSimpleRequest request;
        request.url = url;
        request.method = asked.method;
        request.body = asked.body;
        // The code doesn't count on this call to block: the callback fulfils a promise, and the
        // wait below is what holds the test, for driverBound at most.
        pool->performSync(request, [&answered](http::HttpSimpleResponse&& response) {
            answered.set_value(std::move(response));
        });
        ClientOutcome outcome;
        if (future.wait_for(driverBound) == std::future_status::ready) {
            const auto response = future.get();
            outcome.ended = true;
            outcome.success = !response.error;
            outcome.error = response.error;
            outcome.httpError = response.httpError;
            outcome.requestError = http::FormatRequestError(response);
            outcome.body = response.body;
        }
        // Comes before the return, while the promise that the callback refers to still exists,
        // also when the wait ran out.
        pool->stop();
        return outcome;
    }

    // Static because it uses no executor. There is no outer bound here: ended is true as soon as
    // perform returns, so only limits inside perform can cut a request short.
    static ClientOutcome viaBlocking(
        const std::string& url, std::shared_ptr<http::HttpConnectionSettings> settings, const ClientRequest& asked)
    {
        http::HttpRequest request(std::move(settings), {}, nullptr);
        ClientOutcome outcome;
        outcome.success = request.perform(url, {}, {}, static_cast<int>(asked.method), asked.body);
        outcome.ended = true;
        outcome.error = request.error();
        outcome.requestError = http::FormatRequestError(request.response());
        outcome.body = request.body();
        return outcome;
    }

    ClientOutcome viaDownloader(
        const std::string& url, std::shared_ptr<http::HttpConnectionSettings> settings, const ClientRequest& asked)
    {
        Download download(io_.executor(), url, std::move(settings));
        download.downloader->setMethod(asked.method);
        // Without a body setContent isn't called at all, so a plain GET is not given empty
        // content.
        if (!asked.body.empty())
            download.downloader->setContent(asked.body);
        download.downloader->start();
        ClientOutcome outcome;
        outcome.ended = download.timeline->waitFor("Finished");
        if (outcome.ended) {
            outcome.error = download.timeline->finished();
            // A complete download finishes with end of file, not with an empty error code, so an
            // empty code would count as a failure here.
            outcome.success = outcome.error == boost::asio::error::eof;
            // If several Opened events were recorded, the last one's code is kept; with none,
            // opened stays empty.
            for (const auto& entry : download.timeline->entries())
                if (entry.what == "Opened")
                    outcome.opened = entry.ec;
        }
        // Taken even if the download didn't end, so a time-out still shows the bytes that had
        // arrived.
        outcome.body = download.sink->bytes();
        return outcome;
    }

    ClientOutcome viaResumable(const std::string& url, std::shared_ptr<http::HttpConnectionSettings> settings)
    {
        http::HttpApplicationContext context(io_.executor());
        context.setConnectionSettings(std::move(settings));
        // Shared between the event callback and the waiting thread. The callback holds its own
        // shared_ptr, so a late event still finds the state after this function has returned.
        struct Final {
            std::mutex mutex;
            std::condition_variable changed;
            std::vector<http::HttpDownloaderMulti::Event> events;
        };
        auto final = std::make_shared<Final>();
        auto text = boost::make_shared<std::stringstream>();
        auto downloader = http::HttpDownloaderMulti::create(
            context, url, {}, {}, boost::make_shared<StringOutputStream>(text),
            [final](http::HttpDownloaderMulti::Event event) {
                std::lock_guard<std::mutex> guard(final->mutex);
                final->events.push_back(event);
                final->changed.notify_all();
            },
            {}, 0, http::HttpDownloaderMulti::openEnd);
        ClientOutcome outcome;
        {
            std::unique_lock<std::mutex> lock(final->mutex);
            // Finish and the values above it count as final events, so the wait ends on failures
            // too. The predicate is tested before the first wait, so an event that came early
            // isn't missed.
            outcome.ended = final->changed.wait_for(lock, driverBound, [&] {
                for (const auto event : final->events)
                    if (event >= http::HttpDownloaderMulti::Finish)
                        return true;
                return false;
            });
            // Equality with Finish decides success; a higher value ends the request without it.
            // The last final event wins if there are several.
            for (const auto event : final->events) {
                if (event >= http::HttpDownloaderMulti::Finish) {
                    outcome.success = event == http::HttpDownloaderMulti::Finish;
                    outcome.detail = "event " + std::to_string(event);
                }
            }
        }
        // The order matters: cancel, drop this reference, let the executor catch up, and only then
        // read the text, which a download still running could be writing to.
        downloader->cancel();
        downloader.reset();
        io_.threadId(); // lets the executor drop what the download left
        outcome.body = text->str();
        return outcome;
    }

    // Outlives every client the methods build, since those are locals of the calls.
    IoThread io_;
};

} // namespace lumora::test
