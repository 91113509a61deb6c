#pragma once

#include "model/design.h"
#include "model/length_unit.h"

#include <QLocale>
#include <QPointF>
#include <QString>

namespace draw {

class DrawingSurface;

// The "Coordinates (m)" readout of the pointer: metres (or feet) from the hanging point (X) and above the
// floor (Y), in the pattern "#,##0.00".
struct PointerReadout
{
    QString Label46; // X
    QString Label47; // Y
};

// Metres from the hanging point and above the floor at `point` in Picture1's or Picture44's user units, in
// single precision as the readouts show them.
QPointF metresOverPicture1(QPointF point, const model::DesignFigures& figures,
                           const DrawingSurface& Picture1);
QPointF metresOverPicture44(QPointF point, const model::DesignFigures& figures,
                            const DrawingSurface& Picture1);

// The pointer at `point` in Picture1's user units, by the scale of the last redraw.
PointerReadout readPointerOverPicture1(QPointF point, const model::DesignFigures& figures,
                                       const DrawingSurface& Picture1, const QLocale& locale,
                                       model::LengthUnit unit = model::LengthUnit::Metres);

// The pointer at `point` in Picture44's user units. The map frame is sized by Picture1's user width and
// height, and its bottom edge reads 0 once Picture44 is 1.8 times as high as Picture1.
PointerReadout readPointerOverPicture44(QPointF point, const model::DesignFigures& figures,
                                        const DrawingSurface& Picture1, const QLocale& locale,
                                        model::LengthUnit unit = model::LengthUnit::Metres);

} // namespace draw
