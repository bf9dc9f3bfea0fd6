#include "agreement/Manager.h"

#include "agreement/AgreementView.h"

#include "base/Log.h"
#include "base/SafeSingletonImpl.h"
#include "base/StoredSettings.h"

#include <QApplication>
#include <QDir>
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
    return {QCoreApplication::applicationDirPath()};
}

QString Manager::findAgreementFile() const
{
    for (const QString& path : searchFolders()) {
        const QDir folder(path);
        if (!folder.exists())
            continue;
        const QString withExtension = name_ + QStringLiteral(".txt");
        if (folder.exists(withExtension))
            return folder.filePath(withExtension);
        if (folder.exists(name_))
            return folder.filePath(name_);
    }
    return QString();
}

bool Manager::requestAcceptance()
{
    if (isAccepted())
        return true;
    const QString file = findAgreementFile();
    if (file.isEmpty()) {
        Base::Log().info(QStringLiteral("Agreement not found"));
        return true;
    }
    AgreementView dialog(file, QApplication::activeWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!dialog.parentWidget())
        placeOverFocusWindow(dialog);
    if (dialog.exec() == QDialog::Accepted) {
        // Settings that cannot be read keep nothing: the acceptance holds for
        // this run and is asked for again at the next start.
        const bool stored = Base::StoredSettings().setValue(settingsKey(), true);
        Base::Log().info(QStringLiteral("Agreement accepted"));
        if (!stored) {
            Base::Log().warning(QStringLiteral("Agreement acceptance not stored: the settings cannot be read"));
            return true;
        }
        emit acceptedChanged();
        return true;
    }
    Base::Log().info(QStringLiteral("Agreement rejected"));
    return false;
}

} // namespace Agreement
