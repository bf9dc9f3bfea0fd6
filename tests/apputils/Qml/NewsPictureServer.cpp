/*
 * Draws test pictures in memory and serves them from loopback servers. The constructor fills one
 * table from request path to answer; the main server, the held servers and the lookup of a
 * picture's bytes all work from it, so one path stands for the same bytes in each. Every held
 * picture gets a server and a gate of its own, and the calls that count or release requests act on
 * the newest gate. Large pictures are drawn on demand and have a separate server.
 */
#include "NewsPictureServer.h"

#include "FeedPictureFixtures.h"
#include "StreamedPng.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <cmath>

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
    // The painter must be finished with the image before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The picture drawPng draws (without smoothing), written row by row: a side
// of 4096 would be 48 MiB decoded.
std::string drawLargePng(uint32_t side, const QColor& top, const QColor& bottom)
{
    const double radius = side / 4.0;
    return lumora::test::streamedPng(side, side, [&](uint32_t y, char* pixels) {
        // Dividing by side - 1 makes t exactly 0 in the first row and 1 in the last, so both end
        // colours are reached. The side must be greater than 1.
        const double t = double(y) / (side - 1);
        const auto mix = [t](int a, int b) { return static_cast<char>(std::lround(a + (b - a) * t)); };
        const char red = mix(top.red(), bottom.red());
        const char green = mix(top.green(), bottom.green());
        const char blue = mix(top.blue(), bottom.blue());
        const double dy = y - side / 3.0;
        // With a side of 4096 the bar covers rows 2730 to 2985, clear of the disc, which ends at
        // row 2389.
        const bool bar = y >= side * 2 / 3 && y < side * 2 / 3 + side / 16;
        for (uint32_t x = 0; x < side; ++x) {
            const double dx = x - side / 2.0;
            char* pixel = pixels + 3 * x;
            if (dx * dx + dy * dy <= radius * radius) {
                pixel[0] = char(0xFF), pixel[1] = char(0xD2), pixel[2] = char(0x3F);
            } else if (bar && x >= side / 6 && x < side / 6 + side * 2 / 3) {
                pixel[0] = pixel[1] = pixel[2] = char(0xFF);
            } else {
                pixel[0] = red, pixel[1] = green, pixel[2] = blue;
            }
        }
    });
}

// Lines two pixels wide across and down, on even pixels, so that a picture
// decoded at half its size has one-pixel lines and any resampling shows.
std::string linesPng(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Line columns repeat every 6 pixels (0 and 1, then 6 and 7) and line rows every 10,
            // which at half size makes every third column and every fifth row. The background
            // reaches at most 219, 40 and 239, so it can't be taken for a line.
            const bool line = (x / 2) % 3 == 0 || (y / 2) % 5 == 0;
            image.setPixel(x, y, line ? qRgb(255, 255, 255) : qRgb(20 + x % 200, 40, 60 + y % 180));
        }
    }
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
    // The keys keep the leading slash of a request path; body() puts it back before it searches.
    answers_["/tile-1.png"] = picture(90, 160, "#3F66FF", "#12246B");
    answers_["/tile-2.png"] = picture(90, 160, "#2E9E6B", "#0E4A30");
    answers_["/slide-1.png"] = picture(285, 507, "#E5483B", "#5A1410");
    answers_["/slide-2.png"] = picture(285, 507, "#8E44AD", "#2C0F3A");
    answers_["/slide-3.png"] = picture(285, 507, "#F39C12", "#5E3A05");
    // The line pictures are twice the size of the plain ones, 180 x 320 against 90 x 160, so a
    // view that decodes at the plain size halves them exactly.
    answers_["/lines-tile.png"] = png(linesPng(180, 320));
    answers_["/lines-slide.png"] = png(linesPng(570, 1014));
    answers_["/story.gif"] = {200, lumora::test::storyGif(540, 960, 20).toStdString(), {{"Content-Type", "image/gif"}}};
    // The table has to be complete before the server is given its answers.
    server_ = std::make_unique<LoopbackServer>(
        LoopbackServer::Mode::concurrent, LoopbackServer::answerByTarget(answers_));
}

NewsPictureServer::~NewsPictureServer()
{
    // This runs before the members are destroyed, so no gate is still holding answers back when
    // its server goes down.
    for (const auto& gate : gates_)
        gate->releaseAll();
}

QString NewsPictureServer::url(const QString& name) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_->port()).arg(name);
}

QByteArray NewsPictureServer::body(const QString& url) const
{
    // With an empty name url() gives just the scheme, host, port and slash. An address on a held
    // or large server has another port, fails this test and yields no bytes.
    const QString prefix = this->url(QString());
    if (!url.startsWith(prefix))
        return {};
    const auto answer = answers_.find("/" + url.mid(prefix.size()).toStdString());
    return answer == answers_.end() ? QByteArray() : QByteArray::fromStdString(answer->second.body);
}

QString NewsPictureServer::holdPicture()
{
    auto gate = std::make_shared<AnswerGate>();
    // Servers and gates are appended in pairs and kept until destruction, so addresses from
    // earlier calls stay served.
    heldServers_.push_back(std::make_unique<LoopbackServer>(LoopbackServer::Mode::concurrent, gate->script(answers_)));
    gates_.push_back(gate);
    return QStringLiteral("http://127.0.0.1:%1/slide-1.png").arg(heldServers_.back()->port());
}

int NewsPictureServer::heldRequests() const
{
    // Before the first holdPicture() there is no gate, and the count is 0.
    return gates_.empty() ? 0 : static_cast<int>(gates_.back()->inProgress());
}

void NewsPictureServer::releaseHeld()
{
    if (!gates_.empty())
        gates_.back()->releaseAll();
}

QStringList NewsPictureServer::largePictures(int count)
{
    // The costly drawing happens once, and the same bytes are served under each name.
    const LoopbackServer::Answer picture = png(drawLargePng(4096, QColor(0x3F, 0x66, 0xFF), QColor(0x12, 0x24, 0x6B)));
    std::map<std::string, LoopbackServer::Answer> answers;
    for (int i = 1; i <= count; ++i)
        answers["/large-" + std::to_string(i) + ".png"] = picture;
    // A second call replaces the server, so the addresses returned earlier stop working. The
    // addresses are built afterwards because the port is known only once the server exists.
    largeServer_ = std::make_unique<LoopbackServer>(LoopbackServer::Mode::concurrent, LoopbackServer::answerByTarget(answers));
    QStringList urls;
    for (int i = 1; i <= count; ++i)
        urls << QStringLiteral("http://127.0.0.1:%1/large-%2.png").arg(largeServer_->port()).arg(i);
    return urls;
}
