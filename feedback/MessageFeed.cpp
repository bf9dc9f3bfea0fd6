#include "feedback/MessageFeed.h"

#include "base/Rfc2822Date.h"
#include "base/Version.h"
#include "base/XmlNesting.h"
#include "base/XmlText.h"

#include <QDomDocument>
#include <QDomElement>

#include <boost/exception/diagnostic_information.hpp>

#include <exception>

namespace Feedback {

namespace {

QList<QDomElement> children(const QDomElement& parent, const QString& name)
{
    QList<QDomElement> result;
    for (QDomElement child = parent.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name))
        result.append(child);
    return result;
}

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

// An unreadable date counts as earlier than every valid one.
bool earlier(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid())
        return b.isValid();
    return b.isValid() && a < b;
}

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

bool passesLaunch(const QDomElement& message, int runCount)
{
    const QDomElement launch = message.firstChildElement(QStringLiteral("launch"));
    if (launch.isNull())
        return true;
    // Text that is not a number reads as 0.
    const auto number = [&](const char* name) { return launch.attribute(QLatin1String(name)).toLongLong(); };
    const auto present = [&](const char* name) { return !launch.attribute(QLatin1String(name)).isEmpty(); };
    const long long count = runCount;
    if (present("exact") && count != number("exact"))
        return false;
    if (present("minimum") && count < number("minimum"))
        return false;
    if (present("maximum") && count >= number("maximum"))
        return false;
    // An "each" of 0 has no remainder: it counts as no condition.
    if (present("each") && number("each") != 0 && count % number("each") != 0)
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
    message.permanent = element.firstChildElement(QStringLiteral("permanent")).text().toLower() == QLatin1String("true");
    message.title = element.firstChildElement(QStringLiteral("title")).text();
    message.content = element.firstChildElement(QStringLiteral("content")).text();
    if (message.content.isEmpty())
        return false;
    for (const QDomElement& action :
        children(element.firstChildElement(QStringLiteral("actions")), QStringLiteral("action")))
        message.actions.append({action.attribute(QStringLiteral("title")), action.attribute(QStringLiteral("url"))});
    for (const QDomElement& attribute :
        children(element.firstChildElement(QStringLiteral("attributes")), QStringLiteral("attribute")))
        message.attributes.insert(attribute.attribute(QStringLiteral("name")), attribute.attribute(QStringLiteral("value")));
    return true;
}

} // namespace

QList<Message> parseMessageFeed(
    const QByteArray& body, const QDateTime& now, const MessageFilter& filter, lumora::logger_t<0>& logger)
{
    logger.info("extracting messages");
    QList<Message> result;
    try {
        // Read as UTF-8 whatever it declares: the DOM is handed the text the
        // scan read, never the bytes (it would decode them as declared).
        const QString text = Base::XmlText::utf8(body);
        QDomDocument document;
        if (Base::XmlNesting::allows(text) && document.setContent(text, false)) {
            for (const QDomElement& element : children(document.documentElement(), QStringLiteral("message"))) {
                if (!passesPlatform(element, filter.platform) || !passesDate(element, now)
                    || !passesVersion(element, filter.version) || !passesLaunch(element, filter.runCount))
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
