// The agreement dialog: its form, its buttons and the text it shows; a
// screenshot of it with the program's own agreement text.
#include "agreement/AgreementView.h"

#include "ReadFaults.h"
#include "TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include <sys/stat.h>
#include "TestPaths.h"

namespace {

using Agreement::AgreementView;

// GoogleTest builds a new fixture object for every test, so each has a TempDir of its own.
class AgreementViewTest : public ::testing::Test {
protected:
    // Returns the full path. The file is closed when the QFile goes out of scope, so the content
    // is written out before a caller reads it.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = QString::fromStdString(folder.str()) + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    lumora::test::TempDir folder;
};

TEST_F(AgreementViewTest, TheFormAsLaidOut)
{
    AgreementView view(QStringLiteral("terms"));
    const AgreementView::Form& form = view.form();
    EXPECT_EQ(view.objectName(), "AgreementView");
    EXPECT_EQ(view.windowTitle(), "Agreement");
    EXPECT_EQ(view.size(), QSize(540, 420));
    EXPECT_EQ(view.minimumSize(), QSize(540, 300));
    EXPECT_TRUE(view.windowFlags() & Qt::CustomizeWindowHint);

    EXPECT_EQ(form.gridLayout->objectName(), "gridLayout");
    // With no spacing in the grid itself, the distances come from its margins and from the two
    // spacers checked at the end.
    EXPECT_EQ(form.gridLayout->spacing(), 0);
    EXPECT_EQ(form.gridLayout->contentsMargins(), QMargins(20, 16, 20, 20));
    EXPECT_EQ(form.agreementText->objectName(), "agreementText");
    EXPECT_EQ(form.cancelButton->objectName(), "cancelButton");
    EXPECT_EQ(form.acceptButton->objectName(), "acceptButton");
    EXPECT_TRUE(form.agreementText->isReadOnly());
    EXPECT_TRUE(form.agreementText->tabChangesFocus());
    EXPECT_EQ(form.agreementText->minimumSize(), QSize(460, 160));
    EXPECT_TRUE(form.acceptButton->isDefault());
    EXPECT_FALSE(form.cancelButton->isDefault());
    EXPECT_EQ(form.acceptButton->text(), " Accept ");
    EXPECT_EQ(form.cancelButton->text(), " Cancel ");

    // Cells: the text over five columns, the buttons at the bottom right.
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    form.gridLayout->getItemPosition(form.gridLayout->indexOf(form.agreementText), &row, &column, &rowSpan, &columnSpan);
    // One row and five columns from cell (0, 0) cover columns 0 to 4. Accept in column 4 thus ends
    // flush with the text, while column 3 stays between the buttons and row 1 between them and the
    // text.
    EXPECT_EQ(std::make_tuple(row, column, rowSpan, columnSpan), std::make_tuple(0, 0, 1, 5));
    form.gridLayout->getItemPosition(form.gridLayout->indexOf(form.cancelButton), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(2, 2));
    form.gridLayout->getItemPosition(form.gridLayout->indexOf(form.acceptButton), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(2, 4));
    EXPECT_EQ(form.buttonGap->sizeHint(), QSize(12, 10));
    EXPECT_EQ(form.textGap->sizeHint(), QSize(10, 10));
}

TEST_F(AgreementViewTest, TabGoesFromTheTextToCancelToAccept)
{
    AgreementView view(QStringLiteral("terms"));
    const AgreementView::Form& form = view.form();
    // The next widget in the chain that takes the focus by Tab.
    const auto next = [](QWidget* widget) {
        // The focus chain is a ring that also holds widgets Tab passes over, so the walk skips
        // those and stops when it is back at its start. The mask is compared as a whole:
        // StrongFocus (11) contains TabFocus (1), ClickFocus (2) does not.
        for (QWidget* w = widget->nextInFocusChain(); w != widget; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                return w;
        return widget;
    };
    EXPECT_EQ(next(form.agreementText), form.cancelButton);
    EXPECT_EQ(next(form.cancelButton), form.acceptButton);
    // Tab from the last button returns to the text, which closes the ring.
    EXPECT_EQ(next(form.acceptButton), form.agreementText);
}

TEST_F(AgreementViewTest, ButtonClickedAcceptsOrRejectsBySender)
{
    struct Case {
        // A pointer to member names the button before any view exists, so each case can click it
        // in a dialog of its own.
        QPushButton* AgreementView::Form::*button;
        int result;
    };
    for (const Case& c : {Case{&AgreementView::Form::acceptButton, QDialog::Accepted},
             Case{&AgreementView::Form::cancelButton, QDialog::Rejected}}) {
        AgreementView view(QStringLiteral("terms"));
        // A new dialog's result is 0, which equals Rejected, so a Cancel button that did nothing
        // would pass. Starting at -1, neither Accepted (1) nor Rejected (0) can be there without
        // the click.
        view.setResult(-1);
        (view.form().*c.button)->click();
        EXPECT_EQ(view.result(), c.result);
    }
}

TEST_F(AgreementViewTest, TextShowsAsPlainOrRichText)
{
    struct Case {
        QByteArray content;
        QString plain;
        bool rich;
    };
    // The first content has a two-byte UTF-8 letter and a CRLF, which must come out as one
    // character and one line break. The second is taken as HTML for its tag, so its line break
    // collapses to a space.
    for (const Case& c : {Case{"Terms \xc3\xa4\r\nsecond line", QStringLiteral("Terms \u00e4\nsecond line"), false},
             Case{"<b>Terms</b>\nmore", QStringLiteral("Terms more"), true}}) {
        const AgreementView::Text text = AgreementView::readText(writeFile("eula.txt", c.content));
        ASSERT_EQ(text.status, AgreementView::Text::Read);
        AgreementView view(text.text);
        EXPECT_EQ(view.form().agreementText->toPlainText(), c.plain);
        // Qt writes bold text as weight 600 in its HTML, so this tells whether the tag took effect
        // or was shown as text.
        EXPECT_EQ(view.form().agreementText->toHtml().contains(QStringLiteral("font-weight:600")), c.rich);
    }
}

// Only a missing entry reads as missing; one that is there but gives no text
// (a link whose target is gone too) reads as unreadable with its reason,
// never as an empty text.
TEST_F(AgreementViewTest, AnEntryThatCannotBeReadIsUnreadableNotEmpty)
{
    const QDir dir(QString::fromStdString(folder.str()));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("folder")));
    // A link to itself can never be resolved, which the system reports as too many levels of
    // links.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("loop")), dir.filePath(QStringLiteral("loop"))));
    // Opening this succeeds, but reading at address 0 of the process fails, so the error comes
    // from the read and not from the open.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), dir.filePath(QStringLiteral("mem"))));
    // Opening a pipe for reading normally waits for a writer. There is none here, so a reader that
    // just opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    // "gone" is never created, which serves two cases: a link without a target, and a path through
    // a missing folder.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling"))));
    // A shipped link whose target an installation left out.
    ASSERT_TRUE(QFile::link(
        QStringLiteral("/nonexistent-doc/vexapixshrink/eula.txt"), dir.filePath(QStringLiteral("excluded"))));
    // Two links in a row, chain to dangling to gone, where the first target does exist as an
    // entry.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("dangling")), dir.filePath(QStringLiteral("chain"))));
    writeFile("empty", QByteArray());
    writeFile("plain", "terms");
    struct Case {
        const char* entry;
        AgreementView::Text::Status status;
        const char* reason;
    };
    // The two paths ending in eula.txt differ in their parent: below "gone" nothing exists, so the
    // text is missing; "plain" is a file and not a folder, so the text is unreadable.
    for (const Case& c : {Case{"absent", AgreementView::Text::Missing, "No such file or directory"},
             Case{"gone/eula.txt", AgreementView::Text::Missing, "No such file or directory"},
             Case{"dangling", AgreementView::Text::Unreadable, "the link leads to nothing: "},
             Case{"excluded", AgreementView::Text::Unreadable,
                 "the link leads to nothing: /nonexistent-doc/vexapixshrink/eula.txt"},
             Case{"chain", AgreementView::Text::Unreadable, "the link leads to nothing: "},
             Case{"folder", AgreementView::Text::Unreadable, "Is a directory"},
             Case{"loop", AgreementView::Text::Unreadable, "Too many levels of symbolic links"},
             Case{"mem", AgreementView::Text::Unreadable, "Input/output error"},
             Case{"pipe", AgreementView::Text::Unreadable, "not a regular file"},
             Case{"plain/eula.txt", AgreementView::Text::Unreadable, "Not a directory"},
             Case{"empty", AgreementView::Text::Read, ""}}) {
        SCOPED_TRACE(c.entry);
        const AgreementView::Text text = AgreementView::readText(dir.filePath(QString::fromUtf8(c.entry)));
        EXPECT_EQ(text.status, c.status);
        // This holds in every case, so only the status tells a file that is truly empty from one
        // that could not be read.
        EXPECT_TRUE(text.text.isEmpty());
        if (c.status == AgreementView::Text::Unreadable) {
            EXPECT_FALSE(text.reason.isEmpty());
        }
        // The reason is searched, not compared as a whole, because some cases give only its
        // beginning, before the link's target.
        EXPECT_TRUE(text.reason.contains(QString::fromUtf8(c.reason))) << text.reason.toStdString();
    }
}

// A text whose reads fail from a byte on, as at a bad block of the disk, is
// unreadable, never shown cut at that byte. A block past its end changes
// nothing.
TEST_F(AgreementViewTest, ATextWhoseReadFailsPartwayIsUnreadable)
{
    // The 200 lines have 22 characters each besides the number: 10 of 23, 90 of 24 and 100 of 25
    // bytes, 4890 in all.
    QByteArray content;
    for (int i = 0; i < 200; ++i)
        content += "Clause " + QByteArray::number(i) + " of the terms.\n";
    const QString path = writeFile("eula.txt", content);
    struct Case {
        off64_t from;
        AgreementView::Text::Status status;
    };
    // The reads fail from the first byte, from inside the text, and from 4890 + 4096 = 8986, which
    // is past the end and must do no harm.
    for (const Case& c : {Case{0, AgreementView::Text::Unreadable}, Case{3000, AgreementView::Text::Unreadable},
             Case{content.size() + 4096, AgreementView::Text::Read}}) {
        SCOPED_TRACE(c.from);
        // If the text were shorter than this, the middle case would no longer fail partway.
        ASSERT_GT(content.size(), 3000);
        lumora::test::ReadFaults::failSystemReads(path.toStdString(), c.from, std::numeric_limits<off64_t>::max());
        const AgreementView::Text text = AgreementView::readText(path);
        // Cleared before the checks, so the fault reaches neither the next case nor any other
        // read. No ASSERT may stand between setting and clearing it, since that would leave the
        // test with the fault still on.
        lumora::test::ReadFaults::clear();
        EXPECT_EQ(text.status, c.status);
        if (c.status == AgreementView::Text::Unreadable) {
            EXPECT_TRUE(text.text.isEmpty());
            EXPECT_EQ(text.reason, QStringLiteral("Input/output error"));
        } else {
            EXPECT_EQ(text.text, QString::fromUtf8(content));
        }
    }
}

// The program's agreement text in the dialog, saved as a picture in the build
// folder; it must not be of one colour.
TEST_F(AgreementViewTest, ScreenshotWithTheShippedText)
{
    const AgreementView::Text text
        = AgreementView::readText(QString::fromStdString(lumora::test::inBuildTree(LUMORA_SHIPPED_EULA)));
    ASSERT_EQ(text.status, AgreementView::Text::Read);
    AgreementView view(text.text);
    EXPECT_FALSE(view.form().agreementText->toPlainText().isEmpty());
    view.show();
    // The dialog must be on screen before it is grabbed; the further wait lets pending events and
    // painting finish.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(200);
    const QImage image = view.grab().toImage();
    std::set<QRgb> colours;
    // Every fourth pixel in both directions is enough: an image of 540 by 420 gives 135 by 105
    // samples.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    // An unpainted dialog would give a single colour; smoothed text, buttons and borders give
    // many.
    EXPECT_GT(colours.size(), 10u);
    // The current folder is used when the variable is not set. This local name hides the fixture's
    // temporary folder, so the picture outlives the test.
    const QString folder = qEnvironmentVariable("LUMORA_SCREENSHOT_DIR", QDir::currentPath());
    EXPECT_TRUE(image.save(folder + QStringLiteral("/agreement-view.png")));
    // Cancel sits left of Accept at the bottom right.
    const QRect cancel = view.form().cancelButton->geometry();
    const QRect accept = view.form().acceptButton->geometry();
    EXPECT_LT(cancel.right(), accept.left());
    // The layout's margins are 20, so in a view 540 wide a button at the margin ends at 519, above
    // the limit of 500. The height works the same way: 399 against 380 in a view 420 high.
    EXPECT_GT(accept.right(), view.width() - 40);
    EXPECT_GT(accept.bottom(), view.height() - 40);
}

} // namespace
