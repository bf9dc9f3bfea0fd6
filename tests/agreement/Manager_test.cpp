#include "agreement/AgreementDialog.h"
#include "agreement/Manager.h"

#include "LogCapture.h"
#include "SignalCounter.h"
#include "TempDir.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Agreement::AgreementDialog;
using Agreement::Manager;

class AgreementManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.str()));
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
        QCoreApplication::setApplicationName(QStringLiteral("Agreement Test"));
        Manager::setSearchFolders({QString::fromStdString(folder.str())});
    }

    void writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(QString::fromStdString(folder.str()) + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Answers the next modal dialog with the given button and keeps what it showed.
    void answerDialogWith(std::function<QPushButton*(AgreementDialog&)> button)
    {
        QTimer::singleShot(0, [this, button] {
            auto* dialog = qobject_cast<AgreementDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            shownText = dialog->textField()->toPlainText();
            button(*dialog)->click();
        });
    }

    lumora::test::TempDir config;
    lumora::test::TempDir folder;
    QString shownText;
};

TEST_F(AgreementManager, KeyIsMadeFromNameAndVersion)
{
    Manager manager("vexapixshrink", "eula", 1);
    EXPECT_EQ(manager.settingsKey(), "Agreement/eula_v1");
    EXPECT_EQ(manager.version(), "1");
    EXPECT_FALSE(manager.isAccepted());
}

TEST_F(AgreementManager, AcceptedBeforeReturnsTrueWithoutDialogOrLog)
{
    QSettings().setValue("Agreement/eula_v1", true);
    writeFile("eula.txt", "terms");
    lumora::test::LogCapture capture;
    Manager manager("vexapixshrink", "eula", 1);
    EXPECT_TRUE(manager.requestAcceptance());
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(AgreementManager, MissingTextCountsAsAcceptedAndStoresNothing)
{
    lumora::test::LogCapture capture;
    Manager manager("vexapixshrink", "eula", 1);
    lumora::test::SignalCounter accepted(&manager, &Manager::acceptedChanged);
    EXPECT_TRUE(manager.requestAcceptance());
    EXPECT_EQ(capture.count("Agreement not found"), 1u);
    EXPECT_FALSE(QSettings().contains("Agreement/eula_v1"));
    EXPECT_EQ(accepted.count, 0);
}

TEST_F(AgreementManager, AcceptingStoresItOnceAndShowsTheTxtFileFirst)
{
    writeFile("eula.txt", "the txt terms");
    writeFile("eula", "the bare terms");
    Manager manager("vexapixshrink", "eula", 1);
    lumora::test::SignalCounter accepted(&manager, &Manager::acceptedChanged);
    answerDialogWith([](AgreementDialog& dialog) { return dialog.acceptButton(); });
    EXPECT_TRUE(manager.requestAcceptance());
    EXPECT_EQ(shownText, "the txt terms");
    EXPECT_EQ(accepted.count, 1);
    EXPECT_TRUE(QSettings().value("Agreement/eula_v1").toBool());
    // A later call shows nothing.
    EXPECT_TRUE(manager.requestAcceptance());
    EXPECT_EQ(accepted.count, 1);
}

TEST_F(AgreementManager, RefusingStoresNothingAndANewVersionAsksAgain)
{
    writeFile("eula", "bare terms");
    QSettings().setValue("Agreement/eula_v1", true);
    Manager manager("vexapixshrink", "eula", 2);
    lumora::test::LogCapture capture;
    answerDialogWith([](AgreementDialog& dialog) { return dialog.cancelButton(); });
    EXPECT_FALSE(manager.requestAcceptance());
    EXPECT_EQ(shownText, "bare terms");
    EXPECT_EQ(capture.count("Agreement rejected"), 1u);
    EXPECT_FALSE(QSettings().contains("Agreement/eula_v2"));
}

TEST_F(AgreementManager, ButtonCaptionsArePadded)
{
    AgreementDialog dialog(QString::fromStdString((folder / "absent").string()));
    EXPECT_EQ(dialog.acceptButton()->text(), " Accept ");
    EXPECT_EQ(dialog.cancelButton()->text(), " Cancel ");
    EXPECT_TRUE(dialog.textField()->toPlainText().isEmpty());
}

} // namespace
