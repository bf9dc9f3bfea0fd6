#pragma once

#include "gui/ComboBoxItemData.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace Gui {

// The entries of a choice and the selected index (-1 for none), behind combo
// boxes, radio groups and list sliders. Not an item model: views take `list`
// or `variantList` as their model and bind to `index`.
class ListModelWithIndex : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(QStringList list READ list NOTIFY listChanged)
    Q_PROPERTY(QVariantList variantList READ variantList NOTIFY variantListChanged)

public:
    explicit ListModelWithIndex(QVariantList entries);
    explicit ListModelWithIndex(const QStringList& entries);

    int index() const;
    // An index outside -1 .. count-1, or the current one, is ignored.
    void setIndex(int index);

    // The entry at the index; invalid when nothing fits.
    QVariant value() const;
    // Selects the first entry equal to the value, or -1 when none is.
    void setValue(const QVariant& value);

    QStringList list() const;
    QVariantList variantList() const;
    // Replaces the entries and proposes an index; a proposal that does not fit
    // the new entries keeps the current index.
    void setList(const QVariantList& entries, int index);

    // The current entry as an item; the default item when it is none.
    ComboBoxItemData currentItemData() const;

signals:
    void indexChanged(int prevIndex);
    void valueChanged();
    void listChanged();
    void variantListChanged();

private:
    bool fits(int index) const;
    void storeIndex(int index);

    QVariantList m_entries;
    int m_index = -1;
};

} // namespace Gui
