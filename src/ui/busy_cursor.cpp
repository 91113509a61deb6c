/*
 * Pushes and pops Qt's override cursor, so each showBusy needs its own showDefault.
 */
#include "ui/busy_cursor.h"

#include <QApplication>
#include <QCursor>

namespace ui {

void BusyCursor::showBusy()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void BusyCursor::showDefault()
{
    QApplication::restoreOverrideCursor();
}

} // namespace ui
