#include "PictureFile.h"

#include <QFileInfo>
#include <QImageReader>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace ViewModel {

QByteArray PictureFile::readSmall(int fd, QString& error)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    if (!S_ISREG(status.st_mode) || status.st_size <= 0 || status.st_size > readWholeBytes)
        return {};
    QByteArray bytes(static_cast<int>(status.st_size), Qt::Uninitialized);
    int got = 0;
    while (got < bytes.size()) {
        const ssize_t read = ::pread(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got), got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        if (read == 0)
            break;
        got += static_cast<int>(read);
    }
    // Shortened meanwhile: what it holds now.
    if (got == 0)
        return {};
    bytes.resize(got);
    return bytes;
}

qint64 PictureFile::NamedFile::readData(char* data, qint64 maxSize)
{
    const qint64 read = QFile::readData(data, maxSize);
    // Kept: the next seek or read clears the file's own error.
    if (read < 0 && readError.isEmpty())
        readError = errorString();
    return read;
}

bool PictureFile::openAt(int fd, const QString& path, const QByteArray& bytes)
{
    const QString suffix = QFileInfo(path).suffix();
    suffix_ = suffix.toLower().toLatin1();
    if (!bytes.isNull()) {
        buffer_.setData(bytes);
        device_ = &buffer_;
        return buffer_.open(QIODevice::ReadOnly);
    }
    file_.name = suffix.isEmpty() ? QString() : QStringLiteral("/dev/null/picture.") + suffix;
    device_ = &file_;
    return file_.open(fd, QIODevice::ReadOnly) && file_.seek(0);
}

void PictureFile::readWith(QImageReader& reader)
{
    if (!suffix_.isEmpty()) {
        // Without detection Qt takes the plugin keyed by the format, else
        // its built-in reader of it, and asks no other plugin.
        reader.setDevice(device_);
        reader.setAutoDetectImageFormat(false);
        reader.setFormat(suffix_);
        const bool takes = reader.canRead();
        device_->seek(0);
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
    reader.setDevice(device_);
    reader.setFormat(QByteArray());
    reader.setAutoDetectImageFormat(true);
}

} // namespace ViewModel
