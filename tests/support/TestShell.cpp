// A small stand-in for the application shell, for tests: makes the
// application object with the QML modules installed, takes import paths and
// the theme component from its command line, creates the Dialog and opens one
// qrc document as the main window or as a modal dialog. With --screenshot it
// saves the first rendered frame of that window and exits. With --grab-screen
// it saves the whole screen of the X server it runs on and exits: 0 when
// saved, 3 when it cannot be saved, 5 when the picture is of one colour.
//
//   lumora_test_shell [--import URL]... [--theme URL] (--main URL | --modal URL) [--screenshot FILE]
//   lumora_test_shell --grab-screen FILE

#include "base/qml/QmlModule.h"
#include "gui/Dialog.h"
#include "gui/MvvmModule.h"
#include "gui/QmlModule.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>
#include <set>

namespace {

constexpr int pollMs = 50;
constexpr int giveUpMs = 20000;

// The window to photograph: the modal one, else the first visible view.
QQuickWindow* shownWindow()
{
    if (auto* modal = qobject_cast<QQuickWindow*>(QGuiApplication::modalWindow()))
        return modal->isExposed() ? modal : nullptr;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick && quick->isVisible() && quick->isExposed())
            return quick;
    }
    return nullptr;
}

// Waits for a rendered frame of the window, saves it and ends every event
// loop with exitCode 0, or 3 when the picture cannot be saved, or 4 when no
// window shows in time.
void takeScreenshotWhenShown(const QString& path, int* exitCode)
{
    auto* poll = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, path, exitCode] {
        *waited += pollMs;
        QQuickWindow* window = shownWindow();
        if (!window) {
            if (*waited > giveUpMs) {
                poll->stop();
                std::fprintf(stderr, "no window shown\n");
                *exitCode = 4;
                QCoreApplication::exit(*exitCode);
            }
            return;
        }
        poll->stop();
        QPointer<QQuickWindow> target = window;
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(window, &QQuickWindow::frameSwapped, qApp, [once, target, path, exitCode] {
            QObject::disconnect(*once);
            QTimer::singleShot(0, qApp, [target, path, exitCode] {
                if (!target)
                    return;
                const QImage image = target->grabWindow();
                *exitCode = (!image.isNull() && image.save(path)) ? 0 : 3;
                QCoreApplication::exit(*exitCode);
            });
        });
        window->update();
    });
    poll->start(pollMs);
}

// The whole primary screen, as the window system shows it.
int grabScreen(const QString& path)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage image = screen ? screen->grabWindow(0).toImage() : QImage();
    if (image.isNull() || !image.save(path))
        return 3;
    std::set<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; y += 8)
        for (int x = 0; x < image.width() && colours.size() < 2; x += 8)
            colours.insert(image.pixel(x, y));
    return colours.size() < 2 ? 5 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    Base::Qml::registerModulePreRoutine();
    Gui::Qml::registerModulePreRoutine();
    Mvvm::Qml::registerModulePreRoutine();

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("TestShell"));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    const QCommandLineOption importOption(QStringLiteral("import"), QStringLiteral("QML import path"), QStringLiteral("url"));
    const QCommandLineOption themeOption(QStringLiteral("theme"), QStringLiteral("Theme document"), QStringLiteral("url"));
    const QCommandLineOption mainOption(QStringLiteral("main"), QStringLiteral("Main window document"), QStringLiteral("url"));
    const QCommandLineOption modalOption(QStringLiteral("modal"), QStringLiteral("Modal dialog document"), QStringLiteral("url"));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"), QStringLiteral("Save the first frame and exit"), QStringLiteral("file"));
    const QCommandLineOption grabScreenOption(
        QStringLiteral("grab-screen"), QStringLiteral("Save the whole screen and exit"), QStringLiteral("file"));
    parser.addOptions({importOption, themeOption, mainOption, modalOption, screenshotOption, grabScreenOption});
    parser.addHelpOption();
    parser.process(app);
    if (parser.isSet(grabScreenOption))
        return grabScreen(parser.value(grabScreenOption));
    if (parser.isSet(mainOption) == parser.isSet(modalOption)) {
        std::fprintf(stderr, "give one of --main and --modal\n");
        return 2;
    }

    const QStringList imports = parser.values(importOption);
    for (const QString& path : imports)
        Mvvm::Qml::Dialog::addImportPath(path);
    if (parser.isSet(themeOption))
        Mvvm::Qml::Dialog::addContextComponent(QStringLiteral("themeContext"), parser.value(themeOption));

    auto dialog = Mvvm::Qml::Dialog::create(QString(), QString());
    int exitCode = 0;
    if (parser.isSet(screenshotOption))
        takeScreenshotWhenShown(parser.value(screenshotOption), &exitCode);

    try {
        if (parser.isSet(modalOption)) {
            const int result =
                dialog->showDialog(parser.value(modalOption), nullptr, Mvvm::Qml::Dialog::ApplicationModalDialog);
            std::printf("result %d\n", result);
            return exitCode;
        }
        dialog->showDialog(parser.value(mainOption), nullptr, Mvvm::Qml::Dialog::MainWindow);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s", e.what());
        return 1;
    }
    const int code = app.exec();
    return exitCode != 0 ? exitCode : code;
}
