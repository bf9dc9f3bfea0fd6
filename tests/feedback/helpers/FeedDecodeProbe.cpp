// A program that shows one outside picture the way the program does and
// quits when its standard input ends, for the tests of quitting while a
// picture decodes.
//   FeedDecodeProbe news <picture address>   a feed picture in a window
//   FeedDecodeProbe banner <feed address>    the advertisement service's banner
// It prints "requested" once the picture is asked for.
#include "base/qml/PictureNetworkAccessManagerFactory.h"
#include "feedback/Advertisement.h"
#include "gui/QmlModule.h"
#include "lumora/http/HttpApplicationContext.h"

#include <boost/asio/thread_pool.hpp>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QByteArray mode = argv[1];
    const QString address = QString::fromUtf8(argv[2]);
    // The service keeps the context's address until the application ends.
    boost::asio::thread_pool unused{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(unused.get_executor())};
    Gui::Qml::registerModulePreRoutine();
    QGuiApplication app(argc, argv);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char chunk[256];
        if (::read(STDIN_FILENO, chunk, sizeof chunk) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> picture;
    if (mode == "news") {
        engine.setNetworkAccessManagerFactory(Base::Qml::PictureNetworkAccessManagerFactory::shared());
        window.resize(300, 300);
        window.show();
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\nimport lumora.gui 1.0 as Gui\n"
                          "Gui.FeedPicture { width: 90; height: 160; fillMode: Gui.FeedPicture.PreserveAspectCrop }",
            QUrl(QStringLiteral("qrc:/probe.qml")));
        picture.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!picture)
            return 3;
        picture->setParentItem(window.contentItem());
        picture->setProperty("source", QUrl(address));
        say("requested");
    } else if (mode == "banner") {
        Feedback::Advertisement* service = Feedback::Advertisement::create(
            &context, QStringLiteral("pixshrink"), QStringLiteral("1.5.0.0280"), address);
        QObject::connect(service, &Feedback::Advertisement::initialized, service, [service] {
            service->retreiveIgnoringRestrictions();
            say("requested");
        });
    } else {
        return 2;
    }
    return app.exec();
}
