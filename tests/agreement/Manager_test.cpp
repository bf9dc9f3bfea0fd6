/*
 * Drives the agreement Manager through real text files, a real settings file and its modal dialog,
 * and checks the answer, the signals, the log lines and what ends up stored. requestAcceptance
 * blocks while a dialog is open, so the reaction has to be put on the event loop before the call:
 * either a one-shot answer that insists on a dialog, or a repeating guard that copes with a
 * dialog, a message box or nothing. The fixture gives a test its own settings and search folders,
 * and the parameterised fixtures build on it. Texts and stored values must be in place before the
 * request, and the settings are synced before the file itself is inspected.
 */
#include "agreement/AgreementView.h"
#include "agreement/Manager.h"

#include "LogCapture.h"
#include "SettingsFolder.h"
#include "SignalCounter.h"
#include "TempDir.h"
#include "UnwritableSettings.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

using Agreement::AgreementView;
using Agreement::Manager;

// Base of the plain tests and, by inheritance, of the table-driven ones below, which add a
// parameter and reuse the folders and dialog helpers.
class AgreementManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QSettings fixes its folders at its first use: each test moves them to its own.
        lumora::test::SettingsFolder::use(QString::fromStdString(config.str()));
        // These two names decide where QSettings puts its file, and settingsFile() rebuilds that
        // path from the same words, so both places must change together.
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
        QCoreApplication::setApplicationName(QStringLiteral("Agreement Test"));
        // Set on the class and not on one Manager, so it is repeated before each test: the
        // unreadable-text tests replace the list with their own.
        Manager::setSearchFolders({QString::fromStdString(folder.str())});
    }

    // Puts a text into the search folder. The name may contain a subfolder, as in "doc/eula.txt",
    // which must exist already. A failed ASSERT leaves this helper but not the calling test.
    void writeFile(const QString& name, const QByteArray& content)
    {
        // The local QFile closes when the helper returns, so the content is on disk before a
        // Manager looks for it.
        QFile file(QString::fromStdString(folder.str()) + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Answers the next modal dialog with the given button and keeps what it showed.
    void answerDialogWith(std::function<QPushButton*(AgreementView&)> button)
    {
        // The button is fetched inside the callback because the form it belongs to can be reached
        // only once the dialog is open.
        answerDialog([button](AgreementView& dialog) { button(dialog)->click(); });
    }

    // Must be called before requestAcceptance: the zero timer waits until an event loop runs, and
    // that is the loop of the modal dialog which blocks the caller. It fires once, so a second
    // dialog needs a second call.
    void answerDialog(std::function<void(AgreementView&)> answer)
    {
        // The callback runs after this function has returned, so the answer is captured by value;
        // the fixture behind "this" lives until the test ends.
        QTimer::singleShot(0, [this, answer] {
            // The cast gives null when no modal widget is up or when it is another kind, such as a
            // message box, and the test then fails.
            auto* dialog = qobject_cast<AgreementView*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // Read before the answer is given, since the answer ends the dialog.
            shownText = dialog->form().agreementText->toPlainText();
            answer(*dialog);
        });
    }

    // The settings file as written, read back without the process's cache.
    QString settingsFile() const
    {
        // On Unix the native format is <config>/<organisation>/<application>.conf, here with the
        // names set in SetUp.
        return QString::fromStdString(config.str()) + QStringLiteral("/example.org/Agreement Test.conf");
    }

    // Kept apart from the folder with the texts, so that the settings file is not among the
    // entries being searched.
    lumora::test::TempDir config;
    lumora::test::TempDir folder;
    // Holds the text of the last dialog answered through answerDialog. It keeps its value until
    // the next one, so a test that expects the same text twice clears it in between.
    QString shownText;
};

// Name "eula" and version 1 give "eula_v1" in the group "Agreement"; the first constructor
// argument does not appear in the key.
TEST_F(AgreementManager, KeyIsMadeFromNameAndVersion)
{
    Manager manager("vexapixshrink", "eula", 1);
    EXPECT_EQ(manager.settingsKey(), "Agreement/eula_v1");
    EXPECT_EQ(manager.version(), "1");
    EXPECT_FALSE(manager.isAccepted());
}

TEST_F(AgreementManager, AcceptedBeforeReturnsTrueWithoutDialogOrLog)
{
    // Stored before the Manager is built. No answer is queued, so a dialog opening here would
    // block the test.
    QSettings().setValue("Agreement/eula_v1", true);
    writeFile("eula.txt", "terms");
    lumora::test::LogCapture capture;
    Manager manager("vexapixshrink", "eula", 1);
    EXPECT_TRUE(manager.requestAcceptance());
    // No record at all is allowed, which is stricter than the absence of one given message.
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(AgreementManager, MissingTextCountsAsAcceptedAndStoresNothing)
{
    lumora::test::LogCapture capture;
    // The search folder is empty, so neither "eula.txt" nor "eula" is found.
    Manager manager("vexapixshrink", "eula", 1);
    lumora::test::SignalCounter accepted(&manager, &Manager::acceptedChanged);
    EXPECT_TRUE(manager.requestAcceptance());
    EXPECT_EQ(capture.count("Agreement not found"), 1u);
    // The true answer comes from having nothing to show and not from consent, so no key is written
    // and acceptedChanged stays silent.
    EXPECT_FALSE(QSettings().contains("Agreement/eula_v1"));
    EXPECT_EQ(accepted.count, 0);
}

TEST_F(AgreementManager, AcceptingStoresItOnceAndShowsTheTxtFileFirst)
{
    writeFile("eula.txt", "the txt terms");
    // Both names exist in the same folder; the text shown tells which one was chosen.
    writeFile("eula", "the bare terms");
    Manager manager("vexapixshrink", "eula", 1);
    lumora::test::SignalCounter accepted(&manager, &Manager::acceptedChanged);
    answerDialogWith([](AgreementView& dialog) { return dialog.form().acceptButton; });
    EXPECT_TRUE(manager.requestAcceptance());
    EXPECT_EQ(shownText, "the txt terms");
    EXPECT_EQ(accepted.count, 1);
    EXPECT_TRUE(QSettings().value("Agreement/eula_v1").toBool());
    // Pushes pending changes to disk, as the next lines read the raw file and not a QSettings
    // object.
    QSettings().sync();
    QFile stored(settingsFile());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(stored.readAll());
    // In the INI layout the part of the key before the slash becomes the section:
    // "Agreement/eula_v1" turns into eula_v1=true under [Agreement].
    EXPECT_TRUE(text.contains(QStringLiteral("[Agreement]\neula_v1=true"))) << text.toStdString();
    // A later call shows nothing.
    EXPECT_TRUE(manager.requestAcceptance());
    // The second request is answered from the stored acceptance, so the count stays at 1.
    EXPECT_EQ(accepted.count, 1);
}

TEST_F(AgreementManager, RefusingStoresNothingAndANewVersionAsksAgain)
{
    // Without an "eula.txt" the bare name is used.
    writeFile("eula", "bare terms");
    // Consent to version 1 lives under "eula_v1". The Manager below asks for "eula_v2", so the old
    // consent does not cover it.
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
    // The key press and close() reach the dialog by different routes, so each gets its own
    // request. The second one also shows that a refusal is not remembered as an answer.
    answerDialog([](AgreementView& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_FALSE(manager.requestAcceptance());
    answerDialog([](AgreementView& dialog) { dialog.close(); });
    EXPECT_FALSE(manager.requestAcceptance());
    EXPECT_EQ(accepted.count, 0);
    QSettings().sync();
    EXPECT_FALSE(QSettings(settingsFile(), QSettings::IniFormat).contains("Agreement/eula_v1"));
}

// Calls requestAcceptance; an agreement dialog or a message box that shows
// up meanwhile is closed and what it showed kept, so that a test expecting
// none ends either way.
struct GuardedRequest {
    bool result = false;
    // Tells a refused dialog from a request that ended without one, as result is false in both
    // cases.
    bool dialogShown = false;
    QString shownText;
    QString boxText;
};

// Counterpart of answerDialog for requests that may show a dialog, a message box or nothing: the
// repeating timer dismisses what it finds, and having found nothing is no failure.
GuardedRequest requestWithoutAnswering(Manager& manager)
{
    GuardedRequest request;
    // Declared after request, so it is destroyed first and its callback cannot touch a request
    // that is gone.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&request] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            request.boxText = box->text();
            box->accept();
            // One modal per tick; if another follows, the next tick deals with it.
            return;
        }
        auto* dialog = qobject_cast<AgreementView*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        request.dialogShown = true;
        request.shownText = dialog->form().agreementText->toPlainText();
        dialog->reject();
    });
    // Starting the timer runs nothing yet. With an interval of 0 it fires on each pass of the
    // event loop that a modal opened by the next call runs.
    guard.start(0);
    request.result = manager.requestAcceptance();
    return request;
}

// One row of the grant table: the state before the request, the user's answer and whether the run
// may go on.
struct GrantCase {
    enum Text { None, Readable, Unreadable };
    // Becomes the suffix of the test name, so it must be unique and made of letters and digits.
    const char* name;
    Text text;
    bool acceptedBefore;
    bool accept; // the dialog's answer, when it shows
    bool granted;
};

class AgreementGrant : public AgreementManager, public ::testing::WithParamInterface<GrantCase> {};

// The run is granted whenever requestAcceptance answers true, stored or not,
// and only then; the signal comes once.
TEST_P(AgreementGrant, FollowsTheAnswer)
{
    const GrantCase& c = GetParam();
    if (c.text == GrantCase::Readable) {
        writeFile("eula.txt", "terms");
    } else if (c.text == GrantCase::Unreadable) {
        // A folder under the text's name exists but cannot be opened as a file, which sets this
        // case apart from a missing text.
        ASSERT_TRUE(QDir(QString::fromStdString(folder.str())).mkdir(QStringLiteral("eula.txt")));
    }
    if (c.acceptedBefore)
        QSettings().setValue("Agreement/eula_v1", true);
    Manager manager("vexapixshrink", "eula", 1);
    lumora::test::SignalCounter granted(&manager, &Manager::granted);
    // A stored acceptance alone grants nothing: in the "AcceptedBefore" row the key is true
    // already, yet the grant comes with the request.
    EXPECT_FALSE(manager.isGranted());
    bool answer = false;
    if (c.accept) {
        answerDialogWith([](AgreementView& dialog) { return dialog.form().acceptButton; });
        answer = manager.requestAcceptance();
    } else {
        // These rows may end in a dialog, a message box or neither, so they go through the guard,
        // which refuses any dialog.
        answer = requestWithoutAnswering(manager).result;
    }
    EXPECT_EQ(answer, c.granted);
    EXPECT_EQ(manager.isGranted(), c.granted);
    EXPECT_EQ(granted.count, c.granted ? 1 : 0);
    if (c.granted) {
        // No answer is queued for this call, so it has to succeed without a dialog, also in the
        // "NoText" row, where nothing was stored.
        EXPECT_TRUE(manager.requestAcceptance()) << "an acceptance holds for the run";
        EXPECT_EQ(granted.count, 1);
    }
}

// "NoText" and "TextUnreadable" differ only in whether an entry exists: a missing text grants the
// run, one that is there but unreadable does not.
INSTANTIATE_TEST_SUITE_P(Table, AgreementGrant,
    ::testing::Values(GrantCase{"AcceptedBefore", GrantCase::Readable, true, false, true},
        GrantCase{"NoText", GrantCase::None, false, false, true},
        GrantCase{"Accepted", GrantCase::Readable, false, true, true},
        GrantCase{"Refused", GrantCase::Readable, false, false, false},
        GrantCase{"TextUnreadable", GrantCase::Unreadable, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgreementManager, AnEntryThatCannotBeReadIsNotShownNorAccepted)
{
    // A folder named "eula" is no text: nothing is shown or stored, the run
    // does not go on, and once the text can be read it is asked for.
    const QDir dir(QString::fromStdString(folder.str()));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("eula")));
    Manager manager("vexapixshrink", "eula", 1);
    lumora::test::SignalCounter accepted(&manager, &Manager::acceptedChanged);
    const GuardedRequest unreadable = requestWithoutAnswering(manager);
    EXPECT_FALSE(unreadable.result);
    EXPECT_FALSE(unreadable.dialogShown) << unreadable.shownText.toStdString();
    // The box has to name the full path, so that the user can find the entry in the way.
    EXPECT_TRUE(unreadable.boxText.contains(dir.filePath(QStringLiteral("eula"))))
        << unreadable.boxText.toStdString();
    EXPECT_FALSE(manager.isAccepted());
    EXPECT_EQ(accepted.count, 0);

    // The same Manager is used again after the folder is replaced by a file, so a result kept from
    // the failed attempt would show up here.
    ASSERT_TRUE(dir.rmdir(QStringLiteral("eula")));
    writeFile("eula", "bare terms");
    answerDialogWith([](AgreementView& dialog) { return dialog.form().acceptButton; });
    EXPECT_TRUE(manager.requestAcceptance());
    EXPECT_EQ(shownText, "bare terms");
    EXPECT_TRUE(manager.isAccepted());
    EXPECT_EQ(accepted.count, 1);
}

// A link whose target is gone is no missing text: the box and the log name
// the entry and say where the link leads.
TEST_F(AgreementManager, ADanglingLinkIsRefusedAndNamesItsTarget)
{
    const QDir dir(QString::fromStdString(folder.str()));
    const QString target = dir.filePath(QStringLiteral("doc/eula.txt"));
    // On Unix this creates a symbolic link, which does not need its target to exist.
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("eula.txt"))));
    Manager manager("vexapixshrink", "eula", 1);
    lumora::test::LogCapture capture;
    const GuardedRequest request = requestWithoutAnswering(manager);
    EXPECT_FALSE(request.result);
    EXPECT_FALSE(request.dialogShown);
    // Both values go into one arg() call, which replaces the markers in a single pass, so a "%1"
    // or "%2" inside a path is left as it is.
    const QString why = QStringLiteral("%1: the link leads to nothing: %2").arg(dir.filePath("eula.txt"), target);
    EXPECT_TRUE(request.boxText.contains(why)) << request.boxText.toStdString();
    EXPECT_EQ(capture.count(QStringLiteral("Agreement cannot be read: %1").arg(why).toStdString()), 1u);
    // A dangling link can look like a missing file to an existence check, and a missing text would
    // have granted the run.
    EXPECT_EQ(capture.count("Agreement not found"), 0u);

    // Once the target is there, its text is shown.
    ASSERT_TRUE(dir.mkdir(QStringLiteral("doc")));
    // The file is written at the link's target, so the untouched link now resolves and the same
    // Manager can read it.
    writeFile("doc/eula.txt", "linked terms");
    answerDialogWith([](AgreementView& dialog) { return dialog.form().acceptButton; });
    EXPECT_TRUE(manager.requestAcceptance());
    EXPECT_EQ(shownText, "linked terms");
    EXPECT_TRUE(manager.isAccepted());
}

// One way for a text to be unreadable. The entries are made by a function because the temporary
// folders exist only while a test runs.
struct UnreadableTextCase {
    const char* name;
    // Makes the entries in the search folder; returns the search folders.
    std::function<QStringList(const QDir& folder, const QDir& other)> make;
    // The entry named in the log line, relative to the first search folder.
    const char* entry;
};

class AgreementUnreadableText : public AgreementManager, public ::testing::WithParamInterface<UnreadableTextCase> {};

// A text that is there, or may be, but cannot be read is never shown and
// never taken as accepted, nor taken for no text: the run does not go on, and
// the log says which entry and why.
TEST_P(AgreementUnreadableText, IsLoggedNotShownAndNotStored)
{
    const QDir dir(QString::fromStdString(folder.str()));
    // Second search folder; the test declares it locally, so it lasts until the checks are done.
    lumora::test::TempDir otherFolder;
    const QDir other(QString::fromStdString(otherFolder.str()));
    // A readable text further on is not shown in place of one that cannot be read.
    QFile fallback(other.filePath(QStringLiteral("eula.txt")));
    ASSERT_TRUE(fallback.open(QIODevice::WriteOnly));
    fallback.write("other terms");
    // Closing flushes the text, so this fallback really is readable when the search could reach
    // it.
    fallback.close();
    const QStringList folders = GetParam().make(dir, other);
    ASSERT_FALSE(folders.isEmpty());
    // Replaces the single folder from SetUp, and must come before the request that uses the list.
    Manager::setSearchFolders(folders);

    Manager manager("vexapixshrink", "eula", 1);
    lumora::test::SignalCounter accepted(&manager, &Manager::acceptedChanged);
    lumora::test::LogCapture capture;
    const GuardedRequest request = requestWithoutAnswering(manager);
    EXPECT_FALSE(request.result);
    EXPECT_FALSE(request.dialogShown) << request.shownText.toStdString();
    EXPECT_FALSE(request.boxText.isEmpty());
    EXPECT_EQ(accepted.count, 0);
    EXPECT_FALSE(manager.isAccepted());
    EXPECT_EQ(capture.count("Agreement not found"), 0u);
    const QString name = QString::fromUtf8(GetParam().entry);
    // With an empty first folder there is no path to put in front, and the log line is expected to
    // hold just "eula.txt". Otherwise it holds the joined path, for example the one ending in
    // "loop/eula.txt".
    const QString entry = folders.first().isEmpty() ? name : QDir(folders.first()).filePath(name);
    // The pattern stops after the second colon: the reason that follows differs from row to row
    // and is not compared.
    EXPECT_EQ(capture.count(QStringLiteral("Agreement cannot be read: %1: ").arg(entry).toStdString()), 1u);
    QSettings().sync();
    EXPECT_FALSE(QSettings(settingsFile(), QSettings::IniFormat).contains("Agreement/eula_v1"));
}

// The order matters: the broken entry sits in the first folder and the readable text in the
// second, so showing "other terms" would mean the search went past the failure.
QStringList inFolder(const QDir& folder, const QDir& other)
{
    return {folder.path(), other.path()};
}

INSTANTIATE_TEST_SUITE_P(Table, AgreementUnreadableText,
    ::testing::Values(
        UnreadableTextCase{"FolderNamedTxt",
            [](const QDir& folder, const QDir& other) {
                // A readable bare "eula" stands beside the folder, so this row also rules out
                // falling back to the other name in the same place.
                folder.mkdir(QStringLiteral("eula.txt"));
                QFile bare(folder.filePath(QStringLiteral("eula")));
                bare.open(QIODevice::WriteOnly);
                bare.write("bare terms");
                return inFolder(folder, other);
            },
            "eula.txt"},
        UnreadableTextCase{"FolderNamedBare",
            [](const QDir& folder, const QDir& other) {
                folder.mkdir(QStringLiteral("eula"));
                return inFolder(folder, other);
            },
            "eula"},
        // Fails at open, for root too.
        UnreadableTextCase{"LinkLoop",
            [](const QDir& folder, const QDir& other) {
                // The link points to itself, so resolving it ends in an error whatever the user's
                // rights are.
                QFile::link(folder.filePath(QStringLiteral("eula.txt")), folder.filePath(QStringLiteral("eula.txt")));
                return inFolder(folder, other);
            },
            "eula.txt"},
        // A shipped link whose target an installation left out.
        UnreadableTextCase{"DanglingLink",
            [](const QDir& folder, const QDir& other) {
                // The "doc" folder is not created in the other folder, so the target does not
                // exist.
                QFile::link(
                    other.filePath(QStringLiteral("doc/eula.txt")), folder.filePath(QStringLiteral("eula.txt")));
                return inFolder(folder, other);
            },
            "eula.txt"},
        UnreadableTextCase{"DanglingBareLink",
            [](const QDir& folder, const QDir& other) {
                QFile::link(folder.filePath(QStringLiteral("gone")), folder.filePath(QStringLiteral("eula")));
                return inFolder(folder, other);
            },
            "eula"},
        // Opens, and its first read fails with EIO.
        UnreadableTextCase{"ReadFails",
            [](const QDir& folder, const QDir& other) {
                // This Linux file gives a process its own memory; reading starts at offset 0,
                // where nothing is mapped. The row covers an error that appears after a successful
                // open.
                QFile::link(QStringLiteral("/proc/self/mem"), folder.filePath(QStringLiteral("eula.txt")));
                return inFolder(folder, other);
            },
            "eula.txt"},
        // Would block an open for reading.
        UnreadableTextCase{"Pipe",
            [](const QDir& folder, const QDir& other) {
                ::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("eula.txt"))).constData(), 0600);
                return inFolder(folder, other);
            },
            "eula.txt"},
        // Search folders that cannot be searched.
        UnreadableTextCase{"FolderLinkLoop",
            [](const QDir& folder, const QDir& other) {
                // Here the search folder itself is the looping link, so it cannot be told whether
                // a text lies inside.
                const QString loop = folder.filePath(QStringLiteral("loop"));
                QFile::link(loop, loop);
                return QStringList{loop, other.path()};
            },
            "eula.txt"},
        // The program's own folder, when its name does not decode.
        UnreadableTextCase{"FolderNotKnown",
            [](const QDir&, const QDir& other) {
                return QStringList{QString(), other.path()};
            },
            "eula.txt"},
        UnreadableTextCase{"FolderIsAFile",
            [](const QDir& folder, const QDir& other) {
                QFile file(folder.filePath(QStringLiteral("plain")));
                file.open(QIODevice::WriteOnly);
                // A plain file takes the place of a search folder, so the path "plain/eula.txt"
                // cannot be resolved.
                return QStringList{file.fileName(), other.path()};
            },
            "eula.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// An acceptance the settings cannot take holds for this run, and the log
// says why it was not stored.
TEST_F(AgreementManager, AnAcceptanceThatCannotBeWrittenHoldsForThisRunAndSaysSo)
{
    // Nothing has been written through QSettings yet, so the organisation's folder may not exist
    // and the file could not be created.
    QDir().mkpath(QFileInfo(settingsFile()).path());
    {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Valid content of another section: the file can be read and holds no acceptance, which
        // leaves writing as the step that fails.
        file.write("[Notification]\nrunCount=3\n");
    }
    const QByteArray before = lumora::test::SettingsFolder::settingsFileState(settingsFile());
    writeFile("eula.txt", "terms");
    Manager manager("vexapixshrink", "eula", 1);
    lumora::test::SignalCounter accepted(&manager, &Manager::acceptedChanged);
    lumora::test::LogCapture capture;
    // Created after the settings file is in place, and kept as a named object so that it lasts to
    // the end of the test.
    const lumora::test::UnwritableSettings unwritable(lumora::test::UnwritableSettings::How::ReadOnlyFile);
    ASSERT_TRUE(unwritable.active());

    answerDialogWith([](AgreementView& dialog) { return dialog.form().acceptButton; });
    EXPECT_TRUE(manager.requestAcceptance());
    EXPECT_EQ(shownText, "terms");
    EXPECT_EQ(capture.count("Agreement acceptance not stored: the settings cannot be written; it holds for this run"),
        1u);
    // A failed write must not be reported as a failed read; the two have separate messages and, as
    // the next test shows, separate effects on isAccepted().
    EXPECT_EQ(capture.count("the settings cannot be read"), 0u);
    // The signal comes although nothing reached the disk, because the acceptance is in force for
    // this run.
    EXPECT_EQ(accepted.count, 1);
    EXPECT_TRUE(manager.isAccepted());
    EXPECT_EQ(lumora::test::SettingsFolder::settingsFileState(settingsFile()), before);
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
    // The content passed in carries an acceptance, and isAccepted() still has to answer false
    // below because the settings cannot be read.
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
    // Unlike a failed write, this case leaves isAccepted() false and sends no signal: only the
    // return value carries the consent.
    EXPECT_EQ(accepted.count, 0);
    EXPECT_FALSE(manager.isAccepted());

    // Asked again, a refusal still refuses.
    shownText.clear();
    // The earlier yes is not reused: the dialog opens again, and cancelling it makes the request
    // false.
    answerDialogWith([](AgreementView& dialog) { return dialog.form().cancelButton; });
    EXPECT_FALSE(manager.requestAcceptance());
    EXPECT_EQ(shownText, "terms");
    // Neither the acceptance nor the refusal may touch settings that could not be read, as a write
    // could destroy what they hold.
    EXPECT_EQ(SettingsFolder::settingsFileState(path).toStdString(), before.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Table, AgreementUnreadableSettings,
    ::testing::Values(UnreadableCase{"Folder", lumora::test::SettingsFolder::Unreadable::Folder},
        UnreadableCase{"BrokenFormat", lumora::test::SettingsFolder::Unreadable::BrokenFormat},
        UnreadableCase{"OpenQuote", lumora::test::SettingsFolder::Unreadable::OpenQuote}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
