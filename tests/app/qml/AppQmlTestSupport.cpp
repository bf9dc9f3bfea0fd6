/*
 * Gives QML tests real view models, a view of the settings store, pictures on disk and scripted
 * answers to file dialogs. The settings and update objects are children of this helper, while the
 * item model is handed out without a parent. Files go into one temporary folder, and store access
 * uses default-constructed QSettings, so it follows the application's identity. Dialog answers
 * must be set up before the dialog opens; the counter and filters change only when one is handled.
 * The picture request list is guarded by a mutex.
 */
#include "AppQmlTestSupport.h"
#include "FatalTaskExceptions.h"
#include "ObjectListModel.h"

#include "WindowTestSupport.h"
#include "app/AdvancedCompressingSettings.h"
#include "app/Settings.h"
#include "gui/Translator.h"
#include "lumora/compressor/ApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"
#include "lumora/image/DecodeLimit.h"
#include "softwareupdate/Manager.h"

#include <QColor>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QSettings>
#include <QUrl>

#include <sys/stat.h>

namespace {

// Compresses nothing: the settings views never start work.
class IdleEngine : public lumora::compressor::ApplicationContext {
public:
    void stop() override {}
    // Drops the completion without calling it, so code that waits for a result from this engine
    // would wait forever.
    void compress(lumora::compressor::Task, std::string, lumora::compressor::Completion) override {}
    std::weak_ptr<lumora::AsyncContext> asyncContext() const override { return {}; }
};

} // namespace

AppQmlTestSupport::AppQmlTestSupport(QObject* parent)
    : QObject(parent)
{
}

AppQmlTestSupport::~AppQmlTestSupport()
{
    // The pool exists only if an update manager was created. It is stopped here, while the HTTP
    // context and io_ are still alive, as members are destroyed after this body.
    if (requestsPool_)
        requestsPool_->stop();
}

QString AppQmlTestSupport::folder() const
{
    return QString::fromStdString(dir_.str());
}

QObject* AppQmlTestSupport::createSettings()
{
    auto* settings = new ViewModel::Settings({}, std::make_shared<IdleEngine>());
    // With a parent the object stays owned by C++; QML may garbage-collect a parentless object
    // returned from an invokable method.
    settings->setParent(this);
    settings->restoreSettings();
    return settings;
}

QObject* AppQmlTestSupport::createAdvancedSettings()
{
    auto* settings = new ViewModel::AdvancedCompressingSettings();
    settings->setParent(this);
    return settings;
}

QObject* AppQmlTestSupport::createUpdateManager()
{
    // The first call builds the context and the pool together; later managers share both.
    if (!requestsPool_) {
        httpContext_ = std::make_unique<lumora::http::HttpApplicationContext>(lumora::test::fatalOnTaskException(io_.get_executor()));
        requestsPool_ = lumora::http::HttpRequestsPool::create(*httpContext_, 1);
    }
    auto* manager = new SoftwareUpdate::Manager(QStringLiteral("vexapixshrink"), QStringLiteral("Vexa Pixshrink"),
        QStringLiteral("1.5.0.0280"), QStringLiteral("https://example.org/appcast.xml"), *httpContext_, requestsPool_);
    manager->setParent(this);
    return manager;
}

void AppQmlTestSupport::setAutoUpdateEnabled(QObject* manager, bool enabled)
{
    // The cast yields null for a null pointer or another type, and the call then does nothing.
    if (auto* updates = qobject_cast<SoftwareUpdate::Manager*>(manager))
        updates->setAutoUpdateEnabled(enabled);
}

QObject* AppQmlTestSupport::createItemModel()
{
    // Left without a parent on purpose of ownership: the QML engine that receives it takes it over
    // and may collect it.
    return new ObjectListModel();
}

void AppQmlTestSupport::destroyObject(QObject* object)
{
    // Deletes at once, not through the event loop. A child also leaves its parent's list, so it is
    // not deleted twice.
    delete object;
}

QVariant AppQmlTestSupport::storedValue(const QString& key) const
{
    QSettings settings;
    settings.sync();
    // A missing key gives an invalid QVariant; isStored tells whether the key exists at all.
    return settings.value(key);
}

bool AppQmlTestSupport::isStored(const QString& key) const
{
    QSettings settings;
    settings.sync();
    return settings.contains(key);
}

QStringList AppQmlTestSupport::storedKeys() const
{
    QSettings settings;
    settings.sync();
    return settings.allKeys();
}

void AppQmlTestSupport::clearStore()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

QString AppQmlTestSupport::writePicture(const QString& name, int width, int height, const QString& colour) const
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(colour));
    const QString path = folder() + QLatin1Char('/') + name;
    // The suffix of the name picks the format. An unknown suffix or a failed write yields an empty
    // string instead of a URL.
    if (!image.save(path))
        return {};
    return QUrl::fromLocalFile(path).toString();
}

QString AppQmlTestSupport::writeStripes(const QString& name, int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x) {
        // Even columns are black: a width of 5 gives black, white, black, white, black. A name
        // with a lossy format's suffix would blur these edges.
        const QRgb colour = x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, colour);
    }
    const QString path = folder() + QLatin1Char('/') + name;
    if (!image.save(path))
        return {};
    return QUrl::fromLocalFile(path).toString();
}

QString AppQmlTestSupport::makeFolderOfBytes(const QString& percentEncodedName) const
{
    // The name is kept as raw bytes up to mkdir, so it need not be valid UTF-8: "%FF" becomes the
    // single byte 0xFF.
    const QByteArray path =
        QFile::encodeName(folder()) + '/' + QByteArray::fromPercentEncoding(percentEncodedName.toLatin1());
    // An existing folder of that name also counts as failure and gives an empty string.
    if (::mkdir(path.constData(), 0755) != 0)
        return {};
    return QFile::decodeName(path);
}

void AppQmlTestSupport::setDecodeLimit(double bytes)
{
    // QML numbers arrive as doubles. Zero, negative values and NaN all fail the comparison and
    // select the default.
    lumora::image::setMaxDecodedBytes(bytes > 0 ? static_cast<uint64_t>(bytes) : lumora::image::kDefaultMaxDecodedBytes);
}

void AppQmlTestSupport::recordPictureRequest(const QString& id, const QSize& requestedSize)
{
    const QVariantMap request{{QStringLiteral("id"), id}, {QStringLiteral("width"), requestedSize.width()},
        {QStringLiteral("height"), requestedSize.height()}};
    std::lock_guard<std::mutex> lock(requestsMutex_);
    pictureRequests_.append(request);
}

QVariantList AppQmlTestSupport::pictureRequests() const
{
    std::lock_guard<std::mutex> lock(requestsMutex_);
    // The copy is made before the lock is released, so the caller's list is unaffected by later
    // recording.
    return pictureRequests_;
}

void AppQmlTestSupport::clearPictureRequests()
{
    std::lock_guard<std::mutex> lock(requestsMutex_);
    pictureRequests_.clear();
}

void AppQmlTestSupport::answerFileDialog(const QStringList& paths)
{
    // The paths are captured by value, because the callback runs after this method has returned.
    lumora::test::whenModal<QFileDialog>([this, paths](QFileDialog* dialog) {
        ++answered_;
        lastFilters_ = dialog->nameFilters();
        QStringList quoted;
        // Several names go into Qt's dialog as quoted entries, so /t/a.png and /t/b.png become
        // "/t/a.png" "/t/b.png". A single path is entered unquoted.
        for (const QString& path : paths)
            quoted.append(QLatin1Char('"') + path + QLatin1Char('"'));
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(paths.size() == 1 ? paths.constFirst() : quoted.join(QLatin1Char(' ')));
        // accept is protected in QFileDialog but public in QDialog; the virtual call still reaches
        // the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
}

void AppQmlTestSupport::cancelFileDialog()
{
    lumora::test::whenModal<QFileDialog>([this](QFileDialog* dialog) {
        // A cancelled dialog counts as answered too, and its filters are kept the same way.
        ++answered_;
        lastFilters_ = dialog->nameFilters();
        dialog->reject();
    });
}

void AppQmlTestSupport::setLanguage(const QString& code)
{
    if (auto* translator = Gui::Translator::instance())
        translator->setCurrentLanguage(code);
}

QString AppQmlTestSupport::currentLanguage() const
{
    auto* translator = Gui::Translator::instance();
    // Without a translator the result is an empty string, just as setLanguage then has no effect.
    return translator ? translator->currentLanguage() : QString();
}
