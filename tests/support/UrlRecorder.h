#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace lumora::test {

// Stands in for the desktop's handler of the given schemes while it lives:
// QDesktopServices::openUrl of such an address lands in `opened`.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(const QStringList& schemes = {QStringLiteral("https"), QStringLiteral("http")});
    ~UrlRecorder() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url);

private:
    QStringList schemes_;
};

} // namespace lumora::test
