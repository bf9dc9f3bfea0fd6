/*
 * Checks that the portal source gives up quickly without a session bus, and that PlatformServices
 * hands out a replaced source until the default is put back.
 */
#include "platform/PortalColorSchemeSource.h"

#include "platform/FakeColorSchemeSource.h"
#include "platform/PlatformServices.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using Platform::ColorSchemeSource;

TEST(PortalColorSchemeSource, WithoutASessionBusThereIsNoPreferenceAndNoHang)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=/nonexistent/lumora-test-bus"));
    Platform::PortalColorSchemeSource source;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(source.colorScheme(), ColorSchemeSource::NoPreference);
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST(PortalColorSchemeSource, ServicesHandOutTheSourceThatWasPutInPlace)
{
    auto fake = std::make_unique<Platform::FakeColorSchemeSource>();
    fake->scheme = ColorSchemeSource::PreferDark;
    // Taken before the move empties the pointer, to compare addresses afterwards.
    const auto* expected = fake.get();
    Platform::PlatformServices::setColorSchemeSource(std::move(fake));
    EXPECT_EQ(&Platform::PlatformServices::colorSchemeSource(), expected);
    EXPECT_EQ(Platform::PlatformServices::colorSchemeSource().colorScheme(), ColorSchemeSource::PreferDark);

    // A null source brings the portal source back, which also keeps the fake from leaking into
    // later tests.
    Platform::PlatformServices::setColorSchemeSource(nullptr);
    EXPECT_NE(dynamic_cast<const Platform::PortalColorSchemeSource*>(&Platform::PlatformServices::colorSchemeSource()),
        nullptr);
}

} // namespace
