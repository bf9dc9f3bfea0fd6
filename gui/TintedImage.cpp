/*
 * Reads a picture into m_picture, recolours a copy of it into m_tinted and paints that copy. A new
 * source, source size or screen ratio starts again at load, which ends in tint; a new colour needs
 * tint alone, and a new aspect setting just a repaint. Loading waits until the component is
 * complete, so properties set one after another at creation cost one read. A picture that cannot
 * be read leaves both images null, and nothing is painted.
 */
#include "gui/TintedImage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QQmlFile>
#include <QQuickWindow>

namespace Gui::Qml {
namespace {

// The size Image reads a picture of size natural at for a source size: fitted
// with its aspect kept, or scaled to the one side given. Invalid for none.
QSize scaledSize(const QSize& natural, const QSize& wanted)
{
    // A reader that cannot tell the size gives an invalid one, which counts as empty. This also
    // keeps the divisions below from dividing by zero.
    if (natural.isEmpty())
        return {};
    if (wanted.width() > 0 && wanted.height() > 0)
        return natural.scaled(wanted, Qt::KeepAspectRatio);
    // For 200 x 100 and a wanted width of 50 the height is 100 * 50 / 200 = 25. A flat picture,
    // 1000 x 1 at width 100, would come to 0, so at least 1 is kept.
    if (wanted.width() > 0)
        return {wanted.width(), qMax(1, natural.height() * wanted.width() / natural.width())};
    if (wanted.height() > 0)
        return {qMax(1, natural.width() * wanted.height() / natural.height()), wanted.height()};
    return {};
}

} // namespace

TintedImage::TintedImage(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QUrl TintedImage::source() const
{
    return m_source;
}

void TintedImage::setSource(const QUrl& source)
{
    if (m_source == source)
        return;
    m_source = source;
    if (isComponentComplete())
        load();
    emit sourceChanged();
}

QColor TintedImage::color() const
{
    return m_color;
}

void TintedImage::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    tint();
    emit colorChanged();
}

QSize TintedImage::sourceSize() const
{
    return m_sourceSize;
}

void TintedImage::setSourceSize(const QSize& size)
{
    if (m_sourceSize == size)
        return;
    m_sourceSize = size;
    if (isComponentComplete())
        load();
    emit sourceSizeChanged();
}

bool TintedImage::preserveAspect() const
{
    return m_preserveAspect;
}

void TintedImage::setPreserveAspect(bool preserve)
{
    if (m_preserveAspect == preserve)
        return;
    m_preserveAspect = preserve;
    update();
    emit preserveAspectChanged();
}

bool TintedImage::isReady() const
{
    return !m_tinted.isNull();
}

void TintedImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void TintedImage::itemChange(ItemChange change, const ItemChangeData& value)
{
    // The picture for a screen of another pixel ratio ("@2x").
    if (isComponentComplete()
        && (change == ItemDevicePixelRatioHasChanged || (change == ItemSceneChange && value.window)))
        load();
    QQuickPaintedItem::itemChange(change, value);
}

void TintedImage::load()
{
    // Compared with the state after tint, so replacing one good picture by another emits no
    // readyChanged.
    const bool wasReady = isReady();
    m_picture = QImage();
    const QString path = QQmlFile::urlToLocalFileOrQrc(m_source);
    if (!path.isEmpty()) {
        QString file = path;
        qreal ratio = 1;
        const qreal screenRatio = window() ? window()->effectiveDevicePixelRatio() : 1;
        const QFileInfo info(path);
        const QString doubled = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("@2x.")
            + info.suffix();
        // A ratio of 1.5 also takes the doubled file if it exists.
        if (screenRatio > 1 && QFileInfo::exists(doubled)) {
            file = doubled;
            ratio = 2;
        }
        QImageReader reader(file);
        reader.setAutoTransform(true);
        const QSize scaled = scaledSize(reader.size(), m_sourceSize);
        // As Image: pictures are read smaller, never larger, except drawings.
        if (scaled.isValid() && (scaled.width() < reader.size().width() || reader.format() == "svg"))
            reader.setScaledSize(scaled);
        m_picture = reader.read();
        m_picture.setDevicePixelRatio(ratio);
    }
    tint();
    if (wasReady != isReady())
        emit readyChanged();
}

void TintedImage::tint()
{
    m_tinted = QImage();
    if (!m_picture.isNull()) {
        // Working on a copy leaves m_picture intact for the next colour. The format has the alpha
        // channel that SourceIn needs, and QPainter can draw on it.
        m_tinted = m_picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&m_tinted);
        // Keeps the picture's alpha, times the colour's.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(m_tinted.rect(), m_color);
    }
    update();
}

void TintedImage::paint(QPainter* painter)
{
    if (m_tinted.isNull() || width() <= 0 || height() <= 0)
        return;
    QRectF target(0, 0, width(), height());
    if (m_preserveAspect) {
        // A 20 x 20 picture in a 100 x 50 item is fitted to 50 x 50 and starts at x = (100 - 50) /
        // 2 = 25.
        const QSizeF fitted = QSizeF(m_tinted.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_tinted);
}

} // namespace Gui::Qml
