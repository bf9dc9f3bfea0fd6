#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace Gui {

// One entry of a choice list. A QVariant holding one reads as its label.
class ComboBoxItemData {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(bool isBlocked MEMBER isBlocked CONSTANT)
    Q_PROPERTY(bool isSeparator MEMBER isSeparator CONSTANT)

public:
    ComboBoxItemData() = default;
    ComboBoxItemData(const QString& label, const QVariant& value, const QString& description = {});

    QString label;
    QVariant value;
    QString description;
    QString secondText;
    bool isBlocked = false;
    bool extraFlag = true;
    bool isSeparator = false;
};

} // namespace Gui

Q_DECLARE_METATYPE(Gui::ComboBoxItemData)
