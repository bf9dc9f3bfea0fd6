/*
 * Tests the on/off filter by itself, without a model. The tests count change signals to show that
 * only a real change of the enabled state is announced, whether it comes from the setter, the
 * property or reset(). They also cover the state written under an optional key, the description,
 * the properties offered to QML and the call into the predicate.
 */
#include "gui/SwitchFilter.h"

#include "SignalCounter.h"

#include <QMetaProperty>
#include <QVariant>

#include <gtest/gtest.h>

#include <vector>

using Gui::Filter;
using Gui::SwitchFilter;
using lumora::test::SignalCounter;

namespace {

// Accepts null as well, for tests in which the predicate's answer plays no part.
bool acceptAll(QObject*)
{
    return true;
}

} // namespace

TEST(SwitchFilter, StartsDisabledAndResetEmitsNothing)
{
    SwitchFilter filter("f", acceptAll);
    SignalCounter changes(&filter, &Filter::filterChanged);
    EXPECT_FALSE(filter.isEnabled());
    EXPECT_FALSE(filter.property("enabled").toBool());
    // The filter is already off, so the reset changes nothing and must stay silent.
    filter.reset();
    EXPECT_EQ(changes.count, 0);
}

TEST(SwitchFilter, EnabledEmitsOnlyOnChange)
{
    SwitchFilter filter("f", acceptAll);
    SignalCounter changes(&filter, &Filter::filterChanged);
    filter.setEnabled(true);
    // A second switch to true, this time through the property, is no change, so the count stays at
    // 1.
    filter.setProperty("enabled", true);
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(filter.isEnabled());
    filter.reset();
    // Switching off through reset() is a change and is announced like any other.
    EXPECT_EQ(changes.count, 2);
    EXPECT_FALSE(filter.isEnabled());
}

TEST(SwitchFilter, StateTable)
{
    struct Case {
        const char* name;
        QString key;
        bool enabled;
        Filter::State expected;
    };
    // Without a key the state stays empty even when the filter is on. With one, the text "true" or
    // "false" is stored, so a disabled filter is recorded too. The last literal is split because
    // the hex escape would otherwise take the following e as another digit.
    const std::vector<Case> cases{
        {"no key, disabled", {}, false, {}},
        {"no key, enabled", {}, true, {}},
        {"key, enabled", "onlyBig", true, {{"onlyBig", "true"}}},
        {"key, disabled", "onlyBig", false, {{"onlyBig", "false"}}},
        {"non-ASCII key in UTF-8", QString::fromUtf8("größe"), true, {{QByteArray("gr\xc3\xb6\xc3\x9f" "e"), "true"}}},
    };
    for (const Case& c : cases) {
        SwitchFilter filter("f", acceptAll, c.key);
        filter.setEnabled(c.enabled);
        EXPECT_EQ(filter.state(), c.expected) << c.name;
        // An empty key is reported as no key at all.
        EXPECT_EQ(filter.stateKey().has_value(), !c.key.isEmpty()) << c.name;
    }
}

TEST(SwitchFilter, DescriptionAbsentUntilSet)
{
    SwitchFilter filter("Big files", acceptAll);
    EXPECT_FALSE(filter.hasDescription());
    EXPECT_FALSE(filter.property("hasDescription").toBool());
    // Reading the description before it is set is allowed and gives empty texts.
    EXPECT_TRUE(filter.description().title.isEmpty());
    EXPECT_TRUE(filter.description().text.isEmpty());

    filter.setDescription("Big", "Only files above 1 MB");
    EXPECT_TRUE(filter.hasDescription());
    const auto description = filter.property("description").value<Gui::FilterDescription>();
    EXPECT_EQ(description.title, "Big");
    EXPECT_EQ(description.text, "Only files above 1 MB");
}

TEST(SwitchFilter, PropertiesForQml)
{
    SwitchFilter filter("Big files", acceptAll);
    EXPECT_EQ(filter.property("type").toString(), "switchfilter");
    EXPECT_EQ(filter.property("name").toString(), "Big files");
    // enabled is not in this list because it can change while the filter lives.
    for (const char* name : {"type", "name", "description", "hasDescription"}) {
        const QMetaObject* meta = filter.metaObject();
        EXPECT_TRUE(meta->property(meta->indexOfProperty(name)).isConstant()) << name;
    }
}

TEST(SwitchFilter, AcceptsAsksThePredicateWithNullToo)
{
    std::vector<QObject*> asked;
    SwitchFilter filter("f", [&](QObject* object) {
        asked.push_back(object);
        return object != nullptr;
    });
    QObject object;
    EXPECT_TRUE(filter.accepts(&object));
    EXPECT_FALSE(filter.accepts(nullptr));
    // Null goes to the predicate like any object, so the predicate has to handle it; the filter
    // does not answer in its place.
    EXPECT_EQ(asked, (std::vector<QObject*>{&object, nullptr}));
}

TEST(SwitchFilter, ResetInvokableFromMetaObject)
{
    SwitchFilter filter("f", acceptAll);
    filter.setEnabled(true);
    // Returns false if reset could not be found by name, so this also checks that it is invokable.
    EXPECT_TRUE(QMetaObject::invokeMethod(&filter, "reset"));
    EXPECT_FALSE(filter.isEnabled());
}
