/*
 * Checks the dark theme queries against a fake desktop colour scheme installed in
 * PlatformServices, which is process-wide state and is therefore set back to null after the table
 * has run.
 */
#include "gui/DarkTheme.h"

#include "platform/FakeColorSchemeSource.h"
#include "platform/PlatformServices.h"

#include <gtest/gtest.h>

namespace {

using Platform::ColorSchemeSource;

TEST(DarkTheme, DarkOnlyWhenTheDesktopPrefersDark)
{
    const std::pair<int, bool> cases[] = {
        {ColorSchemeSource::NoPreference, false},
        {ColorSchemeSource::PreferDark, true},
        {ColorSchemeSource::PreferLight, false},
    };
    for (const auto& [scheme, dark] : cases) {
        SCOPED_TRACE(scheme);
        auto source = std::make_unique<Platform::FakeColorSchemeSource>();
        source->scheme = scheme;
        // The source is moved into PlatformServices below, so its counter of questions can only be
        // read through this raw pointer.
        const auto* fake = source.get();
        Platform::PlatformServices::setColorSchemeSource(std::move(source));
        EXPECT_EQ(Gui::isDarkThemeEnabled(), dark);
        EXPECT_EQ(Gui::Win::isSystemDarkThemeEnabled(), dark);
        // Asked each time: later changes are seen by the next question.
        EXPECT_EQ(fake->asked, 2);
    }
    Platform::PlatformServices::setColorSchemeSource(nullptr);
}

TEST(DarkTheme, NoHighContrastAndSystemParametersGiveTheFallback)
{
    EXPECT_FALSE(Gui::Win::isHighContrastEnabled());
    // The same parameter number gives back whichever fallback is passed.
    EXPECT_TRUE(Gui::Win::systemParameterFlag(0x1042, true));
    EXPECT_FALSE(Gui::Win::systemParameterFlag(0x1042, false));
}

} // namespace
