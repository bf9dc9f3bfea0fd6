// The update manager: the archive download and its verification.

#include "softwareupdate/Manager.h"

#include "softwareupdate/ManagerRules.h"

#include "base/FileSystem.h"

#include "lumora/FileStream.h"
#include "lumora/Md5HashOutputStream.h"
#include "lumora/http/HttpDownloaderMulti.h"

#include <QDir>
#include <QPointer>

#include <atomic>
#include <memory>

namespace SoftwareUpdate {

using namespace ManagerRules;

// The way in for a user's answer. A silent check calls startDownload(true) directly, and its event
// is sent later, in runShellStep().
void Manager::download()
{
    // Only an offered update is downloaded: the event counts downloads that start.
    if (state_ != UpdateAvailableState) {
        logger_.warning("download ignored, no update is offered (state ", static_cast<int>(state_), ")");
        return;
    }
    sendEvent(QStringLiteral("Requested"), requestedLabel());
    startDownload(false);
}

// Tests offer and address, prepares the folder, then hands the transfer to the HTTP thread and
// returns. The outcome comes back on the main thread through onDownloadEvent(), which goes on to
// the extraction.
void Manager::startDownload(bool silent)
{
    if (state_ != UpdateAvailableState)
        return;
    if (patch_.autoUrl.isEmpty()) {
        fail(AutoUrlError, QString());
        return;
    }
    if (!isDownloadAddressAllowed(patch_.autoUrl)) {
        fail(AutoUrlError, QStringLiteral("unsupported download address"));
        return;
    }
    logger_.info("downloading");
    // Kept for runShellStep(), which sends the "Requested" event for silent updates only.
    silentUpdate_ = silent;
    setState(DownloadingState);

    const QString folder = updateFolder();
    // The order matters: an empty name never reaches mkpath(), and the ownership test comes when
    // the folder exists.
    if (folder.isEmpty() || !QDir().mkpath(folder) || !isOwnUpdateFolder(folder)) {
        fail(FileSystemError, QStringLiteral("can't create directory"));
        return;
    }
    archivePath_ = Base::FileSystem::generateUniqueFilePath(folder, QString(), QString(), QStringList());
    logger_.info("update path ", archivePath_.toStdString());

    // The hash stream sits in front of the file stream, so the digest is built from the bytes as
    // they are written and the archive is not read a second time.
    auto hashStream = lumora::Md5HashOutputStream::create(lumora::FileStreamLazy::create(archivePath_.toStdString(), 0));
    // Numbers the downloads so that late callbacks can be told apart: an event of download 4 that
    // arrives after download 5 has begun is dropped.
    const quint64 id = ++downloadId_;
    QPointer<Manager> manager(this);
    const QString expected = expectedDigest(patch_.hash);
    const auto redirectRefused = std::make_shared<std::atomic_bool>(false);

    // Both callbacks run on the HTTP thread: they never touch the manager
    // there, the guarded pointer is tested on the main thread.
    auto onEvent = [manager, id, hashStream, expected, silent, redirectRefused](
                       lumora::http::HttpDownloaderMulti::Event event) {
        // Neither event ends the transfer, so the stream must stay open.
        if (event == lumora::http::HttpDownloaderMulti::Download || event == lumora::http::HttpDownloaderMulti::Pause)
            return;
        // Closed before the digest is read, and before the main thread hears of the end and lets
        // the extractor open the file.
        hashStream->close();
        // Stays empty for failures and cancels, which onDownloadEvent() tells apart by the event
        // code.
        QString hashError;
        if (event == lumora::http::HttpDownloaderMulti::Finish) {
            // A logger of its own, since logger_ belongs to the manager, which must not be touched
            // on this thread.
            Base::Logger<SoftwareUpdateChannel, Manager> logger;
            // Letter case does not count in the comparison below: "9E10" in the feed matches
            // "9e10" here.
            const QString digest = toHex(hashStream->hash());
            logger.info("downloaded hash ", digest.toStdString());
            if (expected.isEmpty())
                logger.info("no expected hash");
            else
                logger.info("expected hash ", expected.toStdString());
            // MD5 from the same feed guards the archive's integrity, also
            // for a release offered by hand.
            if (expected.isEmpty())
                hashError = QStringLiteral("archive hash missing");
            else if (expected.compare(digest, Qt::CaseInsensitive) != 0)
                hashError = QStringLiteral("archive hash mismatch");
        }
        const int code = static_cast<int>(event);
        postToMain([manager, id, code, silent, hashError, refused = redirectRefused->load()] {
            if (manager)
                manager->onDownloadEvent(id, code, silent, hashError, refused);
        });
    };
    auto onProgress = [manager, id](std::uint64_t position, std::uint64_t size) {
        const qlonglong received = static_cast<qlonglong>(position);
        // openEnd is no byte count, so it is passed on as -1: 500 bytes received with no known
        // size become (500, -1).
        const qlonglong total = size == lumora::http::HttpDownloaderMulti::openEnd ? -1 : static_cast<qlonglong>(size);
        postToMain([manager, id, received, total] {
            // Tested on the main thread at delivery, so reports posted before a cancel or a newer
            // download are dropped.
            if (manager && manager->downloadId_ == id && !manager->cancelled_)
                emit manager->downloadProgress(received, total);
        });
    };
    // The last step, as the callbacks may run as soon as the downloader exists: id, stream and
    // flag are ready by then. The range from 0 to openEnd asks for the whole archive.
    downloader_ = lumora::http::HttpDownloaderMulti::create(context_, patch_.autoUrl.toStdString(),
        lumora::http::CookieMap(), lumora::http::HeaderList(), hashStream, onEvent, onProgress, 0,
        lumora::http::HttpDownloaderMulti::openEnd, redirectRule(redirectRefused));
}

void Manager::onDownloadEvent(quint64 download, int event, bool silent, const QString& hashError, bool redirectRefused)
{
    // Drops events of an earlier download and those that arrive after this one has already ended.
    if (download != downloadId_ || state_ != DownloadingState)
        return;
    downloader_.reset();
    // A refused redirect is reported as an address error, whatever event the broken transfer ended
    // with. A cancel keeps its own meaning.
    if (redirectRefused && event != lumora::http::HttpDownloaderMulti::Cancel) {
        fail(AutoUrlError, QStringLiteral("unsupported download address"));
        return;
    }
    switch (event) {
    case lumora::http::HttpDownloaderMulti::Finish:
        // A missing or wrong hash ends the update here, before the extractor opens the archive.
        if (!hashError.isEmpty()) {
            fail(DecompressError, hashError);
            return;
        }
        emit downloadCompleted();
        // Tested again because slots of downloadCompleted may run inside the emit and cancel or
        // restart the update; the extraction must not start then.
        if (download != downloadId_ || state_ != DownloadingState)
            return;
        startExtraction(silent);
        break;
    case lumora::http::HttpDownloaderMulti::ErrorDownload:
        logger_.error("download failed, error code: unknown");
        fail(NetworkError, QStringLiteral("code %1").arg(QStringLiteral("unknown")));
        break;
    case lumora::http::HttpDownloaderMulti::ErrorFile:
        fail(FileSystemError, QStringLiteral("can't create patch file"));
        break;
    case lumora::http::HttpDownloaderMulti::Cancel:
        logger_.error("download cancelled");
        fail(CancelError, QString());
        break;
    // Takes any code not named above, so an unexpected event still ends the download with an
    // error.
    default:
        logger_.error("download failed, unknown event");
        fail(NetworkError, QStringLiteral("unknown event received"));
        break;
    }
}

} // namespace SoftwareUpdate
