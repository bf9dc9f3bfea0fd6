// The update view: its form, its texts, the release notes with and without
// the system notice (dark and light), what the notes may load, its buttons;
// screenshots.
#include "softwareupdate/UpdateView.h"

#include "SignalCounter.h"
#include "TempDir.h"
#include "ui_UpdateView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using lumora::test::SignalCounter;
using SoftwareUpdate::Patch;
using SoftwareUpdate::UpdateView;

// Constructs the update view from a small hand-made patch and reads the outcome from the widgets
// of its form. makePatch() gives the common starting patch; a test changes the field it is about
// before it constructs the view, because the view gets the patch in its constructor. Tests of
// colours put a PaletteScope in place first, so that it outlives the view. The window is shown by
// saveScreenshot() alone; the other checks read texts, layout cells and document contents, and the
// button test sends its clicks to a view that was not shown.
const QString appName = QStringLiteral("Vexa Pixshrink");
const QString appVersion = QStringLiteral("1.5.0.0280");

// The third version part is zero and the fourth is not; the short form in the description has to
// drop both. No minimum system version is set, so the notes carry no notice unless a test adds
// one.
Patch makePatch()
{
    Patch patch;
    patch.version = QStringLiteral("1.6.0.0001");
    patch.descriptions = QStringList{QStringLiteral("<b>A</b>"), QStringLiteral("B")};
    patch.manualUrl = QStringLiteral("https://example.com/download");
    return patch;
}

// Sets the application palette to a window colour for the test's duration.
class PaletteScope {
public:
    // Text turns white below lightness 100 and black from 100 on, the boundary the notice cases
    // test too: a window of 99, 99, 99 gets white text and one of 100, 100, 100 gets black. The
    // palette belongs to the whole application, so the scope has to be constructed before the
    // view; as the later local, the view is then also destroyed before the old palette returns.
    explicit PaletteScope(const QColor& window)
        : saved_(QApplication::palette())
    {
        // Starts from the current palette, so the roles not set below keep their colours.
        QPalette palette = saved_;
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, window.lightness() < 100 ? Qt::white : Qt::black);
        palette.setColor(QPalette::Base, window);
        palette.setColor(QPalette::Text, window.lightness() < 100 ? Qt::white : Qt::black);
        palette.setColor(QPalette::Button, window);
        palette.setColor(QPalette::ButtonText, window.lightness() < 100 ? Qt::white : Qt::black);
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(saved_); }

private:
    // Read before the constructor changes anything, so nested scopes unwind correctly: the inner
    // one puts back the outer one's palette.
    QPalette saved_;
};

// Row, column, row span and column span of a widget. A widget that is not directly in this grid
// has index -1, for which getItemPosition() writes nothing, so the result stays at four times -1
// and the comparison fails with a readable value.
std::tuple<int, int, int, int> cellOf(QGridLayout* grid, QWidget* widget)
{
    int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
    grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    return {row, column, rowSpan, columnSpan};
}

// Row, column and size hint of a spacer. A spacer is a layout item and no widget, so the widget
// lookup of cellOf() does not serve; the grid's items are compared by pointer instead. The spans
// are read because getItemPosition() fills all four values, and are then dropped.
std::tuple<int, int, QSize> spacerAt(QGridLayout* grid, QSpacerItem* spacer)
{
    for (int i = 0; i < grid->count(); ++i) {
        if (grid->itemAt(i) == spacer) {
            int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            return {row, column, spacer->sizeHint()};
        }
    }
    // No grid cell has a negative row, so a spacer that is missing from the grid cannot pass for a
    // placed one.
    return {-1, -1, QSize()};
}

// Pins the geometry in numbers, so a change of the form has to be repeated here.
TEST(UpdateViewTest, TheFormAsLaidOut)
{
    UpdateView view(appName, appVersion, makePatch());
    const Ui::UpdateView& form = view.form();
    EXPECT_EQ(view.objectName(), "UpdateView");
    EXPECT_EQ(view.windowTitle(), "Software Update");
    EXPECT_TRUE(view.windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_EQ(view.width(), 620);
    EXPECT_EQ(view.layout()->sizeConstraint(), QLayout::SetFixedSize);
    EXPECT_EQ(view.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    QGridLayout* grid = form.gridLayout;
    // With both spacings at zero, the distance between neighbouring cells comes from the spacers
    // checked below.
    EXPECT_EQ(grid->horizontalSpacing(), 0);
    EXPECT_EQ(grid->verticalSpacing(), 0);
    EXPECT_EQ(grid->contentsMargins(), QMargins(20, 16, 20, 20));
    // The logo's column spans rows 0 to 10, down to the row of the buttons. The texts start in
    // column 2 and span five columns, 2 to 6, which is the room the three buttons in columns 2, 4
    // and 6 share with the spacers in 3 and 5.
    EXPECT_EQ(cellOf(grid, form.widget), std::make_tuple(0, 0, 11, 1));
    EXPECT_EQ(cellOf(grid, form.titleLabel), std::make_tuple(0, 2, 1, 5));
    EXPECT_EQ(cellOf(grid, form.descriptionLabel), std::make_tuple(2, 2, 1, 5));
    EXPECT_EQ(cellOf(grid, form.releaseNotesLabel), std::make_tuple(4, 2, 1, 5));
    EXPECT_EQ(cellOf(grid, form.releaseNotes), std::make_tuple(6, 2, 1, 5));
    EXPECT_EQ(cellOf(grid, form.autoUpdateBox), std::make_tuple(8, 2, 1, 5));
    EXPECT_EQ(cellOf(grid, form.skipButton), std::make_tuple(10, 2, 1, 1));
    EXPECT_EQ(cellOf(grid, form.laterButton), std::make_tuple(10, 4, 1, 1));
    EXPECT_EQ(cellOf(grid, form.actionButton), std::make_tuple(10, 6, 1, 1));
    EXPECT_EQ(spacerAt(grid, form.titleGap), std::make_tuple(1, 2, QSize(10, 8)));
    EXPECT_EQ(spacerAt(grid, form.descriptionGap), std::make_tuple(3, 2, QSize(10, 9)));
    EXPECT_EQ(spacerAt(grid, form.logoGap), std::make_tuple(4, 1, QSize(20, 10)));
    EXPECT_EQ(spacerAt(grid, form.releaseNotesLabelGap), std::make_tuple(5, 2, QSize(10, 3)));
    EXPECT_EQ(spacerAt(grid, form.checkBoxSpacer), std::make_tuple(7, 2, QSize(10, 6)));
    EXPECT_EQ(spacerAt(grid, form.buttonsGap), std::make_tuple(9, 2, QSize(10, 10)));
    EXPECT_EQ(spacerAt(grid, form.buttonSpacer), std::make_tuple(10, 3, QSize(1, 10)));
    EXPECT_EQ(spacerAt(grid, form.actionGap), std::make_tuple(10, 5, QSize(12, 10)));
    EXPECT_EQ(form.verticalLayout->contentsMargins(), QMargins(4, 4, 4, 4));
    EXPECT_EQ(form.verticalLayout->stretch(1), 1);
    // 68 is the logo's 60 plus the 4 pixel margin on either side.
    EXPECT_EQ(form.widget->maximumWidth(), 68);
    EXPECT_EQ(form.logoLabel->maximumSize(), QSize(60, 60));
    EXPECT_TRUE(form.logoLabel->hasScaledContents());

    // The view's own accessors have to return the form's objects, not copies or replacements.
    EXPECT_EQ(view.autoUpdateBox(), form.autoUpdateBox);
    EXPECT_EQ(view.checkBoxSpacer(), form.checkBoxSpacer);
    EXPECT_EQ(form.autoUpdateBox->text(), "Automatically download and install updates in the future");

    EXPECT_TRUE(form.releaseNotes->isReadOnly());
    // Without this a Tab typed in the notes would stay there, and the keyboard could not move on
    // to the buttons.
    EXPECT_TRUE(form.releaseNotes->tabChangesFocus());
    EXPECT_EQ(form.releaseNotes->minimumSize(), QSize(460, 160));
    EXPECT_EQ(form.releaseNotes->maximumHeight(), 300);
    EXPECT_EQ(form.releaseNotes->sizeAdjustPolicy(), QAbstractScrollArea::AdjustToContents);
    EXPECT_EQ(form.releaseNotes->document()->documentMargin(), 0);

    EXPECT_EQ(form.titleLabel->font().weight(), 75);
    EXPECT_EQ(form.releaseNotesLabel->font().weight(), 75);
    EXPECT_EQ(form.releaseNotesLabel->text(), "Release Notes:");
    EXPECT_EQ(form.titleLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(form.descriptionLabel->textFormat(), Qt::PlainText);
    EXPECT_TRUE(form.descriptionLabel->wordWrap());
    EXPECT_EQ(form.skipButton->text(), " Skip This Version ");
    EXPECT_EQ(form.laterButton->text(), " Remind Me Later ");
    EXPECT_EQ(form.actionButton->text(), " Install Update ");
    EXPECT_TRUE(form.actionButton->isDefault());
}

// The check box lies between the notes and the buttons in the grid, yet the tab order goes from
// the notes straight to the skip button.
TEST(UpdateViewTest, TabGoesFromTheNotesToSkipToLaterToAction)
{
    UpdateView view(appName, appVersion, makePatch());
    const Ui::UpdateView& form = view.form();
    const auto next = [](QWidget* widget) {
        // The focus chain is a ring that also holds widgets Tab passes over, such as labels, so
        // those without the TabFocus bit are skipped. The walk ends when it is back at its start;
        // the widget itself is then the answer. Hidden or disabled widgets are not left out.
        for (QWidget* w = widget->nextInFocusChain(); w != widget; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus)
                return w;
        return widget;
    };
    EXPECT_EQ(next(form.releaseNotes), form.skipButton);
    EXPECT_EQ(next(form.skipButton), form.laterButton);
    EXPECT_EQ(next(form.laterButton), form.actionButton);
}

TEST(UpdateViewTest, TitleAndDescriptionNameTheShortVersions)
{
    UpdateView view(appName, appVersion, makePatch());
    EXPECT_EQ(view.form().titleLabel->text(), "A new version of Vexa Pixshrink is available!");
    EXPECT_EQ(view.form().descriptionLabel->text(),
        QString::fromUtf8("Vexa Pixshrink 1.6 is now available\u2014you have 1.5. Would you like to download it now?"));

    Patch patch = makePatch();
    patch.version = QStringLiteral("2.0.3.7");
    UpdateView third(appName, QStringLiteral("1.9.1"), patch);
    EXPECT_EQ(third.form().descriptionLabel->text(),
        QString::fromUtf8("Vexa Pixshrink 2.0.3 is now available\u2014you have 1.9.1. Would you like to download it now?"));
}

TEST(UpdateViewTest, NotesWithoutASystemVersionStartWithTheFirstDescription)
{
    UpdateView view(appName, appVersion, makePatch());
    QTextDocument* document = view.form().releaseNotes->document();
    EXPECT_TRUE(document->toPlainText().startsWith(QLatin1String("A")));
    EXPECT_FALSE(document->toPlainText().contains(QLatin1String("Requires Windows")));
    EXPECT_TRUE(document->toPlainText().contains(QLatin1String("B")));
    QTextCursor cursor(document);
    // A cursor reports the format of the character before it, so one step to the right gives the
    // format of the A. A weight above normal shows that the description was read as HTML and not
    // as plain text.
    cursor.movePosition(QTextCursor::Right);
    EXPECT_GT(cursor.charFormat().fontWeight(), QFont::Normal);
    // The descriptions keep the order of the patch's list.
    EXPECT_LT(document->toPlainText().indexOf(QLatin1Char('A')), document->toPlainText().indexOf(QLatin1Char('B')));
}

TEST(UpdateViewTest, APatchWithoutDescriptionsHasEmptyNotes)
{
    Patch patch = makePatch();
    patch.descriptions.clear();
    UpdateView view(appName, appVersion, patch);
    // Trimmed because an empty document may still hold blank paragraphs; only visible text counts.
    EXPECT_TRUE(view.form().releaseNotes->toPlainText().trimmed().isEmpty());
}

// One palette and what the notice must look like in it. The name becomes part of the test's name,
// so it may hold letters and digits only and must be unique. Both colour texts are searched for in
// the notes' HTML.
struct NoticeCase {
    const char* name;
    QColor window;
    const char* colour;
    const char* line;
};

class UpdateViewNoticeTest : public ::testing::TestWithParam<NoticeCase> {
};

TEST_P(UpdateViewNoticeTest, TheNoticeComesFirstInThePalettesColours)
{
    const NoticeCase& c = GetParam();
    // Has to precede the view, which is built under this palette.
    const PaletteScope palette(c.window);
    Patch patch = makePatch();
    patch.minimumSystemVersion = QStringLiteral("10");
    UpdateView view(appName, appVersion, patch);
    QTextDocument* document = view.form().releaseNotes->document();
    const QString text = document->toPlainText().trimmed();
    EXPECT_TRUE(text.startsWith(QLatin1String("Requires Windows 10 or higher"))) << text.toStdString();
    // The notice has no capital A of its own, so the first one found belongs to the first
    // description.
    EXPECT_LT(text.indexOf(QLatin1String("Requires")), text.indexOf(QLatin1Char('A')));
    // Plain text carries no colours, so they are looked up in the HTML. Case is ignored, since the
    // document may write hex digits in another case than the table.
    const QString html = document->toHtml();
    EXPECT_TRUE(html.contains(QLatin1String(c.colour), Qt::CaseInsensitive)) << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String(c.line), Qt::CaseInsensitive)) << html.toStdString();
}

// 99 and 100 sit on either side of the boundary: lightness below 100 takes the dark pair of
// colours, 100 and above the light pair. A comparison that is off by one fails exactly one of the
// two middle rows.
INSTANTIATE_TEST_SUITE_P(Palettes, UpdateViewNoticeTest,
    ::testing::Values(NoticeCase{"Dark", QColor(30, 30, 30), "#00040E", "#000F2B"},
        NoticeCase{"DarkJustBelow", QColor(99, 99, 99), "#00040E", "#000F2B"},
        NoticeCase{"LightFrom100", QColor(100, 100, 100), "#fffbf1", "#fff0d4"},
        NoticeCase{"Light", QColor(240, 240, 240), "#fffbf1", "#fff0d4"}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

TEST(UpdateViewTest, TheSystemVersionIsShownAsText)
{
    Patch patch = makePatch();
    // Three traps in one value: read as HTML, the tag would vanish and the entity would shrink to
    // a bare ampersand; a later arg() call on the finished text would replace the %1.
    patch.minimumSystemVersion = QStringLiteral("<i>10</i> %1 &amp;");
    UpdateView view(appName, appVersion, patch);
    const QString text = view.form().releaseNotes->toPlainText();
    EXPECT_TRUE(text.contains(QLatin1String("Requires Windows <i>10</i> %1 &amp; or higher"))) << text.toStdString();
}

// Asks the document for each address directly, so the outcome does not depend on whether the
// layout has tried to load the image yet. The refused file really exists, which rules out that it
// fails just for being missing.
TEST(UpdateViewTest, TheNotesLoadNoImagesButTheProgramsOwn)
{
    lumora::test::TempDir folder;
    const QString local = QString::fromStdString(folder.str()) + QStringLiteral("/local.png");
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(local));
    const QUrl file = QUrl::fromLocalFile(local);
    const QUrl web(QStringLiteral("http://127.0.0.1:9/remote.png"));
    const QUrl own(QStringLiteral("qrc:/image/application-logo.png"));
    // Makes sure the program's image is there; otherwise the checks on its path under other
    // schemes would prove nothing.
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/image/application-logo.png")));

    Patch patch = makePatch();
    patch.descriptions = QStringList{QStringLiteral("<img src=\"%1\"><img src=\"%2\"><img src=\"%3\"><img src=\"local.png\">")
                              .arg(file.toString(), web.toString(), own.toString())};
    UpdateView view(appName, appVersion, patch);
    QTextDocument* document = view.form().releaseNotes->document();
    // Makes the relative name local.png resolve to the existing file, so its refusal below is a
    // real one.
    document->setBaseUrl(QUrl::fromLocalFile(QString::fromStdString(folder.str()) + QLatin1Char('/')));
    // The same file is asked for in three ways: as a file URL, as a bare path and relative to the
    // base URL.
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, file).isValid());
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl(local)).isValid());
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("local.png"))).isValid());
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, web).isValid());
    // Other schemes with the path of one of the program's images: only the
    // scheme keeps them out.
    for (const QUrl& elsewhere : {QUrl(QStringLiteral("file:///image/application-logo.png")),
             QUrl(QStringLiteral("http://127.0.0.1:9/image/application-logo.png"))}) {
        EXPECT_FALSE(document->resource(QTextDocument::ImageResource, elsewhere).isValid())
            << elsewhere.toString().toStdString();
    }
    // The size shows that the picture itself was decoded, not that some placeholder came back.
    const QVariant ownImage = document->resource(QTextDocument::ImageResource, own);
    ASSERT_TRUE(ownImage.canConvert<QImage>());
    EXPECT_EQ(ownImage.value<QImage>().size(), QSize(60, 60));
    EXPECT_FALSE(
        document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("qrc:/image/missing.png"))).isValid());
}

// The address stays in the HTML and the link's text is visible, but nothing reacts to it. A
// QTextBrowser would follow links by itself, hence the check that the widget is not one.
TEST(UpdateViewTest, LinksInTheNotesAreShownButNeverOpened)
{
    Patch patch = makePatch();
    patch.descriptions = QStringList{QStringLiteral("<a href=\"https://example.com/notes\">notes</a>")};
    UpdateView view(appName, appVersion, patch);
    QTextEdit* notes = view.form().releaseNotes;
    EXPECT_EQ(qobject_cast<QTextBrowser*>(notes), nullptr);
    EXPECT_FALSE(notes->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    EXPECT_FALSE(notes->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
    EXPECT_TRUE(notes->toHtml().contains(QLatin1String("https://example.com/notes")));
    EXPECT_EQ(notes->toPlainText().trimmed(), "notes");
}

TEST(UpdateViewTest, TheActionButtonOffersTheManualDownloadForAManualPatch)
{
    Patch patch = makePatch();
    patch.manual = true;
    UpdateView view(appName, appVersion, patch);
    EXPECT_EQ(view.form().actionButton->text(), " Download Update ");
}

// One view takes all three clicks in turn, so the counts also show that a button does not set off
// another's signal. The install signal carries the patch's manual flag and its manual URL, and the
// URL is sent for an automatic patch as well.
TEST(UpdateViewTest, EachButtonReportsItsChoice)
{
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual" : "automatic");
        // A failed assertion ends this row alone.
        [&] {
            Patch patch = makePatch();
            patch.manual = manual;
            UpdateView view(appName, appVersion, patch);
            QSignalSpy install(&view, &UpdateView::installSelected);
            SignalCounter skip(&view, &UpdateView::skipSelected);
            SignalCounter later(&view, &UpdateView::laterSelected);

            QTest::mouseClick(view.form().actionButton, Qt::LeftButton);
            // Has to be an assertion: without a recorded signal, at(0) below would read past the
            // end of the list.
            ASSERT_EQ(install.count(), 1);
            EXPECT_EQ(install.at(0).at(0).toBool(), manual);
            EXPECT_EQ(install.at(0).at(1).toString(), "https://example.com/download");
            EXPECT_EQ(skip.count + later.count, 0);

            QTest::mouseClick(view.form().skipButton, Qt::LeftButton);
            EXPECT_EQ(skip.count, 1);
            QTest::mouseClick(view.form().laterButton, Qt::LeftButton);
            EXPECT_EQ(later.count, 1);
            EXPECT_EQ(install.count(), 1);
            EXPECT_EQ(skip.count, 1);
        }();
    }
}

// Returns void because ASSERT_TRUE needs it; a failure there leaves this helper, not the calling
// test.
void saveScreenshot(UpdateView& view, const QString& name)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(150);
    const QImage image = view.grab().toImage();
    std::set<QRgb> colours;
    // Samples every third pixel in both directions, at a width of 620 pixels 207 a row. A blank
    // window would give a single colour, while text with smoothed edges gives many, so more than
    // ten means something was drawn.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 10u) << name.toStdString();
    const QString folder = qEnvironmentVariable("LUMORA_SCREENSHOT_DIR");
    // Without the variable no file is written, but the colour check above has still run. The
    // folder must exist, since saving does not create it.
    if (!folder.isEmpty()) {
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name));
    }
}

// Two entries with headings and lists, so the pictures show how separate descriptions follow each
// other.
Patch screenshotPatch()
{
    Patch patch = makePatch();
    patch.descriptions = QStringList{QStringLiteral("<h3>Version 1.6</h3><ul><li>Smaller PDF files with the new "
                                         "image pass.</li><li>Faster JPEG recompression.</li></ul>"),
        QStringLiteral("<h3>Version 1.5.4</h3><ul><li>Fixes a crash when a folder is dropped.</li></ul>")};
    return patch;
}

TEST(UpdateViewTest, ScreenshotLight)
{
    const PaletteScope palette(QColor(240, 240, 240));
    UpdateView view(appName, appVersion, screenshotPatch());
    saveScreenshot(view, QStringLiteral("update-view-light.png"));
}

TEST(UpdateViewTest, ScreenshotDarkWithTheNotice)
{
    // Lightness is about 46 here, below 100, so the text is white and the notice takes its dark
    // colours.
    const PaletteScope palette(QColor(45, 45, 48));
    Patch patch = screenshotPatch();
    patch.minimumSystemVersion = QStringLiteral("10");
    UpdateView view(appName, appVersion, patch);
    saveScreenshot(view, QStringLiteral("update-view-dark-notice.png"));
}

} // namespace
