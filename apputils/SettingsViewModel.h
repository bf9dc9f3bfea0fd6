#pragma once

#include <QObject>
#include <QSharedPointer>

#include <memory>

namespace Base {
class StoredSettings;
}

namespace SoftwareUpdate {
class Manager;
}

namespace AppUtils::Qml {

// Base of the settings window's view model: the update manager and the
// beta-access switch, which is kept in the settings store.
class SettingsViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool betaAccessEnabled READ betaAccessEnabled WRITE setBetaAccessEnabled NOTIFY betaAccessEnabledChanged)
    Q_PROPERTY(SoftwareUpdate::Manager* softwareUpdateManager READ softwareUpdateManager CONSTANT)

public:
    // Reads the stored settings into a view model; all its work is done in
    // the constructor. Derived restorers read their own keys after this one.
    class Restorer {
    public:
        Restorer(Base::StoredSettings& settings, SettingsViewModel& viewModel);
        virtual ~Restorer();
    };

    explicit SettingsViewModel(QSharedPointer<SoftwareUpdate::Manager> updateManager);
    ~SettingsViewModel() override;

    virtual std::unique_ptr<Restorer> createRestorer(Base::StoredSettings& settings);
    void restoreSettings();

    bool betaAccessEnabled() const;
    // Stores a changed flag in the manager and in the settings store.
    void setBetaAccessEnabled(bool enabled);
    SoftwareUpdate::Manager* softwareUpdateManager() const;

signals:
    void betaAccessEnabledChanged();

private:
    QSharedPointer<SoftwareUpdate::Manager> updateManager_;
};

} // namespace AppUtils::Qml
