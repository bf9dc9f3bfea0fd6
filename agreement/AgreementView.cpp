/*
 * Reads an agreement text from disk and shows it in a dialog that ends accepted or rejected.
 * Reading needs no dialog: readText turns a path into a status with the text or a reason, and the
 * caller passes the text to the constructor. Form creates the widgets and keeps pointers to them,
 * and both buttons lead to one slot that tells them apart by sender.
 */
#include "agreement/AgreementView.h"

#include "platform/WholeFileBytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Agreement {

// The widgets become children of the dialog and the spacers belong to the layout, so Form only
// borrows what it points to.
void AgreementView::Form::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("AgreementView"));
    dialog->resize(540, 420);
    dialog->setMinimumSize(540, 300);

    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(20, 16, 20, 20);

    agreementText = new QTextEdit(dialog);
    agreementText->setObjectName(QStringLiteral("agreementText"));
    agreementText->setMinimumSize(460, 160);
    agreementText->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    agreementText->setTabChangesFocus(true);
    agreementText->setReadOnly(true);
    gridLayout->addWidget(agreementText, 0, 0, 1, 5);

    cancelButton = new QPushButton(dialog);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    gridLayout->addWidget(cancelButton, 2, 2);

    buttonGap = new QSpacerItem(12, 10, QSizePolicy::Fixed, QSizePolicy::Minimum);
    gridLayout->addItem(buttonGap, 2, 3);

    leftFiller = new QSpacerItem(1, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout->addItem(leftFiller, 2, 1);

    acceptButton = new QPushButton(dialog);
    acceptButton->setObjectName(QStringLiteral("acceptButton"));
    gridLayout->addWidget(acceptButton, 2, 4);

    textGap = new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    gridLayout->addItem(textGap, 1, 0);

    gridLayout->setRowStretch(0, 1);
    gridLayout->setColumnStretch(1, 1);

    QWidget::setTabOrder(agreementText, cancelButton);
    QWidget::setTabOrder(cancelButton, acceptButton);

    // Needs the buttons made above. It sets their plain texts, so calling it again later would
    // drop the spaces the constructor puts around them.
    retranslateUi(dialog);
    acceptButton->setDefault(true);
    // This connects slots named on_<object>_<signal>. buttonClicked has no such name, so the
    // constructor connects it by hand.
    QMetaObject::connectSlotsByName(dialog);
}

void AgreementView::Form::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("AgreementView", "Agreement"));
    cancelButton->setText(QCoreApplication::translate("AgreementView", "Cancel"));
    acceptButton->setText(QCoreApplication::translate("AgreementView", "Accept"));
}

AgreementView::Text AgreementView::readText(const QString& filePath)
{
    Text result;
    // The entry is opened once: its errno tells a missing entry from one that
    // is there but cannot be read, and the bytes shown are the ones read. Only
    // a regular file is text: a folder fails to read, and a pipe or a device
    // would block or never end.
    const QByteArray name = QFile::encodeName(filePath);
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, because the calls below may change errno.
        const int error = errno;
        result.status = Text::Unreadable;
        result.reason = QString::fromLocal8Bit(std::strerror(error));
        if (error != ENOENT)
            return result;
        // ENOENT also comes from a link whose target is gone: the entry is
        // there and gives no text. Only no entry at all is missing.
        struct stat entry;
        // lstat looks at the entry itself, not at a link's target. For a dangling link, open gives
        // ENOENT but lstat succeeds, so the status stays Unreadable and the reason names the
        // target.
        if (::lstat(name.constData(), &entry) == 0) {
            if (S_ISLNK(entry.st_mode))
                result.reason = QStringLiteral("the link leads to nothing: %1").arg(QFile::symLinkTarget(filePath));
        } else if (errno == ENOENT) {
            result.status = Text::Missing;
        } else {
            result.reason = QString::fromLocal8Bit(std::strerror(errno));
        }
        return result;
    }
    struct stat info;
    // A folder can be opened for reading, so it is caught here and given the message for EISDIR.
    // If fstat fails, info is not filled in, and the test of error below comes first so that it is
    // not read.
    const int error = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (error != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.status = Text::Unreadable;
        result.reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("not a regular file");
        return result;
    }
    // The read uses the descriptor just checked, not the path, so an entry put in its place
    // meanwhile is not picked up.
    std::optional<QByteArray> bytes = Platform::WholeFileBytes::read(fd, &result.reason);
    ::close(fd);
    if (!bytes) {
        result.status = Text::Unreadable;
        return result;
    }
    // Line ends as a text read gives them.
    bytes->replace('\r', QByteArray());
    result.status = Text::Read;
    // Bytes that are not valid UTF-8 turn into replacement characters and do not make the read
    // fail.
    result.text = QString::fromUtf8(*bytes);
    return result;
}

AgreementView::AgreementView(const QString& text, QWidget* parent)
    : QDialog(parent)
    , form_(new Form)
{
    form_->setupUi(this);
    form_->acceptButton->setText(QLatin1Char(' ') + form_->acceptButton->text() + QLatin1Char(' '));
    form_->cancelButton->setText(QLatin1Char(' ') + form_->cancelButton->text() + QLatin1Char(' '));
    connect(form_->acceptButton, &QAbstractButton::clicked, this, &AgreementView::buttonClicked);
    connect(form_->cancelButton, &QAbstractButton::clicked, this, &AgreementView::buttonClicked);

    form_->agreementText->setText(text);
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
}

AgreementView::~AgreementView()
{
    // buttonClicked reads form_, so the connections go before form_ does. Deleting form_ frees
    // only the struct; the buttons are destroyed later, with the dialog's other children.
    disconnect(form_->acceptButton, &QAbstractButton::clicked, this, &AgreementView::buttonClicked);
    disconnect(form_->cancelButton, &QAbstractButton::clicked, this, &AgreementView::buttonClicked);
    delete form_;
}

void AgreementView::buttonClicked()
{
    // Called directly, the slot has a null sender, which counts as a refusal.
    if (sender() == form_->acceptButton)
        accept();
    else
        reject();
}

} // namespace Agreement
