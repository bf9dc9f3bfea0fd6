/*
 * Covers the image helpers: choosing a high-resolution file name, recognizing image data by its
 * first bytes, tinting pixmaps and icons, and loading a pixmap from a path. The tint tests share
 * disc(), whose opaque centre and transparent corners show colour and alpha separately. Pixmaps
 * need a QGuiApplication, so one must exist before these tests run.
 */
#include "gui/ImageUtils.h"

#include "TempDir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(ImageUtils, HiDpiFileName)
{
    // A ratio above 1 inserts "@2x" for png and gif and lowers the extension's case; even 3.0
    // gives "@2x". At 1.0 the name comes back untouched, capitals included, and a jpg name is not
    // altered at 2.0.
    const struct {
        const char* name;
        double ratio;
        const char* expected;
    } cases[] = {
        {"a.PNG", 2.0, "a@2x.png"},
        {"a.png", 2.0, "a@2x.png"},
        {"a.png", 1.0, "a.png"},
        {"a.PNG", 1.0, "a.PNG"},
        {"b.Gif", 1.5, "b@2x.gif"},
        {"c.jpg", 2.0, "c.jpg"},
        {":/icons/x.png", 3.0, ":/icons/x@2x.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.ratio));
        EXPECT_EQ(Gui::hiDpiFileName(QString::fromLatin1(c.name), c.ratio), QString::fromLatin1(c.expected));
    }
}

TEST(ImageUtils, JpegAndPngSignatures)
{
    // At least one byte must follow the signature: the same four JPEG bytes fail alone and pass
    // with a fifth. The explicit lengths keep the trailing zero byte, which would otherwise end
    // the string.
    const struct {
        QByteArray data;
        bool jpeg;
        bool png;
    } cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0", 4), false, false},
        {QByteArray("\xFF\xD8\xFF\xE0\x00", 5), true, false},
        {QByteArray("\xFF\xD8\xFF\xE1\x00", 5), true, false},
        {QByteArray("\xFF\xD8\xFF\xDB\x00", 5), false, false},
        {QByteArray("\x89PNG\r\n\x1A\n", 8), false, false},
        {QByteArray("\x89PNG\r\n\x1A\n\x00", 9), false, true},
        {QByteArray("\x89PNG\r\n\x1B\n\x00", 9), false, false},
        {QByteArray(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.toHex().toStdString());
        EXPECT_EQ(Gui::isJpegData(c.data), c.jpeg);
        EXPECT_EQ(Gui::isPngData(c.data), c.png);
    }
}

// A red disc on a transparent square.
QPixmap disc()
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so the area outside the disc must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(Qt::red);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(0, 0, 20, 20));
    // Painting has to be finished before the image is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

TEST(ImageUtils, TintedPixmapKeepsAlphaAndTakesTheColour)
{
    const QPixmap source = disc();
    const QImage before = source.toImage();
    const QImage after = Gui::tintedPixmap(source, QColor(0, 0, 255)).toImage();
    ASSERT_EQ(after.size(), before.size());
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QColor was = before.pixelColor(x, y);
            const QColor now = after.pixelColor(x, y);
            ASSERT_EQ(now.alpha(), was.alpha()) << x << "," << y;
            // Colour is compared for opaque pixels alone, because premultiplied storage rounds the
            // colour of partly transparent ones.
            if (was.alpha() == 255) {
                ASSERT_EQ(now.rgb(), QColor(0, 0, 255).rgb()) << x << "," << y;
            }
        }
    }
    // The source stays as it was.
    EXPECT_EQ(source.toImage().pixelColor(10, 10), QColor(Qt::red));
}

TEST(ImageUtils, TintedIconTintsEverySize)
{
    QIcon icon;
    icon.addPixmap(disc());
    icon.addPixmap(disc().scaled(40, 40));
    const QIcon tinted = Gui::tintedIcon(icon, Qt::green);
    // The 20 and 40 pixel versions must both survive tinting; the larger is then probed at its
    // centre and at an empty corner.
    EXPECT_EQ(tinted.availableSizes(), icon.availableSizes());
    const QImage big = tinted.pixmap(QSize(40, 40)).toImage();
    EXPECT_EQ(big.pixelColor(20, 20).rgb(), QColor(Qt::green).rgb());
    EXPECT_EQ(big.pixelColor(0, 0).alpha(), 0);
}

TEST(ImageUtils, PixmapFromIconHasTheImagesNaturalSize)
{
    lumora::test::TempDir dir;
    const QString path = QString::fromStdString((dir / "p.png").string());
    // scaled() ignores the aspect ratio by default, so the square becomes exactly 33 by 17, a size
    // unlikely to match a standard icon size by accident.
    ASSERT_TRUE(disc().scaled(33, 17).save(path));
    EXPECT_EQ(Gui::pixmapFromIcon(path).size(), QSize(33, 17));
    EXPECT_TRUE(Gui::pixmapFromIcon(path + QStringLiteral(".missing")).isNull());
}

} // namespace
