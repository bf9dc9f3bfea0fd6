/*
 * Checks how the logger derives a record's class attribute from its owner type, and how QString
 * values reach a stream. The name tests call the shortening function directly; the logger tests
 * write through a Logger and inspect what LogCapture received. The capture is created before the
 * write in each of them.
 */
#include "base/Logger.h"
#include "base/QStringStream.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace LoggerTestTypes {
// The test types live in a named namespace because a class name without a scope shortens to an
// empty string.
struct TestChannel {
    static constexpr const char* name = "app_Test";
};
class Owner {
};
template <class T>
class Holder {
};
} // namespace LoggerTestTypes

using lumora::test::LogCapture;

struct ShortNameCase {
    const char* name;
    const char* typeName;
    const char* expected;
};

class ShortClassNameTest : public ::testing::TestWithParam<ShortNameCase> {
};

TEST_P(ShortClassNameTest, GivesTheLastScopeComponent)
{
    EXPECT_EQ(Base::shortClassName(GetParam().typeName), GetParam().expected);
}

// Template arguments are cut before the scope is looked for. "a::b::C<x::Y, z::W<q::R>>" gives
// "C<...>", whereas "Holder<ns::Inner>" gives nothing, since its only "::" is inside the
// arguments.
INSTANTIATE_TEST_SUITE_P(Names, ShortClassNameTest,
    ::testing::Values(ShortNameCase {"WithClassWord", "class Gui::Translator", "Translator"},
        ShortNameCase {"Demangled", "Gui::Translator", "Translator"},
        ShortNameCase {"Template", "class lumora::ExecutionQueue<struct lumora::http::RequestPerformerEntity>",
            "ExecutionQueue<...>"},
        ShortNameCase {"NestedTemplate", "a::b::C<x::Y, z::W<q::R>>", "C<...>"},
        ShortNameCase {"NoScope", "Translator", ""},
        ShortNameCase {"ScopeOnlyInArguments", "Holder<ns::Inner>", ""},
        ShortNameCase {"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BaseLoggerTest, ClassIsTheShortDemangledName)
{
    // Demangling first gives "LoggerTestTypes::Holder<int>", from which the scope and the argument
    // are removed.
    EXPECT_EQ((Base::Logger<LoggerTestTypes::TestChannel, LoggerTestTypes::Owner>::shortClassName(
                  boost::core::demangle(typeid(LoggerTestTypes::Holder<int>).name()))),
        "Holder<...>");

    LogCapture capture;
    Base::Logger<LoggerTestTypes::TestChannel, LoggerTestTypes::Owner, 0, 1> logger;
    logger.info("value ", 7);
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channel, "app_Test");
    EXPECT_EQ(records[0].className, "Owner");
    EXPECT_FALSE(records[0].tag.has_value());
    EXPECT_EQ(records[0].message, "value 7");
}

TEST(BaseLoggerTest, TemplateOwnerGivesEllipsis)
{
    LogCapture capture;
    Base::Logger<LoggerTestTypes::TestChannel, LoggerTestTypes::Holder<LoggerTestTypes::Owner>> logger;
    logger.warning("x");
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].className, "Holder<...>");
}

TEST(BaseLoggerTest, CopyWritesWithTheSameAttributes)
{
    LogCapture capture;
    Base::Logger<LoggerTestTypes::TestChannel, LoggerTestTypes::Owner> original;
    // A copy must carry the channel and class along, or records from copied owners would lose
    // them.
    auto copy = original;
    copy.error("from copy");
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channel, "app_Test");
    EXPECT_EQ(records[0].className, "Owner");
}

TEST(QStringStreamTest, WritesUtf8)
{
    std::ostringstream out;
    out << QStringLiteral("Grüße ✓ 𝄞");
    // The last character lies outside the basic plane, so QString holds it as two UTF-16 units
    // that must become one four-byte sequence. The literal is split after \x9F because the
    // following "e" would be read as part of the escape.
    EXPECT_EQ(out.str(), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93 \xF0\x9D\x84\x9E");
}

TEST(QStringStreamTest, LogStatementWritesQStringAsUtf8)
{
    LogCapture capture;
    Base::Logger<LoggerTestTypes::TestChannel, LoggerTestTypes::Owner> logger;
    logger.info(QStringLiteral("file '%1'").arg(QStringLiteral("ä.jpg")));
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "file '\xC3\xA4.jpg'");
}
