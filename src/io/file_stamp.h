#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace io {

// What a file was when this program last read or wrote it: its size, its modification time and a hash of
// its bytes, so that a later change by anyone else can be told, even one within the time stamp's
// resolution or one that keeps the size.
struct FileStamp
{
    qint64 size = 0;
    qint64 modifiedNs = 0; // nanoseconds since the epoch
    QByteArray sha256;

    friend bool operator==(const FileStamp& a, const FileStamp& b)
    {
        return a.size == b.size && a.modifiedNs == b.modifiedNs && a.sha256 == b.sha256;
    }
    friend bool operator!=(const FileStamp& a, const FileStamp& b) { return !(a == b); }

    // "size:nanoseconds:hash in hex", and back; none for any other text.
    QString text() const;
    static std::optional<FileStamp> fromText(const QString& text);
};

// The file's stamp now; none when it is missing or cannot be read as an ordinary file.
std::optional<FileStamp> stampFile(const QString& path);

} // namespace io
