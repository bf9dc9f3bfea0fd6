#include "gui/FeedPicture.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace Gui::Qml {
namespace {

using Base::Qml::FeedPictureDecoder;

// Browsers show frames of 10 ms or less for 100 ms; so does this.
int frameDelay(int delay)
{
    return delay <= 10 ? 100 : delay;
}

} // namespace

FeedPicture::FeedPicture(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &FeedPicture::advance);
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
    emit playingChanged();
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
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        scheduleLoad();
    // A hidden picture (a closed panel) ends its fetch and decode; its frames
    // stay, and it loads again when shown.
    if (change == ItemVisibleHasChanged) {
        if (!value.boolValue && (m_reply || m_ticket != 0)) {
            stopLoading();
            m_loadedSource.clear();
        }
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
    m_reply = engine->networkAccessManager()->get(QNetworkRequest(m_source));
    connect(m_reply, &QNetworkReply::finished, this, &FeedPicture::fetched);
}

void FeedPicture::fetched()
{
    QNetworkReply* reply = m_reply;
    if (!reply || reply != sender())
        return;
    m_reply.clear();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        clearFrames();
        setStatus(Error);
        return;
    }
    const auto fit = m_loadedFillMode == PreserveAspectCrop ? FeedPictureDecoder::Fit::cover
                                                            : FeedPictureDecoder::Fit::contain;
    m_ticket = FeedPictureDecoder::shared().decode(reply->readAll(), m_loadedTarget, fit,
        [this](FeedPictureDecoder::Frames frames) { decoded(std::move(frames)); });
}

void FeedPicture::decoded(FeedPictureDecoder::Frames frames)
{
    m_ticket = 0;
    const QSize oldSize = sourceSize();
    const int oldCount = frameCount();
    clearFrames();
    if (frames.images.isEmpty()) {
        setStatus(Error);
        return;
    }
    m_frames = std::move(frames);
    m_loopsLeft = m_frames.loopCount;
    showFrame(0);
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
        m_frameTimer.start(frameDelay(m_frames.delays.value(m_frame)));
}

QSGNode* FeedPicture::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(oldNode);
    if (m_frames.images.isEmpty() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    // A new node for a new frame, which owns its texture.
    if (m_frameChanged || !node) {
        delete node;
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setTexture(window()->createTextureFromImage(m_frames.images.at(m_frame)));
        node->setFiltering(QSGTexture::Linear);
        m_frameChanged = false;
    }
    const QSizeF frame = m_frames.images.at(m_frame).size();
    const QSizeF area = size();
    if (m_fillMode == PreserveAspectCrop) {
        const QSizeF shown = area.scaled(frame, Qt::KeepAspectRatio);
        node->setRect(QRectF(QPointF(0, 0), area));
        node->setSourceRect(QRectF(QPointF((frame.width() - shown.width()) / 2, (frame.height() - shown.height()) / 2), shown));
    } else {
        const QSizeF shown = frame.scaled(area, Qt::KeepAspectRatio);
        node->setRect(QRectF(QPointF((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown));
        node->setSourceRect(QRectF(QPointF(0, 0), frame));
    }
    return node;
}

} // namespace Gui::Qml
