#include "NewsPictureServer.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace {

using lumora::test::AnswerGate;
using lumora::test::LoopbackServer;

// A gradient with a disc and a bar, so that a picture of one colour shows a fault.
std::string drawPng(int width, int height, const QColor& top, const QColor& bottom)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#FFD23F")));
    const int radius = width / 4;
    painter.drawEllipse(QPoint(width / 2, height / 3), radius, radius);
    painter.setBrush(Qt::white);
    painter.drawRect(width / 6, height * 2 / 3, width * 2 / 3, height / 16);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

LoopbackServer::Answer png(std::string body)
{
    return {200, std::move(body), {{"Content-Type", "image/png"}}};
}

} // namespace

NewsPictureServer::NewsPictureServer(QObject* parent)
    : QObject(parent)
{
    const auto picture = [](int width, int height, const char* top, const char* bottom) {
        return png(drawPng(width, height, QColor(QLatin1String(top)), QColor(QLatin1String(bottom))));
    };
    answers_["/tile-1.png"] = picture(90, 160, "#3F66FF", "#12246B");
    answers_["/tile-2.png"] = picture(90, 160, "#2E9E6B", "#0E4A30");
    answers_["/slide-1.png"] = picture(285, 507, "#E5483B", "#5A1410");
    answers_["/slide-2.png"] = picture(285, 507, "#8E44AD", "#2C0F3A");
    answers_["/slide-3.png"] = picture(285, 507, "#F39C12", "#5E3A05");
    server_ = std::make_unique<LoopbackServer>(
        LoopbackServer::Mode::concurrent, LoopbackServer::answerByTarget(answers_));
}

NewsPictureServer::~NewsPictureServer()
{
    for (const auto& gate : gates_)
        gate->releaseAll();
}

QString NewsPictureServer::url(const QString& name) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_->port()).arg(name);
}

QString NewsPictureServer::holdPicture()
{
    auto gate = std::make_shared<AnswerGate>();
    heldServers_.push_back(std::make_unique<LoopbackServer>(LoopbackServer::Mode::concurrent, gate->script(answers_)));
    gates_.push_back(gate);
    return QStringLiteral("http://127.0.0.1:%1/slide-1.png").arg(heldServers_.back()->port());
}

int NewsPictureServer::heldRequests() const
{
    return gates_.empty() ? 0 : static_cast<int>(gates_.back()->inProgress());
}

void NewsPictureServer::releaseHeld()
{
    if (!gates_.empty())
        gates_.back()->releaseAll();
}
