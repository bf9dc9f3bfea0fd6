// The process's picture cache: bytes bound, least recently used out first.
#include "base/qml/PictureCache.h"

#include <gtest/gtest.h>

namespace {

using Base::Qml::PictureCache;

TEST(PictureCacheTest, KeepsTheRecentlyUsedWithinItsBytes)
{
    PictureCache cache(100);
    const auto bytes = [](int count) { return PictureCache::Picture{QByteArray(count, 'x'), "image/png"}; };
    const QUrl a(QStringLiteral("http://h/a")), b(QStringLiteral("http://h/b")), c(QStringLiteral("http://h/c"));
    cache.insert(a, bytes(40));
    cache.insert(b, bytes(40));
    ASSERT_TRUE(cache.find(a)); // a is now the most recent
    cache.insert(c, bytes(40));
    EXPECT_TRUE(cache.find(a));
    EXPECT_FALSE(cache.find(b));
    EXPECT_TRUE(cache.find(c));
    EXPECT_EQ(cache.totalBytes(), 80);
    cache.insert(QUrl(QStringLiteral("http://h/huge")), bytes(101));
    EXPECT_FALSE(cache.find(QUrl(QStringLiteral("http://h/huge"))));
    EXPECT_EQ(cache.totalBytes(), 80);
}

// Bytes that did not decode leave, and only they: a picture fetched for the
// address since stays.
TEST(PictureCacheTest, RemovesThePictureOnlyForItsOwnBytes)
{
    PictureCache cache(100);
    const QUrl a(QStringLiteral("http://h/a")), b(QStringLiteral("http://h/b"));
    cache.insert(a, {QByteArray(40, 'x'), "image/png"});
    cache.insert(b, {QByteArray(40, 'x'), "image/png"});
    cache.remove(a, QByteArray(40, 'y'));
    cache.remove(QUrl(QStringLiteral("http://h/c")), QByteArray(40, 'x'));
    ASSERT_TRUE(cache.find(a));
    EXPECT_EQ(cache.totalBytes(), 80);
    cache.remove(a, QByteArray(40, 'x'));
    EXPECT_FALSE(cache.find(a));
    EXPECT_EQ(cache.totalBytes(), 40);
    // Its bytes are counted out: 60 more fit beside b.
    cache.insert(a, {QByteArray(60, 'z'), "image/png"});
    EXPECT_TRUE(cache.find(b));
    EXPECT_TRUE(cache.find(a));
    EXPECT_EQ(cache.totalBytes(), 100);
}

} // namespace
