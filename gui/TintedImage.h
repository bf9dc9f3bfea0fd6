#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QUrl>

namespace Gui::Qml {

// A local or resource picture painted in one colour through its alpha, drawn
// with QPainter: what a colour overlay shows, for the software renderer, which
// draws no shader effects. The picture fills the item (stretched, or fitted
// with its aspect kept); "ready" tells whether a picture was read.
class TintedImage : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QSize sourceSize READ sourceSize WRITE setSourceSize NOTIFY sourceSizeChanged)
    Q_PROPERTY(bool preserveAspect READ preserveAspect WRITE setPreserveAspect NOTIFY preserveAspectChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)

public:
    explicit TintedImage(QQuickItem* parent = nullptr);

    QUrl source() const;
    void setSource(const QUrl& source);
    QColor color() const;
    void setColor(const QColor& color);
    QSize sourceSize() const;
    void setSourceSize(const QSize& size);
    bool preserveAspect() const;
    void setPreserveAspect(bool preserve);
    bool isReady() const;

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void colorChanged();
    void sourceSizeChanged();
    void preserveAspectChanged();
    void readyChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void load();
    void tint();

    QUrl m_source;
    QColor m_color{Qt::transparent};
    QSize m_sourceSize;
    bool m_preserveAspect = false;
    QImage m_picture;
    QImage m_tinted;
};

} // namespace Gui::Qml
