/*
 * Downloads an advertisement feed, parses it and hands the result to a callback as a state plus a
 * provider pointer. start() runs fetch() on a detached thread, while fetch() itself works on the
 * caller's thread and returns after the callback. A failed download ends as DownloadFailed and an
 * exception after it as ParseFailed, both with an empty pointer.
 */
#include "lumora/advertisement/Fetch.h"

#include "lumora/Uri.h"
#include "lumora/advertisement/Feed.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpRequest.h"

#include <boost/thread/thread.hpp>

#include <memory>
#include <sstream>
#include <utility>

namespace lumora::advertisement {

namespace {

// A second call after the first one threw; whatever it throws stays here.
void callAgain(const Callback& callback, provider::State state) noexcept
{
    // The function is noexcept, so an exception leaving the callback here would terminate the
    // process.
    try {
        if (callback)
            callback(state, boost::shared_ptr<provider>());
    } catch (...) {
    }
}

// The body, or false when the download failed.
bool download(lumora::http::HttpApplicationContext& context, const std::string& url, std::stringstream& body,
    std::shared_ptr<lumora::http::RequestCancel> cancel, lumora::http::RedirectCheck redirectCheck)
{
    // Checked before a request is built, so a refused address ends like any other failed download.
    if (!lumora::uri::isWebAddress(url))
        return false;
    lumora::http::HttpRequest request(boundedSettings(context, maxFeedSize), context.headers(), context.cookieStorage());
    request.setCancel(std::move(cancel));
    request.setRedirectCheck(std::move(redirectCheck));
    if (!request.perform(url, lumora::http::CookieMap(), lumora::http::HeaderList(), false))
        return false;
    body << request.body();
    return true;
}

} // namespace

std::shared_ptr<lumora::http::HttpConnectionSettings> boundedSettings(
    const lumora::http::HttpApplicationContext& context, std::uint64_t maxBodySize)
{
    const auto shared = context.connectionSettings();
    auto settings = shared ? std::make_shared<lumora::http::HttpConnectionSettings>(*shared)
                           : std::make_shared<lumora::http::HttpConnectionSettings>();
    // Set on the copy, because a write through `shared` would change the limit for every other
    // holder of those settings.
    settings->maxBodySize = maxBodySize;
    return settings;
}

bool start(lumora::http::HttpApplicationContext context, std::string url, std::string applicationName,
    std::string platform, std::string version, std::string country, std::string language, Callback callback,
    std::shared_ptr<lumora::http::RequestCancel> cancel, lumora::http::RedirectCheck redirectCheck)
{
    // The closure owns all its arguments, since the thread can outlive the caller's frame. It is
    // mutable so that it can move them on; the context stays in the closure and goes to fetch() by
    // reference.
    boost::thread thread([context = std::move(context), url = std::move(url),
                             applicationName = std::move(applicationName), platform = std::move(platform),
                             version = std::move(version), country = std::move(country),
                             language = std::move(language), callback = std::move(callback),
                             cancel = std::move(cancel), redirectCheck = std::move(redirectCheck)]() mutable {
        fetch(context, std::move(url), std::move(applicationName), std::move(platform), std::move(version),
            std::move(country), std::move(language), std::move(callback), std::move(cancel),
            std::move(redirectCheck));
    });
    // Nothing joins the thread, so true means only that it was started; the outcome comes through
    // the callback, on that thread.
    thread.detach();
    return true;
}

void fetch(lumora::http::HttpApplicationContext& context, std::string url, std::string applicationName,
    std::string platform, std::string version, std::string country, std::string language, Callback callback,
    std::shared_ptr<lumora::http::RequestCancel> cancel, lumora::http::RedirectCheck redirectCheck)
{
    std::stringstream body;
    try {
        if (!download(context, url, body, std::move(cancel), std::move(redirectCheck))) {
            if (callback)
                callback(provider::DownloadFailed, boost::shared_ptr<provider>());
            return;
        }
    } catch (...) {
        // Also reached when the callback above threw: it then gets DownloadFailed a second time.
        callAgain(callback, provider::DownloadFailed);
        return;
    }

    try {
        auto contexts = std::make_unique<provider::Contexts>(
            parseFeed(body, applicationName, platform, version, country, language));
        auto* made = new provider(contexts.get());
        // The provider deletes the contexts in its destructor. Releasing them only after its
        // construction keeps them owned if `new` throws, and not releasing them would delete them
        // twice.
        contexts.release();
        boost::shared_ptr<provider> loaded(made);
        if (callback)
            callback(provider::Loaded, std::move(loaded));
    } catch (...) {
        // A callback that throws on Loaded lands here too, and is then called again with
        // ParseFailed.
        callAgain(callback, provider::ParseFailed);
    }
}

} // namespace lumora::advertisement
