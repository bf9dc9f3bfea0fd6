#pragma once

#include "gui/Filter.h"

#include <functional>

namespace Gui {

// An on/off switch around a predicate over the row's object; disabled at first.
class SwitchFilter : public Filter {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY filterChanged)

public:
    using Predicate = std::function<bool(QObject*)>;

    // The predicate is required.
    SwitchFilter(const QString& name, Predicate predicate, const QString& stateKey = {}, QObject* parent = nullptr);

    void setEnabled(bool enabled);

    QString type() const override;
    bool isEnabled() const override;
    bool accepts(QObject* object) const override;
    void reset() override;
    State state() const override;

private:
    bool m_enabled = false;
    Predicate m_predicate;
};

} // namespace Gui
