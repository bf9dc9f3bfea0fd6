#include "agreement/AgreementView.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>

namespace Agreement {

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

    retranslateUi(dialog);
    acceptButton->setDefault(true);
    QMetaObject::connectSlotsByName(dialog);
}

void AgreementView::Form::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("AgreementView", "Agreement"));
    cancelButton->setText(QCoreApplication::translate("AgreementView", "Cancel"));
    acceptButton->setText(QCoreApplication::translate("AgreementView", "Accept"));
}

AgreementView::AgreementView(const QString& filePath, QWidget* parent)
    : QDialog(parent)
    , form_(new Form)
{
    form_->setupUi(this);
    form_->acceptButton->setText(QLatin1Char(' ') + form_->acceptButton->text() + QLatin1Char(' '));
    form_->cancelButton->setText(QLatin1Char(' ') + form_->cancelButton->text() + QLatin1Char(' '));
    connect(form_->acceptButton, &QAbstractButton::clicked, this, &AgreementView::buttonClicked);
    connect(form_->cancelButton, &QAbstractButton::clicked, this, &AgreementView::buttonClicked);

    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        form_->agreementText->setText(QString::fromUtf8(file.readAll()));
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
}

AgreementView::~AgreementView()
{
    disconnect(form_->acceptButton, &QAbstractButton::clicked, this, &AgreementView::buttonClicked);
    disconnect(form_->cancelButton, &QAbstractButton::clicked, this, &AgreementView::buttonClicked);
    delete form_;
}

void AgreementView::buttonClicked()
{
    if (sender() == form_->acceptButton)
        accept();
    else
        reject();
}

} // namespace Agreement
