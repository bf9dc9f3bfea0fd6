#include "softwareupdate/AppcastReader.h"

#include "softwareupdate/DownloadRules.h"
#include "softwareupdate/SoftwareUpdateChannel.h"

#include "base/Logger.h"
#include "base/Rfc2822Date.h"
#include "base/Version.h"
#include "base/XmlNesting.h"
#include "base/XmlText.h"
#include "lumora/Text.h"
#include "lumora/http/HttpUtils.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>

#include <exception>
#include <optional>
#include <string>

namespace SoftwareUpdate {

namespace {

using Logger = Base::Logger<SoftwareUpdateChannel, AppcastReader>;

// Text of the feed in a log line: on one line, long text cut.
std::string forLog(const QString& text)
{
    return lumora::shortLineForLog(text.toStdString(), 80);
}

// Whether a version the feed gives is not read whole by the comparison,
// which takes a part it cannot read as 0. It reads blanks around a version as
// nothing, and a blank or empty text as no version.
bool unreadable(const QString& version)
{
    const QString text = version.trimmed();
    return !text.isEmpty() && !Base::Version::isReadable(text);
}

bool isNewer(const QString& version, const QString& than)
{
    return Base::Version::isLess(than, version);
}

// A conditional version counts when its attributes are all "sparkle:beta" and
// this is the beta pass; one without attributes counts on both passes.
bool conditionalApplies(const QDomElement& conditional, bool beta)
{
    const QDomNamedNodeMap attributes = conditional.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        if (attributes.item(i).nodeName() != QLatin1String("sparkle:beta"))
            return false;
    }
    return attributes.isEmpty() || beta;
}

QDomElement versionElement(const QDomElement& item, bool beta)
{
    const QDomElement conditional = item.firstChildElement(QStringLiteral("sparkle:conditionalVersion"));
    if (!conditional.isNull() && conditionalApplies(conditional, beta))
        return conditional;
    return item.firstChildElement(QStringLiteral("sparkle:version"));
}

class Pass {
public:
    explicit Pass(const AppcastReader::Options& options) : options_(options) { }

    // False ends the scan of the feed.
    bool isWanted(const QString& version) const
    {
        if (version.isEmpty() || !isNewer(version, options_.appVersion))
            return false;
        return !(options_.silent && !options_.skipVersion.isEmpty() && !isNewer(version, options_.skipVersion));
    }

    // The first enclosure for this platform with a version wanted here; its
    // version in `version`. A minimum application version that is given but
    // cannot be read passes the enclosure over with a warning: it is not
    // known to fit this version.
    QDomElement matchingEnclosure(const QDomElement& item, const QString& itemVersion, QString& version) const
    {
        for (QDomElement enclosure = item.firstChildElement(QStringLiteral("enclosure")); !enclosure.isNull();
             enclosure = enclosure.nextSiblingElement(QStringLiteral("enclosure"))) {
            if (!fitsPlatform(enclosure))
                continue;
            version = enclosure.hasAttribute(QStringLiteral("sparkle:version"))
                ? enclosure.attribute(QStringLiteral("sparkle:version"))
                : itemVersion;
            if (!isWanted(version))
                continue;
            const QString minimum = enclosure.attribute(QStringLiteral("sparkle:minimumApplicationVersion"));
            if (unreadable(minimum)) {
                logger_.warning("an enclosure of release ", forLog(version),
                    " skipped: sparkle:minimumApplicationVersion \"", forLog(minimum), "\" cannot be read");
                continue;
            }
            if (!minimum.isEmpty() && Base::Version::isLess(options_.appVersion, minimum))
                continue;
            return enclosure;
        }
        return {};
    }

    bool installsByHand()
    {
        if (!installsByHandKnown_) {
            installsByHand_ = options_.installsByHand && options_.installsByHand();
            installsByHandKnown_ = true;
        }
        return installsByHand_;
    }

private:
    bool fitsPlatform(const QDomElement& enclosure) const
    {
        const QString os = enclosure.attribute(QStringLiteral("sparkle:os"));
        const QString runOs = enclosure.attribute(QStringLiteral("sparkle:run_os"));
        return (os.isEmpty() || os == options_.platform) && (runOs.isEmpty() || runOs == options_.runPlatform);
    }

    const AppcastReader::Options& options_;
    mutable Logger logger_;
    bool installsByHandKnown_ = false;
    bool installsByHand_ = false;
};

// Whether the download would take the patch's archive: an address it fetches
// and a digest to check the archive against. An archive it would refuse is
// logged; a patch without an address is one to install by hand.
bool downloadTakes(const Patch& patch, Logger& logger)
{
    if (patch.autoUrl.isEmpty())
        return false;
    if (!DownloadRules::isDownloadAddressAllowed(patch.autoUrl)) {
        logger.warning("release ", forLog(patch.version), " is not updated automatically: download address ",
            lumora::shortLineForLog(lumora::http::RedactTarget(patch.autoUrl.toStdString()), 80), " refused");
        return false;
    }
    if (DownloadRules::expectedDigest(patch.hash).isEmpty()) {
        logger.warning("release ", forLog(patch.version), " is not updated automatically: no archive digest");
        return false;
    }
    return true;
}

// Address, digest and compression: the 7z archive when the feed names one.
void takeArchive(const QDomElement& enclosure, Patch& patch)
{
    const QString lzmaUrl = enclosure.attribute(QStringLiteral("sparkle:urlLzma"));
    if (!lzmaUrl.isEmpty()) {
        patch.autoUrl = lzmaUrl;
        patch.hash = enclosure.attribute(QStringLiteral("sparkle:md5Lzma"));
        patch.compression = QStringLiteral("lzma");
    } else {
        patch.autoUrl = enclosure.attribute(QStringLiteral("url"));
        patch.hash = enclosure.attribute(QStringLiteral("md5"));
        patch.compression = QStringLiteral("zip");
    }
}

bool readItems(const QDomElement& channel, const AppcastReader::Options& options, Patch& result)
{
    Pass pass(options);
    Logger logger;
    Patch patch;
    bool found = false;
    for (QDomElement item = channel.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        const QDomElement versionText = versionElement(item, options.beta);
        if (versionText.isNull())
            continue;
        const QString itemVersion = versionText.text();
        if (!pass.isWanted(itemVersion))
            break;
        QString version;
        const QDomElement enclosure = pass.matchingEnclosure(item, itemVersion, version);
        if (enclosure.isNull())
            continue;
        if (!found) {
            patch.version = version;
            patch.minimumSystemVersion = enclosure.attribute(QStringLiteral("sparkle:minimumSystemVersion"));
            takeArchive(enclosure, patch);
            const bool manual = !downloadTakes(patch, logger) || pass.installsByHand();
            const QDomElement link = item.firstChildElement(QStringLiteral("link"));
            if (manual && link.isNull())
                continue;
            patch.manual = manual;
            patch.manualUrl = link.text();
            patch.title = item.firstChildElement(QStringLiteral("title")).text();
            patch.date = Base::Rfc2822Date::parse(item.firstChildElement(QStringLiteral("pubDate")).text());
            found = true;
        }
        patch.descriptions.append(item.firstChildElement(QStringLiteral("description")).text());
    }
    if (found)
        result = patch;
    return found;
}

} // namespace

QString AppcastReader::notXmlText()
{
    return QStringLiteral("can't read xml data");
}

QString AppcastReader::noChannelText()
{
    return QStringLiteral("invalid xml data");
}

QString AppcastReader::exceptionText()
{
    return QStringLiteral("xml parse exception");
}

bool AppcastReader::read(const QByteArray& data, const Options& options, Patch& patch, QString& errorText)
{
    try {
        // Decoded as Qt decodes the bytes where that is one way for every
        // reader; the DOM is handed the text the scan read.
        const std::optional<QString> text = Base::XmlText::declared(data);
        QDomDocument document;
        if (!text || !Base::XmlNesting::allows(*text) || !document.setContent(*text, false)) {
            errorText = notXmlText();
            return false;
        }
        const QDomElement channel = document.documentElement().firstChildElement(QStringLiteral("channel"));
        if (channel.isNull()) {
            errorText = noChannelText();
            return false;
        }
        return readItems(channel, options, patch);
    } catch (const std::exception&) {
        errorText = exceptionText();
        return false;
    }
}

} // namespace SoftwareUpdate
