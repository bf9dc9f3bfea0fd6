/*
 * Turns parameter maps into GET requests by extending a fixed server URL, and hands them to a pool
 * that is locked only for the length of each call. The synchronous path returns the response; the
 * others give it to an optional completion.
 */
#include "recommendation/EventSender.h"

#include "lumora/http/HttpRequestsPool.h"
#include "lumora/http/HttpUtils.h"

#include <boost/asio/error.hpp>

namespace Recommendation {

EventSender::EventSender(std::string serverUrl, std::weak_ptr<lumora::http::HttpRequestsPool> pool)
    : serverUrl_(std::move(serverUrl))
    , pool_(std::move(pool))
{
}

std::string EventSender::encodePairs(const Parameters& parameters)
{
    std::string pairs;
    // The map is unordered: {a: 1, b: 2} may give a=1&b=2 or b=2&a=1.
    for (const auto& [key, value] : parameters) {
        if (!pairs.empty())
            pairs += '&';
        pairs += lumora::http::UrlEncode(key) + '=' + lumora::http::UrlEncode(value);
    }
    return pairs;
}

lumora::http::HttpSimpleRequest EventSender::buildRequest(const Parameters& parameters) const
{
    lumora::http::HttpSimpleRequest request;
    request.url = serverUrl_;
    if (!parameters.empty())
        request.url += '&' + encodePairs(parameters);
    request.method = boost::beast::http::verb::get;
    request.version = 11;
    return request;
}

lumora::http::HttpSimpleResponse EventSender::sendSync(const Parameters& parameters) const
{
    // Returned as it stands when the pool is gone. Otherwise the callback fills this local by
    // reference, so it must run before request returns.
    lumora::http::HttpSimpleResponse result(boost::asio::error::operation_aborted);
    if (const auto pool = pool_.lock())
        pool->request(buildRequest(parameters), false,
            [&result](lumora::http::HttpSimpleResponse&& response) { result = std::move(response); });
    return result;
}

void EventSender::send(const Parameters& parameters) const
{
    send(parameters, Completion());
}

void EventSender::send(const Parameters& parameters, Completion completion) const
{
    const auto pool = pool_.lock();
    // With the pool gone the completion is dropped uncalled.
    if (!pool)
        return;
    pool->request(buildRequest(parameters), true, [completion](lumora::http::HttpSimpleResponse&& response) {
        if (completion)
            completion(std::move(response));
    });
}

} // namespace Recommendation
