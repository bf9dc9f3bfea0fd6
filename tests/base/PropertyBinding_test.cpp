/*
 * Checks that a binding keeps two object properties in step in the directions its mode allows.
 * Value objects log each write and whether signals were blocked at that moment, which lets the
 * tests see the binding's own writes as well as the end values. Constructing a binding already
 * copies once; later copies follow change signals, or explicit update calls that report whether
 * they wrote. Further tests cover converters, unknown properties and what happens when an end or
 * the binding itself is destroyed.
 */
#include "base/NotifyObject.h"
#include "base/PropertyBinding.h"
#include "base/PropertyValueConverter.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Base::PropertyBinding;

namespace {

// One logged write. blocked tells the binding's silent writes to a target from ordinary ones.
struct Write {
    int value;
    bool blocked;
    bool operator==(const Write& other) const { return value == other.value && blocked == other.blocked; }
};

// Lets GoogleTest print readable values when two write logs differ. It must stay in the namespace
// of Write to be found.
std::ostream& operator<<(std::ostream& os, const Write& write)
{
    return os << write.value << (write.blocked ? " (blocked)" : "");
}

// An int property with its own notify signal; remembers every write.
class Value : public QObject {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit Value(int value = 0) : m_value(value) {}
    int value() const { return m_value; }
    void setValue(int value)
    {
        // Log before the equality check, so that a write which changes nothing is still seen. The
        // early return below then keeps such a write from emitting again, which would let a
        // two-way binding circle.
        writes.push_back({value, signalsBlocked()});
        if (m_value == value)
            return;
        m_value = value;
        emit valueChanged();
    }
    // receivers() is protected in QObject, so the count of connections to destroyed is exposed
    // here for the test on destroying the source.
    int destroyedReceivers() const { return receivers(SIGNAL(destroyed(QObject*))); }

    std::vector<Write> writes;

signals:
    void valueChanged();

private:
    int m_value;
};

// An int property announced only through the generic signal.
class NotifyingValue : public Base::NotifyObject {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    explicit NotifyingValue(int value = 0) : m_value(value) {}
    int value() const { return m_value; }
    void setValue(int value)
    {
        const int old = m_value;
        // Store before announcing, because a listener may read the property back during the
        // signal. Unlike Value, this announces even when the value stays the same.
        m_value = value;
        notifyPropertyChanged("value", old, value);
    }
    // Changing and announcing are separate here, so a test can alter the value unheard and then
    // announce it under a name of its choice.
    void setQuietly(int value) { m_value = value; }
    void announce(const QString& name) { notifyPropertyChanged(name, 0, m_value); }

private:
    int m_value;
};

// Doubles on the way to the target and halves on the way back; refuses
// negative source values.
class Doubler : public Base::PropertyValueConverter {
public:
    QVariant convert(QObject*, const QString&, const QVariant& value) override
    {
        // An invalid QVariant is how a converter refuses a value: 3 becomes 6, while -4 becomes
        // nothing to write.
        return value.toInt() < 0 ? QVariant() : QVariant(value.toInt() * 2);
    }
    QVariant convertBack(QObject*, const QString&, const QVariant& value) override
    {
        // Integer division loses the remainder, so an odd target value such as 5 would come back
        // as 4.
        return QVariant(value.toInt() / 2);
    }
};

TEST(PropertyBinding, OneWayCopiesSourceToTargetOnly)
{
    Value source(1), target(2);
    PropertyBinding binding(&target, "value", &source, "value", PropertyBinding::OneWay);
    EXPECT_EQ(target.value(), 1);
    source.setValue(3);
    EXPECT_EQ(target.value(), 3);
    // A target change must not travel back in this mode, so the source keeps 3.
    target.setValue(9);
    EXPECT_EQ(source.value(), 3);
}

TEST(PropertyBinding, TwoWayStartsWithTheSourceValue)
{
    Value source(1), target(2);
    PropertyBinding binding(&target, "value", &source, "value", PropertyBinding::TwoWay);
    EXPECT_EQ(source.value(), 1);
    EXPECT_EQ(target.value(), 1);
}

TEST(PropertyBinding, OneWayToSourceStartsWithTheTargetValueAndIgnoresTheSource)
{
    Value source(1), target(2);
    PropertyBinding binding(&target, "value", &source, "value", PropertyBinding::OneWayToSource);
    EXPECT_EQ(source.value(), 2);
    EXPECT_EQ(target.value(), 2);
    // The source's changes are ignored in this mode, so the target still has 2 when it is next
    // set.
    source.setValue(7);
    EXPECT_EQ(target.value(), 2);
    target.setValue(4);
    EXPECT_EQ(source.value(), 4);
}

TEST(PropertyBinding, TwoWayTargetChangeSettlesAfterOneBlockedEcho)
{
    Value source(1), target(1);
    PropertyBinding binding(&target, "value", &source, "value", PropertyBinding::TwoWay);
    // Drop the writes made by the initial copy, leaving just those caused by the change below.
    source.writes.clear();
    target.writes.clear();

    // The target logs 5 unblocked and emits; the binding writes 5 to the source, which emits in
    // turn; the binding then writes 5 back to the target with signals blocked. The target already
    // holds 5, so the exchange ends there.
    target.setValue(5);

    EXPECT_EQ(source.value(), 5);
    EXPECT_EQ(source.writes, (std::vector<Write>{{5, false}}));
    EXPECT_EQ(target.writes, (std::vector<Write>{{5, false}, {5, true}}));
    EXPECT_FALSE(target.signalsBlocked());
}

TEST(PropertyBinding, TargetObserversDoNotHearTheBindingsWrites)
{
    Value source(1), target(0);
    PropertyBinding binding(&target, "value", &source, "value", PropertyBinding::OneWay);
    int heard = 0;
    QObject::connect(&target, &Value::valueChanged, [&] { ++heard; });
    source.setValue(2);
    EXPECT_EQ(target.value(), 2);
    // The binding blocks the target's signals while writing, so other listeners on the target miss
    // the change. Code that needs to know must listen to the source instead.
    EXPECT_EQ(heard, 0);
}

TEST(PropertyBinding, ConverterTransformsBothDirections)
{
    Value source(1), target(0);
    Doubler doubler;
    PropertyBinding binding(&target, "value", &source, "value", PropertyBinding::TwoWay, &doubler);
    EXPECT_EQ(target.value(), 2);
    source.setValue(3);
    EXPECT_EQ(target.value(), 6);
    // 10 halves to 5 for the source, and the echo doubles it to 10 again, so the target does not
    // drift.
    target.setValue(10);
    EXPECT_EQ(source.value(), 5);
    EXPECT_EQ(target.value(), 10);
}

TEST(PropertyBinding, InvalidConversionLeavesTheOtherSideUnchanged)
{
    Value source(1), target(0);
    Doubler doubler;
    PropertyBinding binding(&target, "value", &source, "value", PropertyBinding::OneWay, &doubler);
    source.setValue(-4);
    // The 2 is left from the initial copy of source value 1. The source still holds -4, so an
    // explicit update is refused as well.
    EXPECT_EQ(target.value(), 2);
    EXPECT_FALSE(binding.updateTarget());
}

TEST(PropertyBinding, UpdateReportsWhetherItWrote)
{
    Value source(1), target(0);
    // Each update call works only in the direction its mode allows; the other returns false and
    // writes nothing.
    PropertyBinding oneWay(&target, "value", &source, "value", PropertyBinding::OneWay);
    EXPECT_TRUE(oneWay.updateTarget());
    EXPECT_FALSE(oneWay.updateSource());
    PropertyBinding toSource(&target, "value", &source, "value", PropertyBinding::OneWayToSource);
    EXPECT_FALSE(toSource.updateTarget());
    EXPECT_TRUE(toSource.updateSource());
}

TEST(PropertyBinding, UnknownPropertyWritesNothing)
{
    Value source(1), target(2);
    PropertyBinding binding(&target, "value", &source, "missing", PropertyBinding::TwoWay);
    // The source property cannot be read, so even the initial copy is skipped and the target keeps
    // its own value.
    EXPECT_EQ(target.value(), 2);
    EXPECT_FALSE(binding.updateTarget());
}

TEST(PropertyBinding, DestroyingTheSourceResetsTheBinding)
{
    // Held by pointer so that each end can be destroyed while the binding is still alive.
    auto source = std::make_unique<Value>(1);
    auto target = std::make_unique<Value>(2);
    // Counted before binding, so the test measures just the one connection that the binding adds.
    const int targetReceiversBefore = target->destroyedReceivers();
    PropertyBinding binding(target.get(), "value", source.get(), "value", PropertyBinding::TwoWay);
    EXPECT_EQ(target->destroyedReceivers(), targetReceiversBefore + 1);

    source.reset();

    EXPECT_EQ(target->destroyedReceivers(), targetReceiversBefore) << "the target no longer reaches reset()";
    // Changing the target now must not lead to a write into the destroyed source.
    target->setValue(8);
    EXPECT_FALSE(binding.updateSource());
    EXPECT_FALSE(binding.updateTarget());
    // The target goes before the binding too, which must cope with having lost both ends.
    target.reset();
}

TEST(PropertyBinding, NotifyObjectSourceFollowsGenericSignalForTheBoundName)
{
    NotifyingValue source(1);
    Value target(0);
    PropertyBinding binding(&target, "value", &source, "value", PropertyBinding::OneWay);
    EXPECT_EQ(target.value(), 1);

    source.setValue(6);
    EXPECT_EQ(target.value(), 6);

    source.setQuietly(9);
    // The generic signal carries a property name, and one that differs from the bound name must
    // not cause a copy, although the value has changed to 9.
    source.announce("other");
    EXPECT_EQ(target.value(), 6);
    source.announce("value");
    EXPECT_EQ(target.value(), 9);
}

TEST(PropertyBinding, ObjectWithoutAnyChangeSignalIsCopiedOnlyOnce)
{
    QObject source;
    // A dynamic property has no notify signal, and a plain QObject has no generic one, so nothing
    // tells the binding about the later change to 4.
    source.setProperty("dynamic", 3);
    Value target(0);
    PropertyBinding binding(&target, "value", &source, "dynamic", PropertyBinding::OneWay);
    EXPECT_EQ(target.value(), 3);
    source.setProperty("dynamic", 4);
    EXPECT_EQ(target.value(), 3);
}

TEST(PropertyBinding, DestroyingTheBindingStopsItAndKeepsAGivenConverter)
{
    Value source(1), target(0);
    auto converter = std::make_unique<Base::PropertyValueConverter>();
    // QPointer turns null when its object is deleted, which shows whether the binding wrongly took
    // ownership of the caller's converter.
    QPointer<Base::PropertyValueConverter> given(converter.get());
    {
        PropertyBinding binding(&target, "value", &source, "value", PropertyBinding::TwoWay, converter.get());
    }
    EXPECT_FALSE(given.isNull());
    source.setValue(2);
    // The 1 comes from the copy made at construction; the later 2 must not arrive once the binding
    // is gone.
    EXPECT_EQ(target.value(), 1);
}

TEST(PropertyBinding, DefaultConverterIsTheBindingsChild)
{
    Value source(1), target(0);
    auto binding = std::make_unique<PropertyBinding>(&target, "value", &source, "value", PropertyBinding::OneWay);
    // Without a converter argument the binding makes its own and parents it to itself, so deleting
    // the binding deletes it too.
    const auto converters = binding->findChildren<Base::PropertyValueConverter*>();
    ASSERT_EQ(converters.size(), 1);
    QPointer<Base::PropertyValueConverter> watched(converters.first());
    binding.reset();
    EXPECT_TRUE(watched.isNull());
}

} // namespace

#include "PropertyBinding_test.moc"
