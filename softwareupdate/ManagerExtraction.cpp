// The update manager: the archive extraction.

#include "softwareupdate/Manager.h"

#include "softwareupdate/DecompressDelegates.h"
#include "softwareupdate/DecompressEvent.h"

#include "base/CaughtException.h"
#include "base/FileSystem.h"
#include "base/Process.h"
#include "base/TestHook.h"

#include "lumora/archive/LzmaExtract.h"
#include "lumora/archive/Unzip.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace SoftwareUpdate {

namespace {

// The result of an extraction that threw: no code of either extractor.
constexpr int extractionThrew = -1;

// Runs on the pool's thread with the archive's path, just before the extractor.
Base::TestHook<const std::string&> extractionHook;

} // namespace

void Manager::setExtractionHookForTesting(std::function<void(const std::string& archive)> hook)
{
    extractionHook.set(std::move(hook));
}

// Starts the extraction on a pool thread and returns at once. Results come back in two ways: the
// delegates are given the manager as receiver for the events customEvent() handles, and the exit
// code reaches onExtractionFinished() through the watcher.
void Manager::startExtraction(bool silent)
{
    logger_.info("extracting");
    // Asked before unpacking: runShellStep() would have to start the installer elevated, so
    // without elevation the work would be wasted.
    if (needsAdminRights() && !Base::Process::isElevationAvailable()) {
        fail(NoAdminRightsError, QString());
        return;
    }
    setState(ExtractingState);
    const QFileInfo archive(archivePath_);
    const QString target
        = Base::FileSystem::generateUniqueFilePath(archive.absolutePath(), QString(), QString(), QStringList());
    logger_.info("decompressDirectory: ", target.toStdString());
    // mkdir() fails for a folder that already exists, so the archive is unpacked into a new one
    // and never mixed with older files.
    if (!isOwnUpdateFolder(archive.absolutePath()) || !QDir().mkdir(target)) {
        fail(FileSystemError, QStringLiteral("can't create output directory"));
        return;
    }

    const quint64 id = ++extractionId_;
    const QString compression = patch_.compression;
    const std::string archiveUtf8 = archive.absoluteFilePath().toStdString();
    const std::string targetUtf8 = target.toStdString();
    // The manager waits for this task before the folder or the manager goes.
    QObject* receiver = this;
    // The flag belongs to the manager and is atomic, because the pool's thread reads it while the
    // main thread may set it.
    const std::atomic_bool* cancelled = &cancelled_;
    // Any compression other than "lzma" is treated as zip.
    const bool lzma = compression == QLatin1String("lzma");
    Base::Logger<SoftwareUpdateChannel, Manager> logger = logger_;
    extraction_ = QtConcurrent::run(QThreadPool::globalInstance(), [receiver, cancelled, archiveUtf8, targetUtf8, lzma, silent, logger]() mutable {
        // Nothing thrown leaves the pool's thread: the extraction fails.
        try {
            // Inside the try block, so a hook that throws gives the same result as an extractor
            // that throws.
            extractionHook(archiveUtf8);
            if (lzma) {
                LzmaDecompressDelegate delegate(receiver, cancelled, silent);
                return lumora::lzmacxx::extract(delegate, archiveUtf8, targetUtf8);
            }
            ZipDecompressDelegate delegate(receiver, cancelled, silent);
            return lumora::minizipcxx::unzip(delegate, archiveUtf8, targetUtf8);
        } catch (...) {
            logger.error("extraction of ", archiveUtf8, " failed: ", Base::caughtException().toStdString());
            return extractionThrew;
        }
    });
    // The watcher is connected before setFuture() below; the other way round, a task that ends
    // quickly could finish unnoticed.
    auto* watcher = new QFutureWatcher<int>(this);
    connect(watcher, &QFutureWatcher<int>::finished, this, [this, watcher, id, target, compression, silent] {
        const int result = watcher->future().result();
        // Deleted later, because this code runs inside the watcher's own signal.
        watcher->deleteLater();
        onExtractionFinished(id, result, target, compression, silent);
    });
    watcher->setFuture(extraction_);
}

// Blocks the calling thread until the pool's task has returned. It does not set cancelled_ itself,
// and onExtractionFinished() still needs the event loop afterwards.
void Manager::waitForExtraction()
{
    extraction_.waitForFinished();
}

void Manager::customEvent(QEvent* event)
{
    // The cast below is valid only for this event type.
    if (event->type() != DecompressEvent::eventType)
        return;
    // Events still in the queue after the extraction ended are dropped, so a late message reports
    // no second failure.
    if (state_ != ExtractingState)
        return;
    const auto* decompress = static_cast<DecompressEvent*>(event);
    if (decompress->isProgress)
        emit extractProgress(decompress->value);
    else
        fail(DecompressError, decompress->text);
}

// Takes the folder and compression remembered at the start, so the result is read by the rules of
// the extractor that produced it, whatever patch_ holds by now.
void Manager::onExtractionFinished(
    quint64 extraction, int result, const QString& target, const QString& compression, bool silent)
{
    // A failure already reported (a message, a reset) ended this extraction.
    if (extraction != extractionId_ || state_ != ExtractingState)
        return;
    const bool lzma = compression == QLatin1String("lzma");
    // The two extractors number a cancel differently: 1 for lzma, 5 for zip. A zip result of 1 is
    // thus a failure, "zip code 1", and an lzma result of 5 is "lzma code 5".
    if (result != 0) {
        if (result == extractionThrew)
            fail(DecompressError, QStringLiteral("extraction failed"));
        else if (result == (lzma ? 1 : 5))
            fail(CancelError, QString());
        else
            fail(DecompressError, (lzma ? QStringLiteral("lzma code %1") : QStringLiteral("zip code %1")).arg(result));
        return;
    }
    logger_.info("extract completed");
    // Set before ReadyState, since install() takes the folder from here once it sees that state.
    extractedFolder_ = target;
    setState(ReadyState);
    // A confirmed update waits here for the user's install answer; a silent one is prepared at
    // once.
    if (!silent)
        emit extractCompleted();
    else
        prepareInstall(target, true);
}

} // namespace SoftwareUpdate
