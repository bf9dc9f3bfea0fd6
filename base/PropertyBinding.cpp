/*
 * Connects the change signals of two objects to slots that copy the value across, through the
 * converter, in the directions the mode allows. At the start the source's value goes to the
 * target, except in OneWayToSource mode, where it goes the other way. Destruction of either bound
 * object ends the binding through reset(), after which updates do nothing.
 */
#include "base/PropertyBinding.h"

#include "base/MetaTypes.h"
#include "base/SignalBlocker.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>

namespace Base {

namespace {
const int metaTypesInstalled = addMetaTypesPreRoutine(0);

// propertyChanged is overloaded in the binding, so the slot is picked by its full signature.
QMetaMethod slotOf(const QObject* receiver, const char* signature)
{
    const QMetaObject* meta = receiver->metaObject();
    return meta->method(meta->indexOfSlot(signature));
}
} // namespace

// Source and target are borrowed. A converter passed in is held weakly, while the default one is
// this object's child.
PropertyBinding::PropertyBinding(QObject* target, const QString& targetProperty, QObject* source,
                                 const QString& sourceProperty, Mode mode, PropertyValueConverter* converter,
                                 QObject* parent)
    : QObject(parent),
      m_source(source),
      m_target(target),
      m_sourceProperty(sourceProperty),
      m_targetProperty(targetProperty),
      m_mode(mode),
      m_converter(converter ? converter : new PropertyValueConverter(this))
{
    if (m_source)
        connect(m_source, &QObject::destroyed, this, &PropertyBinding::reset);
    if (m_target)
        connect(m_target, &QObject::destroyed, this, &PropertyBinding::reset);

    if (followsSource()) {
        follow(m_source, m_sourceProperty);
        updateTarget();
    }
    if (followsTarget()) {
        follow(m_target, m_targetProperty);
        if (m_mode == OneWayToSource)
            updateSource();
    }
}

PropertyBinding::~PropertyBinding()
{
    reset();
}

bool PropertyBinding::followsSource() const
{
    return m_mode == TwoWay || m_mode == OneWay;
}

bool PropertyBinding::followsTarget() const
{
    return m_mode == TwoWay || m_mode == OneWayToSource;
}

// The property's own notify signal when it has one, otherwise the generic
// signal of a Base::NotifyObject.
void PropertyBinding::follow(QObject* object, const QString& propertyName)
{
    if (!object)
        return;
    const QMetaObject* meta = object->metaObject();
    const int propertyIndex = meta->indexOfProperty(propertyName.toLatin1().constData());
    if (propertyIndex >= 0) {
        const QMetaProperty property = meta->property(propertyIndex);
        if (property.hasNotifySignal()) {
            connect(object, property.notifySignal(), this, slotOf(this, "propertyChanged()"));
            return;
        }
    }
    // An object with neither kind of signal stays unfollowed: later changes to its property go
    // unnoticed.
    if (object->inherits("Base::NotifyObject")) {
        // One text serves both ends and must match moc's normalised form, namespace included, or
        // the lookup finds no method.
        const char* signature = "propertyChanged(Base::PropertyChangedSignalArgs)";
        connect(object, meta->method(meta->indexOfSignal(signature)), this, slotOf(this, signature));
    }
}

bool PropertyBinding::updateTarget()
{
    if (!followsSource() || !m_source || !m_target)
        return false;
    // Without this, in TwoWay mode the target's own signal would start updateSource() and send the
    // value straight back.
    SignalBlocker blocker(m_target);
    QVariant value = m_source->property(m_sourceProperty.toLatin1().constData());
    if (m_converter)
        value = m_converter->convert(m_target, m_targetProperty, value);
    // An invalid value, from an unknown property or from the converter, leaves the target as it
    // was.
    if (!value.isValid())
        return false;
    return m_target->setProperty(m_targetProperty.toLatin1().constData(), value);
}

bool PropertyBinding::updateSource()
{
    if (!followsTarget() || !m_source || !m_target)
        return false;
    QVariant value = m_target->property(m_targetProperty.toLatin1().constData());
    if (m_converter)
        value = m_converter->convertBack(m_source, m_sourceProperty, value);
    if (!value.isValid())
        return false;
    // The source's signals stay on, so in TwoWay mode a notifying source updates the target in
    // turn: if its setter limits 150 to 100, the target receives the 100.
    return m_source->setProperty(m_sourceProperty.toLatin1().constData(), value);
}

void PropertyBinding::propertyChanged()
{
    QObject* from = sender();
    if (!from)
        return;
    if (from == m_source)
        updateTarget();
    else if (from == m_target)
        updateSource();
}

void PropertyBinding::propertyChanged(Base::PropertyChangedSignalArgs args)
{
    QObject* from = args.sender();
    if (!from)
        return;
    // The generic signal can announce any property, so the name is checked as well as the object.
    if (from == m_source && args.propertyName() == m_sourceProperty)
        updateTarget();
    else if (from == m_target && args.propertyName() == m_targetProperty)
        updateSource();
}

void PropertyBinding::reset()
{
    // Makes a second call do nothing, such as the destructor's after a bound object was destroyed.
    if (!m_source || !m_target)
        return;
    disconnect(m_source, nullptr, this, nullptr);
    disconnect(m_target, nullptr, this, nullptr);
    m_source = nullptr;
    m_target = nullptr;
    m_sourceProperty.clear();
    m_targetProperty.clear();
}

} // namespace Base
