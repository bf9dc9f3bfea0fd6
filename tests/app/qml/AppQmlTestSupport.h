#pragma once

#include "TempDir.h"

#include "lumora/http/HttpApplicationContext.h"

#include <boost/asio/io_context.hpp>

#include <QObject>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::http {
class HttpRequestsPool;
}

// What the product's QML tests need from C++: real settings view models over
// a fake engine, the settings store they write, pictures on disk and answers
// to the file dialogs.
class AppQmlTestSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString folder READ folder CONSTANT)
public:
    explicit AppQmlTestSupport(QObject* parent = nullptr);
    ~AppQmlTestSupport() override;

    QString folder() const;

    // A compression-settings view model over an engine that compresses nothing.
    Q_INVOKABLE QObject* createSettings();
    Q_INVOKABLE QObject* createAdvancedSettings();
    Q_INVOKABLE void destroyObject(QObject* object);
    // A real update manager over a requests pool that never runs (it checks
    // nothing here), and a write of its switch from C++.
    Q_INVOKABLE QObject* createUpdateManager();
    Q_INVOKABLE void setAutoUpdateEnabled(QObject* manager, bool enabled);
    // An empty list model with the main list's role, owned by the caller's engine.
    Q_INVOKABLE QObject* createItemModel();

    // The settings store as a fresh reader of its file sees it.
    Q_INVOKABLE QVariant storedValue(const QString& key) const;
    Q_INVOKABLE bool isStored(const QString& key) const;
    Q_INVOKABLE QStringList storedKeys() const;
    Q_INVOKABLE void clearStore();

    // Writes a picture of one colour into the test folder; returns its URL.
    Q_INVOKABLE QString writePicture(const QString& name, int width, int height, const QString& colour) const;
    // Columns of one pixel, black and white in turn, as a PNG; its file URL.
    Q_INVOKABLE QString writeStripes(const QString& name, int width, int height) const;
    // Makes a folder in the test folder named by the bytes of a percent-encoded
    // name; returns its path as Qt decodes it.
    Q_INVOKABLE QString makeFolderOfBytes(const QString& percentEncodedName) const;
    // The decode limit the picture decoder's rules keep to; 0 restores the default.
    Q_INVOKABLE void setDecodeLimit(double bytes);

    // The compare view's picture requests, oldest first, as { id, width,
    // height }; any thread may record one.
    void recordPictureRequest(const QString& id, const QSize& requestedSize);
    Q_INVOKABLE QVariantList pictureRequests() const;
    Q_INVOKABLE void clearPictureRequests();

    // Answers the next open or folder dialog with paths, or cancels it.
    Q_INVOKABLE void answerFileDialog(const QStringList& paths);
    Q_INVOKABLE void cancelFileDialog();
    Q_INVOKABLE int fileDialogsAnswered() const { return answered_; }
    // The name filters of the last dialog answered or cancelled.
    Q_INVOKABLE QStringList lastFileDialogFilters() const { return lastFilters_; }

    Q_INVOKABLE void setLanguage(const QString& code);
    Q_INVOKABLE QString currentLanguage() const;

private:
    lumora::test::TempDir dir_;
    boost::asio::io_context io_;
    std::unique_ptr<lumora::http::HttpApplicationContext> httpContext_;
    std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool_;
    int answered_ = 0;
    QStringList lastFilters_;
    mutable std::mutex requestsMutex_;
    QVariantList pictureRequests_;
};
