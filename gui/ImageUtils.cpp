/*
 * Loads and tints pixmaps and icons, derives high-resolution file names and recognises JPEG and
 * PNG data by their leading bytes.
 */
#include "gui/ImageUtils.h"

#include <QPainter>

namespace Gui {

QPixmap pixmapFromIcon(const QString& path)
{
    const QSize size = QPixmap(path).size();
    return QIcon(path).pixmap(size, QIcon::Normal, QIcon::Off);
}

QPixmap tintedPixmap(const QPixmap& pixmap, const QColor& color)
{
    QPixmap tinted = pixmap;
    // QPainter cannot paint on a null pixmap.
    if (tinted.isNull())
        return tinted;
    QPainter painter(&tinted);
    // SourceIn scales the fill by the alpha already there, so a half-transparent pixel ends as
    // half-transparent color and clear ones stay clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), color);
    return tinted;
}

QIcon tintedIcon(const QIcon& icon, const QColor& color)
{
    QIcon tinted;
    // An icon that reports no sizes gives an empty icon.
    const auto sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    for (const QSize& size : sizes)
        tinted.addPixmap(tintedPixmap(icon.pixmap(size, QIcon::Normal, QIcon::Off), color), QIcon::Normal, QIcon::Off);
    return tinted;
}

QString hiDpiFileName(const QString& name, double devicePixelRatio)
{
    if (devicePixelRatio <= 1.0)
        return name;
    QString result = name;
    result.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"), Qt::CaseInsensitive);
    result.replace(QStringLiteral(".gif"), QStringLiteral("@2x.gif"), Qt::CaseInsensitive);
    return result;
}

bool isJpegData(const QByteArray& data)
{
    if (data.size() <= 4)
        return false;
    const auto byte = [&data](int i) { return static_cast<unsigned char>(data[i]); };
    // The start marker must be followed by an APP0 (E0) or APP1 (E1) segment, as in JFIF and Exif
    // files; JPEG data opening with another segment gives false.
    return byte(0) == 0xFF && byte(1) == 0xD8 && byte(2) == 0xFF && (byte(3) == 0xE0 || byte(3) == 0xE1);
}

bool isPngData(const QByteArray& data)
{
    static const QByteArray signature("\x89PNG\r\n\x1A\n", 8);
    return data.size() > 8 && data.startsWith(signature);
}

} // namespace Gui
