#pragma once

#include "lumora/http/HttpHeaders.h"

#include <boost/optional.hpp>
#include <boost/system/error_code.hpp>

#include <string>

namespace lumora::http {

// The result of one pooled request. error is tested first; httpError is set
// when the final HTTP status was not 200.
struct HttpSimpleResponse {
    HttpSimpleResponse() = default;
    explicit HttpSimpleResponse(boost::system::error_code ec) : error(ec) {}
    HttpSimpleResponse(const HttpSimpleResponse&) = default;
    HttpSimpleResponse(HttpSimpleResponse&& other) noexcept
        : error(other.error)
        , httpError(other.httpError)
        , cookies(std::move(other.cookies))
        , headers(std::move(other.headers))
        , body(std::move(other.body))
        , url(std::move(other.url))
        , proxy(std::move(other.proxy))
    {
        other.cookies.clear();
        other.headers.clear();
        other.body.clear();
        other.url.clear();
        other.proxy.clear();
    }
    HttpSimpleResponse& operator=(const HttpSimpleResponse&) = default;
    HttpSimpleResponse& operator=(HttpSimpleResponse&&) = default;
    ~HttpSimpleResponse() = default;

    boost::system::error_code error;
    boost::optional<boost::system::error_code> httpError;
    CookieMap cookies;
    HeaderList headers;
    std::string body;
    std::string url;
    // The proxy ("host:port") whose refusal of the tunnel the error is (its
    // CONNECT status, also in httpError, or its SOCKS reply); empty otherwise.
    // Empty also for a plain http request through an HTTP proxy: a status the
    // proxy sends itself (a 407, a 502) reads there as the site's, since the
    // two cannot be told apart.
    std::string proxy;
};

} // namespace lumora::http
