/*
 * Feeds AppcastReader small update feeds built from strings and checks which release it offers,
 * with which fields, and what it logs. The helpers nest: enclosure() goes into item(), items go
 * into feed(), and read() runs the reader with options drawn from a Pass and returns the outcome
 * as a Result. The first half covers the choice of a release by version, platform, address, digest
 * and minimum version. The second half covers input that must be refused as a whole, by nesting
 * depth, internal subset, attribute count or encoding, with time limits on the costly cases. A
 * refused feed gives an error text, while a readable feed with nothing to offer gives none.
 */
#include "softwareupdate/AppcastReader.h"

#include "base/XmlNesting.h"
#include "base/XmlScanner.h"

#include "ComplexityBound.h"
#include "DtdDocuments.h"
#include "HiddenMarkup.h"
#include "LogCapture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using SoftwareUpdate::AppcastReader;
using SoftwareUpdate::Patch;

const QString appVersion = QStringLiteral("1.5.0.0280");
const QString platform = QStringLiteral("linux-64");
const QString runPlatform = QStringLiteral("linux-64");

QByteArray feed(const QString& items)
{
    // The root carries two attributes of its own, version and xmlns:sparkle. The attribute bound
    // test counts on that number, so a change here must be matched there.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<rss version=\"2.0\" xmlns:sparkle=\"https://example.org/xml-namespaces/sparkle\">"
                          "<channel><title>Updates</title>%1</channel></rss>")
        .arg(items)
        .toUtf8();
}

// One release: its version element, enclosures and the other children as given.
QString item(const QString& version, const QString& enclosures, const QString& rest = QString())
{
    // The three values are put in by one arg() call, which does not look for place markers inside
    // the values themselves. An empty version still yields a version element, which the reader
    // treats differently from an item that has none.
    return QStringLiteral("<item><sparkle:version>%1</sparkle:version>%2%3</item>").arg(version, enclosures, rest);
}

QString enclosure(const QString& attributes)
{
    return QStringLiteral("<enclosure %1/>").arg(attributes);
}

// An address and digest the download takes: an enclosure of them is offered
// unless the rule under test keeps it out.
const QString takenAddress = QStringLiteral("url=\"https://example.org/u.zip\" md5=\"0123456789abcdef0123456789abcdef\"");
// Built from the constant above it, which must stay first: globals of one file are initialised in
// the order they are defined.
const QString zipEnclosure = enclosure(takenAddress);

// By default a manual check without beta releases, with nothing skipped and no installation by
// hand. The tables fill it by position, so { true, false, "1.8", false } is a silent check that
// skips 1.8; reordering the fields would change the rows without a compile error in places.
struct Pass {
    bool silent = false;
    bool beta = false;
    QString skipVersion;
    bool installsByHand = false;
};

// Found false with an empty error means that the feed was read and nothing applied; a filled error
// means that it could not be used.
struct Result {
    bool found = false;
    Patch patch;
    QString error;
};

// Runs the reader with the fixed application version and platforms, so a test states only what
// differs in its feed or pass.
Result read(const QByteArray& data, const Pass& pass = {})
{
    AppcastReader::Options options;
    options.appVersion = appVersion;
    options.platform = platform;
    options.runPlatform = runPlatform;
    options.skipVersion = pass.skipVersion;
    options.silent = pass.silent;
    options.beta = pass.beta;
    // Copied out so that the callback owns its answer and does not refer to the pass.
    const bool byHand = pass.installsByHand;
    options.installsByHand = [byHand] { return byHand; };
    Result result;
    result.found = AppcastReader::read(data, options, result.patch, result.error);
    return result;
}

struct NothingCase {
    const char* name;
    QByteArray data;
    Pass pass;
};

TEST(AppcastReader, OffersNothingWhenNoReleaseApplies)
{
    const NothingCase cases[] = {
        { "empty channel", feed(QString()), {} },
        { "first item is this version", feed(item(appVersion, zipEnclosure) + item("1.7.0.1", zipEnclosure)), {} },
        // The scan ends at the first release that is not newer.
        { "older before newer", feed(item("1.4.0.1", zipEnclosure) + item("1.6.0.1", zipEnclosure)), {} },
        { "empty version", feed(item(QString(), zipEnclosure) + item("1.6.0.1", zipEnclosure)), {} },
        { "minimum application version above this one",
            feed(item("1.7.0.1", enclosure(takenAddress + " sparkle:minimumApplicationVersion=\"1.5.1\""))), {} },
        { "silent check of the skipped version", feed(item("1.7.0.1", zipEnclosure)), { true, false, "1.7.0.1", false } },
        { "silent check of a version older than the skipped one", feed(item("1.7.0.1", zipEnclosure)),
            { true, false, "1.8", false } },
        { "only another system's enclosure",
            feed(item("1.7.0.1", enclosure(takenAddress + " sparkle:os=\"other-64\""))), {} },
        { "only another run system's enclosure",
            feed(item("1.7.0.1", enclosure(takenAddress + " sparkle:run_os=\"other-64\""))), {} },
        { "enclosure version not newer", feed(item("1.7.0.1", enclosure(takenAddress + " sparkle:version=\"1.5\""))),
            {} },
        { "no address and no link", feed(item("1.7.0.1", enclosure(QString()))), {} },
        { "item without a version", feed("<item>" + zipEnclosure + "</item>"), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = read(c.data, c.pass);
        EXPECT_FALSE(result.found);
        // Having nothing to offer is a normal outcome and must not be reported as a failure.
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    }
}

TEST(AppcastReader, NewestReleaseCarriesTheNotesOfEveryNewerOne)
{
    // Three releases, newest first, where the last is the running version. The scan ends there, so
    // its note "C" is not collected, although the entry is otherwise complete.
    const Result result = read(feed(item("1.7.0.1", zipEnclosure,
                                         "<title>Release 1.7</title><link>https://example.org/1.7</link>"
                                         "<pubDate>Tue, 10 Jun 2025 10:00:00 +0000</pubDate><description>A</description>")
        + item("1.6.0.1", zipEnclosure, "<title>Release 1.6</title><description>B</description>")
        + item("1.5.0.0280", zipEnclosure, "<description>C</description>")));
    ASSERT_TRUE(result.found);
    const Patch& patch = result.patch;
    // The version, title, link and date come from the first item; the second adds only its
    // description.
    EXPECT_EQ(patch.version, "1.7.0.1");
    EXPECT_EQ(patch.compression, "zip");
    EXPECT_EQ(patch.autoUrl, "https://example.org/u.zip");
    EXPECT_EQ(patch.hash, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(patch.title, "Release 1.7");
    EXPECT_EQ(patch.manualUrl, "https://example.org/1.7");
    EXPECT_EQ(patch.date, QDateTime(QDate(2025, 6, 10), QTime(10, 0), Qt::UTC));
    // The notes keep the order of the feed, newest first.
    EXPECT_EQ(patch.descriptions, (QStringList { "A", "B" }));
    EXPECT_FALSE(patch.manual);
}

// The fields after the pass are the expected patch. An empty hash or manualUrl means that the
// patch must leave it empty, and validDate says only whether the date could be read.
struct OfferCase {
    const char* name;
    QByteArray data;
    Pass pass;
    QString version;
    QString compression;
    QString hash;
    bool manual;
    QString manualUrl;
    bool validDate;
};

TEST(AppcastReader, OffersTheFirstMatchingRelease)
{
    const QString link = QStringLiteral("<link>https://example.org/page</link>");
    const QString date = QStringLiteral("<pubDate>Tue, 10 Jun 2025 10:00:00 +0000</pubDate>");
    // The rows pair a feed with the patch it must give. An address for 7z brings its own digest
    // and the compression "lzma", but an empty one counts as absent and leaves the zip in use. A
    // release with no address is still offered if it has a link, as manual and without a hash.
    // Installation by hand also makes a release manual, yet its hash stays filled in. An
    // unreadable date does not cost the release its offer.
    const OfferCase cases[] = {
        { "another system's enclosure passed over for the next item",
            feed(item("1.7.0.1", enclosure(takenAddress + " sparkle:os=\"other-64\"")) + item("1.6.0.1", zipEnclosure)),
            {}, "1.6.0.1", "zip", "0123456789abcdef0123456789abcdef", false, {}, false },
        // Passed over, not the end of the scan as a release that is not newer.
        { "an item without a version passed over for the next item",
            feed("<item>" + zipEnclosure + "</item>" + item("1.6.0.1", zipEnclosure)), {}, "1.6.0.1", "zip",
            "0123456789abcdef0123456789abcdef", false, {}, false },
        { "this system's enclosure after another's",
            feed(item("1.7.0.1",
                enclosure("url=\"https://example.org/other.zip\" sparkle:os=\"other-64\"")
                    + enclosure("url=\"https://example.org/u.zip\" md5=\"m\" sparkle:os=\"" + platform
                        + "\" sparkle:run_os=\"" + runPlatform + "\""))),
            {}, "1.7.0.1", "zip", "m", false, {}, false },
        { "7z address preferred",
            feed(item("1.7.0.1",
                enclosure("url=\"https://example.org/u.zip\" md5=\"zipmd5\" sparkle:urlLzma=\"https://example.org/u.7z\" "
                          "sparkle:md5Lzma=\"lzmamd5\""))),
            {}, "1.7.0.1", "lzma", "lzmamd5", false, {}, false },
        { "empty 7z address falls back to the zip",
            feed(item("1.7.0.1", enclosure("url=\"https://example.org/u.zip\" md5=\"zipmd5\" sparkle:urlLzma=\"\""))),
            {}, "1.7.0.1", "zip", "zipmd5", false, {}, false },
        { "enclosure version wins",
            feed(item("1.7.0.1", enclosure("url=\"https://example.org/u.zip\" md5=\"m\" sparkle:version=\"1.7.0.2\""))),
            {}, "1.7.0.2", "zip", "m", false, {}, false },
        { "no address, with a link", feed(item("1.7.0.1", enclosure(QString()), link)), {}, "1.7.0.1", "zip", {}, true,
            "https://example.org/page", false },
        { "no address without a link dropped for the next item",
            feed(item("1.7.0.1", enclosure(QString())) + item("1.6.0.1", zipEnclosure, link)), {}, "1.6.0.1", "zip",
            "0123456789abcdef0123456789abcdef", false, "https://example.org/page", false },
        { "manual check offers the skipped version", feed(item("1.7.0.1", zipEnclosure)), { false, false, "1.7.0.1", false },
            "1.7.0.1", "zip", "0123456789abcdef0123456789abcdef", false, {}, false },
        { "silent check offers what is newer than the skipped version", feed(item("1.7.0.1", zipEnclosure)),
            { true, false, "1.6", false }, "1.7.0.1", "zip", "0123456789abcdef0123456789abcdef", false, {}, false },
        { "installed by hand, with a link", feed(item("1.7.0.1", zipEnclosure, link + date)),
            { false, false, {}, true }, "1.7.0.1", "zip", "0123456789abcdef0123456789abcdef", true,
            "https://example.org/page", true },
        { "a date that is not RFC 2822",
            feed(item("1.7.0.1", zipEnclosure, "<pubDate>2025-06-10T10:00:00Z</pubDate>")), {}, "1.7.0.1", "zip",
            "0123456789abcdef0123456789abcdef", false, {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            // The lambda is called once per row; the return hidden in ASSERT_TRUE leaves the
            // lambda and not the test, so later rows still run.
            const Result result = read(c.data, c.pass);
            ASSERT_TRUE(result.found);
            EXPECT_TRUE(result.error.isEmpty());
            EXPECT_EQ(result.patch.version, c.version);
            EXPECT_EQ(result.patch.compression, c.compression);
            EXPECT_EQ(result.patch.hash, c.hash);
            EXPECT_EQ(result.patch.manual, c.manual);
            EXPECT_EQ(result.patch.manualUrl, c.manualUrl);
            // Only validity is compared here; the exact instants are checked in the tests of the
            // notes and of the zone names.
            EXPECT_EQ(result.patch.date.isValid(), c.validDate);
        }();
    }
}

TEST(AppcastReader, InstallingByHandIsAskedOnlyForAnAddressedRelease)
{
    // Counts the calls, because the answer comes from a callback and how often it is asked is part
    // of what is tested.
    int asked = 0;
    AppcastReader::Options options;
    options.appVersion = appVersion;
    options.platform = platform;
    options.runPlatform = runPlatform;
    options.installsByHand = [&asked] {
        ++asked;
        return true;
    };
    Patch patch;
    QString error;
    // The first release has no link: dropped as manual; the second is offered.
    EXPECT_TRUE(AppcastReader::read(
        feed(item("1.7.0.1", zipEnclosure) + item("1.6.0.1", zipEnclosure, "<link>https://example.org/p</link>")),
        options, patch, error));
    EXPECT_EQ(patch.version, "1.6.0.1");
    EXPECT_TRUE(patch.manual);
    // Both releases have an address and both are treated as manual, yet there was one call: the
    // answer given for the first also serves the second.
    EXPECT_EQ(asked, 1);
}

// The download fetches only https, or plain http to this machine, and checks
// every archive against the feed's digest: a release it would refuse is
// manual with its link, passed over without one, and never offered for an
// automatic update.
TEST(AppcastReader, AReleaseTheDownloadWouldRefuseIsManual)
{
    const QString link = QStringLiteral("<link>https://example.org/page</link>");
    const QString md5 = QStringLiteral(" md5=\"0123456789abcdef0123456789abcdef\"");
    // Pairs the address under test with an acceptable digest, so that a refusal can be due to the
    // address alone.
    const auto at = [&md5](const QString& url) { return enclosure("url=\"" + url + "\"" + md5); };
    const auto refused = [](const std::string& address) {
        return "release 1.7.0.1 is not updated automatically: download address " + address + " refused";
    };
    const std::string noDigest = "release 1.7.0.1 is not updated automatically: no archive digest";
    // In the 7z rows the zip address and digest are good but do not count, since the 7z archive is
    // the one that would be fetched: its http address or its absent digest makes the release
    // manual. The rows "https" and "plain http to localhost" show that the case of scheme and host
    // does not matter. The last row has no address to refuse, so the release is manual without any
    // warning.
    const struct {
        const char* name;
        QString items;
        QString version; // empty: nothing offered
        bool manual;
        std::string warning; // empty: none
    } cases[] = {
        { "plain http to another host", item("1.7.0.1", at("http://example.org/u.zip"), link), "1.7.0.1", true,
            refused("http://example.org/u.zip") },
        { "ftp", item("1.7.0.1", at("ftp://127.0.0.1/u.zip"), link), "1.7.0.1", true, refused("ftp://127.0.0.1/u.zip") },
        { "a file", item("1.7.0.1", at("file:///tmp/u.zip"), link), "1.7.0.1", true, refused("file:///tmp/u.zip") },
        { "https without a host", item("1.7.0.1", at("https:///u.zip"), link), "1.7.0.1", true, refused("https:///u.zip") },
        { "no scheme", item("1.7.0.1", at("u.zip"), link), "1.7.0.1", true, refused("u.zip") },
        { "the 7z address is the one fetched",
            item("1.7.0.1",
                enclosure("url=\"https://example.org/u.zip\"" + md5
                    + " sparkle:urlLzma=\"http://example.org/u.7z\" sparkle:md5Lzma=\"m\""),
                link),
            "1.7.0.1", true, refused("http://example.org/u.7z") },
        { "no digest", item("1.7.0.1", enclosure("url=\"https://example.org/u.zip\""), link), "1.7.0.1", true,
            noDigest },
        { "a blank digest", item("1.7.0.1", enclosure("url=\"https://example.org/u.zip\" md5=\" \""), link), "1.7.0.1",
            true, noDigest },
        { "the 7z archive's digest is the one checked",
            item("1.7.0.1",
                enclosure("url=\"https://example.org/u.zip\"" + md5 + " sparkle:urlLzma=\"https://example.org/u.7z\""),
                link),
            "1.7.0.1", true, noDigest },
        { "without a link the next release is examined",
            item("1.7.0.1", at("http://example.org/u.zip")) + item("1.6.0.1", zipEnclosure, link), "1.6.0.1", false,
            refused("http://example.org/u.zip") },
        { "without a link and nothing after it", item("1.7.0.1", at("http://example.org/u.zip")), {}, false,
            refused("http://example.org/u.zip") },
        { "https", item("1.7.0.1", at("HTTPS://example.org/u.zip"), link), "1.7.0.1", false, "" },
        { "plain http to this machine", item("1.7.0.1", at("http://127.0.0.1:8080/u.zip"), link), "1.7.0.1", false, "" },
        { "plain http to localhost", item("1.7.0.1", at("http://LocalHost/u.zip"), link), "1.7.0.1", false, "" },
        { "no address at all", item("1.7.0.1", enclosure(QString()), link), "1.7.0.1", true, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created before the read, so that the lines logged during it are captured.
        lumora::test::LogCapture capture;
        const Result result = read(feed(c.items));
        EXPECT_TRUE(result.error.isEmpty());
        EXPECT_EQ(result.found, !c.version.isEmpty());
        if (result.found) {
            EXPECT_EQ(result.patch.version, c.version);
            EXPECT_EQ(result.patch.manual, c.manual);
            // Each row that offers a release gives it the same link, so one expected value serves
            // for all of them.
            EXPECT_EQ(result.patch.manualUrl, "https://example.org/page");
        }
        const auto lines = capture.containing("is not updated automatically");
        // One refused release gives exactly one line, also when the scan goes on to the next item.
        EXPECT_EQ(lines.size(), c.warning.empty() ? 0u : 1u);
        for (const auto& line : lines) {
            EXPECT_EQ(line.message, c.warning);
            EXPECT_EQ(line.severity, lumora::severity_level::warning);
        }
    }
}

TEST(AppcastReader, ConditionalVersionCountsOnlyWhereItIsMeant)
{
    const QString betaItem = QStringLiteral(
        "<item><sparkle:conditionalVersion sparkle:beta=\"true\">1.8.0.1</sparkle:conditionalVersion>"
        "<sparkle:version>1.6.0.1</sparkle:version><enclosure url=\"https://example.org/u.zip\" md5=\"m\"/></item>");
    EXPECT_EQ(read(feed(betaItem)).patch.version, "1.6.0.1");
    EXPECT_EQ(read(feed(betaItem), { false, true, {}, false }).patch.version, "1.8.0.1");

    // Without attributes the conditional version has no condition to fail, so it replaces the
    // ordinary version even outside beta.
    const QString plainConditional = QStringLiteral(
        "<item><sparkle:conditionalVersion>1.8.0.1</sparkle:conditionalVersion>"
        "<sparkle:version>1.6.0.1</sparkle:version><enclosure url=\"https://example.org/u.zip\" md5=\"m\"/></item>");
    EXPECT_EQ(read(feed(plainConditional)).patch.version, "1.8.0.1");

    const QString otherAttribute = QStringLiteral(
        "<item><sparkle:conditionalVersion sparkle:beta=\"true\" channel=\"x\">1.8.0.1</sparkle:conditionalVersion>"
        "<sparkle:version>1.6.0.1</sparkle:version><enclosure url=\"https://example.org/u.zip\" md5=\"m\"/></item>");
    EXPECT_EQ(read(feed(otherAttribute), { false, true, {}, false }).patch.version, "1.6.0.1");
}

// The comparison takes a part it cannot read as 0, so a minimum it does not
// read whole is not known to be met: that enclosure is passed over with a
// warning. Blanks around a readable minimum are nothing.
TEST(AppcastReader, AnEnclosureWhoseMinimumCannotBeReadIsPassedOver)
{
    const auto withMinimum = [](const char* url, const QString& minimum) {
        return enclosure(QStringLiteral("url=\"https://example.org/%1\" md5=\"m\" sparkle:minimumApplicationVersion=\"%2\"")
                             .arg(QLatin1String(url), minimum));
    };
    // The expected line quotes the minimum as the feed gave it.
    const auto skipped = [](const std::string& minimum) {
        return "an enclosure of release 1.7.0.1 skipped: sparkle:minimumApplicationVersion \"" + minimum
            + "\" cannot be read";
    };
    // The unreadable values are chosen so that a lenient reading would let some of them through:
    // "v2.0" with its first part taken as 0 would look met. 2147483648 is one more than the
    // largest 32-bit int, and 1.5.0.0280.1 has five parts where four are read. The last row
    // differs from these: 1.6 is readable and simply higher than this version, so the enclosure is
    // passed over without a warning. An empty minimum asks for nothing.
    const struct {
        const char* name;
        QString items;
        QString offeredUrl; // empty: nothing offered
        std::string line; // the warning; empty: none
    } cases[] = {
        { "a letter before it", item("1.7.0.1", withMinimum("a.zip", "v2.0")), {}, skipped("v2.0") },
        { "a fifth part", item("1.7.0.1", withMinimum("a.zip", "1.5.0.0280.1")), {}, skipped("1.5.0.0280.1") },
        { "a part beyond int", item("1.7.0.1", withMinimum("a.zip", "2147483648.0")), {}, skipped("2147483648.0") },
        { "an empty part", item("1.7.0.1", withMinimum("a.zip", "1.5..1")), {}, skipped("1.5..1") },
        { "a suffix", item("1.7.0.1", withMinimum("a.zip", "1.4-beta")), {}, skipped("1.4-beta") },
        { "the next enclosure is taken",
            item("1.7.0.1", withMinimum("a.zip", "v2.0") + withMinimum("b.zip", "1.4")),
            "https://example.org/b.zip", skipped("v2.0") },
        { "the next release is taken",
            item("1.7.0.1", withMinimum("a.zip", "v2.0")) + item("1.6.0.1", withMinimum("b.zip", "1.5")),
            "https://example.org/b.zip", skipped("v2.0") },
        { "a lower minimum", item("1.7.0.1", withMinimum("a.zip", "1.4")), "https://example.org/a.zip", "" },
        { "this version", item("1.7.0.1", withMinimum("a.zip", "1.5.0.0280")), "https://example.org/a.zip", "" },
        { "blanks around it", item("1.7.0.1", withMinimum("a.zip", " 1.4 ")), "https://example.org/a.zip", "" },
        { "empty", item("1.7.0.1", withMinimum("a.zip", "")), "https://example.org/a.zip", "" },
        { "a higher minimum", item("1.7.0.1", withMinimum("a.zip", "1.6")), {}, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lumora::test::LogCapture capture;
        const Result result = read(feed(c.items));
        EXPECT_TRUE(result.error.isEmpty());
        EXPECT_EQ(result.found, !c.offeredUrl.isEmpty());
        if (result.found) {
            // The address tells which enclosure was taken, a.zip or b.zip, where the version would
            // not separate two enclosures of one release.
            EXPECT_EQ(result.patch.autoUrl, c.offeredUrl);
        }
        const auto lines = capture.containing("cannot be read");
        if (c.line.empty()) {
            EXPECT_TRUE(lines.empty());
            // Rows without a warning are finished here; the checks below are for the single
            // expected line.
            continue;
        }
        EXPECT_EQ(lines.size(), 1u);
        for (const auto& line : lines) {
            EXPECT_EQ(line.message, c.line);
            EXPECT_EQ(line.severity, lumora::severity_level::warning);
            EXPECT_EQ(line.channel, std::optional<std::string>("SoftwareUpdate"));
        }
    }
}

TEST(AppcastReader, BrokenFeedsNameTheirFailure)
{
    // The first two inputs are not XML documents at all. The other two are well formed but lack
    // the channel inside the root, which has a text of its own.
    const struct {
        QByteArray data;
        const char* error;
    } cases[] = {
        { "not xml", "can't read xml data" },
        { "", "can't read xml data" },
        { "<rss/>", "invalid xml data" },
        { "<rss><item/></rss>", "invalid xml data" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        Patch patch;
        // A marker value: a failed read must leave the caller's patch as it was.
        patch.version = QStringLiteral("kept");
        AppcastReader::Options options;
        options.appVersion = appVersion;
        QString error;
        EXPECT_FALSE(AppcastReader::read(c.data, options, patch, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(patch.version, "kept");
    }
}

// A feed with one release, then an element nested levels deep inside its
// channel (closed or not): Qt's DOM reader would recurse once a level.
QByteArray deepFeed(int levels, bool closed)
{
    // The release stands before the nested part, so a reader that stopped at the first good item
    // would find it. The tests can therefore tell whether the feed was refused as a whole.
    QByteArray data = "<rss><channel>" + item("1.7.0.1", zipEnclosure).toUtf8();
    // Each level costs three bytes to open and four to close, so a million closed levels make
    // about 7 MB of input.
    data += QByteArray("<x>").repeated(levels);
    if (closed)
        data += QByteArray("</x>").repeated(levels) + "</channel></rss>";
    return data;
}

struct DepthCase {
    int levels;
    bool closed;
};

// Unclosed at 1000 levels the DOM reader refuses the feed as well; deeper,
// it would overflow the stack before it found the missing end tags.
class DeepFeed : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DeepFeed, CannotBeRead)
{
    const Result result = read(deepFeed(GetParam().levels, GetParam().closed));
    EXPECT_FALSE(result.found);
    // The valid release at the front does not help: a feed nested too deeply counts as unreadable,
    // with or without its end tags.
    EXPECT_EQ(result.error, AppcastReader::notXmlText());
}

INSTANTIATE_TEST_SUITE_P(Table, DeepFeed,
    ::testing::Values(DepthCase{1000, true}, DepthCase{1000, false}, DepthCase{30000, true}, DepthCase{30000, false},
        DepthCase{1000000, true}, DepthCase{1000000, false}),
    [](const auto& info) {
        // GoogleTest requires distinct names of letters, digits and underscores. The level count
        // alone would appear twice, so the ending separates the pair, as in "1000LevelsClosed" and
        // "1000LevelsUnclosed".
        return std::to_string(info.param.levels) + (info.param.closed ? "LevelsClosed" : "LevelsUnclosed");
    });

TEST(AppcastReader, NestingUpToTheBoundIsRead)
{
    // "rss" and "channel" are two levels.
    EXPECT_TRUE(read(deepFeed(Base::XmlNesting::maxDepth - 2, true)).found);
    // One more level makes maxDepth + 1 with the two outer ones, and the feed is refused. The two
    // lines together pin the bound from both sides.
    EXPECT_EQ(read(deepFeed(Base::XmlNesting::maxDepth - 1, true)).error, AppcastReader::notXmlText());
}

// A feed's own declarations are refused before any DOM is built: the DOM
// reader overflowed the stack on the deep content model and spent tens of
// seconds on the entity chain.
TEST(AppcastReader, AFeedWithAnInternalSubsetCannotBeRead)
{
    using namespace lumora::test;
    // The document body shared by the hostile cases holds a release that would be offered, so
    // nothing but the declarations can be the cause of a refusal.
    const std::string channel = "<rss><channel>" + item("1.7.0.1", zipEnclosure).toStdString() + "</channel></rss>";
    std::vector<std::pair<const char*, std::string>> cases;
    for (const HostileDtd& dtd : hostileDtds("rss"))
        cases.emplace_back(dtd.name, withInternalSubset("rss", dtd.declarations, channel));
    // A small and valid subset, whose entity and attribute the item makes use of. It is refused
    // like the hostile ones: the rule is about the presence of declarations, not about their cost.
    cases.emplace_back("SmallValid",
        withInternalSubset("rss", smallDeclarations("item"),
            "<rss><channel>"
                + item("1.7.0.1", zipEnclosure, "<title>&brand; 1.7</title>").replace("<item>", "<item lang=\"en\">").toStdString()
                + "</channel></rss>"));
    for (const auto& [name, data] : cases) {
        const auto start = std::chrono::steady_clock::now();
        const Result result = read(QByteArray::fromStdString(data));
        // The limit catches a reader that reaches the right answer only after expanding or walking
        // the declarations. A steady clock is used because it does not jump when the system time
        // is set.
        EXPECT_LT(std::chrono::steady_clock::now() - start, lumora::test::complexityBound(std::chrono::seconds(3))) << name;
        EXPECT_FALSE(result.found) << name;
        EXPECT_EQ(result.error, AppcastReader::notXmlText()) << name;
    }
}

// Qt's stream reader checked each attribute against those before it: 100,000
// on the root took it 24 s. A feed with an element of more attributes than
// the scan's bound cannot be read; one at the bound can.
TEST(AppcastReader, AnElementOfTooManyAttributesCannotBeRead)
{
    using lumora::test::manyAttributes;
    // Adds the given number of attributes to the root's own. The search text ends in a blank so
    // that it matches the start tag and not the closing one.
    const auto data = [](int attributes) {
        return feed(item("1.7.0.1", zipEnclosure))
            .replace("<rss ", QByteArray::fromStdString("<rss" + manyAttributes(attributes) + " "));
    };
    // With the root's two attributes the sum is exactly maxAttributes, which is still read.
    EXPECT_TRUE(read(data(Base::XmlScanner::maxAttributes - 2)).found) << "the root's own two attributes";
    // The first count gives maxAttributes + 1, the smallest number refused. The second is far
    // beyond it and shows that the time does not grow out of hand.
    for (const int attributes : {Base::XmlScanner::maxAttributes - 1, 100000}) {
        const auto start = std::chrono::steady_clock::now();
        const Result result = read(data(attributes));
        EXPECT_LT(std::chrono::steady_clock::now() - start, lumora::test::complexityBound(std::chrono::seconds(3))) << attributes;
        EXPECT_FALSE(result.found) << attributes;
        EXPECT_EQ(result.error, AppcastReader::notXmlText()) << attributes;
    }
}

// A feed that declares an encoding in which a comment, read as UTF-8, hides
// markup from the scan (nesting that overflowed the DOM reader's stack, a
// document type declaration, an element of many attributes) cannot be read,
// whatever it hides; in an encoding that is read, the comment stays one.
TEST(AppcastReader, AFeedInAnEncodingThatHidesMarkupCannotBeRead)
{
    namespace hidden = lumora::test::hidden;
    // The release outside any comment; its note makes it recognisable in the control read below.
    const QByteArray visible = item("1.7.0.1", zipEnclosure, "<description>Visible</description>").toUtf8();
    for (const hidden::Encoding* encoding : {&hidden::utf7, &hidden::hz}) {
        // Binds the current encoding, so the rows below name only the markup to be hidden.
        const auto hide = [encoding](const QByteArray& markup) { return hidden::hide(*encoding, markup); };
        // Three rows hide what another bound would refuse if it were seen: 30000 levels of
        // nesting, an internal subset with an entity used in the note, and an item with 30000
        // attributes.
        const struct {
            const char* name;
            QByteArray data;
        } cases[] = {
            {"Nesting", "<rss><channel>" + visible + hide(hidden::nested("x", 30000)) + "</channel></rss>"},
            {"InternalSubset",
                hide(hidden::internalSubset("rss", "HIDDEN-ENTITY")) + "<rss><channel>"
                    + QByteArray(visible).replace("Visible", "Visible" + hide("&e;")) + "</channel></rss>"},
            {"Attributes",
                "<rss><channel>"
                    + hide(hidden::withAttributes("item", 30000, "<sparkle:version>1.9</sparkle:version>"
                            + zipEnclosure.toUtf8()))
                    + visible + "</channel></rss>"},
            // Nothing any other bound refuses: only the encoding keeps it out.
            {"Release", "<rss><channel>" + hide(item("1.9.0.1", zipEnclosure).toUtf8()) + visible + "</channel></rss>"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(encoding->name) + " " + c.name);
            // A failed assertion ends this row alone.
            [&] {
                const auto start = std::chrono::steady_clock::now();
                // The declaration is put in front of the same bytes in both reads, so the declared
                // encoding is the only difference between them.
                const Result result = read(hidden::declaration(encoding->name) + c.data);
                EXPECT_LT(std::chrono::steady_clock::now() - start, lumora::test::complexityBound(std::chrono::seconds(3)));
                EXPECT_FALSE(result.found);
                EXPECT_EQ(result.error, AppcastReader::notXmlText());
                // The control: under ISO-8859-1 the hidden part remains a comment. The feed is
                // read, and neither the hidden 1.9 versions nor the hidden entity reach the patch.
                const Result latin1 = read(hidden::declaration("ISO-8859-1") + c.data);
                ASSERT_TRUE(latin1.found) << latin1.error.toStdString();
                EXPECT_EQ(latin1.patch.version, "1.7.0.1");
                EXPECT_EQ(latin1.patch.descriptions, QStringList{QStringLiteral("Visible")});
            }();
        }
    }
}

// UTF-16 after its byte order mark is read; a declaration that names
// another encoding than the mark is not.
TEST(AppcastReader, Utf16IsReadAfterItsMarkAndAsDeclared)
{
    // Writes little-endian UTF-16, low byte first after the mark FF FE, so "<" (U+003C) becomes 3C
    // 00. The bytes are appended one by one because the zero high bytes would end a C string.
    const auto utf16 = [](const QString& text) {
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : text)
            bytes += QByteArray(1, static_cast<char>(c.unicode() & 0xFF)) + static_cast<char>(c.unicode() >> 8);
        return bytes;
    };
    // The text contains "utf-8" only in its declaration, so replacing it changes the declared
    // encoding and nothing else.
    const QString text = QString::fromUtf8(feed(item("1.7.0.1", zipEnclosure)));
    EXPECT_EQ(read(utf16(QString(text).replace("utf-8", "UTF-16"))).patch.version, "1.7.0.1");
    // With the encoding attribute cut out, the byte order mark alone decides.
    EXPECT_EQ(read(utf16(QString(text).remove(QRegularExpression(" encoding=\"[^\"]*\"")))).patch.version, "1.7.0.1");
    // The bytes stay UTF-16 with their mark in these rows; only the declared name contradicts
    // them, and the feed is refused instead of one of the two being preferred.
    for (const char* declared : {"utf-8", "ISO-8859-1", "UTF-7"}) {
        const Result result = read(utf16(QString(text).replace("utf-8", declared)));
        EXPECT_FALSE(result.found) << declared;
        EXPECT_EQ(result.error, AppcastReader::notXmlText()) << declared;
    }
}

TEST(AppcastReader, PubDateHonoursZoneNames)
{
    // The instant in UTC; empty when the date is invalid.
    const auto utcOf = [](const QString& pubDate) {
        // The date is taken through the whole reader, as the pubDate of a release that is
        // otherwise offered.
        const QDateTime date
            = read(feed(item("1.7.0.1", zipEnclosure, "<pubDate>" + pubDate + "</pubDate>"))).patch.date;
        return date.isValid() ? date.toUTC().toString(Qt::ISODate).toStdString() : std::string();
    };
    // EST is five hours behind UTC, so 05:00 becomes 10:00; EDT in the next line is four behind,
    // so 06:00 gives the same instant.
    EXPECT_EQ(utcOf("Tue, 10 Jun 2025 05:00:00 EST"), "2025-06-10T10:00:00Z");
    EXPECT_EQ(utcOf("Tue, 10 Jun 2025 06:00:00 EDT"), "2025-06-10T10:00:00Z");
    EXPECT_EQ(utcOf("Tue, 10 Jun 2025 10:00:00 UT"), "2025-06-10T10:00:00Z");
    EXPECT_EQ(utcOf("Tue, 10 Jun 2025 10:00:00 UTC"), "2025-06-10T10:00:00Z");
    EXPECT_EQ(utcOf("Tue, 10 Jun 2025 10:00:00 utc"), "2025-06-10T10:00:00Z");
    // An unknown zone name is -0000; only what is not a date stays invalid.
    EXPECT_EQ(utcOf("Tue, 10 Jun 2025 10:00:00 XYZ"), "2025-06-10T10:00:00Z");
    // CET is among the names not known here: the hour stays 10:00 and is not moved back to 09:00.
    EXPECT_EQ(utcOf("Tue, 10 Jun 2025 10:00:00 CET"), "2025-06-10T10:00:00Z");
    // Zone names are matched whole: read as EST by its first letters, this would give 15:00.
    EXPECT_EQ(utcOf("Tue, 10 Jun 2025 10:00:00 ESTX"), "2025-06-10T10:00:00Z");
    // The time of day is absent, so this is no date, whatever the zone.
    EXPECT_EQ(utcOf("Tue, 10 Jun 2025 CET"), "");
    // A comment is no part of the zone; an offset after a zone name is no zone.
    EXPECT_EQ(utcOf("Tue, 10 Jun 2025 05:00:00 EST (Eastern)"), "2025-06-10T10:00:00Z");
    // Unlike an unknown name, which counts as UTC, a name with an offset attached makes the whole
    // date invalid.
    EXPECT_EQ(utcOf("Tue, 10 Jun 2025 10:00:00 GMT+2"), "");
}

} // namespace
