#pragma once

#include <QObject>

#include <optional>
#include <utility>

namespace Gui {

// A selection [leftValue, rightValue] inside fixed bounds, as behind a range
// slider. Changes smaller than the tolerance (0.001 with fractions, else 0.1)
// are ignored; the ends read as two-decimal or whole numbers.
class RangeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double min READ min CONSTANT)
    Q_PROPERTY(double max READ max CONSTANT)
    Q_PROPERTY(bool maxDefined READ maxDefined CONSTANT)
    Q_PROPERTY(bool doublePermitted READ doublePermitted CONSTANT)
    Q_PROPERTY(double leftValue READ leftValue WRITE setLeftValue NOTIFY leftValueChanged)
    Q_PROPERTY(double rightValue READ rightValue WRITE setRightValue NOTIFY rightValueChanged)
    Q_PROPERTY(bool set READ isSet NOTIFY setChanged)

public:
    // Each end is open (empty) when it lies within half a unit of its bound.
    using Range = std::pair<std::optional<double>, std::optional<double>>;

    RangeModel(double min, double max, bool maxDefined, bool doublePermitted, QObject* parent = nullptr);

    double min() const;
    double max() const;
    bool maxDefined() const;
    bool doublePermitted() const;

    // Rounded for display: down (whole numbers) or to two decimals.
    double leftValue() const;
    // Rounded for display: up (whole numbers) or to two decimals.
    double rightValue() const;
    // The tolerance test compares with the stored value before clamping to min.
    void setLeftValue(double value);
    // The tolerance test compares with the stored value before clamping to max.
    void setRightValue(double value);
    void setValues(double left, double right);

    // False exactly when the whole range is selected.
    bool isSet() const;
    bool isEqual(double a, double b) const;
    Range selectedRange() const;

    // Selects the whole range; announces all three properties.
    Q_INVOKABLE void reset();

signals:
    void leftValueChanged();
    void rightValueChanged();
    void setChanged();

private:
    double tolerance() const;
    double presented(double value, double (*roundWhole)(double)) const;
    void storeLeft(double value);
    void storeRight(double value);

    double m_min;
    double m_max;
    bool m_maxDefined;
    double m_leftValue;
    double m_rightValue;
    bool m_doublePermitted;
};

} // namespace Gui
