#pragma once

#include "draw/image_surface.h"
#include "model/design.h"

#include <QLocale>
#include <QString>

#include <array>

namespace session {

// One read-only field of the mechanical view's columns.
struct MecanicField
{
    QString text = QStringLiteral("0");
    bool enabled = false;
};

// What the mechanical view shows beside its drawing: a row per box, "B1" to "B16".
struct MecanicControls
{
    std::array<MecanicField, model::mostBoxes> Text1; // the "Angle" text of box 1..16; Text1[0] is box 1
    std::array<MecanicField, model::mostBoxes> Text2; // the absolute inclination of box 1..16, degrees
};

// The mechanical view as data: its columns and its drawing surface (the window's client area, 294 x 576
// pixels, user scale 3 x 6 metres). It keeps no design data: each drawing reads the design anew. Owned by the
// main window's session from the first "VIEW" until the view's "Close".
class MecanicSession
{
public:
    MecanicSession();

    const MecanicControls& controls() const { return m_controls; }
    draw::ImageSurface& surface() { return m_surface; }
    const draw::ImageSurface& surface() const { return m_surface; }

    // Redraws the outlines and fills the rows of the boxes in use; the other rows are disabled and keep
    // their texts.
    void PintarMecanic(const model::Design& design, const QLocale& locale);
    // Every field of both columns shows "0"; nothing is redrawn.
    void showZeros();

private:
    MecanicControls m_controls;
    draw::ImageSurface m_surface;
};

} // namespace session
