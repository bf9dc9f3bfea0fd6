// The URL value: parsing and printing, resolution against a fixed base, and
// the redacted forms of log lines.
#include "FuzzCheck.h"

#include "lumora/Uri.h"
#include "lumora/http/HttpUtils.h"
#include "lumora/http/UriException.h"
#include "lumora/http/UrlBuilder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using lumora::http::UriException;
using lumora::http::UrlBuilder;

const std::string base = "http://example.org/dir/page.html?x=1#top";

bool parsePrinted(const std::string& text, std::string& printed)
{
    try {
        printed = UrlBuilder().parse(text).build().toString();
        return true;
    } catch (const UriException&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Printing is a fixed point: what was printed parses again to itself.
    std::string printed;
    if (parsePrinted(text, printed)) {
        std::string again;
        FUZZ_CHECK(parsePrinted(printed, again));
        FUZZ_CHECK(again == printed);
    }

    // A redirect's Location resolved against the URL that answered: an
    // absolute URL, or UriException.
    try {
        const auto resolved = lumora::http::BuildUrlFromHrefEscaped(base, text);
        FUZZ_CHECK(!resolved.empty());
        FUZZ_CHECK(resolved.find("://") != std::string::npos);
    } catch (const UriException&) {
    }

    // Log forms never throw and are bounded; an absolute URL keeps its scheme
    // in front, as far as the bound goes.
    const auto parts = lumora::uri::parse(text);
    const auto redacted = lumora::http::RedactUrl(text);
    const std::size_t bounded = lumora::http::maxRedactedLength + 32;
    if (parts) {
        const std::size_t kept = std::min(parts->scheme.size(), lumora::http::maxRedactedLength);
        FUZZ_CHECK(redacted.compare(0, kept, parts->scheme, 0, kept) == 0);
    }
    FUZZ_CHECK(redacted.size() <= bounded);

    // The Host field comes from the same reading: there exactly when the URL
    // parses, a valid field value, and it names the host the parse found.
    const auto hostField = lumora::uri::hostField(text);
    FUZZ_CHECK(hostField.has_value() == parts.has_value());
    if (hostField) {
        FUZZ_CHECK(hostField->find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
        FUZZ_CHECK(hostField->find(parts->host) == (hostField->rfind('[', 0) == 0 ? 1u : 0u));
    }
    FUZZ_CHECK(lumora::http::RedactTarget(text).size() <= bounded);
    return 0;
}
