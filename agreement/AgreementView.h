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

    // The agreement text of one entry, read as the dialog shows it.
    struct Text {
        enum Status {
            Read,
            // No such entry; a link whose target is gone is an entry.
            Missing,
            // The entry is there, or may be, but could not be read.
            Unreadable,
        };
        Status status = Missing;
        // Read: the whole file in text mode as UTF-8.
        QString text;
        // Unreadable: why.
        QString reason;
    };
    static Text readText(const QString& filePath);

    // Shows the text (from readText), as rich text when it looks like HTML.
    explicit AgreementView(const QString& text, QWidget* parent = nullptr);
    ~AgreementView() override;

    const Form& form() const { return *form_; }

public slots:
    // Accepts for the accept button, rejects for any other sender.
    void buttonClicked();

private:
    Form* form_;
};

} // namespace Agreement
