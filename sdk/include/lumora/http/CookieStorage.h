#pragma once

#include "lumora/http/HttpHeaders.h"
#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace lumora::http {

// Keeps cookies between the requests of one HTTP context. A storage that
// overrides one storeCookies form should bring the other into scope.
class CookieStorage {
public:
    virtual ~CookieStorage() = default;

    // Keep the cookies of a finished response.
    virtual void storeCookies(const HttpSimpleResponse& response) = 0;
    // Fill the request's cookie map with the cookies that apply to its URL.
    virtual void loadCookies(HttpSimpleRequest& request) = 0;
    // The storage of a copied context.
    virtual boost::shared_ptr<CookieStorage> clone() = 0;

    // Stores through the response form, from a response that carries no
    // error, this URL and these headers.
    virtual void storeCookies(const std::string& url, const HeaderList& headers);
    // Loads the cookies of the URL and sets them into the Cookie header.
    virtual void addCookieHeaders(const std::string& url, HeaderList& headers);

    // The cookies that apply to the URL.
    CookieMap cookies(std::string url);
};

} // namespace lumora::http
