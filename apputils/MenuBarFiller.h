#pragma once

#include <QObject>
#include <QVariantList>

namespace AppUtils::Qml {

// Fills a Controls 1 menu bar from QML: its list of menus can only be
// appended to, never assigned, so QML cannot set it from an array.
class MenuBarFiller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Appends the menus that are not null to the bar's "menus", in order;
    // returns how many were appended.
    Q_INVOKABLE int appendMenus(QObject* menuBar, const QVariantList& menus);
};

} // namespace AppUtils::Qml
