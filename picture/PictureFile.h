#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>

class QImageReader;

namespace ViewModel {

// A picture's file as every reader of it opens it, the rules' and the
// decode's: named by a path that cannot exist but ends in the suffix of the
// picture's path, so that Qt's reader tries the reader of that suffix first
// and keeps it only when the content is its format, as for a file opened by
// its name, rather than having every plugin probe the content (the RAW
// plugin alone took milliseconds a probe). Without a suffix every plugin
// probes. No reader gets the picture's path.
//
// A small picture is read whole once (readSmall) and its readers read those
// bytes: the rules and the decode read the same picture, and a reader makes
// no system calls (a file's reader made seven, which cost more than
// decoding a small picture).
class PictureFile {
public:
    // Files up to this size are read whole.
    static constexpr qint64 readWholeBytes = qint64(1) << 20;
    // The bytes of fd, a file of at most readWholeBytes; null when it is
    // larger or empty, or when its status or a read fails (error then holds
    // the system's text of it, else it is left as it is).
    static QByteArray readSmall(int fd, QString& error);

    // The bytes when they are not null, else the descriptor read from its
    // start; false when it cannot be.
    bool openAt(int fd, const QString& path, const QByteArray& bytes = QByteArray());
    QIODevice& device() { return *device_; }
    // The system's text of the first read of the file that failed, empty
    // while none did. Qt's readers take a failed read for the end of the
    // file and give what they read before it.
    QString readError() const { return file_.readError; }

    // Gives reader this file with the reader of its suffix alone when that
    // one takes the content, else as Qt's reader would pick one. Qt asks
    // every image plugin about a suffix first, which loads them all (with
    // their codecs' libraries) in each new decoder process.
    void readWith(QImageReader& reader);

private:
    class NamedFile : public QFile {
    public:
        QString fileName() const override { return name; }
        QString name;
        QString readError;

    protected:
        qint64 readData(char* data, qint64 maxSize) override;
    };

    NamedFile file_;
    QBuffer buffer_;
    QIODevice* device_ = &file_;
    QByteArray suffix_;
};

} // namespace ViewModel
