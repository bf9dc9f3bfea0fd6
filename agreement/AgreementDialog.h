#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace Agreement {

// The agreement text with "Cancel" and "Accept" below it.
class AgreementDialog : public QDialog {
    Q_OBJECT
public:
    AgreementDialog(const QString& filePath, QWidget* parent = nullptr);

    QTextEdit* textField() const { return text_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QTextEdit* text_;
    QPushButton* cancel_;
    QPushButton* accept_;
};

} // namespace Agreement
