/*
 * Appends menus to the "menus" list of a QML object through QQmlListReference, counting those the
 * list accepted.
 */
#include "apputils/MenuBarFiller.h"

#include <QQmlListReference>

namespace AppUtils::Qml {

int MenuBarFiller::appendMenus(QObject* menuBar, const QVariantList& menus)
{
    if (!menuBar)
        return 0;
    QQmlListReference list(menuBar, "menus");
    // Also false when the object has no such list.
    if (!list.canAppend())
        return 0;
    int appended = 0;
    for (const QVariant& value : menus) {
        QObject* menu = value.value<QObject*>();
        if (menu && list.append(menu))
            ++appended;
    }
    return appended;
}

} // namespace AppUtils::Qml
