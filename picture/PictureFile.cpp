#include "PictureFile.h"

#include <QFileInfo>

namespace ViewModel {

bool PictureFile::openAt(int fd, const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    name_ = suffix.isEmpty() ? QString() : QStringLiteral("/dev/null/picture.") + suffix;
    return open(fd, QIODevice::ReadOnly) && seek(0);
}

} // namespace ViewModel
