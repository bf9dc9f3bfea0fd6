/*
 * Runs real file dialogs and message boxes without a user and checks what they return and which
 * folders are remembered. Each show call blocks until its dialog closes, so a test first hands
 * whenModal a callback that inspects the dialog and then accepts, rejects or clicks it. The
 * fixture builds a temporary tree with a folder, a subfolder, two files and a symbolic link to the
 * folder. Going in through the link makes the path used differ from the canonical path that must
 * be remembered. The remembered folders for open, save and directory dialogs are separate, and the
 * last test follows one through QSettings to a new object.
 */
#include "gui/Dialog.h"

#include "WindowTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Mvvm::Qml::Dialog;
using lumora::test::whenModal;

class StandardDialogsTest : public ::testing::Test {
protected:
    // The settings are switched before the Dialog is created, because a Dialog takes its
    // remembered folder from QSettings.
    void SetUp() override
    {
        lumora::test::useTemporarySettings();
        // Otherwise closing the last window could ask the application to quit while later tests
        // still need the event loop.
        QApplication::setQuitOnLastWindowClosed(false);
        root = QString::fromStdString(folder.str());
        QDir(root).mkpath(QStringLiteral("real/sub"));
        // link points to real, so root/link/a.txt and root/real/a.txt are the same file under two
        // paths.
        QFile::link(root + QStringLiteral("/real"), root + QStringLiteral("/link"));
        for (const char* name : {"a.txt", "b.txt"}) {
            QFile file(root + QStringLiteral("/real/") + QLatin1String(name));
            // A failed assertion leaves SetUp before the dialog exists, and GoogleTest then skips
            // the test body.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        dialog = Dialog::create(root, QString());
    }

    // Types names into the file dialog and accepts it.
    static void choose(QFileDialog* fileDialog, const QString& typed)
    {
        // The edit is found by the object name that Qt's own widget dialog gives it; a native
        // dialog has no such child.
        auto* edit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(typed);
        // QFileDialog makes accept() protected while QDialog has it public, hence the cast. The
        // call is virtual and still runs the file dialog's own checks.
        static_cast<QDialog*>(fileDialog)->accept();
    }

    // Declared first and so destroyed last: the folder still exists while the dialog is torn down.
    lumora::test::TempDir folder;
    QString root;
    std::unique_ptr<Dialog> dialog;
};

TEST_F(StandardDialogsTest, OpenWithoutArgumentsStartsInTheRememberedFolderUnderTheApplicationName)
{
    QString title;
    QString start;
    // Starts with a value other than the expected ExistingFile, so the check fails if the callback
    // never ran.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        start = d->directory().absolutePath();
        mode = d->fileMode();
        d->reject();
    });
    EXPECT_TRUE(dialog->showOpenDialog().isEmpty());
    EXPECT_EQ(title, QCoreApplication::applicationName());
    EXPECT_EQ(start, root);
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->openDialogDirectory(), root);
}

TEST_F(StandardDialogsTest, TwoChosenFilesRememberTheFirstOnesCanonicalFolder)
{
    whenModal<QFileDialog>([&](QFileDialog* d) {
        d->setDirectory(root + QStringLiteral("/link"));
        // Quoted names separated by a space are QFileDialog's notation for several files at once.
        choose(d, QStringLiteral("\"a.txt\" \"b.txt\""));
    });
    // The first argument is false here, and the call returns two files.
    const QStringList files = dialog->showOpenDialog(false, QString(), QString(), QStringLiteral("Pick"));
    ASSERT_EQ(files.size(), 2);
    // The expected path is canonicalised as well, because the temporary folder may itself lie
    // behind a link.
    EXPECT_EQ(dialog->openDialogDirectory(), QDir(root + QStringLiteral("/real")).canonicalPath());
    EXPECT_NE(dialog->openDialogDirectory(), root + QStringLiteral("/link"));
}

// The open dialog's type list shows each filter's label, not its patterns,
// which may be long letter-case classes.
TEST_F(StandardDialogsTest, OpenDialogListsFilterLabelsWithoutTheirPatterns)
{
    QStringList types;
    QStringList filters;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // If the combo box is missing the list stays empty, so the comparison below fails instead
        // of a null pointer being used.
        for (int i = 0; combo && i < combo->count(); ++i)
            types << combo->itemText(i);
        filters = d->nameFilters();
        d->reject();
    });
    // A line break separates the filters, so this one string must arrive as two entries.
    const QString given = QStringLiteral("Text Files (*.[tT][xX][tT])\nAll Files (*)");
    EXPECT_TRUE(dialog->showOpenDialog(false, given).isEmpty());
    EXPECT_EQ(types, (QStringList{"Text Files", "All Files"}));
    // The patterns are hidden only in the visible list; the dialog keeps them because they select
    // the files.
    EXPECT_EQ(filters, (QStringList{"Text Files (*.[tT][xX][tT])", "All Files (*)"}));
}

TEST_F(StandardDialogsTest, CancelledDialogsChangeNothing)
{
    const QString open = dialog->openDialogDirectory();
    const QString save = dialog->saveDialogDirectory();
    const QString dir = dialog->dirDialogDirectory();
    const auto cancel = [](QFileDialog* d) { d->reject(); };
    // The callback is set up again before each show call, as each call opens a dialog of its own.
    whenModal<QFileDialog>(cancel);
    EXPECT_TRUE(dialog->showOpenDialog(false).isEmpty());
    whenModal<QFileDialog>(cancel);
    EXPECT_TRUE(dialog->showSaveDialog().isEmpty());
    whenModal<QFileDialog>(cancel);
    EXPECT_TRUE(dialog->showDirectoryDialog().isEmpty());
    EXPECT_EQ(dialog->openDialogDirectory(), open);
    EXPECT_EQ(dialog->saveDialogDirectory(), save);
    EXPECT_EQ(dialog->dirDialogDirectory(), dir);
}

TEST_F(StandardDialogsTest, FolderDialogStartsInItsOwnRememberedFolder)
{
    whenModal<QFileDialog>([&](QFileDialog* d) {
        d->setDirectory(root + QStringLiteral("/link"));
        // Typed while the dialog stands in root/link, so the choice is real/sub reached through
        // the link.
        choose(d, QStringLiteral("sub"));
    });
    const QString chosen = dialog->showDirectoryDialog();
    ASSERT_FALSE(chosen.isEmpty());
    const QString canonical = QDir(root + QStringLiteral("/real/sub")).canonicalPath();
    EXPECT_EQ(dialog->dirDialogDirectory(), canonical);

    QString start;
    bool dirsOnly = false;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        start = d->directory().absolutePath();
        dirsOnly = d->testOption(QFileDialog::ShowDirsOnly);
        d->reject();
    });
    dialog->showDirectoryDialog();
    EXPECT_EQ(start, canonical);
    EXPECT_TRUE(dirsOnly);
    // Choosing a folder must leave the open dialog's folder at its starting value.
    EXPECT_EQ(dialog->openDialogDirectory(), root);
}

TEST_F(StandardDialogsTest, SaveDialogStartsAtTheFolderAndRemembersTheChosenFilesFolder)
{
    struct Case {
        const char* fileName;
        const char* typedName;
    };
    // One run without a suggested name and one with out.png; the name edit must start with just
    // that text.
    for (const Case c : {Case{"", ""}, Case{"out.png", "out.png"}}) {
        SCOPED_TRACE(c.fileName);
        QString start;
        QString typed;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            // Both values are read before setDirectory() and choose() overwrite them.
            start = d->directory().absolutePath();
            typed = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            d->setDirectory(root + QStringLiteral("/link"));
            choose(d, QStringLiteral("new.png"));
        });
        const QString chosen =
            dialog->showSaveDialog(QString(), root + QStringLiteral("/real/sub"), QString(), QString::fromUtf8(c.fileName));
        EXPECT_EQ(start, root + QStringLiteral("/real/sub"));
        EXPECT_EQ(typed, QString::fromUtf8(c.typedName));
        EXPECT_TRUE(chosen.endsWith(QStringLiteral("/new.png"))) << chosen.toStdString();
        // The call only returns a path; the file itself is not created.
        EXPECT_FALSE(QFile::exists(chosen));
        // The folder of the chosen file is remembered, not the real/sub in which the dialog
        // started.
        EXPECT_EQ(dialog->saveDialogDirectory(), QDir(root + QStringLiteral("/real")).canonicalPath());
    }
}

// The position in this list is what showMessageDialog returns: 0 for Yes, 1 for No.
QVariantList twoButtons()
{
    return {QVariantMap{{QStringLiteral("text"), QStringLiteral("Yes")}, {QStringLiteral("role"), Dialog::AcceptButton}},
        QVariantMap{{QStringLiteral("text"), QStringLiteral("No")}, {QStringLiteral("role"), Dialog::RejectButton}}};
}

// Compares the whole label and returns null when no button has it, so the result has to be checked
// before use unless the label is known to be there.
QPushButton* buttonWithText(QMessageBox* box, const QString& text)
{
    const auto buttons = box->findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

TEST_F(StandardDialogsTest, MessageBoxReturnsTheIndexOfTheClickedButton)
{
    const std::pair<QString, int> cases[] = {{QStringLiteral("Yes"), 0}, {QStringLiteral("No"), 1}};
    for (const auto& [text, index] : cases) {
        SCOPED_TRACE(text.toStdString());
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // text is a structured binding, which C++17 lambdas cannot capture directly, so it is
        // copied into a capture of the same name.
        whenModal<QMessageBox>([&, text = text](QMessageBox* box) {
            title = box->windowTitle();
            icon = box->icon();
            QPushButton* button = buttonWithText(box, text);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        EXPECT_EQ(dialog->showMessageDialog(QStringLiteral("Go?"), Dialog::QuestionIcon, QStringLiteral("Ask"),
                      twoButtons()),
            index);
        EXPECT_EQ(title, QStringLiteral("Ask"));
        EXPECT_EQ(icon, QMessageBox::Question);
    }
}

TEST_F(StandardDialogsTest, EscapeGivesTheEscapeButtonsIndex)
{
    QString defaultText;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        if (box->defaultButton())
            defaultText = box->defaultButton()->text();
        // The key event is sent straight to the box, so the test does not depend on which window
        // has the focus.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &escape);
    });
    // The last two arguments are the default and the escape index: 0 makes Yes the default button,
    // and 1 is what Escape returns.
    EXPECT_EQ(dialog->showMessageDialog(QStringLiteral("Go?"), Dialog::NoIcon, QString(), twoButtons(), 0, 1), 1);
    EXPECT_EQ(defaultText, QStringLiteral("Yes"));
}

TEST_F(StandardDialogsTest, OutOfRangeIndexesAreIgnored)
{
    // Starts as true, so the final check also proves that the callback ran.
    bool hasEscapeButton = true;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        hasEscapeButton = box->escapeButton() != nullptr;
        buttonWithText(box, QStringLiteral("No"))->click();
    });
    // Two buttons allow the indexes 0 and 1. Neither 2 nor -2 fits, so no escape button is set,
    // and the click on No still returns 1.
    EXPECT_EQ(dialog->showMessageDialog(QStringLiteral("Go?"), Dialog::NoIcon, QString(), twoButtons(), 2, -2), 1);
    EXPECT_FALSE(hasEscapeButton);

    whenModal<QMessageBox>([](QMessageBox* box) { buttonWithText(box, QStringLiteral("Yes"))->click(); });
    // The other way round, with a negative default and a too large escape index.
    EXPECT_EQ(dialog->showMessageDialog(QStringLiteral("Go?"), Dialog::NoIcon, QString(), twoButtons(), -1, 7), 0);
}

TEST_F(StandardDialogsTest, MessageBoxWithoutButtonsReturnsMinusOne)
{
    whenModal<QMessageBox>([](QMessageBox* box) {
        // The box has one button although the caller gave none. It has no place in the caller's
        // list, so clicking it returns -1.
        ASSERT_EQ(box->buttons().size(), 1);
        box->buttons().constFirst()->click();
    });
    EXPECT_EQ(dialog->showMessageDialog(QStringLiteral("Done")), -1);
}

TEST_F(StandardDialogsTest, FocusReturnsToTheFormerWindow)
{
    QWindow former;
    former.resize(100, 100);
    former.show();
    former.requestActivate();
    // The former window must really be active before the dialog opens, or there would be no focus
    // to give back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&former));

    whenModal<QMessageBox>([](QMessageBox* box) { box->buttons().constFirst()->click(); });
    dialog->showMessageDialog(QStringLiteral("Done"), Dialog::InformationIcon, QString(), twoButtons());
    // The window system moves the focus asynchronously, so the test polls for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&former] { return QGuiApplication::focusWindow() == &former; }, 5000));

    whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    dialog->showDirectoryDialog();
    EXPECT_TRUE(QTest::qWaitFor([&former] { return QGuiApplication::focusWindow() == &former; }, 5000));
}

TEST_F(StandardDialogsTest, ChosenFoldersAreStoredAtDestruction)
{
    whenModal<QFileDialog>([&](QFileDialog* d) {
        d->setDirectory(root + QStringLiteral("/link"));
        choose(d, QStringLiteral("a.txt"));
    });
    ASSERT_EQ(dialog->showOpenDialog().size(), 1);
    // Destroying the object is what writes the folders, so the settings are read only after this.
    dialog.reset();
    EXPECT_EQ(QSettings().value(QStringLiteral("Dialog/openDialogDirectory")).toString(),
        QDir(root + QStringLiteral("/real")).canonicalPath());
    // The new object gets the same root, yet the stored folder takes precedence over it.
    dialog = Dialog::create(root, QString());
    EXPECT_EQ(dialog->openDialogDirectory(), QDir(root + QStringLiteral("/real")).canonicalPath());
}

} // namespace
