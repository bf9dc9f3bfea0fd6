// Runs with a scale factor of 2: pictures come from their "@2x" files.
#include "../BundleSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The image item of the QML text, with what it loaded from source.
std::unique_ptr<QObject> imageOf(QQmlEngine& engine, const char* source, QString* errors)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nImage { source: \"" + QByteArray(source) + "\" }\n",
        QUrl(QStringLiteral("qrc:/scale.qml")));
    std::unique_ptr<QObject> image(component.create());
    if (!image)
        *errors = component.errorString();
    return image;
}

TEST(PictureScale, PlusIsLoadedFromItsDoubleSizeFile)
{
    lumora::test::initAllBundles();
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    QQmlEngine engine;
    QString errors;
    auto image = imageOf(engine, "qrc:/image/plus.png", &errors);
    ASSERT_TRUE(image) << errors.toStdString();

    // The picture it holds has the double-size file's pixels; the item keeps
    // the normal file's logical size.
    EXPECT_EQ(image->property("status").toInt(), 1) << "Image.Ready";
    EXPECT_EQ(image->property("sourceSize").toSize(), QSize(32, 32));
    auto* item = qobject_cast<QQuickItem*>(image.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->implicitWidth(), 16.0);
    EXPECT_EQ(item->implicitHeight(), 16.0);
}

TEST(PictureScale, APictureWithoutDoubleSizeFileKeepsItsPixels)
{
    lumora::test::initAllBundles();
    QQmlEngine engine;
    QString errors;
    auto image = imageOf(engine, "qrc:/image/spinner.gif", &errors);
    ASSERT_TRUE(image) << errors.toStdString();
    const QImage file(QStringLiteral(":/image/spinner.gif"));
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(image->property("sourceSize").toSize(), file.size());
}

} // namespace
