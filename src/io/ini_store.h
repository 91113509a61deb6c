#pragma once

#include "io/status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace io {

// The INI key store of the project files. The writer and the reader do not parse a file into sections and
// keys: they search its text by fixed rules, and those rules are the file format, so every file written by
// earlier versions of this program reads the same and every file written here is byte for byte what those
// versions wrote. Files hold one byte per character in Windows-1252 and end their lines with CR LF.
//
// A write finds the first line "[section]" (in any letter case) that follows a CR LF, looks for a line
// "key=" between it and the next line beginning with "[", rewrites that line in place with the caller's
// spelling or else puts a new line first under the header, and appends a new section after one empty line
// when there is none. It then tidies the whole file: no empty lines at the start or the end, never two empty
// lines in a row, control characters gone from both ends, one CR LF after the last line. A read goes line
// by line (a line ends at CR or CR LF) and returns the rest of the first line "key=" inside a section whose
// header matches; a later header of the same name is searched too.

// The bytes of a file holding `content` after EscriureINI(section, key, value), worked out in memory. Takes
// any bytes; a section, key or value holding a line break is the caller's to refuse (checkIniEntry).
QByteArray writeIniKey(const QByteArray& content, const QString& section, const QString& key,
                       const QString& value);

// One key and its value, for writing many at once.
struct IniEntry
{
    QString key;
    QString value;

    friend bool operator==(const IniEntry& a, const IniEntry& b)
    {
        return a.key == b.key && a.value == b.value;
    }
};

// The bytes writeIniKey gives when it writes the entries one after the other, in order, worked out in one
// pass over the content rather than one per entry, so saving over a large file costs one read of it. The
// keys must be distinct and must not begin with "[" (a key line could then pass for a header).
QByteArray writeIniKeys(const QByteArray& content, const QString& section,
                        const std::vector<IniEntry>& entries);

// The bytes of a file holding `content` with the key's line taken out of the section as a write finds it
// (every such line, so that no later one is read instead), tidied as a write tidies. The content unchanged
// when the section or the key is not there.
QByteArray removeIniKey(const QByteArray& content, const QString& section, const QString& key);

// What LlegirINI returns for a file holding `content`: the stored value, or "" when the section or the key
// is not there.
QString readIniKey(const QByteArray& content, const QString& section, const QString& key);

// readIniKey for each of the keys, in one pass over the content.
QStringList readIniKeys(const QByteArray& content, const QString& section, const QStringList& keys);

// Whether a read would find any of the keys in the section, empty or not.
bool holdsAnyIniKey(const QByteArray& content, const QString& section, const QStringList& keys);
// The keys a read would find in the section, empty or not, in one pass over the content.
QStringList heldIniKeys(const QByteArray& content, const QString& section, const QStringList& keys);

// A line break in a section, key or value would split its line and let a value stand for other keys, so
// such an entry cannot be stored.
Status checkIniEntry(const QString& section, const QString& key, const QString& value);

// Larger files are refused, so that choosing a device or a runaway file cannot exhaust memory. A project
// file is about one and a half kilobytes.
constexpr qint64 maximumIniFileBytes = 64 * 1024 * 1024;

// The file's bytes; none when no file exists at the path. Never creates a file.
Result<QByteArray> readIniFile(const QString& path);

// Replaces the file's content in one step through writeOutputFile: the bytes go to a temporary file in the
// same folder, which then takes the file's place, so a failure at any point leaves the old file as it was.
// Only a regular file the user may change, or a new name in an existing folder, is written.
Status replaceIniFile(const QString& path, const QByteArray& content);

// Stores one value under a key of a section, in a file that is created when missing.
Status EscriureINI(const QString& path, const QString& section, const QString& key, const QString& value);

// The value stored under a key of a section; "" when the file, the section or the key is missing.
Result<QString> LlegirINI(const QString& path, const QString& section, const QString& key);

} // namespace io
