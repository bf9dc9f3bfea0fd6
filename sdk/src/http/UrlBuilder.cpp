/*
 * Assembles a URL step by step from parsed references, setters and query edits, then hands it out
 * as a Url. What parse does depends on the state: with a scheme set, the text is resolved against
 * the current URL, and without one it is merged by hand. The editing methods return the builder
 * for chaining. build empties the builder, while buildCopy and toString leave it as it is.
 */
#include "lumora/http/UrlBuilder.h"

#include "lumora/Uri.h"
#include "lumora/http/UriException.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace lumora::http {

// A parsed reference cut the way the builder holds it.
struct UrlBuilder::Parts {
    // The optional fields tell an absent part from an empty one, which merge needs in order to
    // decide what to keep.
    std::optional<std::string> scheme;
    std::optional<std::string> host;
    // The uncut path: the leading slash and whether there was a path at all can't be seen from the
    // segments.
    std::string pathText;
    std::vector<std::string> path;
    std::string file;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

namespace {

std::string trimmed(const std::string& text)
{
    static constexpr char blanks[] = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void appendSegments(std::vector<std::string>& path, const std::string& text)
{
    std::string::size_type begin = 0;
    // The last segment sets begin to size + 1, which ends the loop. Empty pieces are skipped, so
    // "/a//b/" adds "a" and "b".
    while (begin <= text.size()) {
        auto end = text.find('/', begin);
        if (end == std::string::npos)
            end = text.size();
        if (end > begin)
            path.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// The directories of a path text and its last segment, unless it ends with "/".
void cutPath(const std::string& text, std::vector<std::string>& path, std::string& file)
{
    // "/a/b/c" gives the directories "a" and "b" and the file "c"; "/a/" gives the directory "a"
    // and an empty file.
    const auto slash = text.rfind('/');
    const auto directories = slash == std::string::npos ? std::string() : text.substr(0, slash);
    file = slash == std::string::npos ? text : text.substr(slash + 1);
    appendSegments(path, directories);
}

[[noreturn]] void fail(const std::string& text)
{
    throw UriException("Uri part '" + text + "' is incorrect");
}

} // namespace

UrlBuilder::UrlBuilder(const std::string& text)
{
    parse(text);
}

// The members change only in assign or merge at the end, so a text that fails to parse throws
// UriException and leaves the builder as it was. The error quotes the text as the caller gave it,
// before trimming and encoding.
UrlBuilder& UrlBuilder::parse(const std::string& text)
{
    if (text.empty())
        throw UriException("Url is empty");
    const auto encoded = uri::encodeDisallowed(trimmed(text));
    // Must be read before the parts are stored, as it also chooses between assign and merge below.
    const bool resolving = !scheme_.empty();
    const auto reference = resolving ? uri::resolve(toString(), encoded) : uri::parseReference(encoded);
    if (!reference)
        fail(text);

    Parts parts;
    parts.scheme = reference->scheme;
    parts.host = reference->authority;
    parts.pathText = reference->path;
    cutPath(reference->path, parts.path, parts.file);
    parts.query = reference->query;
    parts.fragment = reference->fragment;
    // A resolved reference is already complete and replaces the whole state; merging it would
    // append its directories to the old ones.
    if (resolving)
        assign(std::move(parts));
    else
        merge(std::move(parts));
    return *this;
}

// Replaces all six parts. Absent ones become empty, so nothing of the earlier URL is left over.
void UrlBuilder::assign(Parts parts)
{
    scheme_ = parts.scheme.value_or(std::string());
    host_ = parts.host.value_or(std::string());
    path_ = std::move(parts.path);
    file_ = std::move(parts.file);
    query_ = parseQuery(parts.query.value_or(std::string()));
    fragment_ = parts.fragment.value_or(std::string());
}

// RFC 3986 section 5.2.2 without removing dot segments (the Url does that),
// for a builder without a scheme, which cannot serve as a base URI.
void UrlBuilder::merge(Parts parts)
{
    if (parts.scheme || parts.host) {
        assign(std::move(parts));
        return;
    }
    // Without a path, the directories and the file stay, and the old query is kept unless the
    // reference brings its own.
    if (parts.pathText.empty()) {
        if (parts.query)
            query_ = parseQuery(*parts.query);
    } else {
        // A leading slash starts again from the root. Otherwise the directories are added: with
        // path "a" and file "x", the reference "b/c" gives the path "a", "b" and the file "c".
        if (parts.pathText.front() == '/')
            path_.clear();
        path_.insert(path_.end(), parts.path.begin(), parts.path.end());
        file_ = std::move(parts.file);
        query_ = parseQuery(parts.query.value_or(std::string()));
    }
    // The fragment is not inherited; a reference without one clears it.
    fragment_ = parts.fragment.value_or(std::string());
}

UrlBuilder& UrlBuilder::clearQuery()
{
    query_.clear();
    return *this;
}

UrlBuilder& UrlBuilder::clearFragment()
{
    fragment_.clear();
    return *this;
}

// Removes the directories alone; the file stays until clearFile or setFile.
UrlBuilder& UrlBuilder::clearPath()
{
    path_.clear();
    return *this;
}

UrlBuilder& UrlBuilder::clearFile()
{
    file_.clear();
    return *this;
}

// A scheme that isn't empty makes later parse calls resolve against the current URL. The text is
// stored as given, without the trimming and encoding that parse does.
UrlBuilder& UrlBuilder::setScheme(std::string scheme)
{
    scheme_ = std::move(scheme);
    return *this;
}

UrlBuilder& UrlBuilder::setHost(std::string host)
{
    host_ = std::move(host);
    return *this;
}

UrlBuilder& UrlBuilder::setFile(std::string file)
{
    file_ = std::move(file);
    return *this;
}

UrlBuilder& UrlBuilder::setFragment(std::string fragment)
{
    fragment_ = std::move(fragment);
    return *this;
}

// Removes all parameters with exactly this name, with or without a value.
UrlBuilder& UrlBuilder::removeQuery(const std::string& name)
{
    query_.erase(std::remove_if(query_.begin(), query_.end(), [&](const auto& p) { return p.name == name; }),
        query_.end());
    return *this;
}

// Sets each parameter to a single value. An existing name keeps its first position and loses its
// later duplicates, and new names go to the end in the map's sorted order: "a=1&b=2&a=3" merged
// with a=9 and c=4 gives "a=9&b=2&c=4".
UrlBuilder& UrlBuilder::mergeQuery(const std::map<std::string, std::string>& parameters)
{
    for (const auto& parameter : parameters) {
        // A named reference, not a structured binding: lambdas capture it in C++17.
        const std::string& name = parameter.first;
        const std::string& value = parameter.second;
        const auto first
            = std::find_if(query_.begin(), query_.end(), [&](const auto& p) { return p.name == name; });
        if (first == query_.end()) {
            query_.push_back({name, value});
            continue;
        }
        first->value = value;
        // Starts after the first match, so the entry just updated is not removed.
        query_.erase(std::remove_if(std::next(first), query_.end(), [&](const auto& p) { return p.name == name; }),
            query_.end());
    }
    return *this;
}

// Adds each segment whole, so a "/" inside one is not split here, unlike in the text overload.
UrlBuilder& UrlBuilder::appendPath(const std::vector<std::string>& segments)
{
    std::copy_if(segments.begin(), segments.end(), std::back_inserter(path_), [](const auto& s) { return !s.empty(); });
    return *this;
}

// The last segment becomes a directory too, even without a closing slash: "a/b" adds both, and
// file_ is untouched.
UrlBuilder& UrlBuilder::appendPath(const std::string& text)
{
    appendSegments(path_, text);
    return *this;
}

Url UrlBuilder::build()
{
    // Moves the parts out, which leaves the members in an unspecified state; the reset that
    // follows makes the builder empty and ready for reuse.
    Url url(std::move(scheme_), std::move(host_), std::move(path_), std::move(file_), std::move(query_),
        std::move(fragment_));
    *this = UrlBuilder();
    return url;
}

Url UrlBuilder::buildCopy() const
{
    return Url(scheme_, host_, path_, file_, query_, fragment_);
}

// Goes through a Url, so the text has its dot segments removed while path_ still holds them.
std::string UrlBuilder::toString() const
{
    return buildCopy().toString();
}

bool UrlBuilder::hasSchemeAndHost() const
{
    return !scheme_.empty() && !host_.empty();
}

} // namespace lumora::http
