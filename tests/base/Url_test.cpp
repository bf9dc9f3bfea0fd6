#include "base/Url.h"

#include "WebAddressCases.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    const char* name;
    QString url;
    bool valid;
};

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

} // namespace
