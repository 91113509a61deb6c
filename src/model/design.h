#pragma once

#include "model/box_drive.h"
#include "model/box_type.h"
#include "model/hang_geometry.h"
#include "model/map_options.h"
#include "model/numeric.h"

#include <QLocale>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace model {

// x of the side view's vertical axis and y of its floor line, in the side view's user units.
constexpr qint16 IniciEixX = 18;
constexpr qint16 IniciEixY = 110;

// The most boxes a hang may have, and the most audience areas a design may have.
constexpr int mostBoxes = 16;
constexpr int mostAreas = 3;
// The most listener probes a design may have.
constexpr int mostProbes = 8;

// A number as the user entered it: the text, kept to be shown and saved byte for byte, and its value,
// parsed once when the text was taken (by the locale, as the number fields test it). The value is empty
// where the text is not a number, so every reader can refuse it with its own message.
class EnteredNumber
{
public:
    EnteredNumber() = default;
    EnteredNumber(const QString& text, const QLocale& locale);
    // A number the program chose itself, with the text it shows for it.
    static EnteredNumber chosen(double value, const QString& text);

    const QString& text() const { return m_text; }
    const std::optional<double>& value() const { return m_value; }
    // The value in single precision, where the computation is single; empty as value() is.
    std::optional<float> single() const;
    // The value, 0 for a text that is not a number: what a redraw takes, which must never stop on one.
    double valueOr0() const { return m_value.value_or(0.0); }
    float singleOr0() const { return single().value_or(0.0f); }

    friend bool operator==(const EnteredNumber& a, const EnteredNumber& b)
    {
        return a.m_text == b.m_text && a.m_value == b.m_value;
    }
    friend bool operator!=(const EnteredNumber& a, const EnteredNumber& b) { return !(a == b); }

private:
    QString m_text = QStringLiteral("0");
    std::optional<double> m_value = 0.0;
};

// The four fields of an audience area, in the order the main window numbers them (Text1..Text4 of area 1).
enum class AreaField {
    Distance,    // distancia
    ElevationZ1, // elevacioz1
    ElevationZ2, // elevacioz2
    Length,      // llargada
};

// One audience area: a straight line in the side view's plane, in metres.
struct AudienceArea
{
    EnteredNumber distancia;  // horizontal distance from the hanging point to the near end
    EnteredNumber llargada;   // horizontal length; the far end lies at distancia + llargada
    EnteredNumber elevacioz1; // height of the near end above the floor
    EnteredNumber elevacioz2; // height of the far end above the floor

    EnteredNumber& field(AreaField which);
    const EnteredNumber& field(AreaField which) const;

    friend bool operator==(const AudienceArea& a, const AudienceArea& b)
    {
        return a.distancia == b.distancia && a.llargada == b.llargada && a.elevacioz1 == b.elevacioz1 &&
               a.elevacioz2 == b.elevacioz2;
    }
};

// An absolute inclination as the program holds it: the number it computed, or the text it was given (box 1's
// chosen text, or a value read from a project file) with that text's value.
class NumberOrText
{
public:
    NumberOrText() = default;
    NumberOrText(double number)
        : m_value(number)
    {
    }
    NumberOrText(const EnteredNumber& text)
        : m_value(text)
    {
    }
    NumberOrText(const QString& text, const QLocale& locale)
        : m_value(EnteredNumber(text, locale))
    {
    }

    bool isText() const { return std::holds_alternative<EnteredNumber>(m_value); }
    // The number it stands for; empty for a text that is not a number.
    std::optional<double> number() const;
    // As shown and stored: a number in general form (up to 15 digits), a text unchanged.
    QString text(const QLocale& locale) const;

    friend bool operator==(const NumberOrText& a, const NumberOrText& b) { return a.m_value == b.m_value; }
    friend bool operator!=(const NumberOrText& a, const NumberOrText& b) { return !(a == b); }

private:
    std::variant<double, EnteredNumber> m_value = 0.0;
};

// A listener's seat where the response, the levels and each box's arrival are read: a named point in the
// side view's plane.
struct Probe
{
    QString name;
    double x = 0; // metres from the hanging point toward the audience
    double y = 0; // metres above the floor

    friend bool operator==(const Probe& a, const Probe& b)
    {
        return a.name == b.name && a.x == b.x && a.y == b.y;
    }
    friend bool operator!=(const Probe& a, const Probe& b) { return !(a == b); }
};

// The design: every value the user entered or chose, each number beside the text it was entered as, the
// angles of the boxes, the map's options and the box it is built of. A value type: the document owns the
// one being edited, and a computation takes a copy.
struct Design
{
    qint16 numcaixes = 0; // number of boxes minus one, 0..15 (the list index of "Num. of Boxes")
    float seleccio = 0;   // number of areas in use minus one, 0..2 (the list index of "Number of areas")

    EnteredNumber distanciaterra; // metres from the floor up to the hanging point (Text13)
    IndexedFrom1<AudienceArea, mostAreas> arees;
    QString projecte; // Text15
    QString client;   // Text16

    // What the lists show. Typing into a list changes only these; picking an item also sets the field.
    QString boxCountText = QStringLiteral("1");  // Combo2
    QString areaCountText = QStringLiteral("1"); // Combo1
    IndexedFrom1<EnteredNumber, mostBoxes>
        angles; // Combo3(0)..Combo3(15), degrees: box 1's tilt, then splays

    IndexedFrom1<NumberOrText, mostBoxes> anglescaixes; // degrees: absolute inclination of each box
    IndexedFrom1<float, mostBoxes> LastAngle;           // degrees: the angle last chosen for each box
    // Each box's gain, delay and polarity, box 1..16; kept for boxes beyond the count in use.
    IndexedFrom1<BoxDrive, mostBoxes> drives;

    // How the level map is painted; saved with the design.
    MapOptions options;
    // The calculator's resolution (its Text1), metres: the rows' height. Not saved with the design.
    EnteredNumber resolution = EnteredNumber::chosen(static_cast<double>(0.3f), QStringLiteral("0.3"));

    BoxType box = classicBoxType();
    // The listener probes, at most mostProbes, in the order the user added them; saved with the design.
    std::vector<Probe> probes;

    // The number field TextN of the main window, N = 1..13: the areas' fields (each area's numbered
    // distancia, elevacioz1, elevacioz2, llargada), then the distance to floor.
    EnteredNumber& numberField(int n);
    const EnteredNumber& numberField(int n) const;
    // The number of area `area`'s field (area 1..mostAreas) in that numbering.
    static int numberFieldOf(int area, AreaField field);

    int boxCount() const { return numcaixes + 1; }

    // Every member compared: a member added to the design joins here, or an undo would not see it change.
    friend bool operator==(const Design& a, const Design& b);
    friend bool operator!=(const Design& a, const Design& b) { return !(a == b); }
    // The number of areas in use, 1..3.
    int areaCount() const;
};

// What the side view's redraw works out from the design, kept beside it until the next redraw: a change
// that is not redrawn (a refused number, a distance too low for the stack, text typed into a list) leaves
// them as they were, and the map and the pointer read them as the redraw left them.
struct DesignFigures
{
    float alturamax = 0;    // metres: highest of distance to floor and every elevacioz2
    float offsetmax = 0;    // metres: farthest far end of the areas in use, never 0 after a redraw
    qint64 maximumTilt = 0; // whole degrees: the flat audience's largest tilt
    QString inclinaciomax = QStringLiteral("0"); // Text14: maximumTilt as the locale writes it
    // Where the boxes in use hang as the redraw placed them: the stack and the rays read it. Shared, never
    // changed: the redraw of a design that is a document's takes the document's own, so that the figures,
    // the mechanical view, the rigging and the box-by-box map read one placement.
    std::shared_ptr<const HangGeometry> hang = std::make_shared<const HangGeometry>();
};

// What the hang's geometry of the design's first `boxes` boxes (1..16) is computed from: its stored
// inclinations, its angle choices and its distance to floor. A value that is not a number counts as 0, as a
// redraw takes it.
HangInputs hangInputsOf(const Design& design, int boxes);
// The same for the boxes in use.
HangInputs hangInputsOf(const Design& design);
// The hang's geometry of the design's first `boxes` boxes (1..16), at its stored inclinations and at the
// running sums of its angle choices, from its distance to floor. A reader of a design kept by a document
// reads the document's geometry instead; this is for designs of its own (a trial, a test, a variant).
HangGeometry hangGeometryOf(const Design& design, int boxes);
// The same for the boxes in use.
HangGeometry hangGeometryOf(const Design& design);

// The figures of a redraw of this design, whose hang is `hang` (the geometry of the boxes in use).
DesignFigures designFigures(const Design& design, std::shared_ptr<const HangGeometry> hang,
                            const QLocale& locale);
// The same with the hang computed from the design.
DesignFigures designFigures(const Design& design, const QLocale& locale);

// The first of the four values that is not less than any of the others: for numbers, the largest, ties to
// the earliest.
float GetMaximX(const float& a, const float& b, const float& c, const float& d);

} // namespace model
