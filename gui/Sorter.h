#pragma once

#include "gui/SorterDescription.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace Gui {

// A named ordering of objects. `enabled` is for the view; the model that
// sorts with it does not read it.
class Sorter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Gui::SorterDescription description READ description CONSTANT)
    Q_PROPERTY(bool hasDescription READ hasDescription CONSTANT)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY sorterChanged)

public:
    // True when left comes before right.
    using Comparator = std::function<bool(QObject* left, QObject* right)>;

    // The comparator is required.
    Sorter(const QString& name, Comparator comparator, std::optional<int> id = std::nullopt,
           QObject* parent = nullptr);

    QString name() const;
    std::optional<int> id() const;

    void setDescription(const QString& title, const QString& text);
    // Both texts empty when none is set.
    SorterDescription description() const;
    bool hasDescription() const;

    bool isEnabled() const;
    void setEnabled(bool enabled);

    bool compare(QObject* left, QObject* right) const;

signals:
    void sorterChanged();

private:
    QString m_name;
    Comparator m_comparator;
    std::optional<SorterDescription> m_description;
    std::optional<int> m_id;
    bool m_enabled = false;
};

} // namespace Gui
