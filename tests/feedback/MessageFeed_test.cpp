// The messages document: which messages pass their targeting rules at a
// fixed moment for run count 5 and version 1.5.0.0280 on this platform, and
// what a passing message holds.
#include "feedback/MessageFeed.h"

#include "feedback/FeedbackChannel.h"
#include "feedback/MessageCenter.h"

#include "base/Logger.h"
#include "base/Platform.h"
#include "base/XmlNesting.h"
#include "base/XmlScanner.h"

#include "ComplexityBound.h"
#include "DtdDocuments.h"
#include "HiddenMarkup.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Feedback::Message;

// Noon UTC on a Monday. The date rows below are worked out against this moment, so changing it
// changes which of them pass: 13:00 at +0100 and 07:00 EST are both exactly now.
const QDateTime now(QDate(2025, 3, 10), QTime(12, 0, 0), Qt::UTC);

// Runs the parser with the version, platform and run count that the tables assume. The run count
// is fixed at 5, so a test that needs another one, or none, has to call parseMessageFeed itself.
QList<Message> parse(const QByteArray& body)
{
    // The two template arguments decide the channel and class name on the parser's lines, which a
    // later test expects to be "Feedback" and "MessageCenter". A test that checks the log creates
    // its LogCapture before calling this.
    Base::Logger<Feedback::FeedbackChannel, Feedback::MessageCenter> logger;
    return Feedback::parseMessageFeed(
        body, now, {QStringLiteral("1.5.0.0280"), Base::Platform::buildPlatform(), 5}, logger);
}

// One message with an id and content and the given extra parts.
QByteArray document(const QString& parts)
{
    // The parts go in as raw markup, unescaped, so a row can add whole elements or several of
    // them. Empty parts leave a message without conditions, and the fixed id is the "m" that the
    // expected warnings name.
    return QStringLiteral("<messages><message><id>m</id><content>c</content>%1</message></messages>")
        .arg(parts)
        .toUtf8();
}

// The lines above info, in order.
std::vector<std::string> warningsOf(const lumora::test::LogCapture& log)
{
    // A parse writes info lines at its start and end whatever the outcome, so these are left out.
    // Everything else is kept, errors included, so comparing the whole list also catches a line
    // nobody expected.
    std::vector<std::string> warnings;
    for (const auto& record : log.records()) {
        if (record.severity != lumora::severity_level::info)
            warnings.push_back(record.message);
    }
    return warnings;
}

// One row for a date or version bound. There are three outcomes: the message passes, it is dropped
// silently because a readable bound excludes it, or it is dropped with a warning because the bound
// cannot be read.
struct ConditionCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    QString parts;
    // False with an empty unreadable text means the bound was understood and simply does not
    // match, as with a minimum of 1.6 for version 1.5.0.0280.
    bool passes;
    // The warning's "<element> <attribute> "<value>"" for a bound that cannot
    // be read; none for the others.
    QString unreadable;
};

// GoogleTest finds this overload by argument lookup and shows the row's markup when a test fails.
// Without it the struct would be printed as raw bytes, mostly pointers that tell a reader nothing.
void PrintTo(const ConditionCase& c, std::ostream* os)
{
    *os << c.parts.toStdString();
}

class MessageConditions : public ::testing::TestWithParam<ConditionCase> {};

// A date or version bound that is given but cannot be read is unknown: the
// message is dropped with a warning, where a bad `from` or `minimum` was
// taken for no bound. Readable bounds compare as they always did.
TEST_P(MessageConditions, ReadableComparesUnreadableDropsWithAWarning)
{
    const ConditionCase& c = GetParam();
    lumora::test::LogCapture log;
    // The document holds a single message, so the size is 1 or 0 and tells directly whether that
    // message passed.
    EXPECT_EQ(parse(document(c.parts)).size(), c.passes ? 1 : 0);
    const std::vector<std::string> warnings = warningsOf(log);
    // The text streamed after an expectation is evaluated only when it fails, so front() is
    // reached only if there is at least one warning. The other branch compares the whole list, so
    // a second warning for the same message would fail too.
    if (c.unreadable.isEmpty())
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    else
        EXPECT_EQ(warnings, std::vector<std::string>{"message \"m\" dropped: " + c.unreadable.toStdString() + " cannot be read"});
}

// Version parts compare as numbers: 0001.0005.0000.0280 equals the running version, while a bound
// of 1.5 ranks below 1.5.0.0280 and so passes as a minimum but not as a maximum. A part of
// 2147483647 is still readable, 2147483648 is not. An exact version is compared as text, so a
// prefixed one is a silent mismatch. The ISO dates of January as a start and December as an end
// would admit the message if they were read, so their drop comes from the format alone.
INSTANTIATE_TEST_SUITE_P(Table, MessageConditions,
    ::testing::Values(ConditionCase{"MinimumOfTwoPartsBelow", "<version minimum=\"1.5\"/>", true, {}},
        ConditionCase{"MinimumOfTwoPartsAbove", "<version minimum=\"1.6\"/>", false, {}},
        ConditionCase{"MaximumOfOnePart", "<version maximum=\"2\"/>", true, {}},
        ConditionCase{"MaximumOfTwoPartsBelow", "<version maximum=\"1.5\"/>", false, {}},
        ConditionCase{"MinimumWithLeadingZeros", "<version minimum=\"0001.0005.0000.0280\"/>", true, {}},
        ConditionCase{"MinimumOfTheLargestPart", "<version minimum=\"1.5.0.2147483647\"/>", false, {}},
        ConditionCase{"EmptyVersionBounds", "<version minimum=\"\" maximum=\"\"/>", true, {}},
        ConditionCase{"ExactIsText", "<version exact=\"v1.5.0.0280\"/>", false, {}},
        ConditionCase{"FromRfc2822", "<date from=\"Mon, 10 Mar 2025 11:00:00 +0000\"/>", true, {}},
        ConditionCase{"FromIso", "<date from=\"2025-04-01T00:00:00Z\"/>", false,
            "date from \"2025-04-01T00:00:00Z\""},
        ConditionCase{"FromIsoPast", "<date from=\"2025-01-01T00:00:00Z\"/>", false,
            "date from \"2025-01-01T00:00:00Z\""},
        ConditionCase{"ToIsoFuture", "<date to=\"2025-12-31T00:00:00Z\"/>", false, "date to \"2025-12-31T00:00:00Z\""},
        ConditionCase{"ToWords", "<date to=\"later\"/>", false, "date to \"later\""},
        ConditionCase{"ToWithAZoneWithoutATime", "<date from=\"Mon, 10 Mar 2025 11:00:00 +0000\" "
                                                 "to=\"Mon, 10 Mar 2025 CET\"/>",
            false, "date to \"Mon, 10 Mar 2025 CET\""},
        ConditionCase{"FromWithAColonInTheOffset", "<date from=\"Mon, 10 Mar 2025 11:00:00 +01:00\"/>", false,
            "date from \"Mon, 10 Mar 2025 11:00:00 +01:00\""},
        ConditionCase{"ToWithAnOffsetAfterAZoneName", "<date to=\"Mon, 10 Mar 2025 13:00:00 GMT+2\"/>", false,
            "date to \"Mon, 10 Mar 2025 13:00:00 GMT+2\""},
        ConditionCase{"ToInCapitals", "<date to=\"MON, 10 MAR 2025 13:00:00 +0000\"/>", true, {}},
        ConditionCase{"MinimumPrefixed", "<version minimum=\"v1.6\"/>", false, "version minimum \"v1.6\""},
        ConditionCase{"MinimumWithSuffix", "<version minimum=\"1.4-beta\"/>", false,
            "version minimum \"1.4-beta\""},
        ConditionCase{"MinimumWithCommas", "<version minimum=\"1,4\"/>", false, "version minimum \"1,4\""},
        ConditionCase{"MinimumNegative", "<version minimum=\"-1\"/>", false, "version minimum \"-1\""},
        ConditionCase{"MinimumWithABlank", "<version minimum=\" 1.4\"/>", false, "version minimum \" 1.4\""},
        ConditionCase{"MinimumOfFiveParts", "<version minimum=\"1.4.0.0.1\"/>", false,
            "version minimum \"1.4.0.0.1\""},
        ConditionCase{"MinimumWithAnEmptyPart", "<version minimum=\"1..4\"/>", false, "version minimum \"1..4\""},
        ConditionCase{"MinimumEndingInADot", "<version minimum=\"1.4.\"/>", false, "version minimum \"1.4.\""},
        ConditionCase{"MaximumPartPastInt", "<version minimum=\"1.5\" maximum=\"2.2147483648\"/>", false,
            "version maximum \"2.2147483648\""},
        ConditionCase{"MaximumInWords", "<version maximum=\"latest\"/>", false, "version maximum \"latest\""}),
    [](const auto& info) { return std::string(info.param.name); });

// One row for any targeting rule. It differs from ConditionCase in that the warning is given as
// the rest of the line, because launch conditions say "skipped" where dates say "dropped".
struct RuleCase {
    const char* name;
    QString parts;
    bool passes;
    // What follows "message "m" " in the warning of a rule that drops the
    // message as unknown; the other rules drop it without one.
    const char* warning = nullptr;
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.parts.toStdString();
}

// The parameter type belongs to the fixture, so these rows need a fixture of their own beside
// MessageConditions.
class MessageRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(MessageRules, PassOrDrop)
{
    const RuleCase& c = GetParam();
    lumora::test::LogCapture log;
    EXPECT_EQ(parse(document(c.parts)).size(), c.passes ? 1 : 0) << c.parts.toStdString();
    // A row without a warning expects an empty list, so a rule that drops its message silently is
    // checked for that silence as well.
    EXPECT_EQ(warningsOf(log),
        c.warning ? std::vector<std::string>{"message \"m\" " + std::string(c.warning)} : std::vector<std::string>{});
}

// The same value that parse hands to the parser, so a row built from it names a matching platform.
// The row in capitals expects a pass, which makes the comparison blind to case.
const QString platform = Base::Platform::buildPlatform();

// Date bounds include their own second: from and to at 12:00:00 both pass, one second beyond
// fails. Launch bounds differ: a minimum of 5 admits run 5, but a maximum of 5 does not and 6
// does. An "each" of 5 matches since 5 divides by 5, 2 does not, and 0 is no condition. The huge
// negative minimum would admit any run if it were clamped, so it shows that a number out of range
// is refused. Of two launch elements the first counts, here exact 5 before exact 4.
INSTANTIATE_TEST_SUITE_P(Table, MessageRules,
    ::testing::Values(RuleCase{"NoRules", QString(), true},
        RuleCase{"PlatformInCapitals", "<platforms><platform name=\"" + platform.toUpper() + "\"/></platforms>", true},
        RuleCase{"OtherPlatformOnly", "<platforms><platform name=\"windows-64\"/></platforms>", false},
        RuleCase{"PlatformWithoutName", "<platforms><platform/></platforms>", false},
        RuleCase{"PlatformAmongOthers",
            "<platforms><platform name=\"mac\"/><platform name=\"" + platform + "\"/></platforms>", true},
        RuleCase{"PlatformsWithoutChildren", "<platforms/>", true},
        RuleCase{"FromNow", "<date from=\"Mon, 10 Mar 2025 12:00:00 +0000\"/>", true},
        RuleCase{"ToNow", "<date to=\"Mon, 10 Mar 2025 12:00:00 +0000\"/>", true},
        RuleCase{"FromOneSecondLater", "<date from=\"Mon, 10 Mar 2025 12:00:01 +0000\"/>", false},
        RuleCase{"ToOneSecondEarlier", "<date to=\"Mon, 10 Mar 2025 11:59:59 +0000\"/>", false},
        RuleCase{"FromInAnotherZone", "<date from=\"Mon, 10 Mar 2025 13:00:00 +0100\"/>", true},
        RuleCase{"UnreadableFrom", "<date from=\"soon\"/>", false, "dropped: date from \"soon\" cannot be read"},
        RuleCase{"UnreadableTo", "<date to=\"later\"/>", false, "dropped: date to \"later\" cannot be read"},
        RuleCase{"EmptyBounds", "<date from=\"\" to=\"\"/>", true},
        // Zone names: 07:00 EST is 12:00Z, now.
        RuleCase{"ToNowInEst", "<date to=\"Mon, 10 Mar 2025 07:00:00 EST\"/>", true},
        RuleCase{"FromLaterInEst", "<date from=\"Mon, 10 Mar 2025 08:00:00 EST\"/>", false},
        RuleCase{"ToNowInPdt", "<date to=\"Mon, 10 Mar 2025 05:00:00 PDT\"/>", true},
        RuleCase{"ToNowInGmt", "<date to=\"Mon, 10 Mar 2025 12:00:00 GMT\"/>", true},
        RuleCase{"ToNowInUtc", "<date to=\"Mon, 10 Mar 2025 12:00:00 UTC\"/>", true},
        RuleCase{"ToOneSecondEarlierInUtc", "<date to=\"Mon, 10 Mar 2025 11:59:59 UTC\"/>", false},
        RuleCase{"FromOneSecondLaterInUtc", "<date from=\"Mon, 10 Mar 2025 12:00:01 UTC\"/>", false},
        RuleCase{"ToNowInMilitaryZ", "<date to=\"Mon, 10 Mar 2025 12:00:00 Z\"/>", true},
        // An unknown zone name is -0000: the date is read as UTC.
        RuleCase{"ToLaterInUnknownZone", "<date to=\"Mon, 10 Mar 2025 13:00:00 XYZ\"/>", true},
        RuleCase{"ToEarlierInUnknownZone", "<date to=\"Mon, 10 Mar 2025 11:59:59 XYZ\"/>", false},
        RuleCase{"FromLaterInUnknownZone", "<date from=\"Mon, 10 Mar 2025 13:00:00 XYZ\"/>", false},
        RuleCase{"ToNowInCet", "<date to=\"Mon, 10 Mar 2025 12:00:00 CET\"/>", true},
        RuleCase{"FromNowInCet", "<date from=\"Mon, 10 Mar 2025 12:00:00 CET\"/>", true},
        RuleCase{"ToOneSecondEarlierInEstx", "<date to=\"Mon, 10 Mar 2025 11:59:59 ESTX\"/>", false},
        // A comment after the zone leaves the zone its offset: 05:00 PST is 13:00Z.
        RuleCase{"ToLaterInPstWithAComment", "<date to=\"Mon, 10 Mar 2025 05:00:00 PST (Pacific)\"/>", true},
        RuleCase{"FromLaterInEstWithAComment", "<date from=\"Mon, 10 Mar 2025 08:00:00 EST (Eastern)\"/>", false},
        RuleCase{"UnreadableToWithAZone", "<date to=\"Mon, 10 Mar 2025 CET\"/>", false,
            "dropped: date to \"Mon, 10 Mar 2025 CET\" cannot be read"},
        RuleCase{"VersionBoundsEqual", "<version minimum=\"1.5.0.0280\" maximum=\"1.5.0.0280\"/>", true},
        RuleCase{"VersionExact", "<version exact=\"1.5.0.0280\"/>", true},
        RuleCase{"VersionExactWithoutZero", "<version exact=\"1.5.0.280\"/>", false},
        RuleCase{"VersionMinimumAbove", "<version minimum=\"1.5.1\"/>", false},
        RuleCase{"VersionMaximumBelow", "<version maximum=\"1.4.9\"/>", false},
        RuleCase{"LaunchMinimum5", "<launch minimum=\"5\"/>", true},
        RuleCase{"LaunchMaximum5", "<launch maximum=\"5\"/>", false},
        RuleCase{"LaunchMaximum6", "<launch maximum=\"6\"/>", true},
        RuleCase{"LaunchExact5", "<launch exact=\"5\"/>", true},
        RuleCase{"LaunchExact4", "<launch exact=\"4\"/>", false},
        RuleCase{"LaunchEach5", "<launch each=\"5\"/>", true},
        RuleCase{"LaunchEach2", "<launch each=\"2\"/>", false},
        RuleCase{"LaunchMaximumNotANumber", "<launch maximum=\"abc\"/>", false,
            "skipped: its launch maximum \"abc\" is not a whole number"},
        RuleCase{"LaunchEachZero", "<launch each=\"0\"/>", true},
        RuleCase{"LaunchEmptyIsNoCondition", "<launch exact=\"\" minimum=\"\" maximum=\"\" each=\"\"/>", true},
        RuleCase{"LaunchSignedAndBlanks", "<launch minimum=\" +5 \" maximum=\"+6\" exact=\"5\"/>", true},
        RuleCase{"LaunchNegativeMinimum", "<launch minimum=\"-3\"/>", true},
        // A number that is there but not whole tells no runs: the message is dropped.
        RuleCase{"LaunchEachNotANumber", "<launch each=\"x\"/>", false,
            "skipped: its launch each \"x\" is not a whole number"},
        RuleCase{"LaunchMinimumNotANumber", "<launch minimum=\"soon\"/>", false,
            "skipped: its launch minimum \"soon\" is not a whole number"},
        RuleCase{"LaunchMinimumFraction", "<launch minimum=\"2.5\"/>", false,
            "skipped: its launch minimum \"2.5\" is not a whole number"},
        RuleCase{"LaunchMinimumDigitsThenText", "<launch minimum=\"3rd\"/>", false,
            "skipped: its launch minimum \"3rd\" is not a whole number"},
        RuleCase{"LaunchEachFraction", "<launch each=\"2.5\"/>", false,
            "skipped: its launch each \"2.5\" is not a whole number"},
        RuleCase{"LaunchMinimumBeyondRange", "<launch minimum=\"-99999999999999999999\"/>", false,
            "skipped: its launch minimum \"-99999999999999999999\" is not a whole number"},
        RuleCase{"LaunchBadNextToGoodBounds", "<launch minimum=\"1\" maximum=\"ten\"/>", false,
            "skipped: its launch maximum \"ten\" is not a whole number"},
        RuleCase{"FirstPartOnly", "<launch exact=\"5\"/><launch exact=\"4\"/>", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageFeed, LaunchNumberThatIsNotWholeDropsOnlyItsMessageWithAWarning)
{
    lumora::test::LogCapture log;
    // 1e3 is a number to a floating-point reader but not a whole number here. The second message
    // has a minimum equal to the run count and must still come through, so one bad condition does
    // not end the parse.
    const QByteArray body = "<m><message><id>later</id><content>c</content><launch minimum=\"1e3\"/></message>"
                            "<message><id>now</id><content>c</content><launch minimum=\"5\"/></message></m>";
    const QList<Message> messages = parse(body);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front().id, "now");
    const auto warnings = log.containing("skipped");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().message, "message \"later\" skipped: its launch minimum \"1e3\" is not a whole number");
    EXPECT_EQ(warnings.front().severity, lumora::severity_level::warning);
    // The closing count covers the messages returned, not the message elements found, so the
    // skipped one is not in it.
    EXPECT_EQ(log.count("extracted 1 messages"), 1u);
}

// An unknown run count tells no run: each message with a launch condition is
// dropped with a warning; an empty launch or an "each" of 0 is no condition.
TEST(MessageFeed, AnUnknownRunCountDropsOnlyMessagesForSomeRuns)
{
    lumora::test::LogCapture log;
    // A minimum of 0 would hold for any ordinary run count, yet that message is dropped too: once
    // a launch condition is in force, an unknown count cannot satisfy it. The last four messages
    // carry no effective condition.
    const QByteArray body = "<m><message><id>first-runs</id><content>c</content><launch maximum=\"2\"/></message>"
                            "<message><id>from-0</id><content>c</content><launch minimum=\"0\"/></message>"
                            "<message><id>run-0</id><content>c</content><launch exact=\"0\"/></message>"
                            "<message><id>every-3</id><content>c</content><launch each=\"3\"/></message>"
                            "<message><id>each-0</id><content>c</content><launch each=\"0\"/></message>"
                            "<message><id>empty</id><content>c</content><launch exact=\"\"/></message>"
                            "<message><id>bare</id><content>c</content><launch/></message>"
                            "<message><id>all</id><content>c</content></message></m>";
    Base::Logger<Feedback::FeedbackChannel, Feedback::MessageCenter> logger;
    QStringList passed;
    // Called directly because parse would supply a run count of 5; std::nullopt stands for the
    // unknown one. The returned list lives until the loop ends, so the reference into it stays
    // valid.
    for (const Message& message : Feedback::parseMessageFeed(
             body, now, {QStringLiteral("1.5.0.0280"), Base::Platform::buildPlatform(), std::nullopt}, logger))
        passed.append(message.id);
    EXPECT_EQ(passed, (QStringList{"each-0", "empty", "bare", "all"}));
    std::vector<std::string> warnings;
    for (const auto& record : log.records()) {
        if (record.severity == lumora::severity_level::warning)
            warnings.push_back(record.message);
    }
    // Starts with the quote that closes the id, so that appending it to the opening words and an
    // id gives the complete line.
    const std::string unknown = "\" skipped: it is for some runs only and the run count is unknown";
    EXPECT_EQ(warnings, (std::vector<std::string>{"message \"first-runs" + unknown, "message \"from-0" + unknown,
                            "message \"run-0" + unknown, "message \"every-3" + unknown}));
}

TEST(MessageFeed, IdAndContentAreRequiredWithoutALogLine)
{
    lumora::test::LogCapture log;
    // The first message has no id element, the second an empty content, the third an empty id.
    // Missing and empty are treated alike for the id.
    const QByteArray body = "<m><message><content>c</content></message>"
                            "<message><id>x</id><content></content></message>"
                            "<message><id></id><content>c</content></message></m>";
    EXPECT_TRUE(parse(body).isEmpty());
    // Exactly the opening and closing lines: a warning for an incomplete message would make a
    // third. It is an assertion, not an expectation, because the lines below index into the
    // records.
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[0].message, "extracting messages");
    EXPECT_EQ(log.records()[1].message, "extracted 0 messages");
}

TEST(MessageFeed, PermanentOnlyForTrueInAnyCase)
{
    // Checks for an empty result first, since front() must not be called on an empty list.
    const auto permanent = [](const char* text) {
        const QList<Message> messages = parse(document(QStringLiteral("<permanent>%1</permanent>").arg(text)));
        return !messages.isEmpty() && messages.front().permanent;
    };
    EXPECT_TRUE(permanent("TRUE"));
    EXPECT_TRUE(permanent("true"));
    // The text is not trimmed, so a leading blank is enough to make it something other than true.
    // The title in the next test likewise keeps its blanks.
    EXPECT_FALSE(permanent(" true"));
    EXPECT_FALSE(permanent("yes"));
    // A message without the element is not permanent.
    EXPECT_FALSE(parse(document(QString())).front().permanent);
}

TEST(MessageFeed, ARecordHoldsItsPartsInDocumentOrder)
{
    // The root may have any name and other children. The title comes before the id, so parts are
    // found by name, not by position. The message nested inside the outer one becomes no record of
    // its own, and its id and content do not replace the outer ones.
    const QByteArray body = "<anything><other/><message>"
                            "<attributes><attribute name=\"k\" value=\"1\"/><attribute name=\"j\" value=\"x\"/>"
                            "<attribute name=\"k\" value=\"2\"/></attributes>"
                            "<title> T </title><content>Body &amp; more</content><id>spring-2025</id>"
                            "<actions><action title=\"Open\" url=\"https://example.org/a\"/>"
                            "<action title=\"Later\" url=\"https://example.org/b\"/></actions>"
                            "<message><id>nested</id><content>n</content></message>"
                            "</message></anything>";
    const QList<Message> messages = parse(body);
    ASSERT_EQ(messages.size(), 1);
    const Message& m = messages.front();
    EXPECT_EQ(m.id, "spring-2025");
    EXPECT_EQ(m.title, " T ");
    EXPECT_EQ(m.content, "Body & more");
    ASSERT_EQ(m.actions.size(), 2);
    EXPECT_EQ(m.actions[0].title, "Open");
    EXPECT_EQ(m.actions[0].url, "https://example.org/a");
    EXPECT_EQ(m.actions[1].title, "Later");
    // The name k is given twice, with 1 and then 2. The later value replaces the earlier one,
    // which leaves two attributes and not three.
    EXPECT_EQ(m.attributes.value("k"), "2");
    EXPECT_EQ(m.attributes.value("j"), "x");
    EXPECT_EQ(m.attributes.size(), 2);
}

TEST(MessageFeed, TwoPassingMessagesAreCountedOnTheMessageCentresChannel)
{
    lumora::test::LogCapture log;
    const QList<Message> messages = parse("<r><message><id>a</id><content>x</content></message>"
                                          "<message><id>b</id><content>y</content></message></r>");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].id, "a");
    EXPECT_EQ(messages[1].id, "b");
    const auto lines = log.records();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, "extracting messages");
    EXPECT_EQ(lines[1].message, "extracted 2 messages");
    // The channel and class name are optional on a record. A missing one becomes an empty string,
    // which fails the comparison instead of reading an absent value.
    for (const auto& line : lines) {
        EXPECT_EQ(line.severity, lumora::severity_level::info);
        EXPECT_EQ(line.channel.value_or(""), "Feedback");
        EXPECT_EQ(line.className.value_or(""), "MessageCenter");
    }
}

// A passing message, then an element nested levels deep (closed or not):
// Qt's DOM reader would recurse once a level.
QByteArray deepDocument(int levels, bool closed)
{
    // The good message stands before the deep part on purpose: a reader that kept what it had read
    // up to the failure would return it, and the tests expect nothing at all.
    QByteArray body = "<messages><message><id>a</id><content>x</content></message>";
    // The levels count only these elements. The root lies around them, so the document nests one
    // deeper than the number says. Left unclosed, the root has no end tag either.
    body += QByteArray("<x>").repeated(levels);
    if (closed)
        body += QByteArray("</x>").repeated(levels) + "</messages>";
    return body;
}

struct DepthCase {
    int levels;
    bool closed;
};

class DeepDocument : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DeepDocument, IsNotXmlAndGivesNoMessage)
{
    lumora::test::LogCapture log;
    EXPECT_TRUE(parse(deepDocument(GetParam().levels, GetParam().closed)).isEmpty());
    EXPECT_EQ(log.count("extracted 0 messages"), 1u);
    EXPECT_EQ(log.count("extracting messages"), 1u);
    // Just the opening and closing lines, so refusing the document adds no warning or error of its
    // own.
    EXPECT_EQ(log.records().size(), 2u) << "the lines of a body that is not XML";
}

// The depths rise to a million, where the closed form is about 7 MB of tags. Closed and unclosed
// forms are both needed, as one is well formed and the other is not, and both must end in the same
// way.
INSTANTIATE_TEST_SUITE_P(Table, DeepDocument,
    ::testing::Values(DepthCase{1000, true}, DepthCase{1000, false}, DepthCase{30000, true}, DepthCase{30000, false},
        DepthCase{1000000, true}, DepthCase{1000000, false}),
    [](const auto& info) {
        // Depth and form together keep the names unique, as GoogleTest requires: 1000LevelsClosed
        // and 1000LevelsUnclosed.
        return std::to_string(info.param.levels) + (info.param.closed ? "LevelsClosed" : "LevelsUnclosed");
    });

TEST(MessageFeed, NestingUpToTheBoundIsRead)
{
    // The root and the message element are two levels.
    EXPECT_EQ(parse(deepDocument(Base::XmlNesting::maxDepth - 1, true)).size(), 1);
    // With the root, maxDepth - 1 nested elements make exactly maxDepth levels, which is still
    // read. One more goes past the bound, and the whole document is refused, including the message
    // in front of the nesting.
    EXPECT_TRUE(parse(deepDocument(Base::XmlNesting::maxDepth, true)).isEmpty());
}

// A document's own declarations are refused before any DOM is built: the
// DOM reader overflowed the stack on the deep content model and spent
// seconds on the entity chain.
TEST(MessageFeed, ADocumentWithAnInternalSubsetIsNotXml)
{
    using namespace lumora::test;
    const std::string message = "<message><id>a</id><content>x</content></message>";
    std::vector<std::pair<const char*, std::string>> cases;
    for (const HostileDtd& dtd : hostileDtds("messages"))
        cases.emplace_back(dtd.name, withInternalSubset("messages", dtd.declarations, "<messages>" + message + "</messages>"));
    // Small, valid declarations are refused in the same way as the hostile ones, so it is the
    // internal subset itself that counts and not its size or cost.
    cases.emplace_back("SmallValid",
        withInternalSubset("messages", smallDeclarations("message"),
            "<messages><message lang=\"en\"><id>a</id><content>&brand;</content></message></messages>"));
    for (const auto& [name, body] : cases) {
        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(parse(QByteArray::fromStdString(body)).isEmpty()) << name;
        // The empty result alone would not show that the costly reading was avoided, so the time
        // is bounded as well.
        EXPECT_LT(std::chrono::steady_clock::now() - start, lumora::test::complexityBound(std::chrono::seconds(3))) << name;
        EXPECT_EQ(log.count("extracted 0 messages"), 1u) << name;
        EXPECT_EQ(log.records().size(), 2u) << name << ": the lines of a body that is not XML";
    }
}

// Qt's stream reader checked each attribute against those before it: 100,000
// on the root took it 24 s. An element of more attributes than the scan's
// bound is not read; one at the bound is.
TEST(MessageFeed, AnElementOfTooManyAttributesIsNotXml)
{
    using lumora::test::manyAttributes;
    const std::string message = "<message><id>a</id><content>x</content></message>";
    const auto body = [&](int attributes) {
        return QByteArray::fromStdString("<messages" + manyAttributes(attributes) + ">" + message + "</messages>");
    };
    // The bound is inclusive: an element with exactly maxAttributes is read and its message
    // returned.
    EXPECT_EQ(parse(body(Base::XmlScanner::maxAttributes)).size(), 1);
    // One past the bound shows where the limit lies, and 100000 shows that a large excess is
    // turned away quickly. The attributes sit on the root, so refusing that element loses the
    // message inside it.
    for (const int attributes : {Base::XmlScanner::maxAttributes + 1, 100000}) {
        lumora::test::LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(parse(body(attributes)).isEmpty()) << attributes;
        EXPECT_LT(std::chrono::steady_clock::now() - start, lumora::test::complexityBound(std::chrono::seconds(3))) << attributes;
        EXPECT_EQ(log.count("extracted 0 messages"), 1u) << attributes;
        EXPECT_EQ(log.records().size(), 2u) << attributes << ": the lines of a body that is not XML";
    }
}

// The document is read as UTF-8 whatever encoding it declares: markup that
// only a reader of UTF-7 or HZ-GB-2312 would see in a comment (nesting that
// overflowed the DOM reader's stack, a document type declaration whose
// entity reached a message's text, a message of many attributes) stays in
// its comment, and the message around it is read.
TEST(MessageFeed, ADeclaredEncodingHidesNoMarkup)
{
    namespace hidden = lumora::test::hidden;
    // The only message that may come back. Each row adds hidden markup around or inside it, so the
    // expected result is the same throughout.
    const QByteArray visible = "<message><id>v</id><content>Visible</content></message>";
    for (const hidden::Encoding* encoding : {&hidden::utf7, &hidden::hz}) {
        const auto hide = [encoding](const QByteArray& markup) { return hidden::hide(*encoding, markup); };
        // In the InternalSubset row the hidden reference sits in the middle of the message's
        // content. The comment must vanish from the text, leaving "Visible" with nothing added.
        // The replacement works on a copy, so the shared message stays as it is for the other
        // rows.
        const struct {
            const char* name;
            QByteArray body;
        } cases[] = {
            {"Nesting", "<messages>" + visible + hide(hidden::nested("x", 30000)) + "</messages>"},
            {"InternalSubset",
                hide(hidden::internalSubset("messages", "HIDDEN-ENTITY")) + "<messages>"
                    + QByteArray(visible).replace("Visible", "Visible" + hide("&e;")) + "</messages>"},
            {"Attributes",
                "<messages>" + hide(hidden::withAttributes("message", 30000, "<id>h</id><content>hidden</content>"))
                    + visible + "</messages>"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(encoding->name) + " " + c.name);
            // A failed assertion ends this row alone.
            [&] {
                const auto start = std::chrono::steady_clock::now();
                // The declaration has to come first, since XML allows it only at the very start of
                // a document.
                const QList<Message> messages = parse(hidden::declaration(encoding->name) + c.body);
                EXPECT_LT(std::chrono::steady_clock::now() - start, lumora::test::complexityBound(std::chrono::seconds(3)));
                ASSERT_EQ(messages.size(), 1);
                EXPECT_EQ(messages[0].id, "v");
                EXPECT_EQ(messages[0].content, "Visible");
            }();
        }
    }
}

// UTF-16 and UTF-32 after their byte order mark; invalid UTF-8 is read as
// replacement characters, as the scan read it.
TEST(MessageFeed, ReadAsUtf8OrAsItsByteOrderMarkSays)
{
    // The accented letters take two bytes in UTF-8, so a body decoded in the wrong encoding would
    // show up in the content; plain ASCII could hide the mistake.
    const QString text = QString::fromUtf8("<messages><message><id>u</id><content>\xC3\xA9t\xC3\xA9</content>"
                                           "</message></messages>");
    QByteArray utf16("\xFE\xFF");
    // The length is given because the mark begins with zero bytes, at which a plain string
    // constructor would stop and leave the array empty.
    QByteArray utf32("\0\0\xFE\xFF", 4);
    for (const QChar c : text) {
        // High byte first, to agree with the big-endian mark: U+00E9 becomes 00 E9. Starting from
        // a QByteArray matters, as adding two chars would add their numbers. Taking one QChar per
        // character is enough because the text has no surrogate pairs.
        utf16 += QByteArray(1, static_cast<char>(c.unicode() >> 8)) + static_cast<char>(c.unicode() & 0xFF);
        // Two zero bytes widen the same unit to four, so U+00E9 becomes 00 00 00 E9.
        utf32 += QByteArray(2, '\0') + static_cast<char>(c.unicode() >> 8) + static_cast<char>(c.unicode() & 0xFF);
    }
    const std::pair<const char*, QByteArray> bodies[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 after its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16", utf16},
        {"UTF-32", utf32},
    };
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.first);
        // A failed assertion ends this row alone.
        [&] {
            const QList<Message> messages = parse(body.second);
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0].content, QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
        }();
    }
    // A lone E9 byte followed by a tag is not valid UTF-8, though it is an accented letter in
    // Latin-1. Expecting a single U+FFFD shows that the document is neither refused nor read as
    // Latin-1.
    const QList<Message> invalid = parse("<messages><message><id>i</id><content>\xE9</content></message></messages>");
    ASSERT_EQ(invalid.size(), 1);
    EXPECT_EQ(invalid[0].content, QString(QChar(0xFFFD)));
}

TEST(MessageFeed, NotXmlGivesNoMessage)
{
    lumora::test::LogCapture log;
    EXPECT_TRUE(parse("not xml").isEmpty());
    // The message is complete and only the root's end tag is missing. It is still not returned,
    // since a document that breaks off gives nothing.
    EXPECT_TRUE(parse("<r><message><id>a</id><content>x</content></message>").isEmpty()) << "truncated";
    // One capture spans both parses, so the closing line is expected once from each.
    EXPECT_EQ(log.count("extracted 0 messages"), 2u);
}

} // namespace
