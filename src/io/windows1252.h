#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace io {

// Project files keep one byte per character in the Windows-1252 code page, the code page of the Western
// systems they were first written on, so that a name such as "Sala Ñ" reads back the same everywhere.

// Every byte decodes: the five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the control characters of the same code, as on Windows, so any file's bytes survive a decode and an
// encode unchanged.
QString fromWindows1252(const QByteArray& bytes);

// A character that Windows-1252 cannot hold becomes "?" (one for each character, also for one outside the
// basic plane), as the systems that wrote these files did.
QByteArray toWindows1252(const QString& text);

// The characters of the text that Windows-1252 cannot hold, each once, in the order they first appear (a
// character outside the basic plane counts as one).
QStringList charactersOutsideWindows1252(const QString& text);

// The text with each character Windows-1252 cannot hold replaced by its nearest plain letter: an accent the
// code page lacks is dropped (ź as z, ă as a), a few letters without a decomposition are mapped by hand (Ł as
// L, đ as d, ı as i), and anything else becomes "?".
QString nearestWindows1252(const QString& text);

// Lower-case letters in place of capitals, byte for byte, so positions in the lowered copy are positions in
// the original. The same for every locale: a key must match on every system the file travels to.
QByteArray toLowerWindows1252(const QByteArray& bytes);
char toLowerWindows1252(char byte);

} // namespace io
