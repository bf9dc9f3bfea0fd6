/*
 * Checks that the GUI types reach Qt's meta-type system and the QML engine under the expected
 * names and with the expected lifetimes. Both registration routines run during static
 * initialization, so the names are in place before a test starts. For the QML side, evaluate()
 * wraps an expression in a small root object built by create() and hands the result back as a
 * QVariant. The singleton tests compare object pointers obtained this way from different engines,
 * and destroy engines to show who owns the object.
 */
#include "gui/About.h"
#include "gui/ComboBoxItemData.h"
#include "gui/ListModelWithIndex.h"
#include "gui/QmlModule.h"
#include "gui/RangeModel.h"
#include "gui/RegisterTypes.h"
#include "gui/SortFilterModel.h"
#include "gui/SwitchFilter.h"
#include "gui/Translator.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Before main makes the application object, as every program does.
const bool installed = (Gui::registerTypesPreRoutine(), Gui::Qml::registerModulePreRoutine(), true);

struct Created {
    std::unique_ptr<QObject> object;
    QString errors;
};

// The errors are copied out because the component dies on return, while the created object passes
// to the caller. Braced initializers run left to right, so errorString() is read after create()
// and covers creation errors as well as parse errors.
Created create(QQmlEngine& engine, const QByteArray& qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test.qml")));
    Created created{std::unique_ptr<QObject>(component.create()), component.errorString()};
    return created;
}

// Binds the expression to a property of a temporary root and reads it back. The root is deleted on
// return, so a QObject pointer in the result stays usable when something else, such as the engine,
// owns that object. The id lets an expression pass root as a parent.
QVariant evaluate(QQmlEngine& engine, const QByteArray& imports, const QByteArray& expression)
{
    Created created = create(engine, imports + "\nimport QtQml 2.15\nQtObject { id: root; property var result: " + expression + " }");
    // Not an ASSERT, since fatal GoogleTest assertions need a function returning void. A snippet
    // that fails to load records a failure and yields an invalid QVariant.
    EXPECT_TRUE(created.object) << created.errors.toStdString();
    return created.object ? created.object->property("result") : QVariant();
}

} // namespace

TEST(GuiRegistration, TypeNamesAreKnown)
{
    ASSERT_TRUE(installed);
    for (const char* name : {"Gui::ComboBoxItemData", "Gui::About", "Gui::FilterDescription", "Gui::Filter*",
                             "Gui::ListModelWithIndex*", "Gui::RangeSliderModel", "Gui::SliderModel*", "Gui::Sorter*",
                             "Gui::SortFilterModel*", "Gui::Translator*", "BasicFilters*", "AdvancedFilters*"})
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType)) << name;
    // These names are aliases: the lookup must give the id of another type, here a plain proxy
    // model pointer. The next one has no star in its name and still stands for a pointer.
    EXPECT_EQ(QMetaType::type("BasicFilters *"), qMetaTypeId<QSortFilterProxyModel*>());
    EXPECT_EQ(QMetaType::type("Gui::RangeSliderModel"), qMetaTypeId<Gui::RangeModel*>());
}

TEST(GuiRegistration, ItemInVariantReadsAsItsLabel)
{
    // For a custom type, QVariant::toString() gives text when a converter to QString is
    // registered. The model's list() shows the same labels for such entries.
    const QVariant item = QVariant::fromValue(Gui::ComboBoxItemData("Medium", 1));
    EXPECT_EQ(item.toString(), "Medium");

    Gui::ListModelWithIndex model(QVariantList{QVariant::fromValue(Gui::ComboBoxItemData("Soft", 0)), item,
                                               QVariant::fromValue(Gui::ComboBoxItemData("Hard", 2))});
    EXPECT_EQ(model.list(), QStringList({"Soft", "Medium", "Hard"}));
}

TEST(GuiRegistration, QmlSeesItemPropertiesAndFilterProxies)
{
    Gui::ListModelWithIndex choices(QVariantList{QVariant::fromValue(Gui::ComboBoxItemData("Soft", 0, "Gentle"))});
    Gui::SortFilterModel sorted;
    sorted.addFilter(QSharedPointer<Gui::SwitchFilter>::create("even", [](QObject*) { return true; }));
    QQmlEngine engine;
    // Both models are declared before the engine, so the engine is destroyed first and its context
    // doesn't outlive the objects it refers to.
    engine.rootContext()->setContextProperty("choices", &choices);
    engine.rootContext()->setContextProperty("sorted", &sorted);
    EXPECT_EQ(evaluate(engine, "", "choices.variantList[0].label + '/' + choices.variantList[0].description"),
              QVariant("Soft/Gentle"));
    EXPECT_EQ(evaluate(engine, "", "choices.list[0]"), QVariant("Soft"));
    // The one filter added above counts under filters and not under advancedFilters, hence "1:0".
    EXPECT_EQ(evaluate(engine, "", "sorted.filters.rowCount() + ':' + sorted.advancedFilters.rowCount()"),
              QVariant("1:0"));
}

TEST(GuiRegistration, AboutTable)
{
    // These three values are process-wide and feed name(), version() and company(). A stage is
    // appended to the version after a space, so "1.5.0" with "beta" reads "1.5.0 beta", and a
    // companyName that is set wins over the organization name.
    QCoreApplication::setApplicationName("Shrinker");
    QCoreApplication::setApplicationVersion("1.5.0");
    QCoreApplication::setOrganizationName("Lumora Labs");
    struct Case {
        const char* company;
        const char* stage;
        const char* version;
        const char* expectedCompany;
    };
    const Case cases[] = {
        {"", "", "1.5.0", "Lumora Labs"},
        {"Acme", "beta", "1.5.0 beta", "Acme"},
    };
    for (const Case& c : cases) {
        Gui::About about;
        about.companyName = c.company;
        about.stageName = c.stage;
        EXPECT_EQ(about.name(), "Shrinker");
        EXPECT_EQ(about.version(), c.version);
        EXPECT_EQ(about.company(), c.expectedCompany);
        EXPECT_EQ(about.stage(), c.stage);
        EXPECT_EQ(about.years(), QString::number(QDate::currentDate().year()));
    }
    QQmlEngine engine;
    Gui::About about;
    about.stageName = "rc";
    // fromValue() stores a copy, so stageName has to be set before this call for QML to see it.
    engine.rootContext()->setContextProperty("about", QVariant::fromValue(about));
    EXPECT_EQ(evaluate(engine, "", "about.version + '|' + about.company"), QVariant("1.5.0 rc|Lumora Labs"));
}

TEST(GuiRegistration, TranslatorIsOneObjectForAllEnginesAndOutlivesThem)
{
    lumora::test::TempDir dir;
    // Must come before the translator is created, so that settings opened from then on use the
    // temporary directory.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.str()));
    QPointer<Gui::Translator> translator = Gui::Translator::create("Prod", "");
    QObject* seen[2] = {};
    // Each pass destroys its engine before the next one starts. If an engine owned the singleton,
    // the first pass would delete it and the QPointer would be null below.
    for (QObject*& object : seen) {
        QQmlEngine engine;
        object = evaluate(engine, "import lumora.gui 1.0", "Translator").value<QObject*>();
    }
    EXPECT_EQ(seen[0], translator.data());
    EXPECT_EQ(seen[1], translator.data());
    EXPECT_FALSE(translator.isNull());
    // No engine took ownership, so the test deletes the object itself.
    delete translator.data();
}

TEST(GuiRegistration, GlobalMouseIsOnePerEngine)
{
    auto engine1 = std::make_unique<QQmlEngine>();
    QQmlEngine engine2;
    QPointer<QObject> first = evaluate(*engine1, "import lumora.gui 1.0", "GlobalMouse").value<QObject*>();
    QObject* again = evaluate(*engine1, "import lumora.gui 1.0", "GlobalMouse").value<QObject*>();
    QObject* second = evaluate(engine2, "import lumora.gui 1.0", "GlobalMouse").value<QObject*>();
    // Without this check a null first would pass both the comparison with second and the final
    // isNull().
    ASSERT_TRUE(first);
    EXPECT_EQ(first.data(), again);
    EXPECT_NE(first.data(), second);
    EXPECT_EQ(evaluate(engine2, "import lumora.gui 1.0", "GlobalMouse.pressedButtons()"), QVariant(0));
    engine1.reset();
    EXPECT_TRUE(first.isNull());
}

TEST(GuiRegistration, UncreatableTypesFailWithTheirMessage)
{
    // The messages are matched letter for letter, including the odd apostrophe, so they must
    // change together with the registration. The two rows cover both module names.
    const std::pair<QByteArray, QString> cases[] = {
        {"import lumora.gui 1.0\nQAction {}", "Cant'create QAction!"},
        {"import lumora.base 1.0\nListModelWithIndex {}", "Cant'create ListModelWithIndex!"},
    };
    for (const auto& [qml, message] : cases) {
        QQmlEngine engine;
        Created created = create(engine, qml);
        EXPECT_FALSE(created.object) << qml.toStdString();
        // Searched for inside the text because errorString() also carries the location of the
        // error.
        EXPECT_TRUE(created.errors.contains(message)) << created.errors.toStdString();
    }
}

TEST(GuiRegistration, RangeFunctionsAndConverterAreCreatable)
{
    QQmlEngine engine;
    const QByteArray imports = "import lumora.gui 1.0";
    // The inner string is a QML document of its own and needs its own import. Passing root as
    // parent ties the new object to the temporary root.
    const QVariant hyperbole = evaluate(engine, imports,
        "Qt.createQmlObject('import lumora.gui 1.0; SlowGrowthHyperbole { a: 0; b: 100; c: 0.1 }', root).map(50)");
    EXPECT_NEAR(hyperbole.toDouble(), 7.742, 1e-3);
    const QVariant linear = evaluate(engine, imports,
        "Qt.createQmlObject('import lumora.gui 1.0; LinearFunc { a: 10; b: 20 }', root).reverse(15)");
    EXPECT_NEAR(linear.toDouble(), 50, 1e-3);
    const QVariant converted = evaluate(engine, imports,
        "(function() { var c = Qt.createQmlObject('import lumora.gui 1.0; UnicodeFontConverter { text: \"h\" }', root);"
        " c.style = UnicodeFontConverter.ItalicStyle; return c.text; })()");
    // Unicode has no italic h among its mathematical italic letters; U+210E, the Planck constant
    // sign, takes that place.
    EXPECT_EQ(converted.toString(), QString(QChar(0x210E)));
}
