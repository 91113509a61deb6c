/*
 * Shared helpers give the windows their labels, colours, level legend, fixed size and place over
 * their owner. Positions are given in twips and converted to pixels.
 */
#include "ui/window_look.h"

#include "session/map_option_controls.h"

#include <QLabel>
#include <QWidget>

namespace ui {

QLabel* makeLabel(const QString& text, QWidget* parent, const QRect& where)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(where);
    return label;
}

void setColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour)
{
    // Works on a copy of the palette, so the other roles keep their colours.
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
}

QList<QWidget*> addLegend(QWidget* parent, int swatchLeft, int captionLeft, int firstTop)
{
    QList<QWidget*> widgets;
    const std::vector<session::LegendSwatch> legend = session::levelClassSwatches();
    for (std::size_t i = 0; i < legend.size(); ++i) {
        // Rows are 240 twips apart: with firstTop 240 the third starts at 240 + 240 * 2 = 720. At
        // 255 high, each overlaps the next by 15.
        const int top = firstTop + 240 * static_cast<int>(i);
        auto* swatch = new QLabel(parent);
        swatch->setGeometry(twipsRect(swatchLeft, top, 615, 255));
        swatch->setAutoFillBackground(true);
        setColour(*swatch, QPalette::Window, QColor(legend[i].colour));
        widgets << swatch << makeLabel(legend[i].caption, parent, twipsRect(captionLeft, top, 675, 255));
    }
    return widgets;
}

void setUpSmallWindow(QWidget& window, QSize clientPixels)
{
    // Comes before showing, since changing the flags hides a visible window.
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
    // An 800 x 600 frame at (100, 100) has its centre at (499, 399); a 300 x 200 window, centre
    // (149, 99), moves to (350, 300).
    if (const QWidget* owner = window.parentWidget())
        window.move(owner->frameGeometry().center() - window.rect().center());
}

void showModalOverOwner(QWidget& window)
{
    // Set before show, because a change of modality does not affect a window already visible.
    window.setWindowModality(Qt::ApplicationModal);
    centreOnOwner(window);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace ui
