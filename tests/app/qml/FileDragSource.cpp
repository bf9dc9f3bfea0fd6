// A file manager's drag in a process of its own: a window at the given place
// that, when pressed, drags its file offering the given actions with Move
// proposed, prints each action the target answers ("answer N") and the one
// the drag ended with ("result N"), and deletes the file after a Move
// answer, as a file manager does.
//
// lumora_test_drag_source FILE X Y copy-move|move
#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

class DragSource : public QRasterWindow {
public:
    DragSource(QString path, Qt::DropActions offered)
        : path_(std::move(path)), offered_(offered)
    {
    }

protected:
    void exposeEvent(QExposeEvent* event) override
    {
        QRasterWindow::exposeEvent(event);
        if (isExposed() && !announced_) {
            announced_ = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(0, 0, width(), height()), QColor(200, 40, 40));
    }

    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path_)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            std::printf("answer %d\n", static_cast<int>(action));
            std::fflush(stdout);
        });
        const Qt::DropAction result = drag->exec(offered_, Qt::MoveAction);
        if (result == Qt::MoveAction)
            QFile::remove(path_);
        std::printf("result %d\n", static_cast<int>(result));
        std::fflush(stdout);
        // The drop's target reads the data after the drag has ended: the
        // process serves it a while longer, as a file manager would.
        QTimer::singleShot(2000, qApp, &QCoreApplication::quit);
    }

private:
    QString path_;
    Qt::DropActions offered_;
    bool announced_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    const Qt::DropActions offered = args.at(4) == QLatin1String("move") ? Qt::DropActions(Qt::MoveAction)
                                                                        : Qt::CopyAction | Qt::MoveAction;
    DragSource source(args.at(1), offered);
    source.setGeometry(args.at(2).toInt(), args.at(3).toInt(), 120, 120);
    source.show();
    return app.exec();
}
