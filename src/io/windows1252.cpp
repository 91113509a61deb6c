/*
 * Converts between Qt strings and Windows-1252 bytes, finds or replaces characters the code page
 * lacks, and lower-cases encoded bytes. Decoding indexes one table for bytes 0x80 to 0x9F and
 * encoding searches the same table, so the two directions stay in step. The encoder's lookup also
 * decides which characters are listed as outside and which are replaced. Lower-casing reads a
 * separate table computed at compile time.
 */
#include "io/windows1252.h"

#include <array>

namespace io {

namespace {

// The characters of bytes 0x80 to 0x9F; the rest of the code page is Latin-1, byte = code point.
constexpr std::array<char16_t, 32> highControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char unencodable = '?';

// Gives the byte, 0 to 0xFF, or -1 when the code page lacks the unit. U+20AC is found at index 0
// and gives 0x80, while U+0080 itself is not in the table and gives -1.
int byteFor(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (std::size_t i = 0; i < highControls.size(); ++i)
        if (highControls[i] == unit)
            return static_cast<int>(0x80 + i);
    return -1;
}

// Starts from the identity, so a byte without a capital's entry maps to itself.
constexpr std::array<unsigned char, 256> lowerTable()
{
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    for (int b = 'A'; b <= 'Z'; ++b)
        table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 0x20);
    // Š Œ Ž and Ÿ, whose small letters also lie in the code page.
    table[0x8A] = 0x9A;
    table[0x8C] = 0x9C;
    table[0x8E] = 0x9E;
    // The small letter lies at 0xFF, outside the 0x20 offset that the loops use.
    table[0x9F] = 0xFF;
    // À to Þ except the multiplication sign.
    for (int b = 0xC0; b <= 0xDE; ++b)
        if (b != 0xD7)
            table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 0x20);
    return table;
}

constexpr std::array<unsigned char, 256> lower = lowerTable();

} // namespace

QString fromWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would miss
        // the range test.
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(highControls[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray toWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // Skips the low half only; unit still holds the high half, which byteFor rejects. A lone
        // surrogate is rejected too and also gives one "?".
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i; // one character, one "?"
        const int b = byteFor(unit);
        bytes.append(b < 0 ? unencodable : static_cast<char>(b));
    }
    return bytes;
}

namespace {

// The character at i: one unit, or a surrogate pair.
QStringView characterAt(const QString& text, qsizetype i)
{
    // Needs i below text.size(). The returned view points into text, so text must outlive it.
    const bool pair = QChar::isHighSurrogate(text.at(i).unicode()) && i + 1 < text.size() &&
                      QChar::isLowSurrogate(text.at(i + 1).unicode());
    return QStringView(text).sliced(i, pair ? 2 : 1);
}

bool holds(QStringView character)
{
    return character.size() == 1 && byteFor(character.at(0).unicode()) >= 0;
}

// Letters whose plain form no decomposition gives.
QString plainLetter(char16_t unit)
{
    // An empty result means no mapping here, and the caller goes on to try decomposition.
    switch (unit) {
    case 0x0141:
        return QStringLiteral("L"); // Ł
    case 0x0142:
        return QStringLiteral("l"); // ł
    case 0x0110:
        return QStringLiteral("D"); // Đ
    case 0x0111:
        return QStringLiteral("d"); // đ
    case 0x0126:
        return QStringLiteral("H"); // Ħ
    case 0x0127:
        return QStringLiteral("h"); // ħ
    case 0x0131:
        return QStringLiteral("i"); // ı
    case 0x0166:
        return QStringLiteral("T"); // Ŧ
    case 0x0167:
        return QStringLiteral("t"); // ŧ
    default:
        return {};
    }
}

QString nearestCharacter(QStringView character)
{
    if (holds(character))
        return character.toString();
    if (character.size() == 1) {
        if (const QString letter = plainLetter(character.at(0).unicode()); !letter.isEmpty())
            return letter;
        // The letter without the accents the code page lacks: ź as z, ă as a.
        QString base;
        // Canonical decomposition splits ź into z and U+0301; dropping the mark leaves "z".
        for (const QChar c : character.toString().normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
                c.category() != QChar::Mark_Enclosing)
                base += c;
        // A combining mark on its own leaves an empty base, which must end as "?" and not vanish
        // from the text.
        bool plain = !base.isEmpty();
        for (const QChar c : base)
            plain = plain && holds(QStringView(&c, 1));
        if (plain)
            return base;
    }
    return QStringLiteral("?");
}

} // namespace

QStringList charactersOutsideWindows1252(const QString& text)
{
    QStringList outside;
    for (qsizetype i = 0; i < text.size();) {
        const QStringView character = characterAt(text, i);
        if (!holds(character) && !outside.contains(character))
            outside << character.toString();
        // Advancing by one or two units keeps the next step from starting inside a surrogate pair.
        i += character.size();
    }
    return outside;
}

QString nearestWindows1252(const QString& text)
{
    QString nearest;
    nearest.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QStringView character = characterAt(text, i);
        // The result can be shorter than the text, since a surrogate pair becomes a single "?".
        nearest += nearestCharacter(character);
        i += character.size();
    }
    return nearest;
}

QByteArray toLowerWindows1252(const QByteArray& bytes)
{
    QByteArray lowered(bytes.size(), Qt::Uninitialized);
    char* out = lowered.data();
    for (const char c : bytes)
        *out++ = static_cast<char>(lower[static_cast<unsigned char>(c)]);
    return lowered;
}

char toLowerWindows1252(char byte)
{
    return static_cast<char>(lower[static_cast<unsigned char>(byte)]);
}

} // namespace io
