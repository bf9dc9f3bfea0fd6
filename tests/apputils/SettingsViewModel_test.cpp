// The settings view model's beta-access switch and its restorer.
#include "apputils/SettingsViewModel.h"
#include "base/StoredSettings.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"
#include "softwareupdate/Manager.h"

#include "SignalCounter.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <boost/asio/executor.hpp>
#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

using lumora::test::SignalCounter;

namespace {

// The tests read and write this key through their own QSettings, so it has to equal the key the
// view model stores under.
const QString kKey = QStringLiteral("Settings/betaAccessEnabled");

class SettingsViewModelTest : public ::testing::Test {
protected:
    QString configFolder() const { return QString::fromStdString(dir.str()) + "/config"; }
    // Whether anything appeared in the settings folder.
    bool storeWritten() const
    {
        // A folder that was never created lists as empty, so a missing store counts as nothing
        // written.
        return !QDir(configFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
    }

    // The store's folder is set before the manager, which reads the store when it is made.
    bool isolate() const
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder()));
        // As the program names them: without an organisation QSettings reports an access error.
        QCoreApplication::setOrganizationName(QStringLiteral("LumoraOrg"));
        QCoreApplication::setApplicationName(QStringLiteral("LumoraTest"));
        return true;
    }

    lumora::test::TempDir dir;
    // The value is unused; the initializer is there to run isolate(). Members are built in
    // declaration order, so this has to stay after dir, whose path it needs, and before manager.
    const bool isolated = isolate();
    boost::asio::io_context io;
    // Takes its executor from io, so io is declared first and destroyed later. No test here runs
    // io.
    lumora::http::HttpApplicationContext context{boost::asio::executor(io.get_executor())};
    QSharedPointer<SoftwareUpdate::Manager> manager = QSharedPointer<SoftwareUpdate::Manager>::create(
        QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("1.0"), QStringLiteral("appcast"), context,
        lumora::http::HttpRequestsPool::create(context, 1));
};

// A product restorer: runs after the base one and sees its result.
class ProductViewModel : public AppUtils::Qml::SettingsViewModel {
public:
    using SettingsViewModel::SettingsViewModel;

    class Restorer : public SettingsViewModel::Restorer {
    public:
        // The base constructor finishes before this body starts, which is what lets the body read
        // the flag as already restored. With true stored, betaSeenByProduct becomes true; a
        // missing quality key would give 0 from toInt().
        Restorer(Base::StoredSettings& settings, ProductViewModel& viewModel)
            : SettingsViewModel::Restorer(settings, viewModel)
        {
            viewModel.betaSeenByProduct = viewModel.betaAccessEnabled();
            viewModel.productValue = settings.preference(QStringLiteral("Settings/quality")).toInt();
        }
    };

    // The unqualified Restorer in the body is the nested class above, while the return type names
    // the base one.
    std::unique_ptr<SettingsViewModel::Restorer> createRestorer(Base::StoredSettings& settings) override
    {
        return std::make_unique<Restorer>(settings, *this);
    }

    bool betaSeenByProduct = false;
    int productValue = 0;
};

} // namespace

TEST_F(SettingsViewModelTest, WithoutStoredKeyTheFlagIsRestoredFalseAndNothingIsWritten)
{
    // Starting from true makes the later false prove that restoring resets the flag, rather than
    // leaving a default in place.
    manager->setBetaAccessEnabled(true);
    AppUtils::Qml::SettingsViewModel viewModel(manager);
    viewModel.restoreSettings();
    EXPECT_FALSE(manager->betaAccessEnabled());
    EXPECT_FALSE(viewModel.betaAccessEnabled());
    EXPECT_FALSE(storeWritten());
}

TEST_F(SettingsViewModelTest, StoredTrueIsRestoredIntoTheManager)
{
    // The fixture has already made the manager by now, so the stored true has to reach it through
    // restoreSettings(). The temporary QSettings saves its change when it is destroyed at the end
    // of the statement.
    QSettings().setValue(kKey, true);
    AppUtils::Qml::SettingsViewModel viewModel(manager);
    viewModel.restoreSettings();
    EXPECT_TRUE(manager->betaAccessEnabled());
    // Reads by name through the meta-object; an undeclared property would give an invalid variant,
    // hence false.
    EXPECT_TRUE(viewModel.property("betaAccessEnabled").toBool());
}

TEST_F(SettingsViewModelTest, SettingTheCurrentValueEmitsAndWritesNothing)
{
    AppUtils::Qml::SettingsViewModel viewModel(manager);
    SignalCounter changes(&viewModel, &AppUtils::Qml::SettingsViewModel::betaAccessEnabledChanged);
    viewModel.setBetaAccessEnabled(false);
    EXPECT_EQ(changes.count, 0);
    EXPECT_FALSE(storeWritten());
}

TEST_F(SettingsViewModelTest, AChangeEmitsOnceAndIsStored)
{
    AppUtils::Qml::SettingsViewModel viewModel(manager);
    SignalCounter changes(&viewModel, &AppUtils::Qml::SettingsViewModel::betaAccessEnabledChanged);
    // setProperty() returns true only for a declared property, so this also checks that the name
    // is exposed and writable.
    EXPECT_TRUE(viewModel.setProperty("betaAccessEnabled", true));
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(manager->betaAccessEnabled());
    QSettings stored;
    ASSERT_TRUE(stored.contains(kKey));
    EXPECT_TRUE(stored.value(kKey).toBool());

    viewModel.setBetaAccessEnabled(false);
    // The counter is cumulative: one signal for turning on, one for turning off.
    EXPECT_EQ(changes.count, 2);
    EXPECT_FALSE(QSettings().value(kKey).toBool());
    // A missing key would also read as false above, so this shows that false is stored explicitly
    // and the key is not removed.
    EXPECT_TRUE(QSettings().contains(kKey));
}

TEST_F(SettingsViewModelTest, DerivedRestorerReadsItsKeysAfterTheBaseOne)
{
    {
        // The inner scope destroys this object, and so saves both values, before the model
        // restores.
        QSettings settings;
        settings.setValue(kKey, true);
        settings.setValue(QStringLiteral("Settings/quality"), 3);
    }
    ProductViewModel viewModel(manager);
    viewModel.restoreSettings();
    EXPECT_TRUE(viewModel.betaSeenByProduct);
    EXPECT_EQ(viewModel.productValue, 3);
    EXPECT_EQ(viewModel.softwareUpdateManager(), manager.data());
}

// A model made without an update manager has no switch to turn: it stays off,
// and nothing is signalled or stored.
TEST_F(SettingsViewModelTest, WithoutAnUpdateManagerTheSwitchStaysOffAndNothingIsStored)
{
    // Braces are needed: with parentheses this would declare a function instead of a model holding
    // a null pointer.
    AppUtils::Qml::SettingsViewModel viewModel{QSharedPointer<SoftwareUpdate::Manager>()};
    SignalCounter changes(&viewModel, &AppUtils::Qml::SettingsViewModel::betaAccessEnabledChanged);
    viewModel.restoreSettings();
    viewModel.setBetaAccessEnabled(true);
    EXPECT_FALSE(viewModel.betaAccessEnabled());
    EXPECT_EQ(changes.count, 0);
    EXPECT_FALSE(storeWritten());
}
