#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace model {

// The unit the user types and reads lengths in. Inside, every length stays in metres: the design value, the
// models, the project files and the CSV exports; a length is converted only where a text is shown or
// accepted.
enum class LengthUnit {
    Metres,
    Feet,
};

// The international foot, exactly.
constexpr double metresPerFoot = 0.3048;

// A length in metres as the user reads it in that unit, and back.
double toShownLength(double metres, LengthUnit unit);
double toMetres(double shown, LengthUnit unit);

// The unit's short name after a figure: "m" or "ft".
QString lengthUnitSymbol(LengthUnit unit);
// The unit of a weight read beside lengths in that unit: "kg" with metres, "lb" with feet.
QString weightUnitSymbol(LengthUnit unit);
// A mass in kilograms as read beside lengths in that unit: pounds (0.45359237 kg exactly) with feet.
double toShownWeight(double kilograms, LengthUnit unit);

// A length in feet, shown with the pattern "#,##0.00" (decimals 3 for the vertical resolution).
QString formatFeet(double metres, const QLocale& locale, int decimals = 2);

// The text a project file holds for a length the user typed in that unit: in metres the text itself; in
// feet its value in metres rounded to 6 significant digits, in the locale's form without group separators
// (32.8084 ft gives "10"). A text that is no number is kept as it is, so it is refused as it would be in
// metres.
QString storedLengthText(const QString& typed, LengthUnit unit, const QLocale& locale);

// What a field of a length shows for the text the design holds: in metres the text itself; in feet the
// value in feet with that many decimals, or the text unchanged when it is no number.
QString shownLengthText(const QString& stored, LengthUnit unit, const QLocale& locale, int decimals = 2);

// A length option of the batch tool in that unit, in metres; empty when the text is no number.
std::optional<double> parseLength(const QString& text, LengthUnit unit, const QLocale& locale);

} // namespace model
