/*
 * Checks how addresses gain their source, affiliate, locale and download parameters, and how the
 * affiliate id is read. A table case creates the shared UrlParams instance, passes an address
 * through the static addParams and compares the result as exact text. Two tables of one row type
 * feed two suites: the first is about which parameters are added and in what order, the second
 * about where in the address they go. The instance outlives a single test unless it is destroyed,
 * so each test that creates one also removes it. The last test reads the affiliate id from a
 * settings file in a temporary folder.
 */
#include "feedback/UrlParams.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using Feedback::UrlParams;

// The locale and affiliate go into the instance, the url and options into the call. An empty
// affiliate adds no parameter, and empty options leave out both locale and download.
struct Decoration {
    const char* name;
    const char* url;
    const char* locale;
    const char* affiliate;
    UrlParams::Options options;
    const char* expected;
};

// The order is source, affiliate, redirect-locale, download. Each parameter is judged by itself:
// an address with affiliate=x keeps it and still gains the source. Values are percent-encoded, so
// "a b&c" becomes a%20b%26c and its ampersand can't start another parameter. The locale "en" is
// not written even when its option is set.
const Decoration decorations[] = {
    {"LocaleAppended", "https://www.example.org", "de", "", UrlParams::LocaleOption,
        "https://www.example.org?source=pixshrink&redirect-locale=de"},
    {"EnglishAddsOnlyTheSource", "https://www.example.org/help", "en", "", UrlParams::LocaleOption,
        "https://www.example.org/help?source=pixshrink"},
    {"QueryJoinedWithAmpersand", "https://www.example.org/page?x=1", "de", "", {},
        "https://www.example.org/page?x=1&source=pixshrink"},
    {"LocaleOnlyWithItsOption", "https://www.example.org", "de", "", {}, "https://www.example.org?source=pixshrink"},
    {"AffiliateFollowsTheSource", "https://www.example.org", "de", "partner", UrlParams::LocaleOption,
        "https://www.example.org?source=pixshrink&affiliate=partner&redirect-locale=de"},
    {"AffiliatePercentEncoded", "https://www.example.org", "en", "a b&c", {},
        "https://www.example.org?source=pixshrink&affiliate=a%20b%26c"},
    {"AffiliateCannotAddAParameter", "https://www.example.org", "en", "x&redirect-locale=evil#f", {},
        "https://www.example.org?source=pixshrink&affiliate=x%26redirect-locale%3Devil%23f"},
    {"PresentSourceKept", "https://www.example.org?source=mail", "en", "", UrlParams::LocaleOption,
        "https://www.example.org?source=mail"},
    {"PresentAffiliateKept", "https://www.example.org?affiliate=x", "de", "partner", {},
        "https://www.example.org?affiliate=x&source=pixshrink"},
    {"DownloadWithoutLocale", "https://www.example.org", "de", "", UrlParams::DownloadOption,
        "https://www.example.org?source=pixshrink&download=true"},
    {"BothOptions", "https://www.example.org", "fr", "", UrlParams::LocaleOption | UrlParams::DownloadOption,
        "https://www.example.org?source=pixshrink&redirect-locale=fr&download=true"},
    {"RegionalLocaleKeepsItsCase", "https://www.example.org", "zh_TW", "", UrlParams::LocaleOption,
        "https://www.example.org?source=pixshrink&redirect-locale=zh-TW"},
};

// gtest finds this overload through the namespace of Decoration, so it has to stay beside the
// type. Without it a failing case would print the struct as raw bytes.
void PrintTo(const Decoration& c, std::ostream* os)
{
    *os << c.url;
}

// Destroying the instance here, not in the test body, removes it even when a case stops early, so
// the next row starts without the old locale and affiliate.
class UrlParamsDecoration : public ::testing::TestWithParam<Decoration> {
protected:
    void TearDown() override { UrlParams::destroyInstance(); }
};

TEST_P(UrlParamsDecoration, AppendsTheParametersInOrder)
{
    const Decoration& c = GetParam();
    // Has to come before addParams, which answers with an empty string while no instance exists.
    UrlParams::create(QStringLiteral("pixshrink"), QString::fromUtf8(c.locale), QString::fromUtf8(c.affiliate));
    EXPECT_EQ(UrlParams::addParams(QString::fromUtf8(c.url), c.options), QString::fromUtf8(c.expected));
}

// The row's name becomes the test name, so it must be unique within its table and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, UrlParamsDecoration, ::testing::ValuesIn(decorations),
    [](const ::testing::TestParamInfo<Decoration>& info) { return std::string(info.param.name); });

// The server reads parameters by exact name from the query, which ends at
// the first '#'; a name anywhere else is no parameter.
const Decoration queries[] = {
    {"FragmentStaysLast", "https://www.example.org/p#top", "de", "", UrlParams::LocaleOption,
        "https://www.example.org/p?source=pixshrink&redirect-locale=de#top"},
    {"FragmentAfterAQuery", "https://www.example.org/p?x=1#top", "en", "", {},
        "https://www.example.org/p?x=1&source=pixshrink#top"},
    {"QuestionMarkInTheFragment", "https://www.example.org/p#a?b=1", "en", "", {},
        "https://www.example.org/p?source=pixshrink#a?b=1"},
    {"SourceInTheFragment", "https://www.example.org/p#source=x", "en", "", {},
        "https://www.example.org/p?source=pixshrink#source=x"},
    {"SourceInThePath", "https://www.example.org/source=x/p", "en", "", {},
        "https://www.example.org/source=x/p?source=pixshrink"},
    {"ResourceIsAnotherName", "https://www.example.org/p?resource=1", "en", "", {},
        "https://www.example.org/p?resource=1&source=pixshrink"},
    {"SourceInsideAValue", "https://www.example.org/p?q=opensource=x", "en", "", {},
        "https://www.example.org/p?q=opensource=x&source=pixshrink"},
    {"AffiliateInsideAValue", "https://www.example.org/p?q=affiliate=x", "en", "partner", {},
        "https://www.example.org/p?q=affiliate=x&source=pixshrink&affiliate=partner"},
    {"EncodedSeparatorsStayInTheirValue", "https://www.example.org/p?q=a%26source%3Dx", "en", "", {},
        "https://www.example.org/p?q=a%26source%3Dx&source=pixshrink"},
    {"NamesAreExact", "https://www.example.org/p?SOURCE=x", "en", "", {},
        "https://www.example.org/p?SOURCE=x&source=pixshrink"},
    {"SourceBeforeAFragmentKept", "https://www.example.org/p?a=1&source=mail#top", "de", "", {},
        "https://www.example.org/p?a=1&source=mail#top"},
    {"EncodedSourceNameKept", "https://www.example.org/p?sourc%65=mail", "en", "", {},
        "https://www.example.org/p?sourc%65=mail"},
    {"SourceWithoutAValueKept", "https://www.example.org/p?source", "en", "", {},
        "https://www.example.org/p?source"},
    {"EmptyQuery", "https://www.example.org/p?", "en", "", {}, "https://www.example.org/p?source=pixshrink"},
    {"EmptyQueryBeforeAFragment", "https://www.example.org/p?#top", "en", "", {},
        "https://www.example.org/p?source=pixshrink#top"},
    {"QueryEndingInAnAmpersand", "https://www.example.org/p?x=1&", "en", "", {},
        "https://www.example.org/p?x=1&source=pixshrink"},
    {"UnreadableAddressGainsNothing", "https://exa mple.org/p", "de", "partner", UrlParams::LocaleOption,
        "https://exa mple.org/p"},
};

// A suite of its own, because gtest runs every TEST_P of a suite with every table instantiated for
// it; sharing the base would run both tables through both tests. The teardown is inherited.
class UrlParamsQuery : public UrlParamsDecoration {
};

// New parameters go between the query and the first '#': "/p?x=1#top" becomes
// "/p?x=1&source=pixshrink#top". A bare "?" or a trailing "&" is used as it stands and not
// doubled. Names are compared after decoding, so "sourc%65" already counts as source, while
// "SOURCE" and "resource" don't. An address that doesn't parse, such as one with a space in its
// host, comes back as it was.
TEST_P(UrlParamsQuery, AddsWhatTheQueryLacksBeforeTheFragment)
{
    const Decoration& c = GetParam();
    UrlParams::create(QStringLiteral("pixshrink"), QString::fromUtf8(c.locale), QString::fromUtf8(c.affiliate));
    EXPECT_EQ(UrlParams::addParams(QString::fromUtf8(c.url), c.options), QString::fromUtf8(c.expected));
}

// The prefix "Table" can be used again because it only has to be unique within one suite.
INSTANTIATE_TEST_SUITE_P(Table, UrlParamsQuery, ::testing::ValuesIn(queries),
    [](const ::testing::TestParamInfo<Decoration>& info) { return std::string(info.param.name); });

// The source is present and "en" adds no locale, so nothing is left to add and the text must come
// back identical.
TEST(UrlParams, AnAddressThatGainsNothingIsUnchanged)
{
    UrlParams::create(QStringLiteral("pixshrink"), QStringLiteral("en"), QString());
    const QString url = QStringLiteral("https://www.example.org?source=x");
    EXPECT_EQ(UrlParams::addParams(url, UrlParams::LocaleOption), url);
    UrlParams::destroyInstance();
}

TEST(UrlParams, EmptyWithoutALiveInstance)
{
    // Relies on earlier tests having destroyed their instance. The answer is an empty string, not
    // the undecorated address, so a caller can't take it for a usable link.
    EXPECT_EQ(UrlParams::addParams(QStringLiteral("https://www.example.org"), UrlParams::LocaleOption), QString());
    UrlParams::create(QStringLiteral("pixshrink"), QStringLiteral("de"), QString());
    EXPECT_FALSE(UrlParams::addParams(QStringLiteral("https://www.example.org")).isEmpty());
    UrlParams::destroyInstance();
    EXPECT_EQ(UrlParams::instance(), nullptr);
    EXPECT_EQ(UrlParams::addParams(QStringLiteral("https://www.example.org")), QString());
}

// Calls by name with one argument, as QML would. Qt's meta-object has to offer a signature without
// the options, or invokeMethod returns false.
TEST(UrlParams, InvokableWithTheAddressAlone)
{
    UrlParams::create(QStringLiteral("pixshrink"), QStringLiteral("de"), QString());
    QString result;
    ASSERT_TRUE(QMetaObject::invokeMethod(UrlParams::instance(), "addParams", Q_RETURN_ARG(QString, result),
        Q_ARG(QString, QStringLiteral("https://www.example.org"))));
    // The locale is "de", yet no redirect-locale appears: leaving the options out means none are
    // set.
    EXPECT_EQ(result, QStringLiteral("https://www.example.org?source=pixshrink"));
    UrlParams::destroyInstance();
}

// The region is normally dropped, so de_DE gives "de", but zh_TW and pt_BR keep it with a hyphen
// in place of the underscore. Text without an underscore, such as "zh-cn" or "C", passes through
// with its case unchanged.
TEST(UrlParams, LocaleTags)
{
    EXPECT_EQ(UrlParams::localeTag(QStringLiteral("de_DE")), QStringLiteral("de"));
    EXPECT_EQ(UrlParams::localeTag(QStringLiteral("en_US")), QStringLiteral("en"));
    EXPECT_EQ(UrlParams::localeTag(QStringLiteral("zh_TW")), QStringLiteral("zh-TW"));
    EXPECT_EQ(UrlParams::localeTag(QStringLiteral("pt_BR")), QStringLiteral("pt-BR"));
    EXPECT_EQ(UrlParams::localeTag(QStringLiteral("zh-cn")), QStringLiteral("zh-cn"));
    EXPECT_EQ(UrlParams::localeTag(QStringLiteral("pt_PT")), QStringLiteral("pt"));
    // A language of three letters stays whole.
    EXPECT_EQ(UrlParams::localeTag(QStringLiteral("fil_PH")), QStringLiteral("fil"));
    EXPECT_EQ(UrlParams::localeTag(QStringLiteral("kok_IN")), QStringLiteral("kok"));
    EXPECT_EQ(UrlParams::localeTag(QStringLiteral("C")), QStringLiteral("C"));
}

// The first answer is kept for the rest of the process. Another test in this program that asked
// for the id earlier would fix its value and make this one fail.
TEST(UrlParams, AffiliateIdIsReadOnce)
{
    lumora::test::TempDir config;
    // On Unix, Qt takes the settings folder from this variable when it first works out its paths,
    // so it is set before any QSettings is created here.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString(config.str())));
    QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("UrlParamsTest"));
    // The temporary QSettings is destroyed at the end of the statement, which writes the value out
    // before the id is read.
    QSettings().setValue(QStringLiteral("Analytics/affiliateId"), QStringLiteral("partner"));

    EXPECT_EQ(Feedback::affiliateId(), QStringLiteral("partner"));
    // The stored value really changes; getting "partner" again shows that the second call doesn't
    // go back to the settings.
    QSettings().setValue(QStringLiteral("Analytics/affiliateId"), QStringLiteral("other"));
    EXPECT_EQ(Feedback::affiliateId(), QStringLiteral("partner"));
}

} // namespace
