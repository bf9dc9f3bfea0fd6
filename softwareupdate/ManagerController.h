#pragma once

#include "softwareupdate/DownloadView.h"
#include "softwareupdate/Manager.h"
#include "softwareupdate/UpdateView.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

#include <memory>

namespace SoftwareUpdate {

// The widget front end of the update manager in the normal run: checks
// silently 10 s after start and every 3 hours, shows the manager's results in
// the update views and boxes and hands the user's choices back to it.
class ManagerController : public QObject {
    Q_OBJECT
public:
    ManagerController(QSharedPointer<Manager> manager, QString siteUrl, QString supportEmail,
        QObject* parent = nullptr);
    ~ManagerController() override;

    QSharedPointer<Manager> manager() const { return manager_; }
    QString siteUrl() const { return siteUrl_; }
    QString supportEmail() const { return supportEmail_; }
    // The views shown now; null when none is.
    UpdateView* updateView() const { return updateView_.get(); }
    DownloadView* downloadView() const { return downloadView_.get(); }
    const QTimer& checkTimer() const { return checkTimer_; }

public slots:
    void managerCheckStarted();
    void managerUpdateNotAvailable();
    void managerUpdateAvailable(SoftwareUpdate::Patch patch);
    void managerUpdateFailed(SoftwareUpdate::Manager::Error error, QString description);
    void managerDownloadProgress(qlonglong received, qlonglong total);
    void managerDownloadCompleted();
    void managerExtractProgress(int completeness);
    void managerExtractCompleted();
    void viewSkipSelected();
    void viewLaterSelected();
    void viewDownloadSelected(bool manual, QString manualUrl);
    void viewInstallSelected();
    void viewCancelSelected();
    void timerTimeout();

private:
    // A silent check, unless a view waits for the user's answer: the check
    // would move the manager away from the state that answer needs.
    void checkSilently(Manager& manager);
    // True while the manager offers the release the update view shows; the
    // view's answers act on nothing else.
    bool offersShownRelease() const;
    // A new download view in place of the current one, cancel button shown.
    void replaceDownloadView();
    // Hides and deletes the view; later when it is the sender, which is still
    // inside its own signal.
    template <class View>
    void discard(std::unique_ptr<View>& view);

    QSharedPointer<Manager> manager_;
    QString siteUrl_;
    QString supportEmail_;
    std::unique_ptr<UpdateView> updateView_;
    std::unique_ptr<DownloadView> downloadView_;
    QTimer checkTimer_;
    Base::Logger<SoftwareUpdateChannel, ManagerController> logger_;
};

} // namespace SoftwareUpdate
