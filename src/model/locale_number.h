#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace model {

// Longer texts are not numbers, whatever they hold: the longest a number can usefully be written is some
// forty characters, and a runaway text (a pasted file, a damaged project) is refused at once rather than
// parsed for seconds.
constexpr qsizetype longestNumberText = 1000;

// The number test of the number fields: blanks around, a sign, digits with the locale's group separators, the
// locale's decimal separator and an exponent. Empty and blank texts, infinities, NaN, hexadecimal forms and
// values beyond the single-precision range are not numbers. A text is a number exactly when this says so.
std::optional<double> parseNumber(const QString& text, const QLocale& locale);

// The same test, the value rounded to single precision.
std::optional<float> parseSingle(const QString& text, const QLocale& locale);

// A number whose text must be a whole 16-bit integer after rounding halves to even (list texts such as "16").
std::optional<qint16> parseInt16(const QString& text, const QLocale& locale);

// A number as a project file holds it, written under whatever locale saved it: the text itself when it is a
// number by the reading locale (read exactly as always); otherwise, when it is a number in the C form (point
// decimal, no grouping) or in the comma-decimal form (no grouping), that value in the reading locale's
// general form (up to 15 digits); empty when it is none of these. A text such as "1.200" stays the reading
// locale's (1200 in German): the one ambiguity left.
std::optional<QString> readStoredNumber(const QString& text, const QLocale& locale);

// A number's text as a file of one byte per character can hold it: digits of any script as ASCII digits,
// a minus sign U+2212 as "-", an exponent or decimal separator beyond Latin-1 as "E" or ".", a group
// separator beyond Latin-1 and the direction marks some locales put around signs left out. Latin-1 text is
// left exactly as it is, so the files of the locales that always wrote plain numbers stay byte for byte the
// same; any other text reads back by the C form.
QString plainNumberText(const QString& text, const QLocale& locale);

// General form of a single: up to 7 significant digits, no group separators, the locale's decimal separator.
QString formatGeneral(float value, const QLocale& locale);

// General form of a double: up to 15 significant digits, otherwise as above.
QString formatGeneral(double value, const QLocale& locale);

// A double to that many significant digits, otherwise as the general form.
QString formatSignificant(double value, int digits, const QLocale& locale);

// The pattern "#,##0.00": group separators, at least one digit before the decimal separator, two decimals.
QString formatFixed2(double value, const QLocale& locale);

// A whole number as the locale writes it, without group separators.
QString formatWhole(qint64 value, const QLocale& locale);

} // namespace model
