#pragma once

#include "app/MediaItem.h"
#include "apputils/AdReceiver.h"
#include "apputils/MainViewModelWithDefaultAppDb.h"
#include "base/Action.h"
#include "base/ListChangedSignalArgs.h"
#include "base/NotifyList.h"
#include "base/NotifyListModel.h"
#include "feedback/Message.h"

#include <QImage>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QQuickImageProvider;

namespace Base::Qml {
class ImageProvider;
}

namespace lumora::compressor {
class ApplicationContext;
}

namespace ViewModel {

class ComparePictureProvider;

// The items listed when a question was asked, held weakly, so that its
// answer covers only them and keeps none of them alive.
struct ListedItems {
    QList<QWeakPointer<QObject>> items;
};

class Settings;
class AdvancedCompressingSettings;
class MediaFilter;

// Name patterns of the files a folder scan adds, matched ignoring case.
extern const QStringList inputNameFilters;

// The patterns with each letter as the class of its two cases ("*.jpg" gives
// "*.[jJ][pP][gG]"), for matchers that heed case, as the GTK and portal file
// dialogs do.
QStringList anyCasePatterns(const QStringList& patterns);

// The root view model of the main window: the list of media items, newest
// first, with the settings, the thumbnails and the advertisement receiver.
// Files, folders, dropped URLs and the clipboard become items. GUI thread only.
class Main : public AppUtils::Qml::MainViewModelWithDefaultAppDb {
    Q_OBJECT
    Q_PROPERTY(QQuickImageProvider* thumbnailProvider READ thumbnailProvider CONSTANT)
    Q_PROPERTY(QQuickImageProvider* bannerProvider READ bannerProvider CONSTANT)
    Q_PROPERTY(QQuickImageProvider* comparePictureProvider READ comparePictureProvider CONSTANT)
    Q_PROPERTY(Settings* settingsViewModel READ settingsViewModel CONSTANT)
    Q_PROPERTY(AdvancedCompressingSettings* advancedCompressingSettings READ advancedCompressingSettings CONSTANT)
    Q_PROPERTY(MediaFilter* mediaItems READ mediaItems CONSTANT)
    Q_PROPERTY(AppUtils::Qml::AdReceiver* adReceiver READ adReceiver CONSTANT)
    Q_PROPERTY(int itemsCount READ itemsCount NOTIFY itemsCountChanged)
    Q_PROPERTY(int compressCount READ compressCount NOTIFY compressCountChanged)
    Q_PROPERTY(Base::Action* clearItemsAction READ clearItemsAction CONSTANT)
    // The input name patterns for the open dialog, space separated, any case.
    Q_PROPERTY(QString inputFilePatterns READ inputFilePatterns CONSTANT)

public:
    // Takes ownership of the message centre, starts it, restores the
    // settings and loads the application database, which may throw
    // std::runtime_error. A null compressorContext starts the compression
    // engine; another one is taken as the engine.
    Main(QSharedPointer<SoftwareUpdate::Manager> updateManager,
        std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool,
        std::unique_ptr<Feedback::MessageCenter> messageCenter,
        std::shared_ptr<lumora::compressor::ApplicationContext> compressorContext = nullptr);
    // Stops the requests pool, empties the list, deletes the outputs of the
    // removed items whose answer the engine still owed and whose files were
    // asked for (stopping the engine first), then returns only when the
    // engine's threads have ended.
    ~Main() override;

    // One new item at the front of the list; with isLast the advertisement
    // feed is asked too. Both return true.
    bool addItem(const QString& path, const QString& source, bool isLast);
    // bytes: a pasted picture as the clipboard holds it, decoded as a file's are.
    bool addImageItem(const QByteArray& bytes, const QString& source, bool isLast);

    QQuickImageProvider* thumbnailProvider() const;
    QQuickImageProvider* bannerProvider() const;
    // The compare view's pictures, decoded as inputs are (ComparePictureProvider).
    QQuickImageProvider* comparePictureProvider() const;
    Settings* settingsViewModel() const;
    AdvancedCompressingSettings* advancedCompressingSettings() const;
    MediaFilter* mediaItems() const;
    AppUtils::Qml::AdReceiver* adReceiver() const;
    int itemsCount() const;
    int compressCount() const;
    Base::Action* clearItemsAction() const;
    QString inputFilePatterns() const;

    // The items, index 0 the newest.
    const Base::NotifyList& itemList() const;
    QSharedPointer<Base::Qml::ImageProvider> thumbnails() const;

signals:
    void itemsCountChanged();
    void compressCountChanged();
    void outputPathChanged();

public slots:
    // With deleteFiles also the outputs the items wrote; inputs never.
    void clearItems(bool deleteFiles);
    void clearItems();
    void onMediaListChanged(Base::ListChangedSignalArgs args);
    void onMediaItemStateChanged(MediaItem::State oldState);
    // Removes the sending item, with deleteFile also its output.
    void deleteItemRequested(bool deleteFile);
    void deleteItemRequested();
    void onMessageReceived(Feedback::Message message) override;

public:
    // Adds dropped or pasted URLs or strings.
    Q_INVOKABLE bool addItemsFromUrls(QVariant paths, QString source);
    // Adds files and the matching files of folders; a file URL is read by
    // its bytes, and a path that names no file Qt can hold, or that cannot be
    // looked up, is skipped with a log line (a missing one quietly), as is a
    // folder that cannot be listed and a matching file in a folder that
    // cannot be looked up. False when some path counted as a candidate did
    // not become an item or the other way round, or when a folder, or a path
    // handed in, could not be read (a missing path, a link to nothing and a
    // path through a file name nothing and are not counted against it).
    Q_INVOKABLE bool addItems(QStringList paths, QString source);
    // The items listed now, as a ListedItems, for a question about them.
    Q_INVOKABLE QVariant listedItems() const;
    // Removes those of the ListedItems still listed, with deleteFiles also
    // their outputs; items added since are kept.
    Q_INVOKABLE void removeItems(QVariant listed, bool deleteFiles);
    Q_INVOKABLE void pasteFromClipboard();
    Q_INVOKABLE void showSite();
    Q_INVOKABLE void showHelpCenter();
    Q_INVOKABLE void showFeedback();
    Q_INVOKABLE void showSupport();
    Q_INVOKABLE void showTwitter();
    Q_INVOKABLE void showReddit();
    Q_INVOKABLE void showYoutube();

private:
    bool listItem(const QSharedPointer<MediaItem>& item);
    // The outputs of the listed items and of those removed whose engine
    // task still runs.
    QStringList listedOutputs() const;
    void adjustCompressCount(int change);
    // Takes items just removed from the list: with deleteFiles their outputs
    // go too, at once, or when the engine's answer comes for an item whose
    // task still runs, which is held until then.
    void letGo(const Base::NotifyList::Items& items, bool deleteFiles);
    void onLeftTaskEnded(MediaItem* item);
    // At the end, where the held items' answers never come in: once the
    // engine has stopped, the outputs asked to go that it placed for their
    // items are deleted.
    void settleLeaving();

    AppUtils::Qml::AdReceiver adReceiver_;
    QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider_;
    QSharedPointer<ComparePictureProvider> comparePictureProvider_;
    QSharedPointer<Settings> settings_;
    QSharedPointer<AdvancedCompressingSettings> advancedSettings_;
    Base::NotifyList itemList_;
    Base::NotifyListModel itemListModel_;
    QSharedPointer<MediaFilter> mediaFilter_;
    Base::Action clearItemsAction_;
    int compressCount_ = 0;
    // A removed item whose engine task still runs, and whether its output
    // is to be deleted once written.
    struct Leaving {
        QSharedPointer<MediaItem> item;
        bool deleteFile;
    };
    QList<Leaving> leaving_;
};

} // namespace ViewModel

Q_DECLARE_METATYPE(ViewModel::ListedItems)
