#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace Gui {

// The image at path at its natural size, through QIcon so that a
// high-resolution variant is taken when there is one.
QPixmap pixmapFromIcon(const QString& path);

// Every pixel takes color; the alpha of the shape stays.
QIcon tintedIcon(const QIcon& icon, const QColor& color);
QPixmap tintedPixmap(const QPixmap& pixmap, const QColor& color);

// "x.png" -> "x@2x.png" (and ".gif" alike, any letter case) for ratios above 1.
QString hiDpiFileName(const QString& name, double devicePixelRatio);

bool isJpegData(const QByteArray& data);
bool isPngData(const QByteArray& data);

} // namespace Gui
