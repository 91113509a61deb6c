#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QRect>
#include <QString>
#include <Qt>

class QLabel;
class QWidget;

namespace ui {

// What the program's small windows share: places in twips, the grey, the fixed tool-window frame.

// 15 twips make a pixel at 96 dots per inch.
constexpr int twipsToPixels(int twips)
{
    return twips / 15;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

inline QColor windowGrey()
{
    return {224, 224, 224};
}

// The background of read-only display fields.
inline QColor displayCyan()
{
    return {128, 255, 255};
}

// A plain caption at a place in pixels.
QLabel* makeLabel(const QString& text, QWidget* parent, const QRect& where);

void setColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour);

// The legend of the level classes: seven swatches in the classes' colours, 615 x 255 twips every 240 twips
// from firstTop, each with its caption; places in twips inside parent. Returns the swatches and captions.
QList<QWidget*> addLegend(QWidget* parent, int swatchLeft, int captionLeft, int firstTop);

// A thin title bar only: no close, minimise or maximise box, no button in the task bar.
constexpr Qt::WindowFlags fixedToolWindow = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Fixed client size, the owner's font, the grey background, the frame above.
void setUpSmallWindow(QWidget& window, QSize clientPixels);

// Places the window's centre on its owner's centre.
void centreOnOwner(QWidget& window);

// Shows the window application-modal, centred on its owner and active.
void showModalOverOwner(QWidget& window);

} // namespace ui
