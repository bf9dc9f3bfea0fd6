/*
 * Checks three Base::Url functions, mostly from tables: isValid() judges raw text, isWebAddress()
 * judges a parsed QUrl, and fromPathOrUrl() turns text into an address. Each row's name becomes
 * the suffix of its generated test. The path cases run inside a fresh working folder, because
 * relative paths resolve against it. A final case converts a path to an address and back.
 */
#include "base/Url.h"

#include "TempDir.h"
#include "WebAddressCases.h"
#include "WorkingFolder.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// GoogleTest requires the name to be unique within its table and made of letters, digits or
// underscores, as it becomes part of the test name.
struct UrlCase {
    const char* name;
    QString url;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// type. Without it, failures would show the struct's raw bytes.
void PrintTo(const UrlCase& c, std::ostream* os)
{
    *os << c.name;
}

class UrlIsValid : public ::testing::TestWithParam<UrlCase> {
};

TEST_P(UrlIsValid, AcceptsOnlyWholeAsciiUrls)
{
    EXPECT_EQ(Base::Url::isValid(GetParam().url), GetParam().valid) << GetParam().url.toStdString();
}

// Delete is an ASCII character and still refused, so a check for codes below 128 is not enough.
// The trailing line break must fail too, not be trimmed away.
INSTANTIATE_TEST_SUITE_P(Cases, UrlIsValid,
    ::testing::Values(UrlCase{"Https", "https://example.com/a?b=c#d", true},
        UrlCase{"Mailto", "mailto:someone@example.com", true},
        UrlCase{"NonAsciiLetter", QString::fromUtf8("https://example.com/\xc3\xa4"), false},
        UrlCase{"Tab", "https://example.com/\tx", false}, UrlCase{"LineBreak", "https://example.com/\n", false},
        UrlCase{"Space", "https://example.com/a b", false}, UrlCase{"NoScheme", "example.com", false},
        UrlCase{"Empty", "", false}, UrlCase{"Delete", "https://example.com/\x7f", false}),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

// The table the SDK's rule is tested with as well.
class UrlIsWebAddress : public ::testing::TestWithParam<lumora::test::WebAddressCase> {
};

TEST_P(UrlIsWebAddress, AcceptsOnlyHttpAndHttpsWithAHost)
{
    const auto& c = GetParam();
    EXPECT_EQ(Base::Url::isWebAddress(QUrl(QString::fromUtf8(c.address))), c.web) << c.address;
}

INSTANTIATE_TEST_SUITE_P(Cases, UrlIsWebAddress, ::testing::ValuesIn(lumora::test::webAddressCases()),
    [](const auto& info) { return std::string(info.param.name); });


struct PathOrUrlCase {
    const char* name;
    QString text;
    // The expected address; "@" stands for the working folder's path.
    QString expected;
};

void PrintTo(const PathOrUrlCase& c, std::ostream* os)
{
    *os << c.name;
}

class UrlFromPathOrUrl : public ::testing::TestWithParam<PathOrUrlCase> {
};

TEST_P(UrlFromPathOrUrl, ReadsATextWithoutASchemeAsALocalPath)
{
    lumora::test::TempDir folder;
    // The space in the folder name makes the relative rows check percent-encoding of the working
    // folder as well.
    const QString working = QString::fromStdString((folder / "work dir").string());
    ASSERT_TRUE(QDir().mkpath(working));
    const lumora::test::WorkingFolder scope(working.toStdString());
    QString expected = GetParam().expected;
    expected.replace(QLatin1Char('@'), QUrl::fromLocalFile(working).toString(QUrl::FullyEncoded).mid(7));
    EXPECT_EQ(Base::Url::fromPathOrUrl(GetParam().text), expected);
}

// Text with a scheme comes back untouched, even with a bare space, and "C:" counts as a scheme. A
// colon after a slash does not make one. Empty text stays empty instead of becoming the working
// folder.
INSTANTIATE_TEST_SUITE_P(Cases, UrlFromPathOrUrl,
    ::testing::Values(PathOrUrlCase{"Empty", "", ""},
        PathOrUrlCase{"Https", "https://dl.example.org/a b.xml?x=1", "https://dl.example.org/a b.xml?x=1"},
        PathOrUrlCase{"FileUrl", "file:///feeds/appcast.xml", "file:///feeds/appcast.xml"},
        PathOrUrlCase{"DriveLetterIsAScheme", "C:/feeds/appcast.xml", "C:/feeds/appcast.xml"},
        PathOrUrlCase{"Absolute", "/feeds/appcast.xml", "file:///feeds/appcast.xml"},
        PathOrUrlCase{"AbsoluteEncoded", "/my feeds/100%#1?.xml", "file:///my%20feeds/100%25%231%3F.xml"},
        PathOrUrlCase{"Relative", "news.json", "file://@/news.json"},
        PathOrUrlCase{"RelativeInAFolder", "feeds/news.json", "file://@/feeds/news.json"},
        PathOrUrlCase{"ColonAfterASlash", "feeds/a:b.json", "file://@/feeds/a:b.json"},
        PathOrUrlCase{"Dot", "./messages.xml", "file://@/messages.xml"}),
    [](const ::testing::TestParamInfo<PathOrUrlCase>& info) { return std::string(info.param.name); });

// The address a local path becomes names that file again.
TEST(UrlFromPathOrUrl, AFileAddressNamesThePath)
{
    // The percent sign, "#" and "?" have meaning in a URL. Left unescaped, "#" would start a
    // fragment and toLocalFile() would lose the rest of the name.
    const QString path = QStringLiteral("/my feeds/100%#1?.xml");
    EXPECT_EQ(QUrl(Base::Url::fromPathOrUrl(path)).toLocalFile(), path);
}

} // namespace
