#pragma once

#include "model/numeric.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <variant>

namespace model {

// x of the side view's vertical axis and y of its floor line, in the side view's user units.
constexpr qint16 IniciEixX = 18;
constexpr qint16 IniciEixY = 110;

// One audience area: a straight line in the side view's plane, held as the texts of its four fields (metres).
struct AudienceArea
{
    QString distancia = QStringLiteral("0");  // horizontal distance from the hanging point to the near end
    QString llargada = QStringLiteral("0");   // horizontal length; the far end lies at distancia + llargada
    QString elevacioz1 = QStringLiteral("0"); // height of the near end above the floor
    QString elevacioz2 = QStringLiteral("0"); // height of the far end above the floor

    friend bool operator==(const AudienceArea& a, const AudienceArea& b)
    {
        return a.distancia == b.distancia && a.llargada == b.llargada && a.elevacioz1 == b.elevacioz1 &&
               a.elevacioz2 == b.elevacioz2;
    }
};

// An absolute inclination as the program holds it: the number it computed, or the text it was given (box 1's
// chosen text, or a value read from a project file). Every reader converts it by the user's locale.
class NumberOrText
{
public:
    NumberOrText() = default;
    NumberOrText(double number)
        : m_value(number)
    {
    }
    NumberOrText(const QString& text)
        : m_value(text)
    {
    }

    bool isText() const { return std::holds_alternative<QString>(m_value); }
    // The number it stands for; empty for a text that is not a number.
    std::optional<double> number(const QLocale& locale) const;
    // As shown and stored: a number in general form (up to 15 digits), a text unchanged.
    QString text(const QLocale& locale) const;

    friend bool operator==(const NumberOrText& a, const NumberOrText& b) { return a.m_value == b.m_value; }

private:
    std::variant<double, QString> m_value = 0.0;
};

// The design being edited: every entered value as the text its control shows, and the counts chosen in the
// lists. Owned by the main window's session for the whole run and passed to every layer that reads it.
struct ArrayDesign
{
    qint16 numcaixes = 0; // number of boxes minus one, 0..15 (the list index of "Num. of Boxes")
    float seleccio = 0;   // number of areas in use minus one, 0..2 (the list index of "Number of areas")

    QString distanciaterra = QStringLiteral("0"); // metres from the floor up to the hanging point (Text13)
    IndexedFrom1<AudienceArea, 3> arees;
    QString projecte; // Text15
    QString client;   // Text16

    // What the lists show. Typing into a list changes only these texts; picking an item also sets the field.
    QString boxCountText = QStringLiteral("1");  // Combo2
    QString areaCountText = QStringLiteral("1"); // Combo1
    IndexedFrom1<QString, 16> angleTexts;        // Combo3(0)..Combo3(15), box 1..16

    // Derived at every redraw.
    float alturamax = 0; // metres: highest of distance to floor and every elevacioz2
    float offsetmax = 0; // metres: farthest far end of the areas in use, never 0 after a redraw
    QString inclinaciomax = QStringLiteral("0"); // Text14: whole degrees

    ArrayDesign();

    // The text of the main window's field TextN, N = 1..16 (Text14 is inclinaciomax).
    QString& text(int n);
    const QString& text(int n) const;

    int boxCount() const { return numcaixes + 1; }
    // The number of areas in use, 1..3.
    int areaCount() const;
};

// The program-wide box dimensions and the per-box angle arrays. Owned beside the design for the whole run.
struct Module1
{
    static constexpr float alturacaixa = 0.32f;      // metres: height of a box's front face
    static constexpr float fonscaixa = 0.475f;       // metres: depth of a box
    static constexpr float alturaposterior = 0.275f; // metres: height of a box's rear face
    static constexpr float anglefalca = 3.0f;        // degrees added to a box's inclination for its panels
    static constexpr qint16 potencia = 500;          // watts

    IndexedFrom1<NumberOrText, 16> anglescaixes; // degrees: absolute inclination of each box
    IndexedFrom1<float, 16> LastAngle;           // degrees: the angle last chosen for each box
};

} // namespace model
