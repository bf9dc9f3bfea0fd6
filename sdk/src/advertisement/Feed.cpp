/*
 * Turns an XML advertisement feed into the list of contexts meant for one application, platform,
 * version, country and language. The text is checked for nesting depth, parsed into a tree and
 * walked by position: top element, group, ad, context, rotation. A group or ad that does not match
 * is dropped with everything below it. Conditions are lenient: a missing attribute or an empty
 * target value restricts nothing. The contexts returned own their data and do not refer to the
 * tree.
 */
#include "lumora/advertisement/Feed.h"

#include "FeedNesting.h"

#include "lumora/ChannelLogger.h"
#include "lumora/Text.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/make_shared.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <limits>
#include <locale>
#include <set>
#include <sstream>

namespace lumora::advertisement {

namespace {

using boost::property_tree::ptree;

// The feed needs six levels; anything far deeper is not a feed.
constexpr std::size_t maxNesting = 64;

const char* const logChannel = "advertisement.feed";

// The property tree parser stores an element's attributes as children of a child with this name.
const std::string attributesKey = "<xmlattr>";

// The pointer refers into node and is valid only as long as node is; null means there is no such
// child.
const ptree* firstChild(const ptree& node, const std::string& name)
{
    for (const auto& child : node)
        if (child.first == name)
            return &child.second;
    return nullptr;
}

// The text of the first child of that name; empty without one.
std::string childText(const ptree& node, const std::string& name)
{
    const ptree* child = firstChild(node, name);
    return child ? child->data() : std::string();
}

std::string attribute(const ptree& node, const std::string& name)
{
    const ptree* attributes = firstChild(node, attributesKey);
    return attributes ? childText(*attributes, name) : std::string();
}

// Calls visit for every child node but the attributes.
template <class Visit>
void forEachChildNode(const ptree& node, Visit visit)
{
    for (const auto& child : node)
        if (child.first != attributesKey)
            visit(child.second);
}

std::string lowerCase(std::string text)
{
    const std::locale locale;
    for (char& c : text)
        c = std::tolower(c, locale);
    return text;
}

// An optional "+" or "-", then one or more decimal digits and nothing else,
// at most the largest Number; "-" negates modulo its range. False for
// anything else.
template <class Number>
bool readNumber(const std::string& text, Number& value)
{
    // The arithmetic below needs an unsigned Number of at most 32 bits: checking after each digit
    // then keeps number far from overflowing 64 bits.
    constexpr std::uint64_t largest = std::numeric_limits<Number>::max();
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        ++at;
    if (at == text.size())
        return false;
    std::uint64_t number = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        if (number > largest)
            return false;
    }
    // For 16 bits "-1" gives (65535 - 1 + 1) & 65535 = 65535, and the mask turns "-0" into 0
    // instead of 65536.
    value = static_cast<Number>(negative ? (largest - number + 1) & largest : number);
    return true;
}

// An unreadable rate counts as 0, which adds no weight when a rotation is picked.
std::uint32_t readRate(const std::string& text)
{
    std::uint32_t rate = 0;
    return readNumber(text, rate) ? rate : 0;
}

// Holds references to the arguments of parseFeed, so it must not outlive that call. versionKnown
// is separate because 0 is itself a valid version.
struct Targeting {
    const std::string& applicationName;
    const std::string& platform;
    const std::string& country;
    const std::string& language;
    bool versionKnown = false;
    std::uint64_t version = 0;
};

bool groupMatches(const ptree& group, const Targeting& target)
{
    return matchList(attribute(group, "region"), target.country)
        && matchList(attribute(group, "locale"), target.language);
}

// False, with a warning, for a bound that is given but is no version: it is
// unknown, and the ad is skipped rather than shown outside it.
bool readBound(const ptree& ad, const char* name, std::uint64_t& bound)
{
    const std::string text = attribute(ad, name);
    if (text.empty() || parseVersion(text, bound))
        return true;
    channelLogger().log(severity_level::warning, logChannel, "ad \"", shortLineForLog(attribute(ad, "id"), 80),
        "\" skipped: ", name, " \"", shortLineForLog(text, 80), "\" cannot be read");
    return false;
}

bool adMatches(const ptree& ad, const Targeting& target)
{
    const std::string id = attribute(ad, "id");
    if (!id.empty() && !target.applicationName.empty() && id != target.applicationName)
        return false;
    // With an unknown version the bounds are not even read, so a malformed bound neither skips the
    // ad nor logs a warning.
    if (target.versionKnown) {
        // An absent bound leaves these defaults untouched and so admits every version. Both bounds
        // are inclusive.
        std::uint64_t lower = 0;
        std::uint64_t upper = std::numeric_limits<std::uint64_t>::max();
        if (!readBound(ad, "min-version", lower) || !readBound(ad, "max-version", upper))
            return false;
        if (target.version < lower || target.version > upper)
            return false;
    }
    // Compared exactly, including letter case, unlike the region and locale lists.
    return matchValue(attribute(ad, "os"), target.platform);
}

boost::shared_ptr<details::rotation> readRotation(const ptree& node)
{
    auto rotation = boost::make_shared<details::rotation>();
    rotation->rate = readRate(attribute(node, "rate"));
    rotation->id = attribute(node, "id");
    rotation->url = childText(node, "url");
    rotation->text = childText(node, "text");
    rotation->bannerUrl = childText(node, "bannerurl");
    return rotation;
}

boost::shared_ptr<details::context> readContext(const ptree& node)
{
    auto context = boost::make_shared<details::context>();
    context->id = attribute(node, "id");
    forEachChildNode(node, [&](const ptree& rotation) { context->rotations.push_back(readRotation(rotation)); });
    return context;
}

} // namespace

std::vector<boost::shared_ptr<details::context>> parseFeed(std::istream& body, const std::string& applicationName,
    const std::string& platform, const std::string& version, const std::string& country,
    const std::string& language)
{
    std::cout << "ADVERTISEMENT: " << country << ":" << language << std::endl;

    // The body can be read only once, and both the nesting check and the parser need the whole
    // text.
    const std::string document{std::istreambuf_iterator<char>(body), std::istreambuf_iterator<char>()};
    // Has to come before read_xml, whose parser recurses into nested elements and would use stack
    // for each level.
    details::checkFeedNesting(document, maxNesting);
    ptree tree;
    std::istringstream stream(document);
    // Malformed XML throws from here, and the exception goes on to the caller.
    boost::property_tree::read_xml(stream, tree);

    Targeting target{applicationName, platform, country, language};
    target.versionKnown = parseVersion(version, target.version);

    std::vector<boost::shared_ptr<details::context>> result;
    forEachChildNode(tree, [&](const ptree& top) {
        forEachChildNode(top, [&](const ptree& group) {
            if (!groupMatches(group, target))
                return;
            forEachChildNode(group, [&](const ptree& ad) {
                if (!adMatches(ad, target))
                    return;
                forEachChildNode(ad, [&](const ptree& context) { result.push_back(readContext(context)); });
            });
        });
    });
    return result;
}

// Spaces and letter case in the list do not matter: "US, de" matches "DE". A "*" anywhere matches
// everything, and so does a list with no codes, such as ",".
bool matchList(const std::string& list, const std::string& value)
{
    std::string compact = list;
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    std::vector<std::string> pieces;
    boost::algorithm::split(pieces, compact, boost::algorithm::is_any_of(","));

    std::set<std::string> codes;
    for (const auto& piece : pieces) {
        if (piece == "*")
            return true;
        if (!piece.empty())
            codes.insert(lowerCase(piece));
    }
    if (codes.empty() || value.empty())
        return true;
    return codes.count(lowerCase(value)) != 0;
}

bool matchValue(const std::string& first, const std::string& second)
{
    return first.empty() || second.empty() || first == second;
}

// Packs up to four parts of 16 bits, the first one highest, so that comparing the results compares
// part by part: 1.10 is above 1.9. Missing parts count as 0: "1.2" becomes 0x0001000200000000, and
// a max-version of "2" therefore excludes 2.0.0.1. Empty text, an empty part, a part above 65535
// or a fifth part fails, and result then keeps its old value.
bool parseVersion(const std::string& text, std::uint64_t& result)
{
    std::vector<std::string> pieces;
    boost::algorithm::split(pieces, text, boost::algorithm::is_any_of(".,"));
    if (pieces.size() > 4)
        return false;
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        std::uint16_t part = 0;
        if (i < pieces.size() && !readNumber(pieces[i], part))
            return false;
        packed = (packed << 16) | part;
    }
    result = packed;
    return true;
}

} // namespace lumora::advertisement
