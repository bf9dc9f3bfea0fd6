// Experiments: which variant an installation's id lands in, and which lists
// are refused.
#include "feedback/ABTesting.h"

#include "ParamName.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Feedback::ABTesting;
using Variants = QList<ABTesting::Variant>;

// A singleton with a forced id: no setting is read or written.
struct Experiment {
    explicit Experiment(std::uint32_t id) { ABTesting::create(boost::optional<std::uint32_t>(id)); }
    // Runs at the end of the test's scope, also when an ASSERT returns early, so no instance is
    // left for the next test.
    ~Experiment() { ABTesting::destroyInstance(); }
};

const Variants halves{{"a", 50}, {"b", 50}};
const Variants thirds{{"x", 33}, {"y", 33}, {"z", 34}};

struct IdCase {
    std::uint32_t id;
    // Points to a namespace constant defined above, which outlives the test parameters.
    const Variants* variants;
    int index;
};

class ABTestingVariants : public ::testing::TestWithParam<IdCase> {};

TEST_P(ABTestingVariants, TheIdPicksItsShare)
{
    const Experiment experiment(GetParam().id);
    ASSERT_TRUE(ABTesting::addExperiment("e", *GetParam().variants));
    EXPECT_EQ(ABTesting::variantIndex("e"), GetParam().index);
    EXPECT_EQ(ABTesting::variantName("e"), GetParam().variants->at(GetParam().index).name);
}

// The ids stand on both sides of each bound. A share's last id is 4294967295 times the percentages
// so far, divided by 100 and rounded down: 33 gives 1417339207, still "x", and 66 gives
// 2834678414, still "y".
INSTANTIATE_TEST_SUITE_P(Table, ABTestingVariants,
    ::testing::Values(IdCase{0u, &halves, 0}, IdCase{2147483647u, &halves, 0}, IdCase{2147483648u, &halves, 1},
        IdCase{4294967295u, &halves, 1}, IdCase{1417339207u, &thirds, 0}, IdCase{1417339208u, &thirds, 1},
        IdCase{2834678414u, &thirds, 1}, IdCase{2834678415u, &thirds, 2}, IdCase{4294967295u, &thirds, 2}),
    [](const auto& info) { return lumora::test::paramName("id", info.param.id, "of", info.param.variants->size()); });

TEST(ABTesting, ListsThatDoNotShareOneHundredAreRefused)
{
    const Experiment experiment(7u);
    ASSERT_TRUE(ABTesting::addExperiment("e", halves));
    // The first list sums to 101 and the second is empty. The other three do sum to 100 but hold a
    // negative share, so checking the sum alone would let them in.
    for (const Variants& refused : {Variants{{"a", 30}, {"b", 30}, {"c", 41}}, Variants{},
             Variants{{"a", -10}, {"b", 110}}, Variants{{"a", 110}, {"b", -10}},
             Variants{{"a", -10}, {"b", 10}, {"c", 100}}}) {
        EXPECT_FALSE(ABTesting::addExperiment("e", refused));
        EXPECT_FALSE(ABTesting::addExperiment("other", refused));
    }
    // Id 7 lies in the first half; a refused list must leave the registered one in place.
    EXPECT_EQ(ABTesting::variantName("e"), "a") << "unchanged";
    EXPECT_EQ(ABTesting::variantIndex("other"), -1);
}

TEST(ABTesting, AKnownNameIsReplacedAndRemovedNamesAreUnknown)
{
    // The highest id falls into the last share, which is index 1 of halves but index 0 once a
    // single variant holds all 100.
    const Experiment experiment(4294967295u);
    ASSERT_TRUE(ABTesting::addExperiment("e", halves));
    EXPECT_EQ(ABTesting::variantName("e"), "b");
    ASSERT_TRUE(ABTesting::addExperiment("e", Variants{{"only", 100}}));
    EXPECT_EQ(ABTesting::variantIndex("e"), 0);
    EXPECT_EQ(ABTesting::variantName("e"), "only");
    ABTesting::removeExperiment("e");
    ABTesting::removeExperiment("never added");
    EXPECT_EQ(ABTesting::variantIndex("e"), -1);
    EXPECT_EQ(ABTesting::variantName("e"), "");
    EXPECT_EQ(ABTesting::variantIndex("never added"), -1);
}

// Depends on no Experiment being alive. The calls must then answer as for an unknown name, and
// removal must do nothing.
TEST(ABTesting, WithoutAnInstanceNothingIsRegistered)
{
    EXPECT_FALSE(ABTesting::addExperiment("e", halves));
    EXPECT_EQ(ABTesting::variantIndex("e"), -1);
    EXPECT_EQ(ABTesting::variantName("e"), "");
    ABTesting::removeExperiment("e");
}

} // namespace
