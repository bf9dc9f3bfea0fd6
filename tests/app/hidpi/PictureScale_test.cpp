// Runs with a scale factor of 2: pictures come from their "@2x" files.
#include "../BundleSupport.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQuickItemGrabResult>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The picture drawn over opaque black, as a window of that colour shows it.
QImage overBlack(QImage picture)
{
    // A "@2x" file name gives the image a ratio of 2: paint it pixel for pixel.
    picture.setDevicePixelRatio(1.0);
    QImage result(picture.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::black);
    QPainter painter(&result);
    painter.drawImage(0, 0, picture);
    return result;
}

int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

TEST(PictureScale, PlusIsDrawnFromItsDoubleSizeFile)
{
    lumora::test::initAllBundles();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                      "Window { width: 16; height: 16; color: \"black\"; visible: true\n"
                      "  Image { source: \"qrc:/image/plus.png\" } }\n",
        QUrl(QStringLiteral("qrc:/scale.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->devicePixelRatio(), 2.0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 5000));

    auto* image = window->contentItem()->childItems().value(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 16.0) << "the double-size file keeps the logical size";

    // What the item shows, at the window's device pixels.
    QSharedPointer<QQuickItemGrabResult> grab = image->grabToImage(QSize(32, 32));
    ASSERT_TRUE(grab);
    QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
    ASSERT_TRUE(ready.wait(5000));
    const QImage shown = overBlack(grab->image().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    ASSERT_EQ(shown.size(), QSize(32, 32));
    const QImage doubled = overBlack(QImage(QStringLiteral(":/image/plus@2x.png")));
    const QImage stretched = overBlack(QImage(QStringLiteral(":/image/plus.png")).scaled(32, 32));
    EXPECT_LE(largestDifference(shown, doubled), 2);
    EXPECT_GT(largestDifference(shown, stretched), 32) << "the two files must differ for this test to tell";
}

TEST(PictureScale, NormalFileAtScaleOne)
{
    lumora::test::initAllBundles();
    const QImage normal(QStringLiteral(":/image/plus.png"));
    ASSERT_FALSE(normal.isNull());
    EXPECT_EQ(normal.size(), QSize(16, 16));
    EXPECT_EQ(normal.devicePixelRatio(), 1.0);
}

} // namespace
