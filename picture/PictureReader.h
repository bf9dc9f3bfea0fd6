#pragma once

#include "PictureFile.h"

#include <QByteArray>
#include <QImageReader>
#include <QString>

namespace ViewModel {

// Qt's reader on a picture's file, set up as the header rules and the
// decode set it up (PictureFile::readWith). The rules hand theirs on to the
// decode of a picture they read whole when they left it as a decode finds
// it, so that one reader reads what the rules counted and decodes it.
class PictureReader {
public:
    PictureReader() = default;
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // The bytes when they are not null, else the descriptor read from its
    // start; false when it cannot be.
    bool open(int fd, const QString& path, const QByteArray& bytes = QByteArray());

    PictureFile& file() { return file_; }
    QImageReader& reader() { return reader_; }

private:
    PictureFile file_;
    // Gone before the file it reads.
    QImageReader reader_;
};

} // namespace ViewModel
