#pragma once

#include "base/PropertyChangedSignalArgs.h"
#include "base/PropertyValueConverter.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace Base {

// Keeps a property of the target equal to a property of the source, in one
// direction or both, with an optional converter on the way.
class PropertyBinding : public QObject {
    Q_OBJECT

public:
    enum Mode {
        TwoWay = 0,
        OneWay = 1,
        OneWayToSource = 2,
    };
    Q_ENUM(Mode)

    PropertyBinding(QObject* target, const QString& targetProperty, QObject* source, const QString& sourceProperty,
                    Mode mode = TwoWay, PropertyValueConverter* converter = nullptr, QObject* parent = nullptr);
    ~PropertyBinding() override;

    // Copy the source's value to the target (the target's signals blocked) or
    // the target's to the source; each returns whether a value was written.
    bool updateTarget();
    bool updateSource();

private slots:
    void propertyChanged();
    void propertyChanged(Base::PropertyChangedSignalArgs args);
    void reset();

private:
    bool followsSource() const;
    bool followsTarget() const;
    void follow(QObject* object, const QString& propertyName);

    QObject* m_source = nullptr;
    QObject* m_target = nullptr;
    QString m_sourceProperty;
    QString m_targetProperty;
    Mode m_mode = TwoWay;
    QPointer<PropertyValueConverter> m_converter;
};

} // namespace Base
