#pragma once

#include "io/status.h"
#include "model/box_type.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace io {

// A box file: one loudspeaker type as a JSON object, its schema described in share/box-file.md. The same
// object, on one line, is what a project file stores under BoxType for a type other than the classic box.

// The schema version this program writes and the only one it reads.
constexpr int boxFileVersion = 1;

// Larger box files are refused before they are read; one type takes a few kilobytes.
constexpr qint64 maximumBoxFileBytes = 1024 * 1024;

// The type a box file's JSON text describes, every field checked. A field missing, of the wrong kind, out of
// its range or unknown to the schema is refused with a message naming the field (its path, such as
// "splays.step" or "frame.pickPoints[2].position") and what it must be.
Result<model::BoxType> readBoxType(const QByteArray& json);

// The JSON text of a box file for the type, indented for reading.
QByteArray boxFileText(const model::BoxType& type);

// The type's JSON on one line and in ASCII, every other character written as JSON's own \u escape, so that a
// project file of any character set holds it as it is. readBoxType reads it back.
QByteArray compactBoxType(const model::BoxType& type);

// Reads the box file at the path. A missing file, one that is not an ordinary file and a malformed one are
// failures, the message beginning with the path.
Result<model::BoxType> loadBoxFile(const QString& path);

// What reading one file of a folder of box files gave.
struct FolderBoxFile
{
    QString path;
    Result<model::BoxType> type;
};

// Reads every box file (*.json) of the folder, in the order of their names; files of other names and
// anything that is not an ordinary file are passed over. A missing folder gives none.
std::vector<FolderBoxFile> loadBoxFolder(const QString& folder);

// Writes the type's box file at the path in one step.
Status saveBoxFile(const QString& path, const model::BoxType& type);

} // namespace io
