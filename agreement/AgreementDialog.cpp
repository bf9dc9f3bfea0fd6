/*
 * Builds a dialog that shows a text file read-only above a Cancel and an Accept button. The
 * constructor does all the work: it lays out the widgets, connects the buttons straight to
 * QDialog's accept and reject, and then fills the text field from the given path. The user's
 * answer comes back as the dialog's result code.
 */
#include "agreement/AgreementDialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QTextEdit>

namespace Agreement {

AgreementDialog::AgreementDialog(const QString& filePath, QWidget* parent)
    : QDialog(parent)
    , text_(new QTextEdit(this))
    , cancel_(new QPushButton(this))
    , accept_(new QPushButton(this))
{
    setObjectName(QStringLiteral("AgreementView"));
    resize(540, 420);
    setMinimumSize(540, 300);
    setWindowTitle(QCoreApplication::translate("AgreementView", "Agreement"));

    auto* layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(20, 16, 20, 20);
    text_->setObjectName(QStringLiteral("agreementText"));
    text_->setMinimumSize(460, 160);
    text_->setTabChangesFocus(true);
    text_->setReadOnly(true);
    layout->addWidget(text_, 0, 0, 1, 5);
    layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    layout->addItem(new QSpacerItem(1, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 1);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(cancel_, 2, 2);
    layout->addItem(new QSpacerItem(12, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 2, 3);
    accept_->setObjectName(QStringLiteral("acceptButton"));
    layout->addWidget(accept_, 2, 4);
    layout->setRowStretch(0, 1);
    // Column 1 holds just the expanding spacer, so extra width goes to the left of Cancel and both
    // buttons stay at the right edge.
    layout->setColumnStretch(1, 1);

    accept_->setText(QLatin1Char(' ') + QCoreApplication::translate("AgreementView", "Accept") + QLatin1Char(' '));
    cancel_->setText(QLatin1Char(' ') + QCoreApplication::translate("AgreementView", "Cancel") + QLatin1Char(' '));
    accept_->setDefault(true);
    connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    QFile file(filePath);
    // A file that does not open leaves the field empty, and the dialog is built all the same.
    // setText guesses the format, so text that looks like HTML is shown as rich text.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        text_->setText(QString::fromUtf8(file.readAll()));
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
}

} // namespace Agreement
