#include "agreement/AgreementView.h"
#include "agreement/Manager.h"

#include "LogCapture.h"
#include "SettingsFolder.h"
#include "SignalCounter.h"
#include "TempDir.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Agreement::AgreementView;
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
    void answerDialogWith(std::function<QPushButton*(AgreementView&)> button)
    {
        answerDialog([button](AgreementView& dialog) { button(dialog)->click(); });
    }

    void answerDialog(std::function<void(AgreementView&)> answer)
    {
        QTimer::singleShot(0, [this, answer] {
            auto* dialog = qobject_cast<AgreementView*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            shownText = dialog->form().agreementText->toPlainText();
            answer(*dialog);
        });
    }

    // The settings file as written, read back without the process's cache.
    QString settingsFile() const
    {
        return QString::fromStdString(config.str()) + QStringLiteral("/example.org/Agreement Test.conf");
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
    answerDialogWith([](AgreementView& dialog) { return dialog.form().acceptButton; });
    EXPECT_TRUE(manager.requestAcceptance());
    EXPECT_EQ(shownText, "the txt terms");
    EXPECT_EQ(accepted.count, 1);
    EXPECT_TRUE(QSettings().value("Agreement/eula_v1").toBool());
    QSettings().sync();
    QFile stored(settingsFile());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(stored.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Agreement]\neula_v1=true"))) << text.toStdString();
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
    answerDialogWith([](AgreementView& dialog) { return dialog.form().cancelButton; });
    EXPECT_FALSE(manager.requestAcceptance());
    EXPECT_EQ(shownText, "bare terms");
    EXPECT_EQ(capture.count("Agreement rejected"), 1u);
    EXPECT_FALSE(QSettings().contains("Agreement/eula_v2"));
}

TEST_F(AgreementManager, EscapeAndTheCloseButtonRefuse)
{
    writeFile("eula.txt", "terms");
    Manager manager("vexapixshrink", "eula", 1);
    lumora::test::SignalCounter accepted(&manager, &Manager::acceptedChanged);
    answerDialog([](AgreementView& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_FALSE(manager.requestAcceptance());
    answerDialog([](AgreementView& dialog) { dialog.close(); });
    EXPECT_FALSE(manager.requestAcceptance());
    EXPECT_EQ(accepted.count, 0);
    QSettings().sync();
    EXPECT_FALSE(QSettings(settingsFile(), QSettings::IniFormat).contains("Agreement/eula_v1"));
}

TEST_F(AgreementManager, AnEntryThatCannotBeReadShowsNothingAndCanBeAccepted)
{
    ASSERT_TRUE(QDir(QString::fromStdString(folder.str())).mkdir(QStringLiteral("eula")));
    Manager manager("vexapixshrink", "eula", 1);
    answerDialogWith([](AgreementView& dialog) { return dialog.form().acceptButton; });
    EXPECT_TRUE(manager.requestAcceptance());
    EXPECT_TRUE(shownText.isEmpty());
    EXPECT_TRUE(manager.isAccepted());
}

struct UnreadableCase {
    const char* name;
    lumora::test::SettingsFolder::Unreadable how;
};

class AgreementUnreadableSettings : public AgreementManager, public ::testing::WithParamInterface<UnreadableCase> {};

// An acceptance that cannot be read is asked for again; the answer holds for
// this run and is not stored.
TEST_P(AgreementUnreadableSettings, AsksAndKeepsTheAnswerForThisRunOnly)
{
    using lumora::test::SettingsFolder;
    SettingsFolder::use(QString::fromStdString(config.str()));
    const QString path = SettingsFolder::makeUnreadable(GetParam().how, "[Agreement]\neula_v1=true\n");
    const QByteArray before = SettingsFolder::settingsFileState(path);
    writeFile("eula.txt", "terms");
    Manager manager("vexapixshrink", "eula", 1);
    EXPECT_FALSE(manager.isAccepted());
    lumora::test::SignalCounter accepted(&manager, &Manager::acceptedChanged);
    lumora::test::LogCapture capture;

    answerDialogWith([](AgreementView& dialog) { return dialog.form().acceptButton; });
    EXPECT_TRUE(manager.requestAcceptance());
    EXPECT_EQ(shownText, "terms");
    EXPECT_EQ(capture.count("Agreement acceptance not stored: the settings cannot be read"), 1u);
    EXPECT_EQ(accepted.count, 0);
    EXPECT_FALSE(manager.isAccepted());

    // Asked again, a refusal still refuses.
    shownText.clear();
    answerDialogWith([](AgreementView& dialog) { return dialog.form().cancelButton; });
    EXPECT_FALSE(manager.requestAcceptance());
    EXPECT_EQ(shownText, "terms");
    EXPECT_EQ(SettingsFolder::settingsFileState(path).toStdString(), before.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Table, AgreementUnreadableSettings,
    ::testing::Values(UnreadableCase{"Folder", lumora::test::SettingsFolder::Unreadable::Folder},
        UnreadableCase{"BrokenFormat", lumora::test::SettingsFolder::Unreadable::BrokenFormat},
        UnreadableCase{"OpenQuote", lumora::test::SettingsFolder::Unreadable::OpenQuote}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
