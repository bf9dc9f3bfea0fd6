/*
 * Pins the default proxy and connection settings and checks what a copy of the settings takes
 * over. The values are copied, while the signal for proxy changes starts without the slots
 * connected to the source.
 */
#include "lumora/http/HttpConnectionSettings.h"

#include <gtest/gtest.h>

using namespace lumora::http;
using namespace std::chrono_literals;

TEST(HttpProxySettings, Defaults)
{
    const HttpProxySettings proxy;
    EXPECT_EQ(proxy.type, ProxyType::HTTPS);
    // The numbers behind the enumerators are pinned too, so reordering them fails here.
    EXPECT_EQ(static_cast<int>(ProxyType::HTTPS), 0);
    EXPECT_EQ(static_cast<int>(ProxyType::SOCKS4), 1);
    EXPECT_EQ(static_cast<int>(ProxyType::SOCKS5), 2);
    EXPECT_EQ(proxy.address, "");
    EXPECT_EQ(proxy.port, "https");
    EXPECT_EQ(proxy.user, "");
    EXPECT_EQ(proxy.password, "");
    EXPECT_TRUE(proxy.enabled);
}

TEST(HttpConnectionSettings, Defaults)
{
    const HttpConnectionSettings settings;
    EXPECT_EQ(settings.proxy.address, "");
    EXPECT_EQ(settings.openTimeout, 600000ms);
    EXPECT_EQ(settings.readTimeout, 600000ms);
    // The largest duration stands for no practical limit on the whole request; opening and reading
    // have ten minutes each.
    EXPECT_EQ(settings.totalTimeout, std::chrono::milliseconds::max());
    EXPECT_EQ(settings.throttlePause, 600ms);
    EXPECT_EQ(settings.maxRedirects, 20u);
    EXPECT_EQ(settings.maxBodySize, 32u * 1024 * 1024);
    EXPECT_TRUE(settings.proxyChanged.empty());
}

TEST(HttpConnectionSettings, CopyHasEqualValuesAndASignalWithoutSlots)
{
    HttpConnectionSettings settings;
    // Every value set here and below differs from its default, so a field the copy leaves out
    // would show up as the default.
    settings.proxy = {ProxyType::SOCKS5, "127.0.0.1", "1080", "user", "secret", false};
    settings.openTimeout = 1500ms;
    settings.readTimeout = 2500ms;
    settings.totalTimeout = 3500ms;
    settings.throttlePause = 10ms;
    settings.maxRedirects = 3;
    settings.maxBodySize = 4096;
    int calls = 0;
    settings.proxyChanged.connect([&calls](const HttpProxySettings&) { ++calls; });

    HttpConnectionSettings copy(settings);
    EXPECT_TRUE(copy.proxyChanged.empty());
    // Checks the number of connections directly, besides asking whether the signal is empty.
    EXPECT_EQ(copy.proxyChanged.num_slots(), 0u);
    EXPECT_EQ(copy.proxy.type, ProxyType::SOCKS5);
    EXPECT_EQ(copy.proxy.address, "127.0.0.1");
    EXPECT_EQ(copy.proxy.port, "1080");
    EXPECT_EQ(copy.proxy.user, "user");
    EXPECT_EQ(copy.proxy.password, "secret");
    EXPECT_FALSE(copy.proxy.enabled);
    EXPECT_EQ(copy.openTimeout, 1500ms);
    EXPECT_EQ(copy.readTimeout, 2500ms);
    EXPECT_EQ(copy.totalTimeout, 3500ms);
    EXPECT_EQ(copy.throttlePause, 10ms);
    EXPECT_EQ(copy.maxRedirects, 3u);
    EXPECT_EQ(copy.maxBodySize, 4096u);

    // Firing the copy's signal leaves the counter at 0, and firing the source's raises it to 1.
    // The slot therefore stayed with the source and was not moved.
    copy.proxyChanged(copy.proxy);
    EXPECT_EQ(calls, 0);
    settings.proxyChanged(settings.proxy);
    EXPECT_EQ(calls, 1);
}
