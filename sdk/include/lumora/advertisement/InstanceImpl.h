/*
 * Keeps one advertisement's strings by value behind the read-only instance interface.
 */
#pragma once

#include "lumora/advertisement/Instance.h"

#include <string>
#include <vector>

namespace lumora::advertisement {

class instance_impl : public instance {
public:
    instance_impl(std::string id, std::string url, std::string text, std::string bannerUrl);

    const std::string& id() const override;
    const std::string& url() const override;
    const std::wstring& textWide() const override;
    const std::string& text() const override;
    const std::string& bannerUrl() const override;
    const std::vector<char>& data() const override;
    virtual ~instance_impl();

private:
    std::string id_;
    std::string url_;
    // Declared before text_ and so initialised first: an initialiser for it must read the
    // constructor's text parameter, not text_, which does not exist yet.
    std::wstring textWide_;
    std::string text_;
    std::string bannerUrl_;
    std::vector<char> data_;
};

} // namespace lumora::advertisement
