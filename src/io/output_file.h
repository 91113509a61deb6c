#pragma once

#include "io/status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

class QSaveFile;

namespace io {

// The one way this program writes a file the user named: a project save, a CSV, a picture, a plot, a
// report. Every write is checked, a short write is a failure, the bytes are flushed and synced before the
// file takes the old one's place, and a failure at any point leaves the old file exactly as it was. What
// failed is said in words ("The disk is full") prefixed by the path, ready to be shown as it is.
//
// A new export builds its bytes (an image or a PDF into a QBuffer, text into a QByteArray) and hands them
// to writeOutputFile(); one too large to hold in memory opens an OutputFile and writes it piece by piece.
// Neither ever writes through a QIODevice of its own onto the user's path.

// Whether the path may receive an output: a regular file the user may change, or a new name in an
// existing folder. A folder, a device, a FIFO, a socket, a link to nothing and a read-only file are
// refused, and nothing is touched.
Status checkOutputPath(const QString& path);

// What an errno from writing a file means for the user: "The disk is full", "The file is larger than
// this system allows", ...; the system's own text for the rest.
QString writeErrorText(int error);

// A file being written. Open it, write to it, then commit(): only then does it replace the file at the
// path. Destroying it uncommitted, or any failure, leaves the path as it was. A file it replaces hands its
// owner, group and permission bits to the new one where the system allows; what could not be kept is the
// commit's warning ("team.ini now belongs to you; it belonged to alice").
class OutputFile
{
public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Checks the path (checkOutputPath) and starts the file.
    Status open(const QString& path);
    // Writes every byte or fails; after a failure every later call fails with the same description.
    Status write(QByteArrayView bytes);
    // Flushes, syncs and puts the file in place.
    Status commit();

private:
    // The owner, group and permission bits (as in st_mode & 07777) of the file being replaced.
    struct Ownership
    {
        unsigned owner;
        unsigned group;
        unsigned mode;
    };

    Status fail(const QString& error);
    // Gives the new file the replaced one's ownership; the words for what it could not keep, else empty.
    QString keepOwnership() const;

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    int m_descriptor = -1;
    std::optional<Ownership> m_replaced;
    Status m_status = Status::success();
};

// Replaces (or creates) the file at the path with these bytes, in one step.
Status writeOutputFile(const QString& path, QByteArrayView bytes);

} // namespace io
