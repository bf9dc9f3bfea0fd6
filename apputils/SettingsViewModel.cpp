/*
 * Moves the beta-access flag between the settings store, the update manager and QML. The manager
 * holds the live value: restoreSettings() fills it from the store through a Restorer, and the
 * setter changes it and then writes the store. Without a manager the flag reads false and setting
 * it does nothing.
 */
#include "apputils/SettingsViewModel.h"

#include "base/StoredSettings.h"
#include "softwareupdate/Manager.h"

#include <utility>

namespace AppUtils::Qml {

namespace {

const char* const betaAccessKey = "Settings/betaAccessEnabled";

} // namespace

SettingsViewModel::Restorer::Restorer(Base::StoredSettings& settings, SettingsViewModel& viewModel)
{
    // Goes straight to the manager, so restoring neither writes the store again nor emits
    // betaAccessEnabledChanged().
    if (SoftwareUpdate::Manager* manager = viewModel.softwareUpdateManager())
        manager->setBetaAccessEnabled(settings.preferenceFlag(QLatin1String(betaAccessKey), false));
}

SettingsViewModel::Restorer::~Restorer() = default;

SettingsViewModel::SettingsViewModel(QSharedPointer<SoftwareUpdate::Manager> updateManager)
    : updateManager_(std::move(updateManager))
{
}

SettingsViewModel::~SettingsViewModel() = default;

std::unique_ptr<SettingsViewModel::Restorer> SettingsViewModel::createRestorer(Base::StoredSettings& settings)
{
    return std::make_unique<Restorer>(settings, *this);
}

void SettingsViewModel::restoreSettings()
{
    Base::StoredSettings settings;
    // The factory is virtual, so a derived class's restorer runs here too; it is dropped at once.
    createRestorer(settings).reset();
}

bool SettingsViewModel::betaAccessEnabled() const
{
    return updateManager_ && updateManager_->betaAccessEnabled();
}

void SettingsViewModel::setBetaAccessEnabled(bool enabled)
{
    if (!updateManager_ || enabled == updateManager_->betaAccessEnabled())
        return;
    updateManager_->setBetaAccessEnabled(enabled);
    emit betaAccessEnabledChanged();
    // Stores what the manager now reports, not the argument.
    Base::StoredSettings().setPreference(QLatin1String(betaAccessKey), updateManager_->betaAccessEnabled());
}

SoftwareUpdate::Manager* SettingsViewModel::softwareUpdateManager() const
{
    return updateManager_.data();
}

} // namespace AppUtils::Qml
