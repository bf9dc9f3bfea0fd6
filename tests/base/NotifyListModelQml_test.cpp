/*
 * Checks NotifyListModel from the QML side: an Instantiator builds delegates from the model's
 * rows, and their names are compared with the expected order after prepend, move, replace and
 * clear.
 */
#include "ListRecorder.h"

#include "base/NotifyList.h"
#include "base/NotifyListModel.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

using test::namedItem;

namespace {

// A QML delegate reads the item through model.object and follows the rows.
TEST(NotifyListModelQml, DelegatesReadTheItemThroughModelObject)
{
    Base::NotifyList list;
    const auto a = namedItem("a");
    const auto b = namedItem("b");
    list.append({a, b});
    Base::NotifyListModel model(&list, {});

    QQmlEngine engine;
    engine.rootContext()->setContextProperty("itemModel", &model);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml 2.15
        import QtQml.Models 2.15
        Instantiator {
            model: itemModel
            delegate: QtObject { property string itemName: model.object.objectName }
        }
    )",
                      QUrl());
    // Declared after the engine, the model and the list, so the delegates are destroyed before the
    // objects they are bound to.
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();

    auto names = [&] {
        QStringList result;
        const int count = root->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QObject* delegate = nullptr;
            // The delegate pointer stays null if the call fails or finds no object, and the
            // placeholder name then makes the comparison fail instead of crashing.
            QMetaObject::invokeMethod(root.get(), "objectAt", Q_RETURN_ARG(QObject*, delegate), Q_ARG(int, i));
            result << (delegate ? delegate->property("itemName").toString() : QString("<none>"));
        }
        return result;
    };
    EXPECT_EQ(names(), (QStringList{"a", "b"}));

    // Both changes run before the check: prepend gives c, a, b, and moving row 0 to 2 then gives
    // a, b, c.
    list.prepend(namedItem("c"));
    list.move(0, 2);
    EXPECT_EQ(names(), (QStringList{"a", "b", "c"}));

    list.replace(1, namedItem("d"));
    EXPECT_EQ(names(), (QStringList{"a", "d", "c"}));

    list.clear();
    EXPECT_TRUE(names().isEmpty());
}

} // namespace
