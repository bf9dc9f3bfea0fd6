#pragma once

#include "LoopbackServer.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Serves pictures drawn by the test to the news views from 127.0.0.1: tiles
// "tile-1.png" and "tile-2.png", slides "slide-1.png" to "slide-3.png", a
// story's animation "story.gif" (20 frames of 540 x 960, 150 ms each), lines
// "lines-tile.png" (180 x 320) and "lines-slide.png" (570 x 1014); any
// other name is answered with 404. A held picture waits for release.
// Large pictures come from a server of their own.
class NewsPictureServer : public QObject {
    Q_OBJECT
public:
    explicit NewsPictureServer(QObject* parent = nullptr);
    ~NewsPictureServer() override;

    Q_INVOKABLE QString url(const QString& name) const;
    // The bytes served at that address of this server, empty for any other.
    QByteArray body(const QString& url) const;
    // The address of slide-1.png on a server of its own whose answers wait
    // for releaseHeld (at most ten seconds).
    Q_INVOKABLE QString holdPicture();
    // Requests of the last held server read and not yet answered.
    Q_INVOKABLE int heldRequests() const;
    Q_INVOKABLE void releaseHeld();
    // The addresses of count pictures of 4096 x 4096 drawn like the others,
    // each a PNG of some 66 KB, on a server of their own.
    Q_INVOKABLE QStringList largePictures(int count);

private:
    std::map<std::string, lumora::test::LoopbackServer::Answer> answers_;
    std::unique_ptr<lumora::test::LoopbackServer> server_;
    std::vector<std::shared_ptr<lumora::test::AnswerGate>> gates_;
    std::vector<std::unique_ptr<lumora::test::LoopbackServer>> heldServers_;
    std::unique_ptr<lumora::test::LoopbackServer> largeServer_;
};
