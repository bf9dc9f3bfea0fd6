/*
 * Checks merging of two variant maps: for a shared key the second map wins, so "b" with 2 and 3
 * gives 3.
 */
#include "base/MergeVariantMaps.h"

#include <gtest/gtest.h>

namespace {

TEST(MergeVariantMaps, SecondOverwritesAndAddsFirstKeepsTheRest)
{
    const QVariantMap first{{"a", 1}, {"b", 2}};
    const QVariantMap second{{"b", 3}, {"c", 4}};
    const QVariantMap expected{{"a", 1}, {"b", 3}, {"c", 4}};
    EXPECT_EQ(Base::mergeVariantMaps(first, second), expected);
    // Guards against a merge that writes into its first argument.
    EXPECT_EQ(first.value("b"), QVariant(2)) << "the caller's map is a copy";
}

TEST(MergeVariantMaps, EmptyMapsOnEitherSide)
{
    const QVariantMap some{{"k", "v"}};
    EXPECT_EQ(Base::mergeVariantMaps({}, some), some);
    EXPECT_EQ(Base::mergeVariantMaps(some, {}), some);
}

} // namespace
