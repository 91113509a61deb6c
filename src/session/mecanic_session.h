#pragma once

#include "draw/image_surface.h"
#include "model/design.h"
#include "model/rigging_text.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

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

// What the mechanical view shows of the hang's mechanics. With a box type that has no rigging data only the
// message shows, over the drawing; otherwise a panel beside it: "One point" or "Two points", the three pick
// lists, the minimum safety factor and the figures.
struct RiggingControls
{
    bool shown = false; // the panel: the box type has rigging data
    QString message;    // "The box type has no rigging data", or empty
    model::PickMode mode = model::PickMode::OnePoint;
    QStringList pickPoints; // the items of each pick list, front to rear: "1: 0.100 m"
    int pick = 0;           // list indexes 0..: one point's pick and two points' front and rear picks
    int front = 0;
    int rear = 0;
    QString minimumSafetyFactor; // the field's text
    QStringList figures;         // the chosen way's figures, one a line, warnings last
};

// The panel's three lists of pick points: one point's pick, two points' front and rear picks.
enum class PickList {
    OnePoint,
    Front,
    Rear,
};

// The mechanical view as data: its columns and its drawing surface (the window's client area, 294 x 576
// pixels, user scale 3 x 6 metres). It keeps no design data: each drawing reads the design anew, and only the
// hang's mechanics of the last drawing stay, for the rigging choices to redraw over its boxes. Owned by the
// main window's session from the first "VIEW" until the view's "Close".
class MecanicSession
{
public:
    MecanicSession();

    const MecanicControls& controls() const { return m_controls; }
    const RiggingControls& rigging() const { return m_rigging; }
    // The user's way of hanging the last drawing's mechanics; none when it had none.
    std::optional<model::RiggingChoice> choice() const
    {
        return m_mechanics ? std::optional(m_choice) : std::nullopt;
    }
    draw::ImageSurface& surface() { return m_surface; }
    const draw::ImageSurface& surface() const { return m_surface; }

    // Redraws the outlines of the hang's boxes and fills the rows of the design's boxes in use; the other
    // rows are disabled and keep their texts.
    void PintarMecanic(const model::Design& design, const model::HangGeometry& hang, const QLocale& locale);
    // Every field of both columns shows "0"; nothing is redrawn.
    void showZeros();

    // After each drawing: the hang's mechanics as it hangs now, or none when its box type has no rigging
    // data. The frame, its picks and the centre of gravity are drawn over the boxes; the way of hanging and
    // the minimum safety factor stay as the user chose them while the frame stays the same, and the one
    // point's pick follows the proposal.
    void showRigging(const std::optional<model::Rigging>& rigging, const QLocale& locale);
    // The unit the pick points' places and the figures are shown in: feet with pounds, or metres with
    // kilograms.
    void setLengthUnit(model::LengthUnit unit);
    // The user's choices in the panel; list indexes 0... Each redraws the rigging over the same boxes.
    void chooseRiggingMode(model::PickMode mode);
    void choosePick(PickList list, int index);
    // The user left the minimum safety factor's field: a number from the type's own minimum to 100 is
    // taken; anything else is put back and the reason returned, for the window to show.
    std::optional<QString> leaveMinimumSafetyFactor(const QString& text);

private:
    void showChoice();
    void showPickPoints();

    MecanicControls m_controls;
    RiggingControls m_rigging;
    std::optional<model::Rigging> m_mechanics;
    model::RiggingChoice m_choice;
    QLocale m_locale = QLocale::c();
    model::LengthUnit m_lengthUnit = model::LengthUnit::Metres;
    draw::ImageSurface m_surface;
};

} // namespace session
