/*
 * Checks a pixmap store that keeps the most recently used images, and a proxy that passes requests
 * to another provider. Adding or requesting an image stamps its id with the time, and a trim drops
 * the oldest stamps until the maximum is met. Trims run when a new maximum is set and when an
 * insertion takes the count past the cleanup interval, which also resets that count. As the order
 * rests on time, tests of which ids survive let the clock advance between stamps.
 */
#include "base/qml/ImageProvider.h"
#include "base/qml/ProxyImageProvider.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Base::Qml::ImageProvider;
using Base::Qml::ProxyImageProvider;

namespace {

QPixmap picture(int width, int height, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return QPixmap::fromImage(image);
}

// Access times have millisecond resolution: wait (briefly, bounded) until the
// clock has moved on, so that the next stamp is later than the last.
void nextMillisecond()
{
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // The spin limit ends the wait even if the clock stands still; the next stamp may then equal
    // the last.
    for (int spins = 0; spins < 10000000 && QDateTime::currentMSecsSinceEpoch() == start; ++spins)
        std::this_thread::yield();
}

QSharedPointer<ImageProvider> provider()
{
    return QSharedPointer<ImageProvider>::create(Qt::IgnoreAspectRatio);
}

// Both ends are included. A lower number is an older image, so a trim takes it first unless it was
// requested since.
void addInOrder(ImageProvider& provider, int first, int last)
{
    for (int i = first; i <= last; ++i) {
        nextMillisecond();
        provider.addImage(QString::number(i), picture(4, 4));
    }
}

QStringList kept(ImageProvider& provider, int first, int last)
{
    QStringList ids;
    for (int i = first; i <= last; ++i) {
        // Uses contains(), since requesting an image would protect it from the next trim.
        if (provider.contains(QString::number(i)))
            ids << QString::number(i);
    }
    return ids;
}

// A provider of another class that counts what it is asked.
class CountingProvider : public QQuickImageProvider {
public:
    explicit CountingProvider(ImageType type) : QQuickImageProvider(type) {}
    QImage requestImage(const QString&, QSize* size, const QSize&) override
    {
        ++images;
        if (size)
            *size = QSize(3, 2);
        return QImage(3, 2, QImage::Format_ARGB32);
    }
    QPixmap requestPixmap(const QString&, QSize*, const QSize&) override
    {
        ++pixmaps;
        return picture(2, 2);
    }
    QQuickTextureFactory* requestTexture(const QString&, QSize*, const QSize&) override
    {
        ++textures;
        return nullptr;
    }
    int images = 0;
    int pixmaps = 0;
    int textures = 0;
};

} // namespace

TEST(ImageProvider, StartsEmptyWithoutLimit)
{
    auto images = provider();
    EXPECT_EQ(images->imageType(), QQmlImageProviderBase::Pixmap);
    EXPECT_EQ(images->maximum(), -1);
    EXPECT_EQ(images->cleanupInterval(), 1000);
    EXPECT_EQ(images->insertionCount(), 0);
    EXPECT_EQ(images->count(), 0);
}

TEST(ImageProvider, ReplacingCountsAsInsertionAndRefreshesItsTime)
{
    auto images = provider();
    addInOrder(*images, 1, 2);
    nextMillisecond();
    images->addImage("1", picture(8, 8));
    EXPECT_EQ(images->insertionCount(), 3);
    EXPECT_EQ(images->count(), 2);
    // "1" was first added before "2" but stamped again after it, so "2" is the one to go.
    images->setMaximum(1);
    EXPECT_EQ(kept(*images, 1, 2), QStringList({"1"}));
    QSize size;
    EXPECT_EQ(images->requestPixmap("1", &size, QSize()).size(), QSize(8, 8));
}

TEST(ImageProvider, TrimAttemptEveryThousandInsertions)
{
    auto images = provider();
    // Only ids 0 to 6 are used, so 1000 insertions leave 7 images. The count then equals the
    // interval but does not pass it; insertion 1001 does, and sets it back to 0.
    for (int i = 0; i < 1000; ++i)
        images->addImage(QString::number(i % 7), picture(1, 1));
    EXPECT_EQ(images->insertionCount(), 1000);
    images->addImage("x", picture(1, 1));
    EXPECT_EQ(images->insertionCount(), 0);
    // No maximum: the attempt removes nothing.
    EXPECT_EQ(images->count(), 8);
}

TEST(ImageProvider, MaximumKeepsTheMostRecentlyUsed)
{
    auto images = provider();
    addInOrder(*images, 0, 14);
    nextMillisecond();
    // A request protects its id from the next trim.
    images->requestPixmap("0", nullptr, QSize());
    images->requestPixmap("1", nullptr, QSize());
    // Trims at once: of 15 images the five with the oldest stamps, 2 to 6, go, since 0 and 1 were
    // just requested.
    images->setMaximum(10);
    EXPECT_EQ(images->cleanupInterval(), 5);
    EXPECT_EQ(images->insertionCount(), 15);
    EXPECT_EQ(kept(*images, 0, 14), QStringList({"0", "1", "7", "8", "9", "10", "11", "12", "13", "14"}));

    // The count was not reset: the very next insertion runs another attempt.
    addInOrder(*images, 15, 15);
    // The count reached 16, past the interval of 5, so a trim ran and reset it. Of the 11 images
    // the oldest stamp was that of 7.
    EXPECT_EQ(images->insertionCount(), 0);
    EXPECT_EQ(images->count(), 10);
    EXPECT_TRUE(images->contains("0"));
    EXPECT_FALSE(images->contains("7"));
}

TEST(ImageProvider, MaximumOfOneTrimsEverySecondInsertion)
{
    auto images = provider();
    images->setMaximum(1);
    EXPECT_EQ(images->cleanupInterval(), 1);
    // With an interval of 1 the insertion count is 1 at a, 2 at b (trim, back to 0), 1 at c, 2 at
    // d (trim) and 1 at e, so c and e each leave two images held.
    const std::vector<std::pair<const char*, int>> steps{{"a", 1}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 2}};
    for (const auto& [id, expectedCount] : steps) {
        nextMillisecond();
        images->addImage(id, picture(1, 1));
        EXPECT_EQ(images->count(), expectedCount) << id;
        EXPECT_TRUE(images->contains(id)) << id;
    }
}

TEST(ImageProvider, NoLimitAndSameMaximumRunNoTrim)
{
    auto images = provider();
    addInOrder(*images, 0, 14);
    images->setMaximum(10);
    // The first of these runs the pending attempt (back to 10); the second
    // makes 11, below the next attempt.
    addInOrder(*images, 15, 16);
    ASSERT_EQ(images->count(), 11);
    // Setting the maximum it already has must not trim, or the 11 images would drop to 10.
    images->setMaximum(10);
    EXPECT_EQ(images->count(), 11);
    for (int limit : {0, -1}) {
        images->setMaximum(limit);
        EXPECT_EQ(images->cleanupInterval(), 1000) << limit;
        EXPECT_EQ(images->count(), 11) << limit;
    }
}

TEST(ImageProvider, RemoveImage)
{
    auto images = provider();
    images->addImage("a", picture(2, 2));
    images->removeImage("a");
    images->removeImage("never");
    EXPECT_FALSE(images->contains("a"));
    EXPECT_EQ(images->count(), 0);
}

TEST(ImageProvider, RequestTable)
{
    struct Case {
        const char* name;
        const char* id;
        QSize requested;
        QSize returned;
        QSize reported;
    };
    const std::vector<Case> cases{
        {"unknown id", "missing", QSize(80, 80), QSize(0, 0), QSize(0, 0)},
        {"no requested size", "wide", QSize(), QSize(200, 100), QSize(200, 100)},
        {"height 0 returns unscaled", "wide", QSize(100, 0), QSize(200, 100), QSize(200, 100)},
        {"80x80 ignoring aspect ratio", "wide", QSize(80, 80), QSize(80, 80), QSize(200, 100)},
    };
    auto images = provider();
    images->addImage("wide", picture(200, 100));
    for (const Case& c : cases) {
        // A size no case expects, so that a size left unwritten fails the check; an unknown id
        // must report 0 x 0.
        QSize reported(-5, -5);
        const QPixmap result = images->requestPixmap(c.id, &reported, c.requested);
        EXPECT_EQ(result.size(), c.returned) << c.name;
        EXPECT_EQ(reported, c.reported) << c.name;
    }
    EXPECT_TRUE(images->requestPixmap("missing", nullptr, QSize()).isNull());
    EXPECT_FALSE(images->contains("missing"));
}

TEST(ImageProvider, KeepAspectRatioScalesInside)
{
    auto images = QSharedPointer<ImageProvider>::create(Qt::KeepAspectRatio);
    images->addImage("wide", picture(200, 100));
    // The smaller of 80/200 and 80/100 sets the scale: 0.4 gives 80 x 40.
    EXPECT_EQ(images->requestPixmap("wide", nullptr, QSize(80, 80)).size(), QSize(80, 40));
}

TEST(ProxyImageProvider, ForwardsPixmapsAndReportsTheTargetType)
{
    auto images = provider();
    images->addImage("a", picture(5, 6));
    ProxyImageProvider proxy(images.data());
    EXPECT_EQ(proxy.imageType(), QQmlImageProviderBase::Pixmap);
    QSize size;
    EXPECT_EQ(proxy.requestPixmap("a", &size, QSize(2, 2)).size(), QSize(2, 2));
    EXPECT_EQ(size, QSize(5, 6));
}

TEST(ProxyImageProvider, TexturesAreNotForwarded)
{
    CountingProvider target(QQmlImageProviderBase::Image);
    ProxyImageProvider proxy(&target);
    EXPECT_EQ(proxy.imageType(), QQmlImageProviderBase::Image);
    QSize size;
    EXPECT_EQ(proxy.requestImage("x", &size, QSize()).size(), QSize(3, 2));
    EXPECT_EQ(size, QSize(3, 2));
    proxy.requestPixmap("x", nullptr, QSize());
    EXPECT_EQ(proxy.requestTexture("x", nullptr, QSize()), nullptr);
    EXPECT_EQ(target.images, 1);
    EXPECT_EQ(target.pixmaps, 1);
    // The null texture alone proves nothing, as the target returns null too; the count shows that
    // the call stopped at the proxy.
    EXPECT_EQ(target.textures, 0);
}

TEST(ProxyImageProvider, KeepsTheProviderAliveAfterItsOwnerLetGo)
{
    auto images = provider();
    images->addImage("a", picture(5, 6));
    ProxyImageProvider proxy(images.data());
    // Drops this test's only strong reference. The proxy, though given a raw pointer, must hold
    // one of its own for the request below.
    images.reset();
    EXPECT_EQ(proxy.requestPixmap("a", nullptr, QSize()).size(), QSize(5, 6));
}

TEST(ImageProvider, RequestsFromOtherThreadsWhileAddingAndTrimming)
{
    auto images = provider();
    images->setMaximum(20);
    std::atomic_bool stop{false};
    std::atomic_int answered{0};
    std::vector<std::thread> readers;
    ProxyImageProvider proxy(images.data());
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; !stop.load(); ++i) {
                QSize size;
                // Readers walk the same 60 ids as the writer, each starting at its own offset, so
                // a requested image may be present, replaced or already trimmed.
                const QPixmap pixmap = proxy.requestPixmap(QString::number((i + t) % 60), &size, QSize(2, 2));
                if (!pixmap.isNull())
                    answered.fetch_add(1);
            }
        });
    }
    for (int round = 0; round < 3000; ++round) {
        images->addImage(QString::number(round % 60), picture(4, 4));
        if (round % 7 == 0)
            images->removeImage(QString::number((round + 3) % 60));
    }
    // The readers loop until they see this, so it must be set before the joins; the joins must
    // finish before the locals captured by reference go away.
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    // At most one interval of insertions passes between two trims, so the images may exceed the
    // maximum by that many.
    EXPECT_LE(images->count(), 20 + images->cleanupInterval());
    EXPECT_GE(answered.load(), 0);
}
