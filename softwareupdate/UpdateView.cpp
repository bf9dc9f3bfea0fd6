/*
 * Fills the form of the update dialog from a patch and reports the user's answer as a signal. The
 * constructor sets the texts, loads the release notes as HTML and connects the three buttons to
 * one slot, which tells them apart by their sender. The patch is kept as a copy, so the notes and
 * the link sent with the answer belong to the same release.
 */
#include "softwareupdate/UpdateView.h"

#include "ui_UpdateView.h"

#include "base/Version.h"
#include "gui/ImageUtils.h"
#include "softwareupdate/ReleaseNotesDocument.h"

#include <QFile>

namespace SoftwareUpdate {

namespace {

const char* const messageBoxIcon = ":/image/messagebox-icon.png";
const char* const noteGap = "<table width=100% height=12><tr><td></td></tr></table>";

QString padded(const QString& text)
{
    return QLatin1Char(' ') + text + QLatin1Char(' ');
}

void makeBold(QWidget* widget)
{
    // Changing a copy of the widget's own font keeps its family and size.
    QFont font = widget->font();
    font.setWeight(75);
    widget->setFont(font);
}

} // namespace

UpdateView::UpdateView(const QString& appName, const QString& appVersion, const SoftwareUpdate::Patch& patch,
    QWidget* parent)
    : QDialog(parent)
    , form_(std::make_unique<Ui::UpdateView>())
    , patch_(patch)
{
    form_->setupUi(this);

    makeBold(form_->titleLabel);
    makeBold(form_->releaseNotesLabel);
    for (QPushButton* button : {form_->skipButton, form_->laterButton, form_->actionButton})
        button->setText(padded(button->text()));
    if (QFile::exists(QLatin1String(messageBoxIcon)))
        form_->logoLabel->setPixmap(Gui::pixmapFromIcon(QLatin1String(messageBoxIcon)));

    form_->titleLabel->setText(tr("A new version of %1 is available!").arg(appName));
    // One arg() call fills all three places, so a "%2" inside the application name is not taken
    // for a placeholder.
    form_->descriptionLabel->setText(
        tr("%1 %2 is now available—you have %3. Would you like to download it now?")
            .arg(appName, Base::Version::minimize(patch_.version), Base::Version::minimize(appVersion)));

    // The document has to be in place before setHtml, which fills whichever document the widget
    // holds at that moment.
    auto* document = new ReleaseNotesDocument(form_->releaseNotes);
    form_->releaseNotes->setDocument(document);
    document->setDocumentMargin(0);
    form_->releaseNotes->setHtml(releaseNotesHtml());

    // This replaces a text that was padded above, so it has to be padded again.
    if (patch_.manual)
        form_->actionButton->setText(padded(tr("Download Update")));

    for (QPushButton* button : {form_->skipButton, form_->laterButton, form_->actionButton})
        connect(button, &QPushButton::clicked, this, &UpdateView::buttonClicked);

    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
    // From here on the size follows the layout's size hint and the user cannot resize the dialog.
    adjustSize();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

UpdateView::~UpdateView() = default;

QCheckBox* UpdateView::autoUpdateBox() const
{
    return form_->autoUpdateBox;
}

QSpacerItem* UpdateView::checkBoxSpacer() const
{
    return form_->checkBoxSpacer;
}

QString UpdateView::systemNoticeHtml() const
{
    // Lightness runs from 0 to 255: a white background (255) gets the light colours, a black one
    // (0) the dark ones.
    const bool dark = palette().color(backgroundRole()).lightness() < 100;
    // The version is feed text: it must not become markup.
    const QString requirement =
        tr("Requires Windows %1 or higher").arg(patch_.minimumSystemVersion.toHtmlEscaped());
    // Every placeholder is filled at once, so a "%" in the requirement stays as it is.
    return QStringLiteral("<table width=100% style=\"background-color: %3; font-size: %1pt\"; >            <tr>            <td style=\"padding-left: 19px; padding-top: 7px; padding-bottom: 7px; padding-right: 7px\">            %2            </td>            </table>            <table width=100% height=1 style=\"background-color: %4;\"><tr><td></td></tr></table>            <table width=100% height=12><tr><td></td></tr></table>")
        .arg(QString::number(form_->descriptionLabel->font().pointSize()), requirement,
            dark ? QStringLiteral("#00040E") : QStringLiteral("#fffbf1"),
            dark ? QStringLiteral("#000F2B") : QStringLiteral("#fff0d4"));
}

QString UpdateView::releaseNotesHtml() const
{
    QString html;
    if (!patch_.minimumSystemVersion.isEmpty())
        html += systemNoticeHtml();
    // The gap follows every description, the last one too: two descriptions give text, gap, text,
    // gap.
    for (const QString& description : patch_.descriptions)
        html += description + QLatin1String(noteGap);
    return html;
}

void UpdateView::buttonClicked()
{
    // sender() is set only while a signal runs the slot; called directly, it gives null, which
    // matches no button, and nothing is emitted.
    const QObject* button = sender();
    if (button == form_->actionButton)
        emit installSelected(patch_.manual, patch_.manualUrl);
    else if (button == form_->skipButton)
        emit skipSelected();
    else if (button == form_->laterButton)
        emit laterSelected();
}

} // namespace SoftwareUpdate
