#pragma once

#include <QObject>

namespace Gui {

// One value between a minimum and a maximum. Changes below 0.1 are ignored;
// a written value is not clamped, but moving a bound past it pulls it along.
class SliderModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double min READ min NOTIFY minChanged)
    Q_PROPERTY(double max READ max NOTIFY maxChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    SliderModel(double min, double max, double value, QObject* parent = nullptr);

    double min() const;
    double max() const;
    double value() const;

    void setMin(double min);
    void setMax(double max);
    void setValue(double value);

signals:
    void minChanged();
    void maxChanged();
    void valueChanged();

private:
    static bool isEqual(double a, double b);
    void storeValue(double value);

    double m_min;
    double m_max;
    double m_value;
};

} // namespace Gui
