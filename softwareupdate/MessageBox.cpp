/*
 * Builds a modal message box, widens it through its layout, runs it, and reports which button
 * closed it by that button's position in a local list.
 */
#include "softwareupdate/MessageBox.h"

#include "gui/ImageUtils.h"
#include "gui/WindowPlacement.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace SoftwareUpdate {

namespace {

const char* const messageBoxIcon = ":/image/messagebox-icon.png";
const int minimumBoxWidth = 320;

} // namespace

int showMessageBox(const QString& text, const QString& informativeText, const QString& actionTitle)
{
    QMessageBox box(QMessageBox::Information, QApplication::translate("QApplication", "Software Update"), text,
        QMessageBox::NoButton, QApplication::activeWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setInformativeText(informativeText);
    if (QFile::exists(QLatin1String(messageBoxIcon)))
        box.setIconPixmap(Gui::pixmapFromIcon(QLatin1String(messageBoxIcon)));

    // The order matters: the return value is an index into this list, and its first and last
    // entries become the default and escape buttons. With only "OK" both are the same button.
    QList<QPushButton*> buttons;
    if (actionTitle.isEmpty()) {
        buttons.append(box.addButton(QApplication::translate("QApplication", "OK"), QMessageBox::AcceptRole));
    } else {
        buttons.append(box.addButton(actionTitle, QMessageBox::AcceptRole));
        buttons.append(box.addButton(QApplication::translate("QApplication", "Close"), QMessageBox::RejectRole));
    }
    box.setDefaultButton(buttons.first());
    // Because an escape button is set, pressing Esc counts as clicking it: 1 with an action title,
    // 0 with only "OK".
    box.setEscapeButton(buttons.last());

    // QMessageBox sizes itself from its layout, so the minimum width comes from a spacer in a new
    // last row across all columns. The grid takes ownership of the spacer.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(minimumBoxWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
            grid->rowCount(), 0, 1, grid->columnCount());
    }

    Gui::centerInActiveWindow(&box, true);
    box.exec();
    return buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
}

} // namespace SoftwareUpdate
