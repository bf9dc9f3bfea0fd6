// The feed picture item on a screen of device pixel ratio 2 (this folder's
// tests run with QT_SCALE_FACTOR=2): pictures are decoded for the device
// pixels they cover.
#include "gui/FeedPicture.h"
#include "gui/QmlModule.h"

#include "base/qml/PictureNetworkAccessManagerFactory.h"

#include "FeedPictureFixtures.h"
#include "LoopbackServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Gui::Qml::FeedPicture;
using lumora::test::LoopbackServer;

const bool installed = (Gui::Qml::registerModulePreRoutine(), true);

class FeedPictureRatioTest : public testing::Test {
protected:
    FeedPictureRatioTest()
        : server(LoopbackServer::Mode::concurrent,
              LoopbackServer::answerByTarget({
                  {"/wide.png",
                      {200, lumora::test::filledPng(2048, 1024, Qt::blue).toStdString(), {{"Content-Type", "image/png"}}}},
                  {"/story.gif",
                      {200, lumora::test::storyGif(540, 960, 20).toStdString(), {{"Content-Type", "image/gif"}}}},
              }))
    {
        engine.setNetworkAccessManagerFactory(Base::Qml::PictureNetworkAccessManagerFactory::shared());
        window.resize(320, 560);
        window.show();
    }

    // A picture of that size and fill mode in the window, once it settled.
    std::unique_ptr<FeedPicture> show(const char* path, const char* size, const char* fillMode)
    {
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick 2.15\nimport lumora.gui 1.0 as Gui\nGui.FeedPicture { ") + size
                              + "; fillMode: Gui.FeedPicture." + fillMode + " }",
            QUrl(QStringLiteral("qrc:/feedpicture.qml")));
        std::unique_ptr<FeedPicture> picture(qobject_cast<FeedPicture*>(component.create()));
        EXPECT_TRUE(picture) << component.errorString().toStdString();
        if (!picture)
            return picture;
        picture->setParentItem(window.contentItem());
        picture->setSource(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(QLatin1String(path))));
        QElapsedTimer timer;
        timer.start();
        while (picture->status() == FeedPicture::Loading && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return picture;
    }

    LoopbackServer server;
    QQmlEngine engine;
    QQuickWindow window;
};

TEST_F(FeedPictureRatioTest, DecodesForTheDevicePixelsItCovers)
{
    ASSERT_EQ(window.effectiveDevicePixelRatio(), 2.0);
    const auto picture = show("/wide.png", "width: 90; height: 160", "PreserveAspectCrop");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->status(), FeedPicture::Ready);
    // 180 x 320 device pixels covered by 2048 x 1024.
    EXPECT_EQ(picture->sourceSize(), QSize(640, 320));
}

// A story's animation in a slide of 285 x 507: at ratio 2 its 20 frames are
// decoded at the picture's own 540 x 960 (41.5 MB), and all of them stay.
TEST_F(FeedPictureRatioTest, ASlideKeepsAllFramesOfAnAnimation)
{
    ASSERT_EQ(window.effectiveDevicePixelRatio(), 2.0);
    const auto picture = show("/story.gif", "width: 285; height: 507", "PreserveAspectFit");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->status(), FeedPicture::Ready);
    EXPECT_EQ(picture->sourceSize(), QSize(540, 960));
    EXPECT_EQ(picture->frameCount(), 20);
}

} // namespace
