#include "ui/window_look.h"

#include <QWidget>

namespace ui {

void setUpSmallWindow(QWidget& window, QSize clientPixels)
{
    window.setWindowFlags(fixedToolWindow);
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
