// The open-quote scan against QSettings' own reading of the same bytes.
#include "platform/IniOpenQuote.h"

#include "TempDir.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace {

using Platform::iniOpenQuoteLine;

struct QuoteCase {
    const char* name;
    const char* text;
    // The line the open quote stands on, counted from 1; nullopt when no quote stays open.
    std::optional<int> line;
};

class IniOpenQuote : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(IniOpenQuote, FindsTheLineOfAQuoteNeverClosed)
{
    EXPECT_EQ(iniOpenQuoteLine(QByteArray(GetParam().text)), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Table, IniOpenQuote,
    ::testing::Values(QuoteCase{"Empty", "", std::nullopt},
        QuoteCase{"AsQSettingsWritesIt", "[S]\na=\" x \"\nb=\"1, \\\"2\\\"\"\n", std::nullopt},
        QuoteCase{"Open", "[S]\na=1\nb=\"x\nc=2\n", 3},
        QuoteCase{"OpenInASectionName", "[S\"]\na=1\n", 1},
        QuoteCase{"ClosedOverALineBreak", "[S]\na=\"x\ny\"\nb=2\n", std::nullopt},
        QuoteCase{"ClosedOverALineBreakThenOpen", "[S]\na=\"x\nb=\"\nc=\"\n", 4},
        QuoteCase{"EscapedQuote", "[S]\na=\\\"x\n", std::nullopt},
        QuoteCase{"EscapedBackslashBeforeQuote", "[S]\na=\\\\\"x\n", 2},
        QuoteCase{"InACommentLine", "[S]\n  ; \"note\n; \\\na=1\n", std::nullopt},
        QuoteCase{"InACommentAfterAValue", "[S]\na=1 ;\"note\nb=2\n", std::nullopt},
        QuoteCase{"SemicolonInQuotes", "[S]\na=\"x;\"y\"\n", 2},
        QuoteCase{"ContinuedLineThenComment", "[S]\na=1\\\n;\"\nb=2\n", std::nullopt},
        QuoteCase{"CrLfLines", "[S]\r\na=1\r\nb=\"x\r\n", 3},
        QuoteCase{"CrLines", "[S]\ra=1\rb=\"x\r", 3},
        QuoteCase{"ThirdQuoteOpens", "a=\"\"\"\nb=1\n", 1},
        QuoteCase{"ClosedTwoLinesLater", "a=\"\"\"\nb=1\n\"\n", std::nullopt},
        QuoteCase{"TrailingBackslash", "a=\"x\\", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The scan and QSettings agree on files made of the characters that matter:
// a line after the text is read by QSettings exactly when no quote is open.
TEST(IniOpenQuoteAgainstQSettings, AgreesOnGeneratedFiles)
{
    lumora::test::TempDir dir;
    const char alphabet[] = {'"', '\\', ';', '\n', '\r', ' ', '=', '[', ']', 'a'};
    // The fixed seed gives the same engine sequence on each run, so a failure can be repeated.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> length(0, 12);
    // Both bounds are inclusive, and the array has no terminating null: its ten characters have
    // the indexes 0 to 9.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
    for (int n = 0; n < 3000; ++n) {
        QByteArray text;
        for (int i = length(random); i > 0; --i)
            text.append(alphabet[pick(random)]);
        // Two line breaks end a line continued by a trailing backslash.
        const QByteArray file = text + "\n\n[zz]\nsentinel=1\n";
        // A name of its own for each round keeps QSettings from answering out of an earlier
        // round's file.
        const QString path = QString::fromStdString((dir / ("f" + std::to_string(n) + ".ini")).string());
        {
            // The block closes the file, which flushes it, before QSettings reads it.
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        // An open quote takes the [zz] section into its value, so the sentinel key goes missing.
        const bool swallowed = !QSettings(path, QSettings::IniFormat).contains(QStringLiteral("zz/sentinel"));
        ASSERT_EQ(iniOpenQuoteLine(file).has_value(), swallowed) << '"' << text.toStdString() << '"';
        // The added tail has no quote, so it must neither close an open one nor move the reported
        // line.
        ASSERT_EQ(iniOpenQuoteLine(text), iniOpenQuoteLine(file)) << '"' << text.toStdString() << '"';
    }
}

} // namespace
