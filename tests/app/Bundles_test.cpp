/*
 * Checks what the compiled-in Qt resources hold and whether the QML modules among them load. The
 * Bundles fixture registers the resource bundles before a test runs, and its tests then walk the
 * ":/" tree or open single files in it. ModuleImports builds on that fixture: it adds the module
 * registrations and a fresh engine whose import paths point into the resources, then compiles
 * short QML texts through errorsOf or loads whole documents by URL. BundleSources uses neither
 * fixture, as it parses the .qrc lists in the source tree.
 */
#include "BundleSupport.h"

#include "apputils/QmlTypes.h"
#include "base/qml/QmlModule.h"
#include "gui/MvvmModule.h"
#include "gui/QmlModule.h"
#include "notification/QmlTypes.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include "TestPaths.h"

// Q_INIT_RESOURCE declares a function of its own name, which must not land in a namespace.
static void initGuiBundle()
{
    Q_INIT_RESOURCE(gui);
}

namespace {

using lumora::test::resourceFiles;

// SetUp runs once per test, so in one process the bundles are registered many times over; the
// tests rely on repeated registration changing nothing.
class Bundles : public ::testing::Test {
protected:
    void SetUp() override { lumora::test::initAllBundles(); }
};

TEST_F(Bundles, EachBundleFillsItsRoot)
{
    const char* files[] = {
        ":/qml/Main.qml",
        ":/Gui/Theme.qml",
        ":/translation/vexaPixshrink_en.qm",
        ":/image/application-icon.ico",
        ":/image/application-logo.png",
        ":/image/plus.png",
        ":/audio/alert.wav",
        ":/base/qml/lumora/base/qmldir",
        ":/gui/qml/lumora/gui/qmldir",
        ":/AppUtils/Qml/lumora/view/apputils/qmldir",
        ":/AppUtils/Qml/lumora/view/apputils/Main.qml",
        ":/AppUtils/Qml/lumora/view/apputils/MainCommon.qml",
        ":/AppUtils/Qml/lumora/view/apputils/DebugToolBar.qml",
        ":/Quilla/Qml/lumora/gui/quilla/qmldir",
        ":/Quilla/Qml/lumora/gui/quilla/singletones/qmldir",
        ":/Quilla/Qml/lumora/view/quilla/qmldir",
        ":/image/spinner.gif",
        ":/vexabase/Qml/lumora/vexa/qmldir",
        ":/vexabase/Qml/lumora/vexa/gui/qmldir",
        ":/notification/Gui/lumora/notification/qmldir",
        ":/notification/Gui/lumora/notification/List.qml",
        ":/notification/Gui/lumora/notification/FullList.qml",
        ":/image/status-globe.png",
    };
    // EXPECT rather than ASSERT, so that one run names every missing path.
    for (const char* file : files)
        EXPECT_TRUE(QFileInfo::exists(QString::fromLatin1(file))) << file;
}

// Every type a module file declares has its document beside it.
TEST_F(Bundles, EveryDeclaredFileExists)
{
    // Counts the module files met, because a walk that found none would otherwise pass without
    // checking anything.
    int modules = 0;
    for (const QString& path : resourceFiles(QStringLiteral(":/"))) {
        if (QFileInfo(path).fileName() != QLatin1String("qmldir"))
            continue;
        ++modules;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString folder = QFileInfo(path).path();
        // Skipping empty parts drops empty lines, but a line of blanks or a lone carriage return
        // survives; the loop below trims those away.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << path.toStdString();
        EXPECT_TRUE(lines.front().startsWith(QLatin1String("module "))) << path.toStdString();
        for (QString line : lines.mid(1)) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("depends "))
                || line.startsWith(QLatin1String("import ")))
                continue;
            // A type line is "Name version file", with an optional "singleton" in front. For
            // example, "singleton Theme 1.0 Theme.qml" has four words, loses the first, and leaves
            // "Theme.qml" as words[2], which is then looked up in the folder of the qmldir.
            QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.front() == QLatin1String("singleton"))
                words.removeFirst();
            // Must be an ASSERT: words[2] is read next and would be out of range on a shorter
            // line. A failure ends the whole test, so later module files go unchecked in that run.
            ASSERT_EQ(words.size(), 3) << path.toStdString() << ": " << line.toStdString();
            EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + words[2]))
                << path.toStdString() << " declares " << words[2].toStdString();
        }
    }
    // A lower bound, since the walk covers the whole resource root and may meet module files of
    // other libraries. Nine is the number of qmldir paths listed in EachBundleFillsItsRoot.
    EXPECT_GE(modules, 9);
}

// The types each module file declares, by name, whatever their order.
QStringList declaredTypes(const QString& qmldir)
{
    QFile file(qmldir);
    // The placeholder cannot equal a type name, so a module file that will not open shows up in
    // the comparison as missing, not as one that declares nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    QStringList names;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // value(0) gives an empty string when the line held nothing but spaces, where front()
        // would need at least one word.
        if (words.value(0) == QLatin1String("singleton"))
            words.removeFirst();
        // Lines such as "module x" or "depends x 1.0" fail one of the two conditions: the first
        // has two words, the second has "x" in the middle. A type declared with another version is
        // left out too, and the comparison then reports it as absent.
        if (words.size() == 3 && words[1] == QLatin1String("1.0"))
            names << words[0];
    }
    names.sort();
    return names;
}

TEST_F(Bundles, ModuleFilesDeclareTheirTypes)
{
    // Names are separated by exactly one space, also where two string pieces join: a piece without
    // its trailing space would fuse two names, and a double space would add an empty one. The
    // order is free because both sides are sorted. Lists are compared, not sets, so a type
    // declared twice in a module file fails.
    const struct {
        const char* folder;
        const char* types;
    } modules[] = {
        {":/Quilla/Qml/lumora/gui/quilla",
            "AccountSettings ActionBadge Advertisement AuthButton BackgroundGradient Badge BlockButton Checkbox "
            "CircleProgress ComboBox ComboBoxWithMenu ControlPanel ControlPanelButton ControlPanelPopup UserButton "
            "CriticalButton DatePicker DateTextField DropdownButton ErrorPopup FilterButton FilterModeButton "
            "FlickableContent NewsList IconButton IconRoundButton IconSwitch InfoPopup Label LinkButton ListSlider Menu "
            "MenuItem MenuSeparator ModalWindow Onboarding OnboardingStep NumberBadge Palette PlaceholderScreen Popup "
            "PremiumFeaturesIcon PrimaryButton RadioButton RectanglePlaceholder RoundedButton ScrollBar SearchBox "
            "SecondaryButton ShadowButton SideBar Slider SortButton Spinner StaticSpinner StateHandler NewsStoriesView "
            "SuccessIndicator Switch TabButton TabLink TabsBar TextButton TextField TextFieldButton TextFieldMenu Theme "
            "TitledComboBox TitledRadioButtonGroup TitledSlider TitledSwitch Tooltip TooltipIcon TransparentButton "
            "TrustWidget"},
        {":/Quilla/Qml/lumora/gui/quilla/singletones", "MessageDialog"},
        {":/Quilla/Qml/lumora/view/quilla",
            "AutoUpdateSwitch Main MediaListHeader Notification ProxySettings Settings SetupProxy SortFilterRow "
            "MainCommon DebugToolBar"},
        {":/AppUtils/Qml/lumora/view/apputils", "Main MainCommon DebugToolBar"},
        {":/vexabase/Qml/lumora/vexa",
            "MainCommon MediaBatchItemControl MediaItemControl MediaItemThumbnail MediaPlaylistThumbnail "
            "MediaPlayerControls MediaPlayerTimeLine"},
        {":/vexabase/Qml/lumora/vexa/gui", "Palette Theme"},
        {":/notification/Gui/lumora/notification", "FullList List"},
        {":/base/qml/lumora/base", "Graphics String DateUtils"},
    };
    for (const auto& m : modules) {
        QStringList expected = QString::fromLatin1(m.types).split(QLatin1Char(' '));
        expected.sort();
        EXPECT_EQ(declaredTypes(QString::fromLatin1(m.folder) + QStringLiteral("/qmldir")), expected) << m.folder;
    }
}

TEST_F(Bundles, InitialisingGuiAgainKeepsOneCopyOfEachFile)
{
    // Taken after SetUp has already registered the bundle, so the calls below are repeats. The
    // assertion keeps two empty lists from counting as equal.
    const QStringList before = resourceFiles(QStringLiteral(":/gui"));
    ASSERT_FALSE(before.isEmpty());
    initGuiBundle();
    initGuiBundle();
    lumora::test::initAllBundles();
    const QStringList after = resourceFiles(QStringLiteral(":/gui"));
    EXPECT_EQ(after, before);
    // Equality with the earlier list would not notice a file that was already doubled there; a set
    // smaller than the list does.
    EXPECT_EQ(QSet<QString>(after.begin(), after.end()).size(), after.size());
}

TEST_F(Bundles, EveryPngPictureHasItsDoubleSize)
{
    const QStringList pictures = QDir(QStringLiteral(":/image")).entryList(QDir::Files);
    for (const QString& name : pictures) {
        if (!name.endsWith(QLatin1String(".png")) || name.endsWith(QLatin1String("@2x.png")))
            continue;
        const QString twin = name.chopped(4) + QStringLiteral("@2x.png");
        ASSERT_TRUE(pictures.contains(twin)) << name.toStdString() << " has no " << twin.toStdString();
        const QImage normal(QStringLiteral(":/image/") + name);
        const QImage doubled(QStringLiteral(":/image/") + twin);
        ASSERT_FALSE(normal.isNull()) << name.toStdString();
        // Sizes are in pixels, so a 16 x 16 picture needs a 32 x 32 twin. A twin that cannot be
        // decoded has size 0 x 0 and fails here as well.
        EXPECT_EQ(doubled.size(), normal.size() * 2) << twin.toStdString();
    }
}

TEST_F(Bundles, WindowIconHoldsThreeSizes)
{
    QImageReader reader(QStringLiteral(":/image/application-icon.ico"));
    EXPECT_EQ(reader.imageCount(), 3);
    // read() returns the first image of the file, so the alpha channel is checked on that one.
    const QImage icon = reader.read();
    ASSERT_FALSE(icon.isNull()) << reader.errorString().toStdString();
    EXPECT_TRUE(icon.hasAlphaChannel());
}

TEST_F(Bundles, AlertSoundIsPcmWave)
{
    QFile file(QStringLiteral(":/audio/alert.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // A plain PCM header takes 44 bytes, so this asks for something after it, and also keeps the
    // read of data[20] below in range.
    ASSERT_GT(data.size(), 44);
    EXPECT_EQ(data.left(4), QByteArray("RIFF"));
    // Bytes 4 to 7 hold the length and are skipped. The space after "fmt" belongs to the
    // four-character chunk name.
    EXPECT_EQ(data.mid(8, 8), QByteArray("WAVEfmt "));
    // The format tag follows the 12-byte RIFF header and the 8-byte chunk header, hence offset 20.
    // It is little-endian, and its low byte is compared.
    EXPECT_EQ(static_cast<quint8>(data[20]), 1) << "PCM";
}

// The four bundles that fill ":/image/" share no file name.
TEST(BundleSources, NoPictureNameInTwoBundles)
{
    const QStringList sources{QString::fromStdString(lumora::test::inSourceTree("app/images.qrc")),
        QString::fromStdString(lumora::test::inSourceTree("app/icons.qrc")),
        QString::fromStdString(lumora::test::inSourceTree("Quilla/Qml/quilla_images.qrc")),
        QString::fromStdString(lumora::test::inSourceTree("notification/notification_images.qrc"))};
    // Maps a file alias to the list it was last seen in. It is shared across all four lists, so a
    // repeat within one list is reported just like one between two.
    QHash<QString, QString> owner;
    for (const QString& source : sources) {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << source.toStdString();
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("file"))
                continue;
            // An entry without an alias yields an empty string, so a second such entry is reported
            // as a clash.
            const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
            EXPECT_FALSE(owner.contains(alias))
                << alias.toStdString() << " in " << owner.value(alias).toStdString() << " and " << source.toStdString();
            owner.insert(alias, source);
        }
        // atEnd() also becomes true on a parse error, so without this check a broken list would
        // pass with its remaining entries unread.
        EXPECT_FALSE(xml.hasError()) << source.toStdString();
    }
}

class ModuleImports : public Bundles {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so it has to be called here; without it the
        // import paths below might point at unregistered resources.
        Bundles::SetUp();
        Base::Qml::registerModule();
        Gui::Qml::registerModule();
        // The main-window views use the dialog layer, feedback and notifications.
        Mvvm::Qml::registerModule();
        AppUtils::Qml::registerQmlTypes();
        Notification::registerQmlTypes();
        engine_ = std::make_unique<QQmlEngine>();
        // Starts from an empty list so that the search order is set here alone. addImportPath puts
        // a path at the front, so the paths added last are searched first.
        engine_->setImportPathList({});
        // The dots of a module name become folders below an import path: lumora.base is found
        // under "qrc:/base/qml" as lumora/base/qmldir, the file that the resource API calls
        // ":/base/qml/lumora/base/qmldir".
        for (const char* path : {"qrc:/base/qml", "qrc:/gui/qml", "qrc:/AppUtils/Qml", "qrc:/notification/Gui",
                 "qrc:/Quilla/Qml", "qrc:/vexabase/Qml"})
            engine_->addImportPath(QString::fromLatin1(path));
        // Qt's own modules come from the system import path.
        for (const QString& path : QQmlEngine().importPathList())
            engine_->addImportPath(path);
    }

    // Compiles the text and creates its root object, returning an empty string on success and the
    // component's errors otherwise. A binding that fails while running only logs a warning and
    // does not count as an error here.
    QString errorsOf(const QByteArray& qml)
    {
        QQmlComponent component(engine_.get());
        // No file needs to exist at this URL: it is the base for relative names and the place that
        // error messages cite.
        component.setData(qml, QUrl(QStringLiteral("qrc:/imports.qml")));
        std::unique_ptr<QObject> object(component.create());
        return object ? QString() : component.errorString();
    }

    // Has to outlive the components and objects made with it, which holds because those are locals
    // of the tests and of errorsOf.
    std::unique_ptr<QQmlEngine> engine_;
};

TEST_F(ModuleImports, ModulesResolve)
{
    for (const char* module : {"lumora.base", "lumora.gui", "lumora.gui.quilla", "lumora.gui.quilla.singletones",
             "lumora.notification", "lumora.view.quilla", "lumora.view.apputils", "lumora.vexa", "lumora.vexa.gui"}) {
        // Uses none of the module's types, so it shows that the import itself resolves. The "as M"
        // keeps the module's names apart from QtQml's.
        const QByteArray qml = "import QtQml 2.15\nimport " + QByteArray(module) + " 1.0 as M\nQtObject { }\n";
        EXPECT_EQ(errorsOf(qml), QString()) << module;
    }
}

TEST_F(ModuleImports, ViewQuillaBringsViewApputils)
{
    // The import is unqualified, so MainCommon must be found by its bare name. Inside a Component
    // it is compiled but not instantiated, so the view needs none of its surroundings.
    EXPECT_EQ(errorsOf("import QtQml 2.15\nimport lumora.view.quilla 1.0\n"
                       "QtObject { property Component c: Component { MainCommon { } } }\n"),
        QString());
}

TEST_F(ModuleImports, NotificationViewsLoad)
{
    // Unlike in the test above, both views are really created, as children of the Item.
    EXPECT_EQ(errorsOf("import QtQuick 2.15\nimport lumora.notification 1.0 as N\n"
                       "Item { N.List { } N.FullList { } }\n"),
        QString());
}

TEST_F(ModuleImports, NotificationCardLoadsWithoutAViewModel)
{
    // A var property takes the new object as its value, so the card is created with none of its
    // properties set.
    EXPECT_EQ(errorsOf("import QtQuick 2.15\nimport lumora.view.quilla 1.0 as M\n"
                       "Item { property var card: M.Notification { } }\n"),
        QString());
}

// Documents created with no property set load: the four empty Items of
// views this product has not got, and the proxy views.
TEST_F(ModuleImports, DocumentsLoadWithNoPropertySet)
{
    const struct {
        const char* module;
        const char* types;
    } modules[] = {
        {"lumora.gui.quilla",
            "AccountSettings AuthButton PremiumFeaturesIcon TrustWidget"},
        {"lumora.view.quilla", "ProxySettings SetupProxy"},
    };
    for (const auto& m : modules) {
        for (const QString& type : QString::fromLatin1(m.types).split(QLatin1Char(' '))) {
            // For TrustWidget the text ends in "Item { property var item: M.TrustWidget { } }".
            // Holding the object in a var property means the type need not be a visual item.
            const QByteArray qml = "import QtQuick 2.15\nimport " + QByteArray(m.module) + " 1.0 as M\n"
                + "Item { property var item: M." + type.toLatin1() + " { } }\n";
            EXPECT_EQ(errorsOf(qml), QString()) << m.module << " " << type.toStdString();
        }
    }
}

TEST_F(ModuleImports, AutoUpdateSwitchLoadsWithoutAManager)
{
    // The manager is set to null explicitly instead of being left out, so this type is tested
    // apart from those created with no property set. The document would not compile if the
    // property did not exist.
    EXPECT_EQ(errorsOf("import QtQuick 2.15\nimport lumora.view.quilla 1.0 as M\n"
                       "Item { property var item: M.AutoUpdateSwitch { softwareUpdateManager: null } }\n"),
        QString());
}

TEST_F(ModuleImports, ProductThemeHasThePrimaryColour)
{
    // Loaded by its URL because it belongs to no module folder; "qrc:/Gui/Theme.qml" is the
    // ":/Gui/Theme.qml" of the resource API.
    QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/Gui/Theme.qml")));
    std::unique_ptr<QObject> theme(component.create());
    ASSERT_TRUE(theme) << component.errorString().toStdString();
    // Yields null both when the property is missing and when it holds no object, so the assertion
    // below guards the next dereference.
    const auto* palette = theme->property("palette").value<QObject*>();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->property("primaryColor").value<QColor>(), QColor(QStringLiteral("#3F66FF")));
}

TEST_F(ModuleImports, ProductMainWindowDocumentLoads)
{
    // Sets no context properties, so the document has to create its root object without any
    // supplied by the program.
    QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    std::unique_ptr<QObject> window(component.create());
    EXPECT_TRUE(window) << component.errorString().toStdString();
}

} // namespace
