#include "agreement/Manager.h"

#include "agreement/AgreementView.h"

#include "base/Log.h"
#include "base/SafeSingletonImpl.h"
#include "base/StoredSettings.h"
#include "platform/ProgramLocation.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QWindow>

#include <optional>

template class Base::SafeSingletonWithArgs<Agreement::Manager>;

namespace Agreement {

namespace {

std::optional<QStringList>& folderOverride()
{
    static std::optional<QStringList> folders;
    return folders;
}

// Centres the dialog over the window that has the focus (or the modal one)
// when it has no widget parent; otherwise the window system places it.
void placeOverFocusWindow(QWidget& dialog)
{
    QWindow* window = QGuiApplication::focusWindow();
    if (!window)
        window = QGuiApplication::modalWindow();
    if (window)
        dialog.move(window->geometry().center() - dialog.rect().center());
}

} // namespace

Manager::Manager(QString productId, QString name, int version)
    : productId_(std::move(productId))
    , name_(std::move(name))
    , version_(QString::number(version))
{
}

QString Manager::settingsKey() const
{
    return QStringLiteral("Agreement/%1_v%2").arg(name_, version_);
}

bool Manager::isAccepted() const
{
    return Base::StoredSettings().flag(settingsKey()).value_or(false);
}

void Manager::setSearchFolders(const QStringList& folders)
{
    folderOverride() = folders;
}

QStringList Manager::searchFolders()
{
    if (folderOverride())
        return *folderOverride();
    return {Platform::ProgramLocation::folderPath()};
}

AgreementView::Text Manager::readAgreementText(QString& path) const
{
    // The first entry that is there decides, read or not: an entry that
    // cannot be read may be the agreement, so the search does not go past it.
    // A folder that is missing has no entries; one that cannot be searched
    // fails the read, and so does one that is not known (empty).
    for (const QString& folderPath : searchFolders()) {
        if (folderPath.isEmpty()) {
            path = name_ + QStringLiteral(".txt");
            AgreementView::Text text;
            text.status = AgreementView::Text::Unreadable;
            text.reason = QStringLiteral("the program's folder is not known");
            return text;
        }
        const QDir folder(folderPath);
        for (const QString& entry : {name_ + QStringLiteral(".txt"), name_}) {
            path = folder.filePath(entry);
            AgreementView::Text text = AgreementView::readText(path);
            if (text.status != AgreementView::Text::Missing)
                return text;
        }
    }
    path.clear();
    return AgreementView::Text();
}

bool Manager::requestAcceptance()
{
    if (!askForAcceptance())
        return false;
    if (!granted_) {
        granted_ = true;
        emit granted();
    }
    return true;
}

bool Manager::askForAcceptance()
{
    if (isAccepted())
        return true;
    QString path;
    const AgreementView::Text text = readAgreementText(path);
    if (text.status == AgreementView::Text::Missing) {
        Base::Log().info(QStringLiteral("Agreement not found"));
        return true;
    }
    if (text.status == AgreementView::Text::Unreadable) {
        // A text never shown cannot be accepted, and one that may be there is
        // not absent: the program does not run without it. Nothing is stored,
        // and the next start reads it again.
        Base::Log().error(QStringLiteral("Agreement cannot be read: %1: %2").arg(path, text.reason));
        QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
            tr("The end-user agreement cannot be read, and the program does not run without it. "
               "Install the program again.\n\n%1: %2")
                .arg(QDir::toNativeSeparators(path), text.reason),
            QMessageBox::Ok, QApplication::activeWindow());
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        return false;
    }
    AgreementView dialog(text.text, QApplication::activeWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!dialog.parentWidget())
        placeOverFocusWindow(dialog);
    if (dialog.exec() == QDialog::Accepted) {
        // Settings that cannot be read keep nothing: the acceptance holds for
        // this run and is asked for again at the next start. Settings that
        // cannot be written keep it for this run, where it reads as accepted.
        Base::StoredSettings settings;
        const bool stored = settings.setValue(settingsKey(), true);
        Base::Log().info(QStringLiteral("Agreement accepted"));
        if (!stored && !settings.readable()) {
            Base::Log().warning(QStringLiteral("Agreement acceptance not stored: the settings cannot be read"));
            return true;
        }
        if (!stored) {
            Base::Log().warning(
                QStringLiteral("Agreement acceptance not stored: the settings cannot be written; it holds for this run"));
        }
        emit acceptedChanged();
        return true;
    }
    Base::Log().info(QStringLiteral("Agreement rejected"));
    return false;
}

} // namespace Agreement
