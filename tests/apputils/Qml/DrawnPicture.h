#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class QQuickItem;

// How a feed picture shows on the screen: the window's pixels as the X
// server holds them, against Qt's own decode of the picture at the size the
// item decoded it, placed as a frame drawn pixel for pixel lands (on the
// item's area from a whole device pixel, centred and cut by whole pixels).
class DrawnPicture : public QObject {
    Q_OBJECT
public:
    // The bytes of a served picture, by its address.
    using Bytes = std::function<QByteArray(const QString& url)>;

    explicit DrawnPicture(Bytes bytes, QObject* parent = nullptr);

    // Of the picture item's frame, leaving out margin device pixels on each
    // side (rounded corners): "difference", the mean absolute difference of
    // the colour channels (0 to 255); "bestDifference" and "bestShift", the
    // least one among whole-pixel shifts of up to 2 pixels, and by how much;
    // "ratio" and "size", the device pixel ratio and the compared size. With
    // a name, the screen's and Qt's pixels are saved under dir as
    // <name>-screen.png and <name>-qt.png.
    Q_INVOKABLE QVariantMap compare(QQuickItem* picture, int margin, const QString& dir = QString(),
        const QString& name = QString()) const;

private:
    Bytes bytes_;
};
