/*
 * Checks how a provider answers a request: it looks for the first matching context, draws one
 * rotation by rate and returns an instance with its fields. Most tests build contexts by hand with
 * a fixed seed, while those on shares and clock seeds go through parseFeed. Every pick moves a
 * context's generator on, so tests comparing sequences start from equal seeds and draw equally
 * often.
 */
#include "lumora/advertisement/Feed.h"
#include "lumora/advertisement/Provider.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

using lumora::advertisement::provider;
using lumora::advertisement::details::context;
using lumora::advertisement::details::rotation;

namespace {

boost::shared_ptr<rotation> makeRotation(const std::string& id, std::uint32_t rate, const std::string& text = "")
{
    auto made = boost::make_shared<rotation>();
    made->id = id;
    made->url = "https://example.org/" + id;
    made->text = text.empty() ? "text " + id : text;
    made->bannerUrl = "https://example.org/" + id + ".png";
    made->rate = rate;
    return made;
}

boost::shared_ptr<context> makeContext(const std::string& id, std::vector<boost::shared_ptr<rotation>> rotations,
    std::uint32_t seed = 7)
{
    // The fixed default seed makes the draws repeat from run to run.
    auto made = boost::make_shared<context>(seed);
    made->id = id;
    made->rotations = std::move(rotations);
    return made;
}

boost::shared_ptr<provider> makeProvider(std::vector<boost::shared_ptr<context>> contexts)
{
    return boost::make_shared<provider>(new provider::Contexts(std::move(contexts)));
}

std::string foundId(provider& ads, const std::string& request)
{
    const auto found = ads.find(request);
    // The placeholder turns a missing ad into a readable string mismatch instead of a null
    // dereference.
    return found ? found->id() : "<none>";
}

std::vector<boost::shared_ptr<context>> parseQuietly(const std::string& feed)
{
    std::istringstream body(feed);
    // Keeps the parser's output out of the test log. GoogleTest allows one capture of standard
    // output at a time, so callers must not have one running.
    testing::internal::CaptureStdout();
    auto contexts = lumora::advertisement::parseFeed(body, "pixshrink", "linux-64", "1.5.0.0280", "AT", "de");
    testing::internal::GetCapturedStdout();
    return contexts;
}

// Continues from the generator's present state, so a second call on the same context gives the
// following draws. The pick is dereferenced unchecked: the context needs rates that yield a
// rotation.
std::vector<std::string> draws(context& from, std::size_t count)
{
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < count; ++i)
        ids.push_back(from.pick()->id);
    return ids;
}

// The rates total 4, which gives shares of 1/4 = 0.25 and 3/4 = 0.75.
const char* const oneToThreeFeed = "<feed><group><ad><context id=\"c\">"
                                   "<r id=\"one\" rate=\"1\"/><r id=\"three\" rate=\"3\"/>"
                                   "</context></ad></group></feed>";

} // namespace

TEST(Provider, WithoutContextsFindsNothing)
{
    auto ads = makeProvider({});
    EXPECT_FALSE(ads->find(""));
    EXPECT_FALSE(ads->find("main"));
}

TEST(Provider, EmptyRequestMatchesOnlyEmptyIds)
{
    // The empty request passes over "main" although it stands first. "Main" differs in case, so it
    // misses "main" and falls through to the empty id, which takes any request.
    auto ads = makeProvider({makeContext("main", {makeRotation("m", 1)}), makeContext("", {makeRotation("e", 1)})});
    EXPECT_EQ(foundId(*ads, ""), "e");
    EXPECT_EQ(foundId(*ads, "main"), "m");
    EXPECT_EQ(foundId(*ads, "Main"), "e");
}

TEST(Provider, EmptyIdFirstServesEveryRequest)
{
    // Order decides, not the closeness of the match: the exact "main" is never reached behind an
    // empty id.
    auto ads = makeProvider({makeContext("", {makeRotation("e", 1)}), makeContext("main", {makeRotation("m", 1)})});
    EXPECT_EQ(foundId(*ads, "main"), "e");
    EXPECT_EQ(foundId(*ads, "other"), "e");
}

TEST(Provider, FirstMatchingContextWithoutAdsEndsTheLookup)
{
    // The id match settles which context is used. When it has nothing to draw, the search does not
    // move on to "later", though that has the same id.
    auto withoutRotations = makeProvider({makeContext("c", {}), makeContext("c", {makeRotation("later", 1)})});
    EXPECT_FALSE(withoutRotations->find("c"));
    auto onlyZeroRates = makeProvider(
        {makeContext("c", {makeRotation("zero", 0), makeRotation("nought", 0)}), makeContext("c", {makeRotation("later", 1)})});
    EXPECT_FALSE(onlyZeroRates->find("c"));
}

TEST(Provider, SinglePositiveRotationIsAlwaysChosen)
{
    // Zero rates stand on both sides of the positive one, so a draw at either end of the range
    // must not slip onto a neighbour.
    auto ads = makeProvider({makeContext("", {makeRotation("zero", 0), makeRotation("only", 5), makeRotation("none", 0)})});
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(foundId(*ads, ""), "only");
}

TEST(Provider, RatesAddingUpToTwoToTheThirtySecondGiveNothing)
{
    // 4294967295 + 1 is 2^32, which wraps to 0 in 32 bits. The lookup gives nothing, just as with
    // rates that are all zero.
    auto ads = makeProvider({makeContext("", {makeRotation("big", 4294967295u), makeRotation("one", 1)})});
    EXPECT_FALSE(ads->find(""));
}

TEST(Provider, InstanceCarriesTheRotationsFields)
{
    // The literal is split because the "e" would otherwise be read as another hex digit of \x9F.
    // The bytes C3 BC and C3 9F are the UTF-8 forms of U+00FC and U+00DF.
    auto ads = makeProvider({makeContext("", {makeRotation("a", 1, "Gr\xC3\xBC\xC3\x9F" "e")})});
    const auto found = ads->find("");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id(), "a");
    EXPECT_EQ(found->url(), "https://example.org/a");
    EXPECT_EQ(found->text(), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(found->textWide(), L"Gr\u00FC\u00DFe");
    EXPECT_EQ(found->bannerUrl(), "https://example.org/a.png");
    EXPECT_TRUE(found->data().empty());
}

TEST(Provider, InvalidUtf8GivesEmptyWideTextAndKeepsTheBytes)
{
    // Four kinds of invalid UTF-8: a byte that never occurs in it, a two-byte sequence cut short,
    // an encoded surrogate (U+D800) and an overlong form of the slash.
    for (const std::string& text : {std::string("ab\xFF" "cd"), std::string("cut \xC3"), std::string("\xED\xA0\x80"),
             std::string("\xC0\xAF")}) {
        auto ads = makeProvider({makeContext("", {makeRotation("a", 1, text)})});
        const auto found = ads->find("");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->text(), text);
        EXPECT_TRUE(found->textWide().empty());
    }
}

TEST(Provider, EachFindMakesANewInstanceThatOutlivesTheProvider)
{
    auto ads = makeProvider({makeContext("", {makeRotation("a", 1)})});
    auto first = ads->find("");
    auto second = ads->find("");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    // With the provider gone, the strings below can only be read if the instances do not depend on
    // its lifetime.
    ads.reset();
    EXPECT_EQ(first->id(), "a");
    EXPECT_EQ(second->url(), "https://example.org/a");
}

TEST(Provider, PickCopiesTheRotation)
{
    auto source = makeContext("", {makeRotation("a", 1)});
    const auto picked = source->pick();
    ASSERT_TRUE(picked);
    // A different address with the same id shows a copy, so changing a picked rotation leaves the
    // context's own untouched.
    EXPECT_NE(picked.get(), source->rotations[0].get());
    EXPECT_EQ(picked->id, "a");
}

// The reference draw is the C library's rand48: u = x / 2^31 * B and the
// lower bound of the running totals 0.25 and 1.0.
TEST(Rotation, SeededDrawsMatchTheCLibrarysRand48)
{
    for (const std::uint32_t seed : {0u, 1u, 0x12345678u, 0xFFFFFFFFu}) {
        auto seeded = makeContext("", {makeRotation("one", 1), makeRotation("three", 3)}, seed);
        // The cast through int32 turns 0xFFFFFFFF into -1. srand48 uses only the low 32 bits, so
        // the seed's bit pattern is kept.
        srand48(static_cast<long>(static_cast<std::int32_t>(seed)));
        for (int i = 0; i < 1000; ++i) {
            // lrand48 gives 0 to 2^31 - 1, so u stays below 1. It is called once per pick, which
            // keeps both sequences in step.
            const double u = static_cast<double>(lrand48()) / 2147483648.0 * 1.0;
            // The lower bound is the first total not less than u, so a tie goes to "one": x = 2^29
            // gives exactly 0.25.
            const std::string expected = u <= 0.25 ? "one" : "three";
            ASSERT_EQ(seeded->pick()->id, expected) << "seed " << seed << ", pick " << i;
        }
    }
}

TEST(Rotation, UnseededRatesOneAndThreeShareTheDraws)
{
    auto contexts = parseQuietly(oneToThreeFeed);
    ASSERT_EQ(contexts.size(), 1u);
    const auto ids = draws(*contexts[0], 4000);
    const auto ones = std::count(ids.begin(), ids.end(), "one");
    // About 1000 of the 4000 draws should be "one", and 880 to 1120 are accepted. The seed varies
    // with the clock; the margin is over four standard deviations, so chance failures are rare.
    EXPECT_NEAR(static_cast<double>(ones) / 4000.0, 0.25, 0.03);
    EXPECT_NEAR(static_cast<double>(ids.size() - ones) / 4000.0, 0.75, 0.03);
}

TEST(Rotation, ContextsSeededAlikeDrawAlike)
{
    auto first = makeContext("", {makeRotation("one", 1), makeRotation("three", 3)}, 99);
    auto second = makeContext("", {makeRotation("one", 1), makeRotation("three", 3)}, 99);
    // The first context makes all its draws before the second begins, so the lists would differ if
    // both used one shared generator.
    EXPECT_EQ(draws(*first, 200), draws(*second, 200));
}

// Contexts made within one second share the clock seed. A change of second
// between the parses makes the attempt not count.
TEST(Rotation, TwoParsesWithinOneSecondDrawAlike)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::time_t before = std::time(nullptr);
        auto first = parseQuietly(oneToThreeFeed);
        auto second = parseQuietly(oneToThreeFeed);
        // Equal readings before and after mean that both parses fell within the same second and so
        // took the same seed.
        if (std::time(nullptr) != before)
            continue;
        EXPECT_EQ(draws(*first[0], 200), draws(*second[0], 200));
        // One comparison is enough; running on would end in the failure below.
        return;
    }
    FAIL() << "the clock's second changed during every attempt";
}
