/*
 * Shows the stages of an update by rewriting the same few widgets. The working states go through
 * showWorking, which resets the label and the buttons, so one state can follow another without
 * cleanup; ready() swaps the cancel button for the action button. Clicks and Esc are passed on as
 * signals.
 */
#include "softwareupdate/DownloadView.h"

#include "ui_DownloadView.h"

#include "base/qml/Transform.h"
#include "gui/ImageUtils.h"

#include <QFile>

namespace SoftwareUpdate {

namespace {

const char* const messageBoxIcon = ":/image/messagebox-icon.png";

QString padded(const QString& text)
{
    return QLatin1Char(' ') + text + QLatin1Char(' ');
}

} // namespace

DownloadView::DownloadView(bool cancelVisible, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , form_(std::make_unique<Ui::DownloadView>())
    , cancelVisible_(cancelVisible)
{
    form_->setupUi(this);

    QFont font = form_->titleLabel->font();
    font.setWeight(75);
    form_->titleLabel->setFont(font);
    form_->progressLabel->hide();
    form_->actionButton->setText(padded(form_->actionButton->text()));

    if (QFile::exists(QLatin1String(messageBoxIcon)))
        form_->logoLabel->setPixmap(Gui::pixmapFromIcon(QLatin1String(messageBoxIcon)));

    setFixedWidth(420);
    // Both buttons share one slot, which tells them apart by sender().
    connect(form_->actionButton, &QPushButton::clicked, this, &DownloadView::buttonClicked);
    connect(form_->cancelButton, &QPushButton::clicked, this, &DownloadView::buttonClicked);
}

DownloadView::~DownloadView() = default;

void DownloadView::showWorking(const QString& title, int progress)
{
    form_->titleLabel->setText(title);
    form_->progressBar->setValue(progress);
    form_->progressLabel->hide();
    form_->cancelButton->setVisible(cancelVisible_);
    // Needed because installing() leaves the button disabled.
    form_->cancelButton->setEnabled(true);
    form_->actionButton->hide();
}

void DownloadView::checking()
{
    showWorking(tr("Checking for update..."), 100);
}

void DownloadView::downloading(qint64 received, qint64 total)
{
    // Without a known total there is no percentage, and zero would be a division by zero; the bar
    // stays at 0 and no sizes are shown.
    if (total <= 0) {
        showWorking(tr("Downloading update..."), 0);
        return;
    }
    // Multiplied before dividing: 30 of 120 gives 25, while dividing first would give 0.
    showWorking(tr("Downloading update..."), static_cast<int>(received * 100 / total));
    const Base::Transform transform;
    const QString format = QStringLiteral("M");
    // A negative count is raised to 0, as it would become a huge number when made unsigned.
    form_->progressLabel->setText(
        //: Download progress
        tr("%1 of %2")
            .arg(transform.storageSizeToString(static_cast<qulonglong>(qMax<qint64>(received, 0)), format, true),
                transform.storageSizeToString(static_cast<qulonglong>(total), format, true)));
    // showWorking has hidden this label, so it is shown again once its text is set.
    form_->progressLabel->show();
}

void DownloadView::extracting(int percent)
{
    showWorking(tr("Extracting..."), percent);
}

void DownloadView::ready()
{
    form_->titleLabel->setText(tr("Ready to Install"));
    form_->progressBar->setValue(100);
    form_->progressLabel->hide();
    form_->cancelButton->hide();
    form_->actionButton->show();
    form_->actionButton->setDefault(true);
}

void DownloadView::installing()
{
    showWorking(tr("Installing..."), 100);
    // Has to follow showWorking, which enables the button.
    form_->cancelButton->setEnabled(false);
}

void DownloadView::buttonClicked()
{
    // Set before the signal goes out, so a handler that calls reject() does not cause a cancel
    // report as well. It is not reset, so Esc stays without effect from the first click on.
    buttonPressed_ = true;
    if (sender() == form_->actionButton)
        emit installSelected();
    else
        emit cancelSelected();
}

void DownloadView::reject()
{
    // Until a button is pressed, Esc reports a cancel each time.
    if (!buttonPressed_)
        emit cancelSelected();
}

} // namespace SoftwareUpdate
