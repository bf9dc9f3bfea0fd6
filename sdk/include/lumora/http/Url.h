#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumora::http {

// One parameter of a query as written: "name" (no value), "name=" (empty
// value) or "name=value"; the value keeps any further "=".
struct QueryParameter {
    std::string name;
    std::optional<std::string> value;

    bool operator==(const QueryParameter& other) const { return name == other.name && value == other.value; }
};

// The parameters in the order of the text; names may repeat.
using Query = std::vector<QueryParameter>;

// Cuts a query text at "&" into parameters; an empty text has none.
Query parseQuery(const std::string& text);

// A URL cut into parts, made by UrlBuilder. Parts stay percent-encoded as
// they were written. The parts are open: callers may change them before
// printing.
class Url {
public:
    std::string scheme;
    std::string host; // with user information and port, as written
    std::vector<std::string> path; // directories, never an empty segment
    std::string file;
    Query query;
    std::string fragment;

    // scheme "://" (or "//" for a host without a scheme), host, "/", the
    // normalised path, file, "?" query, "#" fragment.
    std::string toString() const;

private:
    friend class UrlBuilder;
    Url(std::string scheme, std::string host, std::vector<std::string> path, std::string file, Query query,
        std::string fragment);
};

} // namespace lumora::http
