/*
 * Wraps the standard performers so that tests cannot send requests off the machine. The factory
 * makes the usual performer and puts it inside one that checks each URL: a loopback URL is passed
 * on, and another is answered through the callback with an error.
 */
#include "LoopbackOnlyFactory.h"

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestPerform.h"

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>

#include <regex>

namespace lumora::test {

namespace {

class LoopbackOnlyPerform : public lumora::http::HttpRequestPerform {
public:
    LoopbackOnlyPerform(const lumora::http::HttpApplicationContext& context,
        std::shared_ptr<lumora::http::HttpRequestPerform> inner)
        : context_(context)
        , inner_(std::move(inner))
    {
    }

    void perform(const lumora::http::HttpSimpleRequest& request, const Callback& callback,
        bool interruptOnHeaders) override
    {
        if (LoopbackOnlyFactory::isLoopbackUrl(request.url)) {
            inner_->perform(request, callback, interruptOnHeaders);
            return;
        }
        // Answered on the I/O thread, as a real performer answers.
        boost::asio::post(context_.executor(), [callback, url = request.url] {
            // The callback and URL were copied into the handler, since perform has returned by the
            // time it runs.
            lumora::http::HttpSimpleResponse response(boost::asio::error::network_unreachable);
            response.url = url;
            callback(std::move(response));
        });
    }

    void cancel() override { inner_->cancel(); }

private:
    // Held by reference, so the context must outlive the performer.
    const lumora::http::HttpApplicationContext& context_;
    std::shared_ptr<lumora::http::HttpRequestPerform> inner_;
};

} // namespace

bool LoopbackOnlyFactory::isLoopbackUrl(const std::string& url)
{
    static const std::regex loopback(
        R"(^(https?://(127\.0\.0\.1|\[::1\])(:[0-9]+)?([/?#].*)?|file:///.*)$)", std::regex::icase);
    return std::regex_match(url, loopback);
}

std::shared_ptr<lumora::http::HttpRequestPerform> LoopbackOnlyFactory::create(
    const lumora::http::HttpApplicationContext& context, RedirectCallback redirectCallback, bool interruptOnHeaders)
{
    return std::make_shared<LoopbackOnlyPerform>(
        context, lumora::http::HttpFactory::create(context, std::move(redirectCallback), interruptOnHeaders));
}

} // namespace lumora::test
