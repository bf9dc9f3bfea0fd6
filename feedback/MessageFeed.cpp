/*
 * Turns a messages document into the list of messages meant for this installation.
 * parseMessageFeed decodes the body, checks its nesting, loads it into a DOM and walks the message
 * elements directly under the root. An element goes first through unreadableCondition, then
 * through the platform, date, version and launch rules, and buildMessage copies the survivors into
 * Message records. A rule whose element is missing lets the message pass. No state is kept between
 * calls, and log lines go to the logger the caller passes in.
 */
#include "feedback/MessageFeed.h"

#include "base/Rfc2822Date.h"
#include "base/Version.h"
#include "base/XmlNesting.h"
#include "base/XmlText.h"
#include "lumora/Text.h"

#include <QDomDocument>
#include <QDomElement>

#include <boost/exception/diagnostic_information.hpp>

#include <exception>
#include <optional>
#include <string>

namespace Feedback {

namespace {

// Finds direct children only, in document order; a deeper element of the same name is left out. A
// null parent gives an empty list, so buildMessage need not test whether actions or attributes
// exist.
QList<QDomElement> children(const QDomElement& parent, const QString& name)
{
    QList<QDomElement> result;
    for (QDomElement child = parent.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name))
        result.append(child);
    return result;
}

// One matching entry is enough, and case is ignored, so "WINDOWS" matches "windows". A platforms
// element without a platform entry restricts nothing, the same as no element at all.
bool passesPlatform(const QDomElement& message, const QString& platform)
{
    const QDomElement platforms = message.firstChildElement(QStringLiteral("platforms"));
    if (platforms.isNull())
        return true;
    const QList<QDomElement> names = children(platforms, QStringLiteral("platform"));
    if (names.isEmpty())
        return true;
    for (const QDomElement& entry : names) {
        if (entry.attribute(QStringLiteral("name")).compare(platform, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The first date or version bound that is given but cannot be read, as
// "<element> <attribute> "<value>""; empty when all can. Such a bound is
// unknown: the message is dropped rather than shown outside it.
QString unreadableCondition(const QDomElement& message)
{
    // A missing attribute reads as empty here, and neither counts as unreadable. The value is
    // already shortened for the log at this point, so the caller logs the returned text as it is.
    const auto bound = [](const QDomElement& element, const char* name, const auto& readable) {
        const QString value = element.attribute(QLatin1String(name));
        if (value.isEmpty() || readable(value))
            return QString();
        return QStringLiteral("%1 %2 \"%3\"")
            .arg(element.tagName(), QLatin1String(name), QString::fromStdString(feedTextForLog(value)));
    };
    const auto date = [](const QString& value) { return Base::Rfc2822Date::parse(value).isValid(); };
    const auto version = [](const QString& value) { return Base::Version::isReadable(value); };
    const QDomElement dates = message.firstChildElement(QStringLiteral("date"));
    const QDomElement versions = message.firstChildElement(QStringLiteral("version"));
    // The bounds are all evaluated before the loop starts, and the first unreadable one in this
    // order is reported. The exact attribute of version is not among them, because passesVersion
    // compares it as plain text.
    for (const QString& unreadable : {bound(dates, "from", date), bound(dates, "to", date),
             bound(versions, "minimum", version), bound(versions, "maximum", version)}) {
        if (!unreadable.isEmpty())
            return unreadable;
    }
    return QString();
}

// An unreadable date counts as earlier than every valid one.
bool earlier(const QDateTime& a, const QDateTime& b)
{
    // Of two unreadable dates neither is earlier, so this gives false for them.
    if (!a.isValid())
        return b.isValid();
    return b.isValid() && a < b;
}

// Both ends are inclusive: when now equals from or to, it is not earlier or later than the bound
// and the message passes. A missing end leaves that side open. parseMessageFeed runs
// unreadableCondition first, so the bounds parsed here are valid.
bool passesDate(const QDomElement& message, const QDateTime& now)
{
    const QDomElement date = message.firstChildElement(QStringLiteral("date"));
    if (date.isNull())
        return true;
    const QString from = date.attribute(QStringLiteral("from"));
    const QString to = date.attribute(QStringLiteral("to"));
    if (!from.isEmpty() && earlier(now, Base::Rfc2822Date::parse(from)))
        return false;
    if (!to.isEmpty() && earlier(Base::Rfc2822Date::parse(to), now))
        return false;
    return true;
}

// The exact value is matched as text, so "1.0" does not match "1.00", while minimum and maximum go
// through Base::Version::isLess. Those two are inclusive, and attributes given together must all
// hold.
bool passesVersion(const QDomElement& message, const QString& version)
{
    const QDomElement element = message.firstChildElement(QStringLiteral("version"));
    if (element.isNull())
        return true;
    const QString exact = element.attribute(QStringLiteral("exact"));
    const QString minimum = element.attribute(QStringLiteral("minimum"));
    const QString maximum = element.attribute(QStringLiteral("maximum"));
    if (!exact.isEmpty() && exact != version)
        return false;
    if (!minimum.isEmpty() && Base::Version::isLess(version, minimum))
        return false;
    if (!maximum.isEmpty() && Base::Version::isLess(maximum, version))
        return false;
    return true;
}

// A present value that is no whole number does not tell which runs the
// message is for, nor does an unknown run count tell whether this run is one
// of them: the message is dropped with a warning.
bool passesLaunch(const QDomElement& message, std::optional<int> runCount, lumora::logger_t<0>& logger)
{
    const QDomElement launch = message.firstChildElement(QStringLiteral("launch"));
    if (launch.isNull())
        return true;
    // The order matters: the structured binding below unpacks bounds by these same positions.
    const char* const names[] = {"exact", "minimum", "maximum", "each"};
    // An entry stays empty when its attribute is missing or empty, which keeps a given 0 distinct
    // from no bound.
    std::optional<long long> bounds[4];
    for (int i = 0; i < 4; ++i) {
        const QString text = launch.attribute(QLatin1String(names[i]));
        if (text.isEmpty())
            continue;
        bool whole = false;
        // The conversion also fails on a number too large for 64 bits, which is then reported like
        // any other bad text.
        bounds[i] = text.toLongLong(&whole);
        if (!whole) {
            logger.warning("message \"", feedTextForLog(message.firstChildElement(QStringLiteral("id")).text()),
                "\" skipped: its launch ", names[i], " \"", feedTextForLog(text), "\" is not a whole number");
            return false;
        }
    }
    const auto& [exact, minimum, maximum, each] = bounds;
    // An "each" of 0 has no remainder: it counts as no condition.
    const bool conditional = exact || minimum || maximum || (each && *each != 0);
    if (!conditional)
        return true;
    // Reached only with a real condition, so an unknown run count does not drop a message whose
    // launch element is empty or holds just an "each" of 0.
    if (!runCount) {
        logger.warning("message \"", feedTextForLog(message.firstChildElement(QStringLiteral("id")).text()),
            "\" skipped: it is for some runs only and the run count is unknown");
        return false;
    }
    // The minimum is inclusive and the maximum exclusive: with 3 and 5, runs 3 and 4 pass and run
    // 5 does not. With an "each" of 3, runs 3, 6 and 9 pass, as their remainder is 0.
    const long long count = *runCount;
    if (exact && count != *exact)
        return false;
    if (minimum && count < *minimum)
        return false;
    if (maximum && count >= *maximum)
        return false;
    if (each && *each != 0 && count % *each != 0)
        return false;
    return true;
}

// The record of a message that passed its rules; false when it has no id or
// no content.
bool buildMessage(const QDomElement& element, Message& message)
{
    message.id = element.firstChildElement(QStringLiteral("id")).text();
    if (message.id.isEmpty())
        return false;
    // Case is ignored but spaces are not trimmed: "TRUE" gives true, while " true " or a missing
    // element gives false.
    message.permanent = element.firstChildElement(QStringLiteral("permanent")).text().toLower() == QLatin1String("true");
    message.title = element.firstChildElement(QStringLiteral("title")).text();
    message.content = element.firstChildElement(QStringLiteral("content")).text();
    // The record is partly filled by now, so the caller must discard it on false.
    if (message.content.isEmpty())
        return false;
    for (const QDomElement& action :
        children(element.firstChildElement(QStringLiteral("actions")), QStringLiteral("action")))
        message.actions.append({action.attribute(QStringLiteral("title")), action.attribute(QStringLiteral("url"))});
    // Inserting into the map replaces an earlier value, so of two attributes with the same name
    // the later one wins.
    for (const QDomElement& attribute :
        children(element.firstChildElement(QStringLiteral("attributes")), QStringLiteral("attribute")))
        message.attributes.insert(attribute.attribute(QStringLiteral("name")), attribute.attribute(QStringLiteral("value")));
    return true;
}

} // namespace

std::string feedTextForLog(const QString& text)
{
    return lumora::shortLineForLog(text.toStdString(), 80);
}

QList<Message> parseMessageFeed(
    const QByteArray& body, const QDateTime& now, const MessageFilter& filter, lumora::logger_t<0>& logger)
{
    logger.info("extracting messages");
    // Declared outside the try block, so messages gathered before an exception are still returned.
    QList<Message> result;
    try {
        // Read as UTF-8 whatever it declares: the DOM is handed the text the
        // scan read, never the bytes (it would decode them as declared).
        const QString text = Base::XmlText::utf8(body);
        QDomDocument document;
        // The nesting check comes first, so a text it refuses never reaches the parser. Namespaces
        // are not processed: an element written as x:message keeps its prefix and is not matched.
        if (Base::XmlNesting::allows(text) && document.setContent(text, false)) {
            for (const QDomElement& element : children(document.documentElement(), QStringLiteral("message"))) {
                const QString unreadable = unreadableCondition(element);
                if (!unreadable.isEmpty()) {
                    logger.warning("message \"", feedTextForLog(element.firstChildElement(QStringLiteral("id")).text()),
                        "\" dropped: ", unreadable.toStdString(), " cannot be read");
                    continue;
                }
                // passesLaunch is the rule that logs; standing last, it gives no warning for a
                // message another rule has already rejected.
                if (!passesPlatform(element, filter.platform) || !passesDate(element, now)
                    || !passesVersion(element, filter.version) || !passesLaunch(element, filter.runCount, logger))
                    continue;
                Message message;
                if (buildMessage(element, message))
                    result.append(message);
            }
        }
    } catch (const std::exception& e) {
        logger.error("xml parse exception: ", e.what());
    } catch (...) {
        logger.error("xml parse exception: ", boost::current_exception_diagnostic_information(true));
    }
    logger.info("extracted ", result.size(), " messages");
    return result;
}

} // namespace Feedback
