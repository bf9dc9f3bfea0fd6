#pragma once

#include "agreement/AgreementView.h"
#include "base/SafeSingleton.h"

#include <QString>
#include <QStringList>

namespace Agreement {

// The end-user agreement: accepted once per name and version, stored as a
// bool under "Agreement/<name>_v<version>".
class Manager : public Base::SafeSingletonWithArgs<Manager> {
    Q_OBJECT
public:
    Manager(QString productId, QString name, int version);

    QString productId() const { return productId_; }
    QString name() const { return name_; }
    QString version() const { return version_; }

    QString settingsKey() const;
    // True only when the settings can be read and hold an acceptance, or one
    // given in this run could not be written to them.
    bool isAccepted() const;

    // True when accepted before or now, or when there is no agreement text
    // to show; false when the user refused. Shows the text modally when needed.
    // A text that is there, or may be, but cannot be read is logged and not
    // shown; a box says so and the answer is false, as a refusal: nothing is
    // stored.
    // With settings that cannot be read it asks, and an acceptance holds for
    // this run only: nothing is stored and acceptedChanged is not emitted.
    // With settings that cannot be written an acceptance holds for this run
    // only, and is announced.
    bool requestAcceptance();

    // True once requestAcceptance has returned true in this run: the program
    // goes on and its window is before the user. Unlike isAccepted, also true
    // when there was no text to accept or the acceptance could not be stored.
    bool isGranted() const { return granted_; }

    // The folders searched for the text, in order; the application's folder
    // unless set, empty when that is not known. Tests point it at a folder of
    // their own.
    static void setSearchFolders(const QStringList& folders);
    static QStringList searchFolders();

signals:
    void acceptedChanged();
    // Once, when isGranted turns true.
    void granted();

private:
    bool askForAcceptance();
    // The text of the first entry found; path names it (empty when none).
    AgreementView::Text readAgreementText(QString& path) const;

    QString productId_;
    QString name_;
    QString version_;
    bool granted_ = false;
};

} // namespace Agreement
