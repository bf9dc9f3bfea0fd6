#pragma once

#include "lumora/http/CookieStorage.h"

#include <boost/make_shared.hpp>

#include <memory>
#include <string>
#include <vector>

// A cookie storage that records what it is given and answers every request
// with a fixed cookie map.
class RecordingCookieStorage : public lumora::http::CookieStorage {
public:
    using CookieStorage::storeCookies;

    explicit RecordingCookieStorage(lumora::http::CookieMap answer = {}) : answer(std::move(answer)) {}

    void storeCookies(const lumora::http::HttpSimpleResponse& response) override { stored.push_back(response); }

    void loadCookies(lumora::http::HttpSimpleRequest& request) override
    {
        loadedUrls.push_back(request.url);
        request.cookies = answer;
    }

    boost::shared_ptr<CookieStorage> clone() override
    {
        ++*clones;
        auto copy = boost::make_shared<RecordingCookieStorage>(answer);
        copy->clones = clones;
        return copy;
    }

    lumora::http::CookieMap answer;
    std::vector<lumora::http::HttpSimpleResponse> stored;
    std::vector<std::string> loadedUrls;
    // Shared with the clones, so a test sees every clone made of any of them.
    std::shared_ptr<int> clones = std::make_shared<int>(0);
};
