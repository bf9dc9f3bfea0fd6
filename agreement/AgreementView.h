#pragma once

#include <QDialog>

class QGridLayout;
class QPushButton;
class QSpacerItem;
class QTextEdit;

namespace Agreement {

// The agreement text with "Cancel" and "Accept" at the bottom right.
class AgreementView : public QDialog {
    Q_OBJECT
public:
    // The dialog's widgets and spacers, made by setupUi.
    struct Form {
        QGridLayout* gridLayout = nullptr;
        QTextEdit* agreementText = nullptr;
        QPushButton* cancelButton = nullptr;
        QSpacerItem* buttonGap = nullptr;
        QSpacerItem* leftFiller = nullptr;
        QPushButton* acceptButton = nullptr;
        QSpacerItem* textGap = nullptr;

        void setupUi(QDialog* dialog);
        void retranslateUi(QDialog* dialog);
    };

    // Shows the file's text read as UTF-8; an entry that cannot be opened
    // leaves the text empty.
    explicit AgreementView(const QString& filePath, QWidget* parent = nullptr);
    ~AgreementView() override;

    const Form& form() const { return *form_; }

public slots:
    // Accepts for the accept button, rejects for any other sender.
    void buttonClicked();

private:
    Form* form_;
};

} // namespace Agreement
