/*
 * Binds Qt's reader to a picture once that opens.
 */
#include "PictureReader.h"

namespace ViewModel {

bool PictureReader::open(int fd, const QString& path, const QByteArray& bytes)
{
    if (!file_.openAt(fd, path, bytes))
        return false;
    // Uses the device and suffix openAt set.
    file_.readWith(reader_);
    return true;
}

} // namespace ViewModel
