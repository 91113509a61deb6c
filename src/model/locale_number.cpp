/*
 * Reads and writes numbers as text under a given locale. parseNumber is the one gate for reading:
 * the single, 16-bit and stored-number readers call it and add only a narrowing or a rewrite. The
 * general-form writers share generalForm, which drops group separators, while formatFixed2 puts
 * them in. plainNumberText works on finished text and never parses it.
 */
#include "model/locale_number.h"

#include "model/numeric.h"

#include <cmath>
#include <limits>

namespace model {

namespace {

constexpr double singleMax = static_cast<double>(std::numeric_limits<float>::max());

QLocale withoutGroups(const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain;
}

QString generalForm(double value, int digits, const QLocale& locale)
{
    // The 'g' form switches to an exponent when the digits cannot hold the whole part: with 7
    // digits, 1234567.8 gives 1234568, but 12345678 gives 1.234568E+07 in a point-decimal locale.
    QString text = withoutGroups(locale).toString(value, 'g', digits);
    // Exponents are written with a capital E, as the program has always shown them.
    const QString lower = locale.exponential().toLower();
    if (text.contains(lower))
        text.replace(lower, locale.exponential().toUpper());
    return text;
}

bool isLatin1(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

// Qt writes direction marks around the signs of right-to-left locales and cannot read them back.
QString withoutFormatMarks(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Format)
            plain += c;
    return plain;
}

} // namespace

QString plainNumberText(const QString& text, const QLocale& locale)
{
    if (isLatin1(text))
        return text;
    const QString exponent = locale.exponential();
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    QString plain;
    plain.reserve(text.size());
    // The loop header does not step i, because a separator may be longer than one character; each
    // branch must advance it or the loop would not end.
    for (qsizetype i = 0; i < text.size();) {
        const QStringView rest = QStringView(text).sliced(i);
        // The Latin-1 test also guards against an empty separator: an empty string counts as
        // Latin-1, so it is never matched. Otherwise startsWith would accept it at every position
        // and i would stand still.
        if (!isLatin1(exponent) && rest.startsWith(exponent)) {
            plain += QLatin1Char('E');
            i += exponent.size();
        } else if (!isLatin1(decimal) && rest.startsWith(decimal)) {
            plain += QLatin1Char('.');
            i += decimal.size();
        } else if (!isLatin1(group) && rest.startsWith(group)) {
            i += group.size();
        } else {
            // Separators have been ruled out by now, so this maps single characters. Where U+066B
            // is the decimal separator, U+0661 U+066B U+0665 becomes 1.5.
            const QChar c = text.at(i++);
            if (c.unicode() <= 0xff)
                plain += c;
            else if (c.digitValue() >= 0)
                plain += QLatin1Char(char('0' + c.digitValue()));
            else if (c == QChar(0x2212))
                plain += QLatin1Char('-');
            else if (c.category() != QChar::Other_Format)
                plain += c;
        }
    }
    return plain;
}

std::optional<double> parseNumber(const QString& text, const QLocale& locale)
{
    // The raw length is tested, so surrounding blanks count towards the limit.
    if (text.size() > longestNumberText)
        return std::nullopt;
    const QString trimmed = withoutFormatMarks(text).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Qt accepts "inf" and "nan" in any locale; the program never took them for numbers.
    const QString exponent = locale.exponential();
    for (const QChar c : trimmed)
        if (c.isLetter() && QString(c).compare(exponent, Qt::CaseInsensitive) != 0)
            return std::nullopt;
    bool ok = false;
    const double value = locale.toDouble(trimmed, &ok);
    // The magnitude limit also keeps parseSingle's narrowing finite; 1e39 fits a double but is
    // refused here.
    if (!ok || !std::isfinite(value) || std::fabs(value) > singleMax)
        return std::nullopt;
    return value;
}

std::optional<float> parseSingle(const QString& text, const QLocale& locale)
{
    const std::optional<double> value = parseNumber(text, locale);
    if (!value)
        return std::nullopt;
    return toSingle(*value);
}

std::optional<qint16> parseInt16(const QString& text, const QLocale& locale)
{
    const std::optional<double> value = parseNumber(text, locale);
    if (!value)
        return std::nullopt;
    // The range is checked after rounding: 32767.4 becomes 32767, while 32767.5 rounds to 32768
    // and gives an empty result.
    return toInt16(*value);
}

QString formatGeneral(float value, const QLocale& locale)
{
    // Seven digits hide the noise of widening: the single nearest 0.1 is about 0.10000000149 as a
    // double, yet prints as 0.1.
    return generalForm(static_cast<double>(value), 7, locale);
}

QString formatGeneral(double value, const QLocale& locale)
{
    return generalForm(value, 15, locale);
}

QString formatSignificant(double value, int digits, const QLocale& locale)
{
    return generalForm(value, digits, locale);
}

std::optional<QString> readStoredNumber(const QString& text, const QLocale& locale)
{
    // The reading locale must come first, since a text it accepts is returned untouched even if
    // another form would read a different value.
    if (parseNumber(text, locale))
        return text;
    QLocale pointForm = QLocale::c();
    pointForm.setNumberOptions(QLocale::RejectGroupSeparator);
    // German writes a decimal comma; with group separators refused it reads the plain comma form only.
    QLocale commaForm(QLocale::German, QLocale::Germany);
    commaForm.setNumberOptions(QLocale::RejectGroupSeparator);
    // With group separators refused, a text with a point can pass only the first form and one with
    // a comma only the second, so their order does not change the value. If German cannot read
    // 0.5, the point form can, and the result is 0,5.
    for (const QLocale& form : {pointForm, commaForm})
        if (const std::optional<double> value = parseNumber(text, form))
            return formatGeneral(*value, locale);
    return std::nullopt;
}

QString formatFixed2(double value, const QLocale& locale)
{
    QLocale grouped = locale;
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(value, 'f', 2);
}

QString formatWhole(qint64 value, const QLocale& locale)
{
    return withoutGroups(locale).toString(value);
}

} // namespace model
