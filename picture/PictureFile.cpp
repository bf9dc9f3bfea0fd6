#include "PictureFile.h"

#include <QFileInfo>
#include <QImageReader>

namespace ViewModel {

bool PictureFile::openAt(int fd, const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    name_ = suffix.isEmpty() ? QString() : QStringLiteral("/dev/null/picture.") + suffix;
    suffix_ = suffix.toLower().toLatin1();
    return open(fd, QIODevice::ReadOnly) && seek(0);
}

void PictureFile::readWith(QImageReader& reader)
{
    if (!suffix_.isEmpty()) {
        // Without detection Qt takes the plugin keyed by the format, else
        // its built-in reader of it, and asks no other plugin.
        reader.setDevice(this);
        reader.setAutoDetectImageFormat(false);
        reader.setFormat(suffix_);
        const bool takes = reader.canRead();
        seek(0);
        if (takes) {
            // The handler stays; the format is then the one it names
            // itself ("jpeg" for "jpg", "raw" for "dng"), as Qt tells it.
            reader.setFormat(QByteArray());
            reader.setAutoDetectImageFormat(true);
            return;
        }
    }
    // Misnamed or unnamed: every reader probes the content, as Qt does
    // for a file whose suffix's reader does not take it.
    reader.setDevice(this);
    reader.setFormat(QByteArray());
    reader.setAutoDetectImageFormat(true);
}

} // namespace ViewModel
