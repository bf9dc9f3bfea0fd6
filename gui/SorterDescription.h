#pragma once

#include <QMetaType>
#include <QString>

namespace Gui {

// The title and explanatory text of a sorter, for the user.
class SorterDescription {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)

public:
    QString title;
    QString text;
};

} // namespace Gui

Q_DECLARE_METATYPE(Gui::SorterDescription)
