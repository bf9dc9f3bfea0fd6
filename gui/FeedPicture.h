#pragma once

#include "base/qml/FeedPictureDecoder.h"

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

namespace Gui::Qml {

// A picture from a feed, fetched through the engine's network access and
// decoded by the process's FeedPictureDecoder at the size the item is drawn
// (device pixels), never on the GUI thread, and drawn on whole device pixels.
// Animated pictures play while "playing" is set; one cut in time for want of
// held bytes is decoded again, while it plays and is visible, once the views
// give bytes back. Status and fill modes take Image's values. With a radius
// the corners of the item's area are cut from the frame itself, so that no
// layer resamples it.
class FeedPicture : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(bool playing READ isPlaying WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // The size of the frames as decoded, in device pixels.
    Q_PROPERTY(QSize sourceSize READ sourceSize NOTIFY sourceSizeChanged)
    Q_PROPERTY(int frameCount READ frameCount NOTIFY frameCountChanged)
    Q_PROPERTY(int currentFrame READ currentFrame NOTIFY currentFrameChanged)

public:
    enum Status { Null, Ready, Loading, Error };
    Q_ENUM(Status)
    enum FillMode { PreserveAspectFit = 1, PreserveAspectCrop = 2 };
    Q_ENUM(FillMode)

    explicit FeedPicture(QQuickItem* parent = nullptr);
    ~FeedPicture() override;

    QUrl source() const;
    void setSource(const QUrl& source);
    FillMode fillMode() const;
    void setFillMode(FillMode mode);
    bool isPlaying() const;
    void setPlaying(bool playing);
    qreal radius() const;
    void setRadius(qreal radius);
    Status status() const;
    QSize sourceSize() const;
    int frameCount() const;
    int currentFrame() const;

signals:
    void sourceChanged();
    void fillModeChanged();
    void playingChanged();
    void radiusChanged();
    void statusChanged();
    void sourceSizeChanged();
    void frameCountChanged();
    void currentFrameChanged();

protected:
    void componentComplete() override;
    void geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    void scheduleLoad();
    void load();
    void fetch(bool replacing);
    void fetched();
    void holdMoreFrames();
    void decoded(Base::Qml::FeedPictureDecoder::Frames frames);
    void stopLoading();
    void clearFrames();
    void takeFrames(Base::Qml::FeedPictureDecoder::Frames frames);
    void setStatus(Status status);
    void showFrame(int index);
    void advance();
    void updateAnimation();
    QSize targetSize() const;

    QUrl m_source;
    FillMode m_fillMode = PreserveAspectFit;
    bool m_playing = true;
    qreal m_radius = 0;
    Status m_status = Null;
    QPointer<QNetworkReply> m_reply;
    quint64 m_ticket = 0;
    bool m_loadPending = false;
    // What the frames, or the load under way, were made for.
    QUrl m_loadedSource;
    // The load under way replaces the frames shown, which stay until it ends.
    bool m_replacing = false;
    QSize m_loadedTarget;
    FillMode m_loadedFillMode = PreserveAspectFit;
    Base::Qml::FeedPictureDecoder::Frames m_frames;
    int m_frame = 0;
    int m_loopsLeft = -1;
    bool m_frameChanged = false;
    // What the node's texture shows: the frame's pixels cut for this area.
    QRectF m_drawnRect;
    QRectF m_drawnSource;
    QRectF m_drawnArea;
    qreal m_drawnRadius = 0;
    QTimer m_frameTimer;
};

} // namespace Gui::Qml
