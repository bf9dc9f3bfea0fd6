/*
 * Checks how a Windows region identifier is turned into a QLocale country, first from a number and
 * then from the text an injected reader supplies. When the reader gives nothing usable, the
 * country of the system locale is the answer. Both the reader and the system locale are set for
 * the whole process, so each test that depends on them sets them itself.
 */
#include "gui/CountryFromGeoNation.h"

#include "base/SystemLocale.h"

#include <gtest/gtest.h>

#include <optional>

using Gui::countryFromGeoId;
using Gui::countryFromGeoNation;

TEST(CountryFromGeoNation, IdentifierTable)
{
    // Several identifiers may share a country, as 269 and 271 do for Serbia. The last three rows
    // are unknown and expect the fallback.
    const std::pair<long long, QLocale::Country> cases[] = {
        {94, QLocale::Germany},
        {223, QLocale::Switzerland},
        {242, QLocale::UnitedKingdom},
        {244, QLocale::UnitedStates},
        {15126, QLocale::IsleOfMan},
        {19618, QLocale::Macedonia},
        {30967, QLocale::SintMaarten},
        {31706, QLocale::SaintMartin},
        {7299303, QLocale::EastTimor},
        {10028789, QLocale::AlandIslands},
        {161832015, QLocale::SaintBarthelemy},
        {161832258, QLocale::Bonaire},
        {127, QLocale::UnitedStatesMinorOutlyingIslands},
        {161832256, QLocale::UnitedStatesMinorOutlyingIslands},
        {337, QLocale::NorthernMarianaIslands},
        {346, QLocale::NorthernMarianaIslands},
        {269, QLocale::Serbia},
        {271, QLocale::Serbia},
        {270, QLocale::Montenegro},
        {125, QLocale::SvalbardAndJanMayenIslands},
        {0, QLocale::TuvaluCountry},
        {-1, QLocale::TuvaluCountry},
        {123456789, QLocale::TuvaluCountry},
    };
    // No known row expects Tuvalu, so a missing identifier can't pass by way of the fallback.
    for (const auto& [id, country] : cases)
        EXPECT_EQ(countryFromGeoId(id, QLocale::TuvaluCountry), country) << id;
}

TEST(CountryFromGeoNation, WithoutRegionValueTheSystemCountryApplies)
{
    Base::SystemLocale::set(QLocale(QLocale::French, QLocale::Canada));
    // An empty reader stands for a system without a region value.
    Gui::setGeoNationReader({});
    EXPECT_EQ(countryFromGeoNation(false), QLocale::Canada);
    // With true the system locale is not consulted, and the result stays AnyCountry.
    EXPECT_EQ(countryFromGeoNation(true), QLocale::AnyCountry);
}

TEST(CountryFromGeoNation, InjectedRegionValueTable)
{
    Base::SystemLocale::set(QLocale(QLocale::French, QLocale::Canada));
    // Spaces around the number are ignored, so " 94 " is Germany; empty, non-numeric and absent
    // values all fall back to Canada.
    const std::pair<std::optional<QString>, QLocale::Country> cases[] = {
        {QString("244"), QLocale::UnitedStates},
        {QString(" 94 "), QLocale::Germany},
        {QString(""), QLocale::Canada},
        {QString("abc"), QLocale::Canada},
        {std::nullopt, QLocale::Canada},
    };
    for (const auto& [nation, country] : cases) {
        // A structured binding can't be captured by name in C++17, hence the init-capture; it also
        // gives the reader its own copy.
        Gui::setGeoNationReader([nation = nation] { return nation; });
        EXPECT_EQ(countryFromGeoNation(false), country) << nation.value_or("none").toStdString();
    }
    Gui::setGeoNationReader({});
}
