/*
 * Holds the fields of one advertisement and returns them by reference, so a result is valid only
 * as long as the object.
 */
#include "lumora/advertisement/InstanceImpl.h"

#include <boost/locale/encoding_errors.hpp>
#include <boost/locale/encoding_utf.hpp>

#include <utility>

namespace lumora::advertisement {

namespace {

// The stop method throws at the first malformed sequence, so the text is converted whole or comes
// back empty, never in part.
std::wstring wideOrEmpty(const std::string& text)
{
    try {
        return boost::locale::conv::utf_to_utf<wchar_t>(text, boost::locale::conv::stop);
    } catch (const boost::locale::conv::conversion_error&) {
        return {};
    }
}

} // namespace

// The wide text is made from `text` before that is moved into text_. Members are initialised in
// their declared order, so textWide_ must stay declared ahead of text_.
instance_impl::instance_impl(std::string id, std::string url, std::string text, std::string bannerUrl)
    : id_(std::move(id)),
      url_(std::move(url)),
      textWide_(wideOrEmpty(text)),
      text_(std::move(text)),
      bannerUrl_(std::move(bannerUrl))
{
}

instance_impl::~instance_impl() = default;

const std::string& instance_impl::id() const
{
    return id_;
}

const std::string& instance_impl::url() const
{
    return url_;
}

const std::wstring& instance_impl::textWide() const
{
    return textWide_;
}

const std::string& instance_impl::text() const
{
    return text_;
}

const std::string& instance_impl::bannerUrl() const
{
    return bannerUrl_;
}

const std::vector<char>& instance_impl::data() const
{
    return data_;
}

} // namespace lumora::advertisement
