/*
 * Measures how far a picture item on the screen is from a fresh decode of the same bytes. One call
 * gets the bytes through the stored callback, decodes them at the item's source size, grabs the
 * window, and works out which part of the frame belongs on which device pixels. It then averages
 * the colour difference there, and again at small shifts, which tells a misplaced picture from a
 * badly drawn one.
 */
#include "DrawnPicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// Both images must hold 32-bit pixels, and b must be at least as large as a, since only a's size
// bounds the loops. A single pixel that is off by 30 in red alone gives 30 / 3 = 10.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            sum += std::abs(qRed(left[x]) - qRed(right[x])) + std::abs(qGreen(left[x]) - qGreen(right[x]))
                + std::abs(qBlue(left[x]) - qBlue(right[x]));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

DrawnPicture::DrawnPicture(Bytes bytes, QObject* parent)
    : QObject(parent)
    , bytes_(std::move(bytes))
{
}

QVariantMap DrawnPicture::compare(QQuickItem* picture, int margin, const QString& dir, const QString& name) const
{
    QVariantMap result;
    QQuickWindow* window = picture ? picture->window() : nullptr;
    if (!window || !window->screen())
        return result;
    const QSize frame = picture->property("sourceSize").toSize();
    QByteArray bytes = bytes_(picture->property("source").toUrl().toString());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A picture already stored at the frame's size is decoded without any scaling.
    if (frame.isEmpty() || reader.size() != frame)
        reader.setScaledSize(frame);
    const QImage decoded = reader.read().convertToFormat(QImage::Format_RGB32);
    // What the X server shows in the window, in device pixels.
    const QImage screen = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    if (decoded.size() != frame || screen.isNull())
        return result;

    const qreal ratio = window->effectiveDevicePixelRatio();
    // The item's area: its top left on a whole device pixel, as large as the
    // device pixels it covers.
    const QPointF origin = picture->mapToScene(QPointF(0, 0)) * ratio;
    const QRect pixels(QPoint(int(std::round(origin.x())), int(std::round(origin.y()))),
        QSize(int(std::ceil(picture->width() * ratio)), int(std::ceil(picture->height() * ratio))));
    // Along each axis at least one of cut and inset is 0. A frame of 285 x 507 on an area of 270 x
    // 480 is cut by (7, 13) with no inset, and a margin of 10 then leaves 250 x 460 to compare.
    const QSize shown = frame.boundedTo(pixels.size());
    const QPoint cut((frame.width() - shown.width()) / 2, (frame.height() - shown.height()) / 2);
    const QPoint inset((pixels.width() - shown.width()) / 2, (pixels.height() - shown.height()) / 2);
    const QRect compared = QRect(QPoint(0, 0), shown).adjusted(margin, margin, -margin, -margin);
    const QImage expected = decoded.copy(compared.translated(cut));
    const QPoint at = pixels.topLeft() + inset + compared.topLeft();
    const QImage drawn = screen.copy(QRect(at, compared.size()));

    double best = std::numeric_limits<double>::max();
    QPoint bestShift;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const double difference = meanDifference(screen.copy(QRect(at + QPoint(dx, dy), compared.size())), expected);
            // On a tie the first shift tried wins, and the scan starts at -2, -2. A picture of one
            // colour can therefore report a shift although it is in place.
            if (difference < best) {
                best = difference;
                bestShift = QPoint(dx, dy);
            }
        }
    }
    if (!dir.isEmpty() && !name.isEmpty()) {
        drawn.save(dir + QLatin1Char('/') + name + QStringLiteral("-screen.png"));
        expected.save(dir + QLatin1Char('/') + name + QStringLiteral("-qt.png"));
    }
    result[QStringLiteral("difference")] = meanDifference(drawn, expected);
    result[QStringLiteral("bestDifference")] = best;
    result[QStringLiteral("bestShift")] = QStringLiteral("%1, %2").arg(bestShift.x()).arg(bestShift.y());
    result[QStringLiteral("ratio")] = ratio;
    result[QStringLiteral("size")] = compared.size();
    return result;
}
