/*
 * Turns the update manager's signals into windows and the user's answers into calls on the
 * manager. A check the user asked for opens the download view in its checking phase; the result
 * replaces it with a message box or with the update view, whose install answer opens a fresh
 * download view that follows download and extraction until the install answer. The two view
 * pointers are the shared state: slots that need a view test them for null, and a silent check
 * starts only while both are empty. The manager's state decides whether an answer still counts, so
 * a view on screen is no proof that its release can be downloaded.
 */
#include "softwareupdate/ManagerController.h"

#include "softwareupdate/MessageBox.h"

#include "base/PropertyBinding.h"
#include "base/Url.h"
#include "gui/WindowPlacement.h"
#include "lumora/http/HttpUtils.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLayout>
#include <QSpacerItem>
#include <QUrl>
#include <QWeakPointer>

namespace SoftwareUpdate {

namespace {

// Three hours: 3 * 60 * 60 * 1000 ms.
const int checkIntervalMs = 10800000;
const int firstCheckDelayMs = 10000;
const char* const centeredProperty = "isCenteredInActiveWindow";

// Centres the view over the window the user works in, once in its life. Its
// layout settles the size first, as showing it would.
void centerOnce(QWidget* view)
{
    // The mark lives on the widget itself, so a new view starts unmarked and a second call leaves
    // a view where the user has moved it.
    if (view->property(centeredProperty).toBool())
        return;
    if (QLayout* layout = view->layout())
        layout->activate();
    // Marked only when the call reports true; otherwise the next centerOnce() tries again.
    if (Gui::centerInActiveWindow(view, false))
        view->setProperty(centeredProperty, true);
}

// The same archive of the same version.
bool sameRelease(const Patch& a, const Patch& b)
{
    // Compares what a download depends on: address, hash and compression besides the version. A
    // feed that repacks the same version under a new hash therefore counts as another release.
    return a.version == b.version && a.autoUrl == b.autoUrl && a.hash == b.hash && a.compression == b.compression;
}

} // namespace

ManagerController::ManagerController(QSharedPointer<Manager> manager, QString siteUrl, QString supportEmail,
    QObject* parent)
    : QObject(parent)
    , manager_(std::move(manager))
    , siteUrl_(std::move(siteUrl))
    , supportEmail_(std::move(supportEmail))
{
    Manager* source = manager_.data();
    // Queued, because the manager emits in the middle of its own work: check() sends checkStarted
    // before it tests the address. The slots, some of which open a box, run after that call has
    // returned, in the order the signals were sent.
    connect(source, &Manager::checkStarted, this, &ManagerController::managerCheckStarted, Qt::QueuedConnection);
    connect(source, &Manager::updateNotAvailable, this, &ManagerController::managerUpdateNotAvailable,
        Qt::QueuedConnection);
    connect(source, &Manager::updateAvailable, this, &ManagerController::managerUpdateAvailable, Qt::QueuedConnection);
    connect(source, &Manager::updateFailed, this, &ManagerController::managerUpdateFailed, Qt::QueuedConnection);
    // Progress uses the default connection: with both objects on one thread the view is updated
    // during the emit.
    connect(source, &Manager::downloadProgress, this, &ManagerController::managerDownloadProgress);
    connect(source, &Manager::downloadCompleted, this, &ManagerController::managerDownloadCompleted,
        Qt::QueuedConnection);
    connect(source, &Manager::extractProgress, this, &ManagerController::managerExtractProgress);
    connect(source, &Manager::extractCompleted, this, &ManagerController::managerExtractCompleted,
        Qt::QueuedConnection);
    connect(&checkTimer_, &QTimer::timeout, this, &ManagerController::timerTimeout);

    checkTimer_.setSingleShot(false);
    // A started timer first fires after a full interval, hence the separate early check below.
    checkTimer_.start(checkIntervalMs);

    // The first check must not keep the manager alive: the run routine's
    // release of it starts a prepared installer.
    QTimer::singleShot(firstCheckDelayMs, this, [this, weak = manager_.toWeakRef()] {
        if (const QSharedPointer<Manager> manager = weak.toStrongRef())
            checkSilently(*manager);
    });
    logger_.info("created, site = ", siteUrl_.toStdString(), ", support = ", supportEmail_.toStdString());
}

ManagerController::~ManagerController()
{
    // The signals are cut before the views go, and the views are destroyed here in the body, while
    // manager_ is still held.
    if (manager_)
        disconnect(manager_.data(), nullptr, this, nullptr);
    disconnect(&checkTimer_, nullptr, this, nullptr);
    checkTimer_.stop();
    updateView_.reset();
    downloadView_.reset();
    logger_.info("deleted");
}

// Does nothing for an empty pointer, so slots discard both views without asking which one is open.
template <class View>
void ManagerController::discard(std::unique_ptr<View>& view)
{
    if (!view)
        return;
    // The member is null from here on, so code that runs while the widget goes away sees no view.
    View* widget = view.release();
    disconnect(widget, nullptr, this, nullptr);
    if (sender() == widget) {
        widget->hide();
        widget->deleteLater();
    } else {
        delete widget;
    }
}

// Connects the cancel answer only. The install answer is added by viewDownloadSelected(), since a
// view opened for a check has nothing to install. The caller sets the phase, centres the view and
// shows it.
void ManagerController::replaceDownloadView()
{
    discard(downloadView_);
    downloadView_ = std::make_unique<DownloadView>(true);
    connect(downloadView_.get(), &DownloadView::cancelSelected, this, &ManagerController::viewCancelSelected);
}

// Guards against answers that come late. If a check starts while the view is open, the manager is
// already in CheckingState but the queued managerCheckStarted() has not yet closed the view; a
// click in between gives false here.
bool ManagerController::offersShownRelease() const
{
    return updateView_ && manager_->state() == Manager::UpdateAvailableState
        && sameRelease(updateView_->patch(), manager_->patch());
}

void ManagerController::managerCheckStarted()
{
    // A new check ends the offer: its answers would meet the check.
    discard(updateView_);
    // Manager::check() emits checkStarted for non-silent checks only, so a timer's check opens no
    // view.
    replaceDownloadView();
    downloadView_->checking();
    centerOnce(downloadView_.get());
    downloadView_->show();
}

void ManagerController::managerUpdateNotAvailable()
{
    // The views go before the box, or the checking view would stay open behind it.
    discard(downloadView_);
    discard(updateView_);
    showMessageBox(tr("You're up-to-date!"),
        tr("%1 %2 is currently the newest version available.").arg(manager_->appName(), manager_->appVersion()),
        QString());
}

// Also reached from a silent check, when the release is not downloaded by itself. The view gets
// the patch carried by the signal, which offersShownRelease() later compares with the one the
// manager then holds.
void ManagerController::managerUpdateAvailable(SoftwareUpdate::Patch patch)
{
    discard(downloadView_);
    discard(updateView_);
    updateView_ = std::make_unique<UpdateView>(manager_->appName(), manager_->appVersion(), patch);
    UpdateView* view = updateView_.get();
    // The box is tied to the manager's setting in both directions, and offered only where an
    // automatic update is possible for this release.
    if (!patch.manual && manager_->autoUpdateAvailable()) {
        new Base::PropertyBinding(view->autoUpdateBox(), QStringLiteral("checked"), manager_.data(),
            QStringLiteral("autoUpdateEnabled"), Base::PropertyBinding::TwoWay, nullptr, view);
    } else {
        view->autoUpdateBox()->hide();
        view->checkBoxSpacer()->changeSize(5, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // A spacer resized after it was added to a layout takes effect only once the layout is
        // invalidated.
        view->layout()->invalidate();
    }
    connect(view, &UpdateView::skipSelected, this, &ManagerController::viewSkipSelected);
    connect(view, &UpdateView::laterSelected, this, &ManagerController::viewLaterSelected);
    connect(view, &UpdateView::installSelected, this, &ManagerController::viewDownloadSelected);
    centerOnce(view);
    view->show();
}

void ManagerController::managerUpdateFailed(SoftwareUpdate::Manager::Error error, QString description)
{
    discard(downloadView_);
    discard(updateView_);
    // The user's own cancel closes the views and needs no message.
    if (error == Manager::CancelError)
        return;

    // Works on a copy: the text shows the bare address while supportEmail_ keeps its prefix.
    const QString address = QString(supportEmail_).remove(QStringLiteral("mailto:"), Qt::CaseInsensitive);
    // An error of value 3 with the description "code 5, http code 404" reads "error 3, code 5,
    // http code 404".
    QString details = tr("error %1").arg(static_cast<int>(error));
    if (!description.isEmpty())
        details += QStringLiteral(", ") + description;
    const QString text =
        tr("Please download and install it manually from our site or contact us via %1.").arg(address)
        + QStringLiteral("\n\n") + details;
    if (showMessageBox(tr("Can't automatically update application!"), text, tr("View Site")) == 0)
        QDesktopServices::openUrl(QUrl(siteUrl_));
}

void ManagerController::managerDownloadProgress(qlonglong received, qlonglong total)
{
    // A silent download reports progress too, with no view open.
    if (downloadView_)
        downloadView_->downloading(received, total);
}

// Nothing to show: the manager goes straight on to the extraction, whose progress updates the same
// view.
void ManagerController::managerDownloadCompleted()
{
}

void ManagerController::managerExtractProgress(int completeness)
{
    if (downloadView_)
        downloadView_->extracting(completeness);
}

void ManagerController::managerExtractCompleted()
{
    if (downloadView_)
        downloadView_->ready();
}

void ManagerController::viewSkipSelected()
{
    // The view closes either way; only the call to the manager depends on the offer still
    // standing.
    if (offersShownRelease())
        manager_->skip();
    else
        logger_.warning("skip answer ignored, the release shown is no longer offered");
    if (updateView_)
        updateView_->close();
    discard(updateView_);
}

void ManagerController::viewLaterSelected()
{
    manager_->later();
    if (updateView_)
        updateView_->close();
    discard(updateView_);
}

// A manual release opens its web page and leaves the manager's state alone; any other starts the
// download, provided the offer still stands. The update view is closed first but kept until the
// end, because offersShownRelease() reads its patch.
void ManagerController::viewDownloadSelected(bool manual, QString manualUrl)
{
    if (updateView_)
        updateView_->close();
    discard(downloadView_);
    if (manual) {
        const QUrl url(manualUrl);
        if (Base::Url::isWebAddress(url))
            QDesktopServices::openUrl(url);
        else
            // The address comes from the feed: logged redacted and cut.
            logger_.error("refused to open the manual address ", lumora::http::RedactTarget(manualUrl.toStdString()));
    } else if (!offersShownRelease()) {
        logger_.warning("install answer ignored, the release shown is no longer offered");
    } else {
        replaceDownloadView();
        connect(downloadView_.get(), &DownloadView::installSelected, this, &ManagerController::viewInstallSelected);
        downloadView_->downloading(0, 0);
        centerOnce(downloadView_.get());
        downloadView_->show();
        // Called last: an updateFailed raised inside download() is queued, so its slot finds the
        // new view in place and removes it.
        manager_->download();
    }
    discard(updateView_);
}

void ManagerController::viewInstallSelected()
{
    // install() may ask the application to quit, so the views are gone before it.
    discard(downloadView_);
    discard(updateView_);
    manager_->install();
}

void ManagerController::viewCancelSelected()
{
    // The view stays open here; managerUpdateFailed() closes it when the manager reports
    // CancelError.
    manager_->cancel();
}

void ManagerController::timerTimeout()
{
    checkSilently(*manager_);
}

void ManagerController::checkSilently(Manager& manager)
{
    // A skipped check is not made up for; the next one comes with the timer. A silent download has
    // no view and passes this test, but Manager::check() then returns because of its state.
    if (updateView_ || downloadView_) {
        logger_.info("silent check skipped, an update view is shown");
        return;
    }
    manager.check(true);
}

} // namespace SoftwareUpdate
