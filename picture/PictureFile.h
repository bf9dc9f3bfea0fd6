#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

class QImageReader;

namespace ViewModel {

// A picture's descriptor as every reader of it opens it, the rules' and the
// decode's: named by a path that cannot exist but ends in the suffix of the
// picture's path, so that Qt's reader tries the reader of that suffix first
// and keeps it only when the content is its format, as for a file opened by
// its name, rather than having every plugin probe the content (the RAW
// plugin alone took milliseconds a probe). Without a suffix every plugin
// probes. No reader gets the picture's path.
class PictureFile : public QFile {
public:
    // The descriptor read from its start; false when it cannot be.
    bool openAt(int fd, const QString& path);
    QString fileName() const override { return name_; }

    // Gives reader this file with the reader of its suffix alone when that
    // one takes the content, else as Qt's reader would pick one. Qt asks
    // every image plugin about a suffix first, which loads them all (with
    // their codecs' libraries) in each new decoder process.
    void readWith(QImageReader& reader);

private:
    QString name_;
    QByteArray suffix_;
};

} // namespace ViewModel
