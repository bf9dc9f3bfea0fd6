#include "app/Main.h"

#include "app/AdvancedCompressingSettings.h"
#include "app/ComparePictureProvider.h"
#include "app/CompanyName.h"
#include "app/MediaFilter.h"
#include "app/Settings.h"
#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/qml/ImageProvider.h"
#include "feedback/Advertisement.h"
#include "feedback/Analytics.h"
#include "feedback/Communication.h"
#include "feedback/Links.h"
#include "feedback/MessageCenter.h"
#include "feedback/NewsCenter.h"
#include "notification/Center.h"

#include "lumora/compressor/ApplicationContext.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <QVariantMap>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

namespace ViewModel {

const QStringList inputNameFilters{
    QStringLiteral("*.jpg"),
    QStringLiteral("*.jpeg"),
    QStringLiteral("*.png"),
    QStringLiteral("*.webp"),
    QStringLiteral("*.heic"),
    QStringLiteral("*.heif"),
    QStringLiteral("*.pdf"),
    QStringLiteral("*.bmp"),
    QStringLiteral("*.jfif"),
    QStringLiteral("*.raw"),
    QStringLiteral("*.gif"),
    QStringLiteral("*.ico"),
    QStringLiteral("*.svg"),
    QStringLiteral("*.eps"),
};

QStringList anyCasePatterns(const QStringList& patterns)
{
    QStringList result;
    for (const QString& pattern : patterns) {
        QString anyCase;
        for (const QChar c : pattern) {
            const QChar lower = c.toLower();
            const QChar upper = c.toUpper();
            if (lower == upper)
                anyCase += c;
            else
                anyCase += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        }
        result << anyCase;
    }
    return result;
}

namespace {

void logUndecodable(const QByteArray& path)
{
    Base::Log().warning(QStringLiteral("Main"),
        QStringLiteral("file name not supported (not valid UTF-8), skipped: %1")
            .arg(Base::FileSystem::escapedName(path)));
}

// A file URL names a file of this machine only without a host or with
// "localhost"; QUrl::toLocalFile would make "//host/path" of any other.
bool isThisMachine(const QUrl& url)
{
    const QString host = url.host();
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// The file URL a path handed in is read as, or an empty URL when it is read
// as a plain path.
QUrl fileUrl(const QString& path)
{
    const QUrl url(path, QUrl::TolerantMode);
    return url.isValid() && url.isLocalFile() ? url : QUrl();
}

// The URL of another scheme than "file" a path handed in is read as (a share,
// a phone, the trash, a web address), or an empty URL. A scheme of one letter
// may be a drive ("C:/x") or a name ("a:b"), and one not followed by a slash
// leaves a relative name ("photo:1.jpg"): those are read as plain paths.
QUrl otherSchemeUrl(const QString& path)
{
    const QUrl url(path, QUrl::TolerantMode);
    if (!url.isValid() || url.isLocalFile())
        return {};
    const int length = url.scheme().size();
    const bool rooted = path.size() > length + 1 && path.at(length) == QLatin1Char(':')
        && path.at(length + 1) == QLatin1Char('/');
    return length >= 2 && rooted ? url : QUrl();
}

// The bytes of the name a file URL holds: its percent-encoding keeps them,
// where decoding it to text turns bytes that are not UTF-8 into U+FFFD.
QByteArray urlPathBytes(const QUrl& url)
{
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

// A path or file URL handed in, read as the file system reads it: its local
// path, or an empty one when it is not added. A missing path is passed over
// quietly; a name Qt cannot hold, a path that cannot be looked up, a file URL
// of another host or a URL of another scheme is logged when logSkipped is set
// and never stands for another file. unread is set when the path was skipped
// because it, or a folder that had to be listed for it, could not be read, or
// names what is not a local file: what it names is unknown.
QString inputPath(const QString& path, bool logSkipped, bool* unread = nullptr)
{
    const QUrl other = otherSchemeUrl(path);
    if (!other.isEmpty()) {
        // Never its user name, password, query or fragment: a web address
        // may carry a token there.
        if (logSkipped)
            Base::Log().warning(QStringLiteral("Main"),
                QStringLiteral("file not reachable (not a local file: %1), skipped: %2")
                    .arg(Base::FileSystem::escapedName(other.scheme().toUtf8()),
                        Base::FileSystem::escapedName(
                            other.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                .toUtf8())));
        if (unread)
            *unread = true;
        return {};
    }
    QString local = path;
    const QUrl url = fileUrl(path);
    if (!url.isEmpty()) {
        const QByteArray bytes = urlPathBytes(url);
        if (!isThisMachine(url)) {
            if (logSkipped)
                Base::Log().warning(QStringLiteral("Main"),
                    QStringLiteral("file not reachable (on host %1), skipped: %2")
                        .arg(Base::FileSystem::escapedName(url.host(QUrl::FullyEncoded).toUtf8()),
                            Base::FileSystem::escapedName(bytes)));
            return {};
        }
        if (QFile::encodeName(url.path(QUrl::FullyDecoded)) != bytes) {
            if (logSkipped)
                logUndecodable(bytes);
            return {};
        }
        local = url.path(QUrl::FullyDecoded);
    } else {
        QByteArray twin;
        QString folder;
        if (!Base::FileSystem::undecodableTwin(path, &twin, &folder)) {
            const int error = errno;
            if (logSkipped)
                Base::Log().warning(QStringLiteral("Main"),
                    QStringLiteral("file name not checked (folder not readable (%1): %2), skipped: %3")
                        .arg(qt_error_string(error), Base::FileSystem::escapedName(QFile::encodeName(folder)),
                            Base::FileSystem::escapedName(QFile::encodeName(path))));
            if (unread)
                *unread = true;
            return {};
        }
        if (!twin.isEmpty()) {
            if (logSkipped)
                logUndecodable(twin);
            return {};
        }
    }
    const QByteArray name = QFile::encodeName(local);
    struct stat status;
    if (::stat(name.constData(), &status) == 0)
        return local;
    const int error = errno;
    if (error == ENOENT && ::lstat(name.constData(), &status) != 0 && errno == ENOENT)
        return {};
    if (logSkipped)
        Base::Log().warning(QStringLiteral("Main"),
            QStringLiteral("file not reachable (%1), skipped: %2")
                .arg(error == ENOENT ? QStringLiteral("symbolic link to nothing") : qt_error_string(error),
                    Base::FileSystem::escapedName(name)));
    // A link to nothing, or a path through a file, names nothing; any other
    // failure leaves unknown what is there.
    if (unread && error != ENOENT && error != ENOTDIR)
        *unread = true;
    return {};
}

// The regular files of the folder, and links to them, that match the input
// patterns, in the order the file system lists them: no subfolders, hidden or
// special files, links to nothing, and no names Qt cannot hold. A folder that
// cannot be listed to its end gives nothing and a matching entry that cannot
// be looked up is left out: both give false, and are logged with the names
// Qt cannot hold when logSkipped is set.
bool folderEntries(const QString& folder, QStringList* entries, bool logSkipped = false)
{
    const QByteArray folderBytes = QFile::encodeName(folder);
    QList<QByteArray> names;
    if (!Base::FileSystem::entryBytes(folder, &names)) {
        const int error = errno;
        if (logSkipped)
            Base::Log().warning(QStringLiteral("Main"),
                QStringLiteral("folder not readable (%1), skipped: %2")
                    .arg(qt_error_string(error), Base::FileSystem::escapedName(folderBytes)));
        return false;
    }
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    bool complete = true;
    for (const QByteArray& name : names) {
        const QString decoded = QFile::decodeName(name);
        if (name.startsWith('.') || !QDir::match(inputNameFilters, decoded))
            continue;
        if (QFile::encodeName(decoded) != name) {
            if (logSkipped)
                Base::Log().warning(QStringLiteral("Main"),
                    QStringLiteral("file name not supported (not valid UTF-8), skipped: %1/%2")
                        .arg(Base::FileSystem::escapedName(folderBytes), Base::FileSystem::escapedName(name)));
            continue;
        }
        const QString entry = prefix + decoded;
        const QByteArray path = QFile::encodeName(entry);
        struct stat status;
        if (::stat(path.constData(), &status) != 0) {
            const int error = errno;
            // A link to nothing, or an entry removed since the listing, is none.
            if (error == ENOENT)
                continue;
            if (logSkipped)
                Base::Log().warning(QStringLiteral("Main"),
                    QStringLiteral("file not reachable (%1), skipped: %2")
                        .arg(qt_error_string(error), Base::FileSystem::escapedName(path)));
            complete = false;
            continue;
        }
        if (S_ISREG(status.st_mode))
            *entries << entry;
    }
    return complete;
}

// Whether a path handed in is a file URL of this machine, by its form alone:
// what inputPath takes as such, reachable or not.
bool namesFileOfThisMachine(const QStringList& paths)
{
    return std::any_of(paths.cbegin(), paths.cend(), [](const QString& path) {
        const QUrl url = fileUrl(path);
        return !url.isEmpty() && isThisMachine(url);
    });
}

// Dropped or pasted URLs or strings as the paths addItems takes.
QStringList pathTexts(const QVariant& paths)
{
    QStringList list;
    if (paths.canConvert<QStringList>()) {
        list = paths.toStringList();
    } else if (paths.canConvert<QList<QUrl>>()) {
        const QList<QUrl> urls = paths.value<QList<QUrl>>();
        for (const QUrl& url : urls)
            list << url.toString();
    }
    return list;
}

// Whether the clipboard's whole text, taken as one path, names a folder or
// a file: a file URL by the path addItems reads from it, a URL of another
// scheme never, other text as it stands. A name that may stand for one Qt
// cannot hold is taken, and addItems skips it saying why.
bool pastedTextNamesEntry(const QString& text)
{
    if (!otherSchemeUrl(text).isEmpty())
        return false;
    const QUrl url = fileUrl(text);
    if (!url.isEmpty() && !isThisMachine(url))
        return false;
    const QByteArray name = url.isEmpty() ? QFile::encodeName(text) : urlPathBytes(url);
    struct stat status;
    return ::stat(name.constData(), &status) == 0 && (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode));
}

// Whether the clipboard's text is one absolute path, or file URL of this
// machine, that addItems cannot look up for another reason than its being
// missing: what it names is not known.
bool pastedTextUnknown(const QString& text)
{
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return false;
    if (!text.startsWith(QLatin1Char('/')) && !namesFileOfThisMachine({text}))
        return false;
    bool unread = false;
    return inputPath(text, false, &unread).isEmpty() && unread;
}

int candidateCount(const QStringList& paths)
{
    int count = 0;
    for (const QString& path : paths) {
        const QString local = inputPath(path, false);
        if (local.isEmpty())
            continue;
        const QFileInfo info(local);
        if (info.isDir()) {
            QStringList entries;
            folderEntries(local, &entries);
            count += entries.size();
        } else if (info.isFile()) {
            ++count;
        }
    }
    return count;
}

bool isWorking(MediaItem::State state)
{
    return state == MediaItem::InitState || state == MediaItem::CompressState;
}

void openUrl(const QString& text)
{
    QDesktopServices::openUrl(QUrl(text, QUrl::TolerantMode));
}

// The bytes of the clipboard's picture in the first format offered of those
// Qt's readers name: PNG first, as Qt takes it, PostScript (which the
// decoder refuses) last. Never decoded here: Qt's imageData() would run
// every reader on them in this process, PostScript's interpreter among them.
QByteArray clipboardPicture(const QMimeData& data)
{
    const QStringList offered = data.formats();
    QStringList order{QStringLiteral("image/png")};
    QStringList postScript;
    const QList<QByteArray> readers = QImageReader::supportedImageFormats();
    for (const QByteArray& reader : readers) {
        const QString format = QString::fromLatin1(reader.toLower());
        const QString name = QStringLiteral("image/") + format;
        if (format == QLatin1String("eps") || format == QLatin1String("epsf") || format == QLatin1String("epsi"))
            postScript << name;
        else if (!order.contains(name))
            order << name;
    }
    order << postScript;
    for (const QString& name : qAsConst(order)) {
        if (!offered.contains(name))
            continue;
        const QByteArray bytes = data.data(name);
        if (!bytes.isEmpty())
            return bytes;
    }
    return QByteArray();
}

template <class Getter>
void openLink(Getter getter)
{
    if (const Feedback::Links* links = Feedback::Links::instance())
        openUrl((links->*getter)());
}

} // namespace

Main::Main(QSharedPointer<SoftwareUpdate::Manager> updateManager,
    std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool,
    std::unique_ptr<Feedback::MessageCenter> messageCenter,
    std::shared_ptr<lumora::compressor::ApplicationContext> compressorContext)
    : MainViewModelWithDefaultAppDb(updateManager, std::move(requestsPool), &messageCenter, QString()),
      thumbnailProvider_(QSharedPointer<Base::Qml::ImageProvider>::create(Qt::IgnoreAspectRatio)),
      comparePictureProvider_(QSharedPointer<ComparePictureProvider>::create()),
      settings_(compressorContext ? QSharedPointer<Settings>::create(updateManager, std::move(compressorContext))
                                  : QSharedPointer<Settings>::create(updateManager)),
      advancedSettings_(QSharedPointer<AdvancedCompressingSettings>::create()),
      itemListModel_(&itemList_, QStringList()),
      mediaFilter_(QSharedPointer<MediaFilter>::create())
{
    qRegisterMetaType<MediaFilter*>("MediaFilter*");
    qRegisterMetaType<MediaItem::State>("MediaItem::State");
    qRegisterMetaType<Feedback::Message>("Feedback::Message");

    setCompany(QString::fromUtf8(VexaPixshrink::companyName));

    mediaFilter_->setSourceModel(&itemListModel_);
    mediaFilter_->invalidate();

    clearItemsAction_.setEnabled(false);
    connect(&clearItemsAction_, &Base::Action::triggered, this, [this] { clearItems(false); });

    if (Feedback::MessageCenter* centre = this->messageCenter())
        centre->start();
    connect(&itemList_, &Base::NotifyList::listChanged, this, &Main::onMediaListChanged);

    settings_->restoreSettings();
    loadAppDb();
    // The first fetch follows the storage, so stored states are read.
    if (QPointer<Feedback::NewsCenter> news = Feedback::NewsCenter::weakInstance())
        news->update();
}

Main::~Main()
{
    stopRequestsPool();
    itemList_.clear();
    settleLeaving();
}

bool Main::addItem(const QString& path, const QString&, bool isLast)
{
    if (isLast) {
        if (Feedback::Advertisement* advertisement = Feedback::Advertisement::instance())
            advertisement->retreive(QString());
    }
    // Every listed output stays clear, so two items never share one file.
    return listItem(MediaItem::create(path, settings_, advancedSettings_, thumbnailProvider_, listedOutputs()));
}

bool Main::addImageItem(const QByteArray& bytes, const QString&, bool isLast)
{
    if (isLast) {
        if (Feedback::Advertisement* advertisement = Feedback::Advertisement::instance())
            advertisement->retreive(QString());
    }
    return listItem(
        MediaItem::createPasted(bytes, settings_, advancedSettings_, thumbnailProvider_, listedOutputs()));
}

bool Main::listItem(const QSharedPointer<MediaItem>& item)
{
    itemList_.prepend(item);
    return true;
}

QStringList Main::listedOutputs() const
{
    QStringList outputs;
    for (const Base::NotifyList::Item& entry : itemList_) {
        const auto* item = qobject_cast<const MediaItem*>(entry.data());
        if (item && !item->outputFilePath().isEmpty())
            outputs << item->outputFilePath();
    }
    // The engine may still write these.
    for (const Leaving& left : leaving_) {
        if (!left.item->outputFilePath().isEmpty())
            outputs << left.item->outputFilePath();
    }
    return outputs;
}

QQuickImageProvider* Main::thumbnailProvider() const
{
    return thumbnailProvider_.data();
}

QQuickImageProvider* Main::bannerProvider() const
{
    return adReceiver_.bannerProvider().data();
}

QQuickImageProvider* Main::comparePictureProvider() const
{
    return comparePictureProvider_.data();
}

Settings* Main::settingsViewModel() const
{
    return settings_.data();
}

AdvancedCompressingSettings* Main::advancedCompressingSettings() const
{
    return advancedSettings_.data();
}

MediaFilter* Main::mediaItems() const
{
    return mediaFilter_.data();
}

AppUtils::Qml::AdReceiver* Main::adReceiver() const
{
    return const_cast<AppUtils::Qml::AdReceiver*>(&adReceiver_);
}

int Main::itemsCount() const
{
    return itemList_.count();
}

int Main::compressCount() const
{
    return compressCount_;
}

Base::Action* Main::clearItemsAction() const
{
    return const_cast<Base::Action*>(&clearItemsAction_);
}

QString Main::inputFilePatterns() const
{
    return anyCasePatterns(inputNameFilters).join(QLatin1Char(' '));
}

const Base::NotifyList& Main::itemList() const
{
    return itemList_;
}

QSharedPointer<Base::Qml::ImageProvider> Main::thumbnails() const
{
    return thumbnailProvider_;
}

void Main::clearItems(bool deleteFiles)
{
    const Base::NotifyList::Items removed(itemList_.begin(), itemList_.end());
    itemList_.clear();
    letGo(removed, deleteFiles);
}

void Main::clearItems()
{
    clearItems(false);
}

QVariant Main::listedItems() const
{
    ListedItems listed;
    for (const Base::NotifyList::Item& entry : itemList_)
        listed.items << entry.toWeakRef();
    return QVariant::fromValue(listed);
}

void Main::removeItems(QVariant listed, bool deleteFiles)
{
    if (!listed.canConvert<ListedItems>())
        return;
    QList<Base::NotifyList::Item> asked;
    for (const QWeakPointer<QObject>& weak : listed.value<ListedItems>().items) {
        const Base::NotifyList::Item item = weak.toStrongRef();
        if (item && itemList_.indexOf(item) >= 0)
            asked << item;
    }
    if (asked.isEmpty())
        return;
    if (asked.size() == itemList_.count()) {
        clearItems(deleteFiles);
        return;
    }
    for (const Base::NotifyList::Item& item : asked)
        itemList_.removeAt(itemList_.indexOf(item));
    letGo(asked, deleteFiles);
}

void Main::letGo(const Base::NotifyList::Items& items, bool deleteFiles)
{
    for (const Base::NotifyList::Item& entry : items) {
        const QSharedPointer<MediaItem> item = qSharedPointerObjectCast<MediaItem>(entry);
        if (!item)
            continue;
        if (!item->taskRunning()) {
            if (deleteFiles)
                item->removeOutputFile();
            continue;
        }
        // The engine writes its output all the same: held until it answers.
        leaving_ << Leaving{item, deleteFiles};
        MediaItem* const raw = item.data();
        connect(raw, &MediaItem::taskEnded, this, [this, raw] { onLeftTaskEnded(raw); });
    }
}

void Main::onLeftTaskEnded(MediaItem* item)
{
    for (int i = 0; i < leaving_.size(); ++i) {
        if (leaving_.at(i).item.data() != item)
            continue;
        const Leaving left = leaving_.takeAt(i);
        disconnect(item, &MediaItem::taskEnded, this, nullptr);
        if (left.deleteFile)
            item->removeOutputFile();
        // Released once its signal has returned.
        QMetaObject::invokeMethod(this, [held = left.item] {}, Qt::QueuedConnection);
        return;
    }
}

void Main::settleLeaving()
{
    const bool deleting =
        std::any_of(leaving_.cbegin(), leaving_.cend(), [](const Leaving& left) { return left.deleteFile; });
    if (!deleting)
        return;
    // The engine finishes the tasks it runs as it stops and drops their
    // answers: stopped first, it has written all it will.
    if (const auto engine = settings_->compressorContext())
        engine->stop();
    for (const Leaving& left : std::exchange(leaving_, {})) {
        disconnect(left.item.data(), &MediaItem::taskEnded, this, nullptr);
        left.item->endTaskUnanswered();
        if (left.deleteFile)
            left.item->removeOutputFile();
    }
}

void Main::onMediaListChanged(Base::ListChangedSignalArgs args)
{
    switch (args.action()) {
    case Base::ListChangedSignalArgs::Add:
        for (const auto& entry : args.newItems()) {
            auto* item = qobject_cast<MediaItem*>(entry.data());
            if (!item)
                continue;
            connect(item, &MediaItem::stateChanged, this, &Main::onMediaItemStateChanged);
            connect(item, &MediaItem::deleteRequested, this, qOverload<bool>(&Main::deleteItemRequested));
            adjustCompressCount(isWorking(item->state()) ? 1 : 0);
        }
        break;
    case Base::ListChangedSignalArgs::Remove:
    case Base::ListChangedSignalArgs::Reset:
        for (const auto& entry : args.oldItems()) {
            auto* item = qobject_cast<MediaItem*>(entry.data());
            if (!item)
                continue;
            adjustCompressCount(isWorking(item->state()) ? -1 : 0);
            disconnect(item, nullptr, this, nullptr);
        }
        break;
    default:
        break;
    }
    clearItemsAction_.setEnabled(!itemList_.isEmpty());
    emit itemsCountChanged();
}

void Main::onMediaItemStateChanged(MediaItem::State oldState)
{
    auto* sender = qobject_cast<MediaItem*>(this->sender());
    if (!sender)
        return;
    const QSharedPointer<MediaItem> item = sender->sharedFromThis();
    if (!item)
        return;
    const bool wasWorking = isWorking(oldState);
    const bool working = isWorking(item->state());
    adjustCompressCount(wasWorking == working ? 0 : (working ? 1 : -1));
}

void Main::adjustCompressCount(int change)
{
    compressCount_ += change;
    emit compressCountChanged();
}

void Main::deleteItemRequested(bool deleteFile)
{
    const int index = itemList_.indexOf(sender(), 0);
    if (index < 0)
        return;
    const Base::NotifyList::Item item = itemList_.at(index);
    itemList_.removeAt(index);
    letGo({item}, deleteFile);
}

void Main::deleteItemRequested()
{
    deleteItemRequested(false);
}

void Main::onMessageReceived(Feedback::Message message)
{
    if (Notification::Center* centre = Notification::Center::instance())
        centre->onMessageReceived(std::move(message));
}

bool Main::addItemsFromUrls(QVariant paths, QString source)
{
    return addItems(pathTexts(paths), source);
}

bool Main::addItems(QStringList paths, QString source)
{
    const int counted = candidateCount(paths);
    bool complete = true;
    int added = 0;
    for (int i = 0; i < paths.size(); ++i) {
        bool unread = false;
        const QString local = inputPath(paths.at(i), true, &unread);
        complete = !unread && complete;
        if (local.isEmpty())
            continue;
        const QFileInfo info(local);
        const bool isLast = i == paths.size() - 1;
        if (info.isDir()) {
            QStringList entries;
            complete = folderEntries(local, &entries, true) && complete;
            for (const QString& entry : qAsConst(entries)) {
                addItem(entry, source, isLast);
                ++added;
            }
        } else {
            addItem(local, source, isLast);
            ++added;
        }
    }
    Feedback::Analytics::addEvent(QStringLiteral("Compression"), QStringLiteral("Add"),
        QStringLiteral("source %1 | files-number %2").arg(source).arg(added), boost::none, QVariantMap(), true);
    return complete && added == counted;
}

void Main::pasteFromClipboard()
{
    const QString source = QStringLiteral("ctrlv");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return;
    const QString text = data->hasText() ? data->text() : QString();
    if (!text.isEmpty() && pastedTextNamesEntry(text)) {
        addItemsFromUrls(text, source);
        return;
    }
    // A browser's copied picture comes with the page's address, or an empty
    // URL list: the URLs win over the picture only when one names a file here.
    const QStringList urls = data->hasUrls() ? pathTexts(QVariant::fromValue(data->urls())) : QStringList();
    if (namesFileOfThisMachine(urls)) {
        addItems(urls, source);
        return;
    }
    const QByteArray picture = clipboardPicture(*data);
    if (!picture.isEmpty()) {
        addImageItem(picture, source, true);
        return;
    }
    if (data->hasUrls()) {
        addItems(urls, source);
        return;
    }
    // With nothing else to take, text that may name a path is logged as
    // skipped, as a dropped one would be, never passed over quietly.
    if (!text.isEmpty() && pastedTextUnknown(text))
        addItemsFromUrls(text, source);
}

void Main::showSite()
{
    openLink(&Feedback::Links::siteUrl);
}

void Main::showHelpCenter()
{
    openLink(&Feedback::Links::helpUrl);
}

void Main::showFeedback()
{
    Feedback::Communication::leaveFeedback(QString());
}

void Main::showSupport()
{
    Feedback::Communication::askQuestion(QString());
}

void Main::showTwitter()
{
    openLink(&Feedback::Links::twitterUrl);
}

void Main::showReddit()
{
    openLink(&Feedback::Links::redditUrl);
}

void Main::showYoutube()
{
    openLink(&Feedback::Links::youtubeUrl);
}

} // namespace ViewModel
