#pragma once

#include "lumora/http/HttpDownloaderEvent.h"
#include "lumora/http/HttpHeaders.h"

#include <boost/beast/http/verb.hpp>

#include <cstdint>
#include <limits>
#include <string>

namespace lumora::http {

// One pooled request: an HTTP/1.1 GET without a body unless told otherwise.
struct HttpSimpleRequest {
    HttpSimpleRequest() = default;
    HttpSimpleRequest(const HttpSimpleRequest&) = default;
    HttpSimpleRequest(HttpSimpleRequest&& other) noexcept
        : url(std::move(other.url))
        , cookies(std::move(other.cookies))
        , headers(std::move(other.headers))
        , method(other.method)
        , body(std::move(other.body))
        , version(other.version)
        , redirectCheck(std::move(other.redirectCheck))
        , maxBodySize(other.maxBodySize)
    {
        other.url.clear();
        other.cookies.clear();
        other.headers.clear();
        other.body.clear();
        other.redirectCheck.clear();
    }
    HttpSimpleRequest& operator=(const HttpSimpleRequest&) = default;
    HttpSimpleRequest& operator=(HttpSimpleRequest&&) = default;
    ~HttpSimpleRequest() = default;

    std::string url;
    CookieMap cookies;
    HeaderList headers;
    boost::beast::http::verb method = boost::beast::http::verb::get;
    std::string body;
    int version = 11; // major * 10 + minor
    // The rule every redirect target must pass; empty follows every redirect.
    RedirectCheck redirectCheck;
    // The most body bytes kept, when fewer than the settings' maxBodySize: a
    // longer body ends the request with message_size as soon as it passes
    // the bound. Read by the pool's performer.
    std::uint64_t maxBodySize = std::numeric_limits<std::uint64_t>::max();
};

} // namespace lumora::http
