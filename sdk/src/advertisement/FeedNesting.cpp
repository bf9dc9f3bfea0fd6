#include "FeedNesting.h"

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cstring>

namespace lumora::advertisement::details {

namespace {

// The reader's character classes.
bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isNameChar(char c)
{
    return c != '\0' && !isSpace(c) && c != '/' && c != '>' && c != '?';
}

bool isAttributeNameChar(char c)
{
    return isNameChar(c) && c != '<' && c != '=' && c != '!';
}

void skipSpace(const char*& p)
{
    while (isSpace(*p))
        ++p;
}

// Moves past the terminator; false when the text ends first.
bool skipPast(const char*& p, const char* terminator)
{
    const char* found = std::strstr(p, terminator);
    if (!found)
        return false;
    p = found + std::strlen(terminator);
    return true;
}

bool startsWith(const char* p, const char* prefix)
{
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

// A document type declaration after "<!DOCTYPE ": up to ">", with bracketed
// parts counted as the reader counts them.
bool skipDoctype(const char*& p)
{
    while (*p != '>') {
        if (*p == '\0')
            return false;
        if (*p == '[') {
            ++p;
            int depth = 1;
            while (depth > 0) {
                if (*p == '\0')
                    return false;
                if (*p == '[')
                    ++depth;
                else if (*p == ']')
                    --depth;
                ++p;
            }
        } else {
            ++p;
        }
    }
    ++p;
    return true;
}

// Markup after "<" that is not an element: declaration, processing
// instruction, comment, CDATA, document type or another "<!" construct.
// Returns false when the text ends inside it.
bool skipNonElement(const char*& p)
{
    if (*p == '?') {
        ++p;
        return skipPast(p, "?>");
    }
    if (startsWith(p, "!--")) {
        p += 3;
        return skipPast(p, "-->");
    }
    if (startsWith(p, "![CDATA[")) {
        p += 8;
        return skipPast(p, "]]>");
    }
    if (startsWith(p, "!DOCTYPE") && isSpace(p[8])) {
        p += 9;
        return skipDoctype(p);
    }
    ++p;
    return skipPast(p, ">");
}

enum class Tag { opened, closedAtOnce, malformed };

// An element's start tag after "<": name, attributes, then ">" or "/>".
Tag skipStartTag(const char*& p)
{
    const char* name = p;
    while (isNameChar(*p))
        ++p;
    if (p == name)
        return Tag::malformed;
    skipSpace(p);
    while (isAttributeNameChar(*p)) {
        while (isAttributeNameChar(*p))
            ++p;
        skipSpace(p);
        if (*p != '=')
            return Tag::malformed;
        ++p;
        skipSpace(p);
        const char quote = *p;
        if (quote != '\'' && quote != '"')
            return Tag::malformed;
        ++p;
        while (*p != quote) {
            if (*p == '\0')
                return Tag::malformed;
            ++p;
        }
        ++p;
        skipSpace(p);
    }
    if (*p == '>') {
        ++p;
        return Tag::opened;
    }
    if (p[0] == '/' && p[1] == '>') {
        p += 2;
        return Tag::closedAtOnce;
    }
    return Tag::malformed;
}

// An end tag after "</".
bool skipEndTag(const char*& p)
{
    while (isNameChar(*p))
        ++p;
    skipSpace(p);
    if (*p != '>')
        return false;
    ++p;
    return true;
}

std::size_t lineOf(const std::string& document, const char* p)
{
    return static_cast<std::size_t>(std::count(document.c_str(), p, '\n')) + 1;
}

} // namespace

void checkFeedNesting(const std::string& document, std::size_t maxDepth)
{
    // Like the reader, the scan ends at the first NUL character.
    const char* p = document.c_str();
    if (startsWith(p, "\xEF\xBB\xBF"))
        p += 3;

    std::size_t depth = 0;
    for (;;) {
        if (depth == 0) {
            skipSpace(p);
            if (*p != '<')
                return; // the end, or text the reader rejects
            ++p;
        } else {
            if (*p == '\0')
                return;
            if (*p != '<') {
                while (*p != '\0' && *p != '<')
                    ++p;
                continue;
            }
            ++p;
            if (*p == '/') {
                ++p;
                if (!skipEndTag(p))
                    return;
                --depth;
                continue;
            }
        }

        if (*p == '?' || *p == '!') {
            if (!skipNonElement(p))
                return;
            continue;
        }
        switch (skipStartTag(p)) {
        case Tag::opened:
            if (++depth > maxDepth)
                throw boost::property_tree::xml_parser_error("elements nested too deeply", "", lineOf(document, p));
            break;
        case Tag::closedAtOnce:
            break;
        case Tag::malformed:
            return;
        }
    }
}

} // namespace lumora::advertisement::details
