// The news feed parser of the news centre.
#include "feedback/NewsCenter.h"

#include "base/Log.h"
#include "base/NotifyList.h"
#include "feedback/NewsContentButtonItem.h"
#include "feedback/NewsFragment.h"
#include "feedback/NewsStorage.h"
#include "lumora/Text.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace Feedback {

namespace {

void logInfo(const QString& message)
{
    Base::Log().info(QStringLiteral("NewsCenter"), message);
}

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Leading white space and a sign are accepted; conversion stops at the first
// non-digit, like std::stoi, with its error texts.
int toInt(const std::string& text)
{
    std::size_t position = 0;
    // The cast to unsigned char matters for UTF-8 text: std::isspace and std::isdigit are
    // undefined for a negative char.
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
        negative = text[position++] == '-';
    if (position >= text.size() || !std::isdigit(static_cast<unsigned char>(text[position])))
        throw std::invalid_argument("invalid stoi argument");
    std::int64_t value = 0;
    // The negative limit is one larger, 2147483648, and INT_MIN is widened before the negation
    // because its positive does not fit an int.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    bool outOfRange = false;
    for (; position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])); ++position) {
        value = value * 10 + (text[position] - '0');
        // Holding the value at the limit keeps the 64-bit product from overflowing however many
        // digits follow. "2147483648" is out of range here, while "-2147483648" passes.
        if (value > limit) {
            outOfRange = true;
            value = limit;
        }
    }
    if (outOfRange)
        throw std::out_of_range("stoi argument out of range");
    return static_cast<int>(negative ? -value : value);
}

// Milliseconds since the epoch; fractions are truncated toward zero.
qint64 toMilliseconds(const nlohmann::json& value)
{
    // is_number_integer() is also true for unsigned values, so these are left to the next branch
    // and its range check.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // A larger number would turn negative in the cast and put the story before 1970.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw std::out_of_range("timestamp out of range");
        return static_cast<qint64>(number);
    }
    // Throws the JSON library's type error for anything but a number.
    const double number = value.get<double>();
    // 2^63 is exact as a double, while the largest qint64 is not. The upper test therefore
    // excludes the bound and the lower one admits -2^63, which a qint64 can hold. 1500.9 becomes
    // 1500 and -1.5 becomes -1.
    constexpr double bound = 9223372036854775808.0; // 2^63
    if (!std::isfinite(number) || number >= bound || number < -bound)
        throw std::out_of_range("timestamp out of range");
    return static_cast<qint64>(std::trunc(number));
}

} // namespace

void NewsCenter::logParseError(const QString& line)
{
    // The count goes up even when nothing is written, so parse() can report the surplus from it.
    if (parseErrorLines_++ < maxParseErrorLines)
        logInfo(line);
}

bool NewsCenter::parse(const nlohmann::json& document)
{
    // Counted per document, so errors of an earlier feed do not use up the lines of this one.
    parseErrorLines_ = 0;
    bool good = false;
    // Errors in a single story are handled further down; what arrives here failed outside the
    // per-story block, and the result stays false.
    try {
        good = parseNewsNode(document);
    } catch (const std::exception& error) {
        logInfo(QStringLiteral("parse: Error parse news: %1").arg(fromUtf8(error.what())));
    } catch (...) {
        logInfo(QStringLiteral("parse: Error parse news: %1").arg(QStringLiteral("unknown error")));
    }
    // A feed of many bad items: one line for all that were not written.
    if (parseErrorLines_ > maxParseErrorLines)
        logInfo(QStringLiteral("parse: %1 more parse errors not logged").arg(parseErrorLines_ - maxParseErrorLines));
    return good;
}

bool NewsCenter::parseNewsNode(const nlohmann::json& document)
{
    // Refused before the story list is touched, so the stories already shown remain. An empty
    // array passes and empties the list.
    if (!document.is_object() || !lumora::json::hasValue(document, "news") || !document.at("news").is_array())
        return false;
    // Stories are gathered aside, and the shown list is replaced only once the whole array has
    // been read.
    Base::NotifyList::Items stories;
    for (const nlohmann::json& node : document.at("news")) {
        // A missing key or wrong type throws, which costs this story alone; the loop goes on with
        // the next.
        try {
            const QString title = fromUtf8(node.at("title").get<std::string>());
            const QString previewImage = fromUtf8(node.at("preview_image").get<std::string>());
            const qint64 timestamp = toMilliseconds(node.at("timestamp"));
            const NewsId id(fromUtf8(node.at("id").get<std::string>()));
            const std::string url = lumora::json::getString(node, "url", "");
            NewsFragment::Slides slides;
            // parseSlideNode returns false only for a value that is not an array. Such a story is
            // still kept when it has an address to open.
            if (lumora::json::hasValue(node, "slides") && !parseSlideNode(node.at("slides"), slides, id)
                && url.empty())
                throw std::runtime_error("parseNewsNode: Error parse news: news item does not contain url or slides.");
            // A story without a stored state, or a centre without a store, starts as received. A
            // stored value is taken as it is, NewsStorage::unknownState included.
            int state = NewsFragment::Received;
            if (storage_) {
                if (const std::optional<int> stored = storage_->state(id))
                    state = *stored;
            }
            auto story = QSharedPointer<NewsFragment>::create(title, previewImage, fromUtf8(url),
                QDateTime::fromMSecsSinceEpoch(timestamp), id, state, std::move(slides));
            // The story is named by the connection: sender() walks every
            // connected story, which made a pass over all of them quadratic.
            connect(story.data(), &NewsFragment::stateChanged, this,
                [this, changed = story.data()] { storeState(changed); });
            stories.append(story);
        } catch (const std::exception& error) {
            logParseError(QStringLiteral("parseNewsNode: Parse news item error: %1").arg(fromUtf8(error.what())));
        }
    }
    // With every story bad the list ends up empty and the result is still true: only the
    // document's shape decides it.
    if (!stories_->isEmpty())
        stories_->clear();
    if (!stories.isEmpty())
        stories_->append(stories);
    recount();
    emitCounts();
    return true;
}

// Appends the readable slides to the result in feed order. Bad slides are logged and left out, and
// the result is still true, even when none could be read.
bool NewsCenter::parseSlideNode(
    const nlohmann::json& slides, std::vector<QSharedPointer<NewsSlideItem>>& result, const NewsId& newsId)
{
    if (!slides.is_array())
        return false;
    std::size_t dropped = 0;
    for (const nlohmann::json& node : slides) {
        // The limit applies to slides kept, so a bad slide does not take up a place. Slides past
        // it are only counted, not parsed, which gives one log line for all of them.
        if (result.size() >= maxSlides) {
            ++dropped;
            continue;
        }
        try {
            const QString background = fromUtf8(node.at("background").get<std::string>());
            // The duration is read as text: "2500ms" gives 2500, and "fast" throws, which drops
            // the whole slide.
            const int durationMs = toInt(lumora::json::getString(node, "duration", "4000"));
            const QString text = fromUtf8(lumora::json::getString(node, "text", ""));
            NewsSlideItem::Items items;
            // The result is ignored on purpose of the slide: items that are not an array leave it
            // with its picture and text but no items.
            if (lumora::json::hasValue(node, "items"))
                parseSlideItemNode(node.at("items"), items, newsId);
            result.push_back(QSharedPointer<NewsSlideItem>::create(background, text, durationMs, std::move(items)));
        } catch (const std::exception& error) {
            logParseError(QStringLiteral("parseSlideNode: Parse slide node error: %1").arg(fromUtf8(error.what())));
        }
    }
    if (dropped > 0)
        logParseError(
            QStringLiteral("parseSlideNode: %1 slides beyond the first %2 dropped").arg(dropped).arg(maxSlides));
    return true;
}

bool NewsCenter::parseSlideItemNode(const nlohmann::json& items, NewsSlideItem::Items& result, const NewsId& newsId)
{
    if (!items.is_array())
        return false;
    for (const nlohmann::json& node : items) {
        try {
            // Other types are passed over without a log line; a missing type or one that is not a
            // string throws and is logged below.
            if (node.at("type").get<std::string>() == "app-button")
                parseNewsContentButtonItem(node, result, newsId);
        } catch (const std::exception& error) {
            logParseError(QStringLiteral("parseSlideItemNode: Parse item error: %1").arg(fromUtf8(error.what())));
        }
    }
    return true;
}

bool NewsCenter::parseNewsContentButtonItem(
    const nlohmann::json& item, NewsSlideItem::Items& result, const NewsId& newsId)
{
    // Declared outside the try block so that the handler can name the type; it stays "undefined"
    // when reading the type is what failed.
    std::string type = "undefined";
    try {
        type = item.at("type").get<std::string>();
        const QString url = fromUtf8(item.at("url").get<std::string>());
        const QString text = fromUtf8(item.at("text").get<std::string>());
        // Reached only when both the address and the text were read, so a failed button leaves
        // nothing in the result.
        result.push_back(QSharedPointer<NewsContentButtonItem>::create(text, url, newsId));
        return true;
    } catch (const std::exception& error) {
        // Handled here rather than in parseSlideItemNode, so a bad button is logged once and its
        // neighbours are still read.
        logParseError(QStringLiteral("parseNewsContentButtonItem: Parse item %1 error: %2")
                    .arg(fromUtf8(type), fromUtf8(error.what())));
        return false;
    }
}

} // namespace Feedback
