#include "gui/FeedPicture.h"

#include "base/Log.h"
#include "base/qml/PictureNetworkAccessManager.h"
#include "lumora/http/HttpUtils.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Gui::Qml {
namespace {

using Base::Qml::FeedPictureDecoder;

// The process's decoder, its held budget grown with the square of the
// highest device pixel ratio of the screens: the views hold as many frames
// at ratio 2 as at ratio 1.
FeedPictureDecoder& decoder()
{
    FeedPictureDecoder& decoder = FeedPictureDecoder::shared();
    const qreal ratio = std::max<qreal>(1, qGuiApp->devicePixelRatio());
    decoder.setHeldCapacity(qint64(FeedPictureDecoder::defaultHeldCapacity * ratio * ratio));
    return decoder;
}

// Bytes of the address that did not decode (a portal's page answered for
// the picture) leave the picture cache: the next load fetches it again.
void forget(QQmlEngine* engine, const QUrl& address, const QByteArray& bytes)
{
    if (!engine)
        return;
    if (auto* access = qobject_cast<Base::Qml::PictureNetworkAccessManager*>(engine->networkAccessManager()))
        access->forget(address, bytes);
}

// Where a frame is drawn, in device pixels.
struct Placement {
    // The item's area: its top left on a whole device pixel, as large as the
    // target it decodes for.
    QRectF area;
    QRectF rect;
    QRectF source;
    bool pixelForPixel = false;
};

// A frame decoded for the area (within a pixel of its fitted or covering
// size) is drawn pixel for pixel there, cut by whole pixels where it is
// larger; any other is scaled. The area is the size the decode was asked
// for, so that a frame decoded for the item at a fractional ratio is one.
Placement place(const QSize& frameSize, const QPointF& origin, const QSize& target, bool cover)
{
    const QRectF pixels(QPointF(std::round(origin.x()), std::round(origin.y())), QSizeF(target));
    const QSizeF frame(frameSize);
    const QSizeF drawn = cover ? frame.scaled(pixels.size(), Qt::KeepAspectRatioByExpanding)
                               : frame.scaled(pixels.size(), Qt::KeepAspectRatio);
    Placement placement;
    placement.area = pixels;
    placement.pixelForPixel
        = std::abs(drawn.width() - frame.width()) < 1 && std::abs(drawn.height() - frame.height()) < 1;
    if (placement.pixelForPixel) {
        const QSizeF shown = frame.boundedTo(pixels.size());
        const QPointF cut(std::floor((frame.width() - shown.width()) / 2), std::floor((frame.height() - shown.height()) / 2));
        const QPointF inset(std::floor((pixels.width() - shown.width()) / 2), std::floor((pixels.height() - shown.height()) / 2));
        placement.rect = QRectF(pixels.topLeft() + inset, shown);
        placement.source = QRectF(cut, shown);
    } else if (cover) {
        const QSizeF shown = pixels.size().scaled(frame, Qt::KeepAspectRatio);
        placement.rect = pixels;
        placement.source = QRectF(QPointF((frame.width() - shown.width()) / 2, (frame.height() - shown.height()) / 2), shown);
    } else {
        const QPointF inset(std::round((pixels.width() - drawn.width()) / 2), std::round((pixels.height() - drawn.height()) / 2));
        placement.rect = QRectF(pixels.topLeft() + inset, drawn);
        placement.source = QRectF(QPointF(0, 0), frame);
    }
    return placement;
}

// The frame with what lies outside the area's rounded corners (radius in
// device pixels) made clear, by the share of each drawn pixel's centre
// outside them.
QImage withRoundedCorners(const QImage& frame, const Placement& placement, qreal radius)
{
    QImage image = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRectF& area = placement.area;
    radius = std::min({radius, area.width() / 2, area.height() / 2});
    const qreal scaleX = placement.rect.width() / placement.source.width();
    const qreal scaleY = placement.rect.height() / placement.source.height();
    const QRect source = placement.source.toAlignedRect() & image.rect();
    for (int y = source.top(); y <= source.bottom(); ++y) {
        const qreal deviceY = placement.rect.top() + (y + 0.5 - placement.source.top()) * scaleY;
        const qreal cornerY = deviceY < area.top() + radius ? area.top() + radius
            : deviceY > area.bottom() - radius              ? area.bottom() - radius
                                                            : deviceY;
        if (cornerY == deviceY)
            continue;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = source.left(); x <= source.right(); ++x) {
            const qreal deviceX = placement.rect.left() + (x + 0.5 - placement.source.left()) * scaleX;
            const qreal cornerX = deviceX < area.left() + radius ? area.left() + radius
                : deviceX > area.right() - radius               ? area.right() - radius
                                                                : deviceX;
            if (cornerX == deviceX)
                continue;
            const qreal coverage
                = std::clamp(radius + 0.5 - std::hypot(deviceX - cornerX, deviceY - cornerY), qreal(0), qreal(1));
            const int alpha = int(std::round(coverage * 255));
            const QRgb pixel = line[x];
            line[x] = qRgba(qRed(pixel) * alpha / 255, qGreen(pixel) * alpha / 255, qBlue(pixel) * alpha / 255,
                qAlpha(pixel) * alpha / 255);
        }
    }
    return image;
}

} // namespace

FeedPicture::FeedPicture(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &FeedPicture::advance);
    // Queued: bytes come back from items being destroyed.
    connect(&FeedPictureDecoder::shared(), &FeedPictureDecoder::heldBytesReturned, this, &FeedPicture::holdMoreFrames,
        Qt::QueuedConnection);
}

FeedPicture::~FeedPicture()
{
    stopLoading();
    clearFrames();
}

QUrl FeedPicture::source() const
{
    return m_source;
}

void FeedPicture::setSource(const QUrl& source)
{
    if (m_source == source)
        return;
    m_source = source;
    stopLoading();
    clearFrames();
    m_loadedSource.clear();
    // While a view is built, bindings that read the status may be under
    // evaluation: it changes from componentComplete on.
    if (isComponentComplete())
        setStatus(source.isEmpty() ? Null : Loading);
    scheduleLoad();
    emit sourceChanged();
}

FeedPicture::FillMode FeedPicture::fillMode() const
{
    return m_fillMode;
}

void FeedPicture::setFillMode(FillMode mode)
{
    if (m_fillMode == mode)
        return;
    m_fillMode = mode;
    m_loadedSource.clear();
    scheduleLoad();
    update();
    emit fillModeChanged();
}

bool FeedPicture::isPlaying() const
{
    return m_playing;
}

void FeedPicture::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    updateAnimation();
    holdMoreFrames();
    emit playingChanged();
}

qreal FeedPicture::radius() const
{
    return m_radius;
}

void FeedPicture::setRadius(qreal radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    update();
    emit radiusChanged();
}

FeedPicture::Status FeedPicture::status() const
{
    return m_status;
}

QSize FeedPicture::sourceSize() const
{
    return m_frames.images.isEmpty() ? QSize() : m_frames.images.first().size();
}

int FeedPicture::frameCount() const
{
    return m_frames.images.size();
}

int FeedPicture::currentFrame() const
{
    return m_frame;
}

void FeedPicture::componentComplete()
{
    QQuickItem::componentComplete();
    setStatus(m_source.isEmpty() ? Null : Loading);
    scheduleLoad();
}

void FeedPicture::geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        scheduleLoad();
        update();
    }
}

void FeedPicture::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
        scheduleLoad();
    } else if (change == ItemVisibleHasChanged) {
        // A hidden picture (a closed panel) ends its fetch and decode; its
        // frames stay, and it loads again when shown.
        if (!value.boolValue && (m_reply || m_ticket != 0)) {
            stopLoading();
            m_loadedSource.clear();
        }
        holdMoreFrames();
        scheduleLoad();
    }
}

// Size, ratio and source often change together while a view is built: one
// load after them.
void FeedPicture::scheduleLoad()
{
    if (m_loadPending || !isComponentComplete())
        return;
    m_loadPending = true;
    QMetaObject::invokeMethod(this, &FeedPicture::load, Qt::QueuedConnection);
}

QSize FeedPicture::targetSize() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
    return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

void FeedPicture::load()
{
    m_loadPending = false;
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    const QSize target = targetSize();
    if (m_source == m_loadedSource && target == m_loadedTarget && m_fillMode == m_loadedFillMode
        && (m_status == Loading || m_status == Ready || m_status == Error))
        return;
    stopLoading();
    m_loadedSource = m_source;
    m_loadedTarget = target;
    m_loadedFillMode = m_fillMode;
    // Not laid out yet, not in a window or hidden: the picture waits.
    if (target.isEmpty() || !window() || !isVisible()) {
        if (m_frames.images.isEmpty())
            setStatus(Loading);
        m_loadedSource.clear();
        return;
    }
    QQmlEngine* engine = qmlEngine(this);
    if (!engine || !engine->networkAccessManager()) {
        setStatus(Error);
        return;
    }
    if (m_frames.images.isEmpty())
        setStatus(Loading);
    fetch(false);
}

// From the picture cache, as a rule: the engine's picture network access
// keeps what it fetched.
void FeedPicture::fetch(bool replacing)
{
    m_replacing = replacing;
    m_reply = qmlEngine(this)->networkAccessManager()->get(QNetworkRequest(m_loadedSource));
    connect(m_reply, &QNetworkReply::finished, this, &FeedPicture::fetched);
}

// A picture cut in time, shown and playing, is decoded again once it could
// keep more of its frames.
void FeedPicture::holdMoreFrames()
{
    if (!m_playing || !isVisible() || m_status != Ready || m_reply || m_ticket != 0 || m_loadPending
        || m_loadedSource != m_source || !qmlEngine(this) || !decoder().couldHoldMore(m_frames))
        return;
    fetch(true);
}

void FeedPicture::fetched()
{
    QNetworkReply* reply = m_reply;
    if (!reply || reply != sender())
        return;
    m_reply.clear();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        // Frames being replaced stay as they are.
        if (std::exchange(m_replacing, false))
            return;
        clearFrames();
        setStatus(Error);
        return;
    }
    const auto fit = m_loadedFillMode == PreserveAspectCrop ? FeedPictureDecoder::Fit::cover
                                                            : FeedPictureDecoder::Fit::contain;
    const QByteArray bytes = reply->readAll();
    m_ticket = decoder().decode(
        bytes, m_loadedTarget, fit,
        [this, address = m_loadedSource, bytes](FeedPictureDecoder::Frames frames) {
            if (frames.images.isEmpty())
                forget(qmlEngine(this), address, bytes);
            decoded(std::move(frames));
        },
        m_replacing ? m_frames.bytes() : 0,
        QString::fromStdString(lumora::http::RedactUrl(m_loadedSource.toString().toStdString())));
}

void FeedPicture::decoded(FeedPictureDecoder::Frames frames)
{
    m_ticket = 0;
    const bool replacing = std::exchange(m_replacing, false);
    if (!frames.failure.isEmpty())
        Base::Log().warning(QStringLiteral("Picture"), frames.failure);
    if (frames.images.isEmpty()) {
        if (!replacing) {
            clearFrames();
            setStatus(Error);
        }
        return;
    }
    const QSize oldSize = sourceSize();
    const int oldCount = frameCount();
    const int oldFrame = m_frame;
    // Replaced frames are not given back: their bytes went to the decode.
    if (!replacing)
        clearFrames();
    m_frameTimer.stop();
    m_frames = std::move(frames);
    if (!replacing)
        m_loopsLeft = m_frames.loopCount;
    // With more frames the animation goes on from the same moment.
    showFrame(replacing && oldCount > 0 ? std::min(oldFrame * frameCount() / oldCount, frameCount() - 1) : 0);
    if (sourceSize() != oldSize)
        emit sourceSizeChanged();
    if (frameCount() != oldCount)
        emit frameCountChanged();
    setStatus(Ready);
    updateAnimation();
}

void FeedPicture::stopLoading()
{
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_ticket != 0) {
        FeedPictureDecoder::shared().cancel(m_ticket);
        m_ticket = 0;
    }
    m_replacing = false;
}

void FeedPicture::clearFrames()
{
    m_frameTimer.stop();
    if (m_frames.images.isEmpty())
        return;
    FeedPictureDecoder::shared().release(m_frames.bytes());
    m_frames = {};
    m_frame = 0;
    m_frameChanged = true;
    update();
}

void FeedPicture::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void FeedPicture::showFrame(int index)
{
    const bool changed = m_frame != index;
    m_frame = index;
    m_frameChanged = true;
    update();
    if (changed)
        emit currentFrameChanged();
}

void FeedPicture::advance()
{
    int next = m_frame + 1;
    if (next >= frameCount()) {
        if (m_loopsLeft == 0)
            return;
        if (m_loopsLeft > 0)
            --m_loopsLeft;
        next = 0;
    }
    showFrame(next);
    updateAnimation();
}

void FeedPicture::updateAnimation()
{
    if (!m_playing || frameCount() < 2) {
        m_frameTimer.stop();
        return;
    }
    if (!m_frameTimer.isActive())
        m_frameTimer.start(m_frames.delays.value(m_frame));
}

QSGNode* FeedPicture::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(oldNode);
    if (m_frames.images.isEmpty() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    const QImage& frame = m_frames.images.at(m_frame);
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QPointF origin = mapToScene(QPointF(0, 0)) * ratio;
    const Placement placement = place(frame.size(), origin, targetSize(), m_fillMode == PreserveAspectCrop);
    // Relative to the area, which moves with the item.
    const QPointF areaOrigin = placement.area.topLeft();
    const QRectF rect = placement.rect.translated(-areaOrigin);
    const QRectF area(QPointF(0, 0), placement.area.size());
    const qreal radius = std::max<qreal>(0, m_radius * ratio);
    // A new node for a new frame or a new cut of it, which owns its texture.
    const bool recut = radius != m_drawnRadius
        || (radius > 0 && (rect != m_drawnRect || placement.source != m_drawnSource || area != m_drawnArea));
    if (m_frameChanged || !node || recut) {
        delete node;
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        Placement cut = placement;
        cut.area = area;
        cut.rect = rect;
        node->setTexture(
            window()->createTextureFromImage(radius > 0 ? withRoundedCorners(frame, cut, radius) : frame));
        m_frameChanged = false;
        m_drawnRect = rect;
        m_drawnSource = placement.source;
        m_drawnArea = area;
        m_drawnRadius = radius;
    }
    node->setRect(QRectF((placement.rect.topLeft() - origin) / ratio, placement.rect.size() / ratio));
    node->setSourceRect(placement.source);
    // Pixel for pixel, also where a moving list puts the item between
    // pixels: sampled, never blended.
    node->setFiltering(placement.pixelForPixel ? QSGTexture::Nearest : QSGTexture::Linear);
    return node;
}

} // namespace Gui::Qml
