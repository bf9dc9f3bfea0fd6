#pragma once

#include "lumora/http/Url.h"

#include <map>
#include <string>
#include <vector>

namespace lumora::http {

// Collects the parts of a URL. Parsing a reference into a builder that holds
// a scheme resolves it against the builder's URL (RFC 3986 section 5.2).
class UrlBuilder {
public:
    UrlBuilder() = default;
    explicit UrlBuilder(const std::string& text);

    // Throws UriException "Url is empty" or "Uri part '<text>' is incorrect";
    // the builder is unchanged then.
    UrlBuilder& parse(const std::string& text);

    UrlBuilder& clearQuery();
    UrlBuilder& clearFragment();
    UrlBuilder& clearPath();
    UrlBuilder& clearFile();

    UrlBuilder& setScheme(std::string scheme);
    UrlBuilder& setHost(std::string host);
    UrlBuilder& setFile(std::string file);
    UrlBuilder& setFragment(std::string fragment);
    // Drops every parameter of that name.
    UrlBuilder& removeQuery(const std::string& name);
    // Each name's value replaces the first parameter of that name (later ones
    // go) or is appended.
    UrlBuilder& mergeQuery(const std::map<std::string, std::string>& parameters);
    // Appends the non-empty segments.
    UrlBuilder& appendPath(const std::vector<std::string>& segments);
    UrlBuilder& appendPath(const std::string& text);

    // Moves the parts into the Url; the builder is left empty.
    Url build();
    Url buildCopy() const;
    std::string toString() const;
    bool hasSchemeAndHost() const;

    const std::string& scheme() const { return scheme_; }
    const std::string& host() const { return host_; }
    const std::vector<std::string>& path() const { return path_; }
    const std::string& file() const { return file_; }
    const Query& query() const { return query_; }
    const std::string& fragment() const { return fragment_; }

private:
    struct Parts;
    void assign(Parts parts);
    void merge(Parts parts);

    std::string scheme_;
    std::string host_;
    std::vector<std::string> path_;
    std::string file_;
    Query query_;
    std::string fragment_;
};

} // namespace lumora::http
