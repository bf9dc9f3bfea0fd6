#pragma once

#include "gui/FilterDescription.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <optional>

namespace Gui {

// Decides whether one object of a list stays visible. The state key, when
// there is one, names the filter's state in state().
class Filter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Gui::FilterDescription description READ description CONSTANT)
    Q_PROPERTY(bool hasDescription READ hasDescription CONSTANT)

public:
    // Pairs of UTF-8 texts: key and value.
    using State = QList<QPair<QByteArray, QByteArray>>;

    // An empty state key leaves the filter without one.
    Filter(const QString& name, const QString& stateKey, QObject* parent = nullptr);

    virtual QString type() const = 0;
    virtual bool isEnabled() const = 0;
    // The object may be null when the row carries none.
    virtual bool accepts(QObject* object) const = 0;
    // Back to the neutral, disabled state.
    Q_INVOKABLE virtual void reset() = 0;
    virtual State state() const = 0;

    QString name() const;
    std::optional<QString> stateKey() const;

    // The texts are read once by QML: set them before the filter is shown.
    void setDescription(const QString& title, const QString& text);
    // Both texts empty when none is set.
    FilterDescription description() const;
    bool hasDescription() const;

signals:
    void filterChanged();

private:
    std::optional<QString> m_stateKey;
    QString m_name;
    std::optional<FilterDescription> m_description;
};

} // namespace Gui
