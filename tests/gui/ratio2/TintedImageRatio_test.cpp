// The tinted picture on a screen of device pixel ratio 2 (this folder's tests
// run with QT_SCALE_FACTOR=2): it reads the "@2x" picture when there is one,
// else the picture named.
#include "gui/TintedImage.h"

#include "TempDir.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

using Gui::Qml::TintedImage;

// A 2 x 1 picture scaled up: opaque on the one half, clear on the other.
QImage halfOpaque(const QSize& size, bool left)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(left ? 0 : size.width() / 2, 0, size.width() / 2, size.height()), Qt::black);
    return image;
}

TEST(TintedImageRatio, ReadsTheDoubledPictureOnlyWhereOneExists)
{
    const struct {
        const char* name;
        bool plain;
        bool doubled;
        bool ready;
        bool leftDrawn; // when ready
    } cases[] = {
        {"only the plain picture", true, false, true, true},
        {"plain and doubled", true, true, true, false},
        {"neither (control)", false, false, false, false},
    };
    QQuickWindow window;
    window.resize(100, 100);
    window.show();
    ASSERT_EQ(window.effectiveDevicePixelRatio(), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lumora::test::TempDir dir;
        const QString plain = QString::fromStdString((dir / "icon.png").string());
        if (c.plain) {
            ASSERT_TRUE(halfOpaque(QSize(20, 10), true).save(plain));
        }
        if (c.doubled) {
            ASSERT_TRUE(halfOpaque(QSize(40, 20), false).save(QString::fromStdString((dir / "icon@2x.png").string())));
        }

        TintedImage image;
        image.setColor(Qt::red);
        image.setSize(QSizeF(20, 10));
        image.setParentItem(window.contentItem());
        image.setSource(QUrl::fromLocalFile(plain));
        ASSERT_EQ(image.isReady(), c.ready);
        if (!c.ready)
            continue;

        QImage drawn(20, 10, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        image.paint(&painter);
        painter.end();
        const QColor red(Qt::red);
        EXPECT_EQ(drawn.pixelColor(4, 5).alpha(), c.leftDrawn ? 255 : 0);
        EXPECT_EQ(drawn.pixelColor(15, 5).alpha(), c.leftDrawn ? 0 : 255);
        EXPECT_EQ(drawn.pixelColor(c.leftDrawn ? 4 : 15, 5).rgb(), red.rgb());
    }
}

} // namespace
