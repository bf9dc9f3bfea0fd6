/*
 * Checks the QML module's JavaScript libraries by running them inside a real QML engine. The
 * fixture loads the compiled-in resources, registers the module and adds the import path before a
 * test body runs. Most tests hand a JavaScript expression to evaluate(), which wraps it in a small
 * QML document and returns the result as a QVariant to compare. The qmldir test reads the resource
 * files directly, and the wrapped text test builds its own document because it needs live Text
 * items.
 */
#include "base/qml/QmlModule.h"

#include <QColor>
#include <QFile>
#include <QPointF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QScopedPointer>

#include <gtest/gtest.h>

#include <cmath>

// Resource initialisers are declared in the global namespace.
static void initResources()
{
    Q_INIT_RESOURCE(base);
}

namespace {

class JavaScriptLibraries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before every test, but a function-local static is initialised once per
        // process, so the resources are registered a single time. The comma operator drops the
        // void result and yields the bool.
        static const bool loaded = (initResources(), true);
        Q_UNUSED(loaded);
        Base::Qml::registerModule();
        // The engine resolves lumora.base to lumora/base/qmldir below this path, the same resource
        // that QmldirListsTheThreeLibraries opens.
        engine.addImportPath(QStringLiteral("qrc:/base/qml"));
    }

    // The value of a JavaScript expression evaluated with the libraries imported.
    QVariant evaluate(const QByteArray& expression, const QByteArray& extra = {})
    {
        // The expression is pasted in as source text and becomes the binding of a var property, so
        // it must be valid JavaScript at that place. A syntax error or failed import makes
        // create() return null; that records a failure and gives an invalid QVariant, which reads
        // as false or an empty string. The value is copied out before the scoped pointer destroys
        // the object.
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\nimport lumora.base 1.0 as Base\nItem { id: root; " + extra
                              + "\nproperty var result: " + expression + " }",
                          QUrl(QStringLiteral("qrc:/test.qml")));
        QScopedPointer<QObject> object(component.create());
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object ? object->property("result") : QVariant();
    }

    QQmlEngine engine;
};

} // namespace

TEST_F(JavaScriptLibraries, QmldirListsTheThreeLibraries)
{
    QFile qmldir(QStringLiteral(":/base/qml/lumora/base/qmldir"));
    ASSERT_TRUE(qmldir.open(QIODevice::ReadOnly));
    // Skipping empty parts lets the file end in a newline; the order of the entries still counts.
    EXPECT_EQ(QString::fromUtf8(qmldir.readAll()).split('\n', Qt::SkipEmptyParts),
              QStringList({"module lumora.base", "Graphics 1.0 graphics.js", "String 1.0 string.js",
                           "DateUtils 1.0 date.js"}));
    for (const char* name : {"graphics.js", "string.js", "date.js"}) {
        QFile file(QStringLiteral(":/base/qml/lumora/base/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(file.readLine().startsWith(".pragma library")) << name;
    }
}

TEST_F(JavaScriptLibraries, CountToStringTable)
{
    // Values are rounded to one decimal and a zero decimal is dropped: 1001 gives 1.0 and so 1k,
    // 1091 gives 1.1k. Rounding can carry into the next unit: 999999 would be 1000k and must read
    // 1m.
    const std::pair<const char*, const char*> cases[] = {
        {"Base.String.countToString(999)", "999"},
        {"Base.String.countToString(1000)", "1k"},
        {"Base.String.countToString(1001)", "1k"},
        {"Base.String.countToString(1091)", "1.1k"},
        {"Base.String.countToString(99999)", "100k"},
        {"Base.String.countToString(999999)", "1m"},
        {"Base.String.countToString(1500000)", "1.5m"},
        {"Base.String.countToString(5000, 10000, true)", "5 000"},
        {"Base.String.numberWithSpaces(1234567)", "1 234 567"},
        {"Base.String.numberWithSpaces(1000)", "1 000"},
        {"Base.String.numberWithSpaces(999)", "999"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(evaluate(expression).toString(), expected) << expression;
}

TEST_F(JavaScriptLibraries, DeviceDependentResource)
{
    // The marker goes before the first dot, not the last, and a ratio of 1.5 already selects the
    // @2x name.
    EXPECT_EQ(evaluate("Base.Graphics.deviceDependentResource('a.png.png', 2)").toString(), "a@2x.png.png");
    EXPECT_EQ(evaluate("Base.Graphics.deviceDependentResource('a.png', 1.0)").toString(), "a.png");
    EXPECT_EQ(evaluate("Base.Graphics.deviceDependentResource('b.gif', 1.5)").toString(), "b@2x.gif");
}

TEST_F(JavaScriptLibraries, Colours)
{
    // Black that is fully transparent does not count as dark; the same black made opaque does.
    EXPECT_FALSE(evaluate("Base.Graphics.isDarkColor(Qt.rgba(0, 0, 0, 0))").toBool());
    EXPECT_TRUE(evaluate("Base.Graphics.isDarkColor(Qt.rgba(0, 0, 0, 1))").toBool());
    EXPECT_FALSE(evaluate("Base.Graphics.isDarkColor(Qt.rgba(1, 1, 1, 1))").toBool());

    // The factor weighs the first colour: red is 1 * 0.25 + 0 * 0.75 = 0.25, green 0.75. Alpha is
    // mixed the same way.
    const QColor merged = evaluate("Base.Graphics.mergeColors(Qt.rgba(1, 0, 0.5, 1), Qt.rgba(0, 1, 0.5, 0), 0.25)")
                              .value<QColor>();
    EXPECT_NEAR(merged.redF(), 0.25, 1e-3);
    EXPECT_NEAR(merged.greenF(), 0.75, 1e-3);
    EXPECT_NEAR(merged.blueF(), 0.5, 1e-3);
    EXPECT_NEAR(merged.alphaF(), 0.25, 1e-3);

    // Backdrop (0.2, 0.6, 0.5, a 1) under source (0.8, 0.3, 0.5, a 0.5).
    const QColor blended =
        evaluate("Base.Graphics.softLightBlend(Qt.rgba(0.2, 0.6, 0.5, 1), Qt.rgba(0.8, 0.3, 0.5, 0.5))").value<QColor>();
    // For green, b = 0.6 and s = 0.3 give 0.6 - 0.4 * 0.6 * 0.4 = 0.504. A source of 0.5 leaves
    // the backdrop as it is, which is the blue case.
    auto softLight = [](double b, double s) {
        if (s <= 0.5)
            return b - (1 - 2 * s) * b * (1 - b);
        const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
        return b + (2 * s - 1) * (d - b);
    };
    auto channel = [&](double b, double s) {
        // Composite alpha 1: the blended channel, rounded on the 0-255 scale, weighted by the source alpha.
        const double blendedChannel = std::round(softLight(b, s) * 255);
        return ((1 - 0.5) * b * 255 + 0.5 * blendedChannel) / 255;
    };
    // Red: soft light gives 0.3488, rounded to 89 of 255; half of 51 plus half of 89 is 70, or
    // about 0.2745. The tolerance is about half a step of the 0-255 scale.
    EXPECT_NEAR(blended.redF(), channel(0.2, 0.8), 2e-3);
    EXPECT_NEAR(blended.greenF(), channel(0.6, 0.3), 2e-3);
    EXPECT_NEAR(blended.blueF(), channel(0.5, 0.5), 2e-3);
    EXPECT_NEAR(blended.alphaF(), 1.0, 1e-3);
    EXPECT_NEAR(evaluate("Base.Graphics.colorBrightness(Qt.rgba(1, 1, 1, 1))").toDouble(), 1.0, 1e-6);
}

TEST_F(JavaScriptLibraries, UuidV4Pattern)
{
    const QStringList uuids =
        evaluate("(function() { var list = []; for (var i = 0; i < 500; ++i) list.push(Base.String.uuidv4()); "
                 "return list; })()")
            .toStringList();
    // Without this an empty list would pass the loop below unchecked.
    ASSERT_EQ(uuids.size(), 500);
    const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    for (const QString& uuid : uuids)
        EXPECT_TRUE(pattern.match(uuid).hasMatch()) << uuid.toStdString();
}

TEST_F(JavaScriptLibraries, EmailAndDates)
{
    EXPECT_TRUE(evaluate("Base.String.isEmail('a.b@c.de')").toBool());
    EXPECT_FALSE(evaluate("Base.String.isEmail('a@b')").toBool());
    EXPECT_TRUE(evaluate("Base.String.isEmail('x@[1.2.3.4]')").toBool());
    // JavaScript months count from zero, so this is 4 February.
    EXPECT_TRUE(evaluate("Base.DateUtils.isValid(new Date(2026, 1, 4))").toBool());
    EXPECT_FALSE(evaluate("Base.DateUtils.isValid(new Date('nonsense'))").toBool());
    EXPECT_FALSE(evaluate("Base.DateUtils.isValid(null)").toBool());
}

TEST_F(JavaScriptLibraries, HighlightTextShowsTheTextLiterally)
{
    EXPECT_EQ(evaluate("Base.String.highlightText('<b>', 'red')").toString(),
              "<font color=\"red\">&lt;b&gt;</font>");
    // The colour is escaped too: a bare quote in it would end the attribute and let the rest
    // become a new one.
    EXPECT_EQ(evaluate("Base.String.highlightText('a & \"b\"', 'x\" onclick=\"y')").toString(),
              "<font color=\"x&quot; onclick=&quot;y\">a &amp; &quot;b&quot;</font>");
}

TEST_F(JavaScriptLibraries, EndOfWrappedText)
{
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick 2.15
        import lumora.base 1.0 as Base
        Item {
            Text { id: single; text: "short"; width: 400; wrapMode: Text.Wrap }
            Text {
                id: wrapped
                text: "one two three four five six seven eight nine ten"
                width: 60; wrapMode: Text.Wrap
            }
            function singleEnd() { return Base.Graphics.findEndOfWrappedText(single) }
            function singleWidth() { return single.implicitWidth }
            function wrappedLines() { return wrapped.lineCount }
            function wrappedKeepsText() {
                var before = wrapped.text
                Base.Graphics.findEndOfWrappedText(wrapped)
                return before === wrapped.text
            }
        })", QUrl(QStringLiteral("qrc:/test.qml")));
    QScopedPointer<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    // Functions declared in QML without types return a QVariant, so the return argument must have
    // exactly that type for the call to succeed.
    auto call = [&](const char* name) {
        QVariant result;
        EXPECT_TRUE(QMetaObject::invokeMethod(root.data(), name, Q_RETURN_ARG(QVariant, result))) << name;
        return result;
    };
    const QPointF end = call("singleEnd").toPointF();
    EXPECT_DOUBLE_EQ(end.x(), call("singleWidth").toDouble());
    EXPECT_EQ(end.y(), 0);
    // The text must really break at this width, or the check below would say nothing about wrapped
    // text.
    ASSERT_GT(call("wrappedLines").toInt(), 1);
    EXPECT_TRUE(call("wrappedKeepsText").toBool());
}
