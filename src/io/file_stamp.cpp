/*
 * Stamps a regular file with its size, modification time and SHA-256, and turns a stamp into
 * colon-separated text and back; a failure on either path gives nullopt without a reason.
 */
#include "io/file_stamp.h"

#include "io/ini_store.h"
#include "io/input_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

namespace io {

QString FileStamp::text() const
{
    return QStringLiteral("%1:%2:%3").arg(size).arg(modifiedNs).arg(QString::fromLatin1(sha256.toHex()));
}

std::optional<FileStamp> FileStamp::fromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    FileStamp stamp;
    bool sized = false;
    bool timed = false;
    stamp.size = parts.at(0).toLongLong(&sized);
    stamp.modifiedNs = parts.at(1).toLongLong(&timed);
    stamp.sha256 = QByteArray::fromHex(parts.at(2).toLatin1());
    // A SHA-256 digest is 32 bytes, so a shortened one is refused like a bad number.
    if (!sized || !timed || stamp.sha256.size() != 32)
        return std::nullopt;
    return stamp;
}

std::optional<FileStamp> stampFile(const QString& path)
{
    // Taken before the read, so that a write during it leaves the older time in the stamp, not a
    // new time on old content.
    struct stat before;
    if (::stat(QFile::encodeName(path).constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return std::nullopt;
    const Result<QByteArray> bytes =
        readInputFile(path, maximumIniFileBytes, QStringLiteral("The file is too large to compare"));
    if (!bytes)
        return std::nullopt;
    FileStamp stamp;
    // Counted from the bytes read, so that size and hash describe the same content.
    stamp.size = bytes.value().size();
    stamp.modifiedNs = qint64(before.st_mtim.tv_sec) * 1000000000 + before.st_mtim.tv_nsec;
    stamp.sha256 = QCryptographicHash::hash(bytes.value(), QCryptographicHash::Sha256);
    return stamp;
}

} // namespace io
