/*
 * Offers cookie storage by plain URL and header list, by wrapping them in the request and response
 * objects that the other storeCookies and loadCookies take.
 */
#include "lumora/http/CookieStorage.h"

namespace lumora::http {

void CookieStorage::storeCookies(const std::string& url, const HeaderList& headers)
{
    HttpSimpleResponse response;
    response.url = url;
    response.headers = headers;
    storeCookies(response);
}

void CookieStorage::addCookieHeaders(const std::string& url, HeaderList& headers)
{
    // Just the URL is filled in before loadCookies runs.
    HttpSimpleRequest request;
    request.url = url;
    loadCookies(request);
    headers = appendCookieHeader(headers, request.cookies);
}

CookieMap CookieStorage::cookies(std::string url)
{
    HttpSimpleRequest request;
    request.url = std::move(url);
    loadCookies(request);
    return std::move(request.cookies);
}

} // namespace lumora::http
