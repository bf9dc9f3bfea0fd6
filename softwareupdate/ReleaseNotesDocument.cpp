/*
 * Answers a text document's resource requests from the compiled-in Qt resources alone; the base
 * class's loader is never called, since it could read local files.
 */
#include "softwareupdate/ReleaseNotesDocument.h"

#include <QFile>
#include <QImage>
#include <QUrl>
#include <QVariant>

namespace SoftwareUpdate {

ReleaseNotesDocument::ReleaseNotesDocument(QObject* parent)
    : QTextDocument(parent)
{
}

QVariant ReleaseNotesDocument::loadResource(int type, const QUrl& name)
{
    // resource() has already resolved name against the base URL.
    if (name.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) != 0)
        return QVariant();
    // "qrc:/image/a.png" has the path "/image/a.png", which QFile opens as ":/image/a.png".
    QFile file(QLatin1Char(':') + name.path());
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    const QByteArray data = file.readAll();
    // Image data that does not decode gives an invalid variant, as a missing resource does.
    if (type == ImageResource) {
        const QImage image = QImage::fromData(data);
        return image.isNull() ? QVariant() : QVariant(image);
    }
    return QString::fromUtf8(data);
}

} // namespace SoftwareUpdate
