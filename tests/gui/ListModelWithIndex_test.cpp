/*
 * Pins down the selection rules of a list model: which indexes it accepts, how a value is turned
 * into an index, and what replacing the list does to the selection. The table tests bring a fresh
 * model to a starting index, attach a SignalLog, make one call and compare the resulting index and
 * the exact signal order. An index of -1 means no selection, and then the value is an invalid
 * QVariant and the item data is a default item.
 */
#include "gui/ListModelWithIndex.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using Gui::ComboBoxItemData;
using Gui::ListModelWithIndex;

namespace {

// Records the model's signals in the order they arrive, with indexChanged's argument.
class SignalLog {
public:
    // The lambdas capture this, so a log must stay where it was built. Using context as the
    // receiver drops the connections when the log goes away, which lets it be declared after the
    // model.
    explicit SignalLog(ListModelWithIndex& model)
    {
        QObject::connect(&model, &ListModelWithIndex::indexChanged, &context,
                         [this](int prev) { entries.push_back("index(" + std::to_string(prev) + ")"); });
        QObject::connect(&model, &ListModelWithIndex::valueChanged, &context,
                         [this] { entries.push_back("value"); });
        QObject::connect(&model, &ListModelWithIndex::listChanged, &context, [this] { entries.push_back("list"); });
        QObject::connect(&model, &ListModelWithIndex::variantListChanged, &context,
                         [this] { entries.push_back("variantList"); });
    }

    QObject context;
    std::vector<std::string> entries;
};

using Log = std::vector<std::string>;

const QStringList threeTexts{"a", "b", "c"};

// What currentItemData() returns when there is no item to give. Note that extraFlag starts as
// true, unlike the other two flags.
void expectDefaultItem(const ComboBoxItemData& item)
{
    EXPECT_TRUE(item.label.isEmpty());
    EXPECT_FALSE(item.value.isValid());
    EXPECT_TRUE(item.description.isEmpty());
    EXPECT_TRUE(item.secondText.isEmpty());
    EXPECT_FALSE(item.isBlocked);
    EXPECT_TRUE(item.extraFlag);
    EXPECT_FALSE(item.isSeparator);
}

} // namespace

TEST(ListModelWithIndex, NewModelSelectsNothing)
{
    ListModelWithIndex model(threeTexts);
    EXPECT_EQ(model.index(), -1);
    EXPECT_FALSE(model.value().isValid());
    expectDefaultItem(model.currentItemData());
}

TEST(ListModelWithIndex, DefaultItemAndItemFromLabelValueDescription)
{
    expectDefaultItem(ComboBoxItemData());
    const ComboBoxItemData item("Medium", 2, "Balanced");
    EXPECT_EQ(item.label, "Medium");
    EXPECT_EQ(item.value, QVariant(2));
    EXPECT_EQ(item.description, "Balanced");
    EXPECT_TRUE(item.extraFlag);
    EXPECT_FALSE(item.isBlocked);
    EXPECT_FALSE(item.isSeparator);
}

// Being constant, these properties have no change signal, so a QML binding won't notice later
// edits to an item. The list of names also fixes their order and shows that value, secondText and
// extraFlag are not exposed as properties.
TEST(ListModelWithIndex, ItemPropertiesAreConstantForQml)
{
    const QMetaObject& meta = ComboBoxItemData::staticMetaObject;
    QStringList names;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        EXPECT_TRUE(meta.property(i).isConstant()) << meta.property(i).name();
        names << meta.property(i).name();
    }
    EXPECT_EQ(names, QStringList({"label", "description", "isBlocked", "isSeparator"}));
}

TEST(ListModelWithIndex, SetIndexTable)
{
    struct Case {
        const char* name;
        int start;
        int written;
        int expectedIndex;
        Log expected;
    };
    // With three entries the accepted range is -1 to 2. A write outside it, or of the current
    // index, leaves everything alone and is silent. An accepted change emits indexChanged with the
    // previous index and then valueChanged, so clearing from 1 logs "index(1)" and not
    // "index(-1)".
    const std::vector<Case> cases{
        {"beyond last", 1, 3, 1, {}},
        {"below -1", 1, -2, 1, {}},
        {"current again", 1, 1, 1, {}},
        {"clear from 1", 1, -1, -1, {"index(1)", "value"}},
        {"first from none", -1, 0, 0, {"index(-1)", "value"}},
        {"last from first", 0, 2, 2, {"index(0)", "value"}},
    };
    for (const Case& c : cases) {
        ListModelWithIndex model(threeTexts);
        model.setIndex(c.start);
        // Attached after the starting index is set, so that this first move isn't recorded.
        SignalLog log(model);
        model.setIndex(c.written);
        EXPECT_EQ(model.index(), c.expectedIndex) << c.name;
        EXPECT_EQ(log.entries, c.expected) << c.name;
        if (c.expectedIndex >= 0)
            EXPECT_EQ(model.value(), QVariant(threeTexts.at(c.expectedIndex))) << c.name;
        else
            EXPECT_FALSE(model.value().isValid()) << c.name;
    }
}

TEST(ListModelWithIndex, IndexPropertyWritesThroughTheSameRule)
{
    ListModelWithIndex model(threeTexts);
    QSignalSpy spy(&model, &ListModelWithIndex::indexChanged);
    EXPECT_TRUE(model.setProperty("index", 2));
    EXPECT_EQ(model.property("index").toInt(), 2);
    EXPECT_EQ(model.property("value"), QVariant("c"));
    // 7 is past the last entry, so the property write is dropped as setIndex() would drop it, and
    // the spy still holds the one signal from the move to 2.
    model.setProperty("index", 7);
    EXPECT_EQ(model.index(), 2);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), -1);
}

TEST(ListModelWithIndex, EmptyModelRefusesEveryIndex)
{
    ListModelWithIndex model(QVariantList{});
    SignalLog log(model);
    // In an empty model -1 is both the sole valid index and the current one, so none of these
    // writes can cause a signal.
    for (int index : {-2, -1, 0, 1})
        model.setIndex(index);
    EXPECT_EQ(model.index(), -1);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(model.list().isEmpty());
}

TEST(ListModelWithIndex, SetValueTable)
{
    struct Case {
        const char* name;
        int start;
        QVariant value;
        int expectedIndex;
        Log expected;
    };
    // The repeated 20 shows that the search stops at the first match, index 1 and not 3. A value
    // that isn't found clears the selection, so 99 written at index 2 gives -1 and "index(2)".
    // Where the resulting index equals the current one, nothing is emitted.
    const QVariantList entries{10, 20, 30, 20};
    const std::vector<Case> cases{
        {"present", -1, 30, 2, {"index(-1)", "value"}},
        {"first of equal entries", -1, 20, 1, {"index(-1)", "value"}},
        {"absent from a selection", 2, 99, -1, {"index(2)", "value"}},
        {"absent without selection", -1, 99, -1, {}},
        {"current value", 0, 10, 0, {}},
    };
    for (const Case& c : cases) {
        ListModelWithIndex model(entries);
        model.setIndex(c.start);
        SignalLog log(model);
        model.setValue(c.value);
        EXPECT_EQ(model.index(), c.expectedIndex) << c.name;
        EXPECT_EQ(log.entries, c.expected) << c.name;
    }
}

TEST(ListModelWithIndex, ListsTextsAndVariantsInOrder)
{
    // The texts are conversions of the entries, while variantList() keeps the original types.
    ListModelWithIndex model(QVariantList{"x", 5, 1.5});
    EXPECT_EQ(model.list(), QStringList({"x", "5", "1.5"}));
    EXPECT_EQ(model.variantList(), QVariantList({"x", 5, 1.5}));
    EXPECT_EQ(model.property("list").toStringList(), model.list());

    ListModelWithIndex fromTexts(threeTexts);
    EXPECT_EQ(fromTexts.list(), threeTexts);
    for (const QVariant& entry : fromTexts.variantList())
        EXPECT_EQ(entry.userType(), QMetaType::QString);
}

TEST(ListModelWithIndex, SetListTable)
{
    struct Case {
        const char* name;
        int start;
        QVariantList entries;
        int proposed;
        int expectedIndex;
        Log expected;
    };
    const QVariantList same{"a", "b", "c"};
    // The two list signals come first, even when the contents are equal. The proposed index is
    // then applied by the setIndex() rule, and a last valueChanged follows if the current value
    // differs from the one before the call. Going from index 1 to 2 therefore logs "value" twice:
    // once for the index, once for "b" becoming "c". An empty list clears the selection. A
    // proposal out of range is ignored and the old index stays.
    const std::vector<Case> cases{
        {"same list, same index", 1, same, 1, 1, {"list", "variantList"}},
        {"same list, new index", 1, same, 2, 2, {"list", "variantList", "index(1)", "value", "value"}},
        {"empty list", 1, {}, 0, -1, {"list", "variantList", "index(1)", "value", "value"}},
        {"empty list, no selection", -1, {}, 0, -1, {"list", "variantList"}},
        {"changed value at same index", 1, {"a", "x", "c"}, 1, 1, {"list", "variantList", "value"}},
        {"new index, changed value", 0, {"x", "y"}, 1, 1, {"list", "variantList", "index(0)", "value", "value"}},
        {"proposal beyond new list keeps index", 2, {"a", "b"}, 5, 2, {"list", "variantList", "value"}},
        {"proposal below -1 keeps index", 1, same, -3, 1, {"list", "variantList"}},
    };
    for (const Case& c : cases) {
        ListModelWithIndex model(same);
        model.setIndex(c.start);
        SignalLog log(model);
        model.setList(c.entries, c.proposed);
        EXPECT_EQ(model.index(), c.expectedIndex) << c.name;
        EXPECT_EQ(log.entries, c.expected) << c.name;
        EXPECT_EQ(model.variantList(), c.entries) << c.name;
    }
}

TEST(ListModelWithIndex, IndexKeptBeyondNewListGivesInvalidValue)
{
    ListModelWithIndex model(threeTexts);
    model.setIndex(2);
    // 4 is out of range and is refused, so the old index 2 remains although the list now has one
    // entry. Reading the value or item there must give an invalid or default result, not an access
    // past the end, and callers can't assume that index() is below the list size.
    model.setList({"a"}, 4);
    EXPECT_EQ(model.index(), 2);
    EXPECT_FALSE(model.value().isValid());
    expectDefaultItem(model.currentItemData());
}

TEST(ListModelWithIndex, CurrentItemDataOfItemEntries)
{
    const QVariantList items{QVariant::fromValue(ComboBoxItemData("Soft", 0)),
                             QVariant::fromValue(ComboBoxItemData("Medium", 1, "Balanced"))};
    ListModelWithIndex model(items);
    // The item comes back whole, with its own value of 1, which here happens to equal the index.
    model.setIndex(1);
    const ComboBoxItemData item = model.currentItemData();
    EXPECT_EQ(item.label, "Medium");
    EXPECT_EQ(item.value, QVariant(1));
    EXPECT_EQ(item.description, "Balanced");
}

TEST(ListModelWithIndex, CurrentItemDataOfTextEntryIsDefaultItem)
{
    ListModelWithIndex model(threeTexts);
    // A valid selection isn't enough: a plain text entry holds no item data, and its text is not
    // copied into the label.
    model.setIndex(0);
    expectDefaultItem(model.currentItemData());
}
