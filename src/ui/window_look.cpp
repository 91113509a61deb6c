#include "ui/window_look.h"

#include <QWidget>

namespace ui {

void setUpSmallWindow(QWidget& window, QSize clientPixels)
{
    window.setWindowFlags(fixedToolWindow);
    // A window does not take its owner's font by itself; the places in twips were laid out for that font.
    if (const QWidget* owner = window.parentWidget())
        window.setFont(owner->font());
    window.setFixedSize(clientPixels);
    QPalette grey = window.palette();
    grey.setColor(QPalette::Window, windowGrey());
    window.setPalette(grey);
    window.setAutoFillBackground(true);
}

void centreOnOwner(QWidget& window)
{
    if (const QWidget* owner = window.parentWidget())
        window.move(owner->frameGeometry().center() - window.rect().center());
}

} // namespace ui
