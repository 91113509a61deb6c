#include "io/input_file.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io {

namespace {

QString fileError(const QString& path, const QString& error)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), error);
}

} // namespace

Result<QByteArray> readInputFile(const QString& path, qint64 limit, const QString& tooLargeText)
{
    // Opened before anything is asked of it, without waiting (a FIFO with no writer would hold the open
    // for ever), and judged by what was opened: a name swapped for a FIFO or a device after a check by
    // name cannot slip through.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return QByteArray();
        return Status::failure(fileError(path, qt_error_string(errno)));
    }
    const struct Closer
    {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return Status::failure(fileError(path, qt_error_string(errno)));
    if (S_ISDIR(info.st_mode))
        return Status::failure(fileError(path, QStringLiteral("This is a folder, not a file")));
    if (!S_ISREG(info.st_mode))
        return Status::failure(fileError(path, QStringLiteral("This is not an ordinary file")));
    if (info.st_size > limit)
        return Status::failure(fileError(path, tooLargeText));
    // In pieces, so that neither a large file nor one that grows while it is read takes more than the limit.
    constexpr qsizetype piece = 64 * 1024;
    QByteArray content;
    content.reserve(qMin<qsizetype>(info.st_size, limit) + 1);
    for (;;) {
        const qsizetype had = content.size();
        content.resize(had + piece);
        const ssize_t got = ::read(descriptor, content.data() + had, static_cast<size_t>(piece));
        if (got < 0 && errno == EINTR) {
            content.resize(had);
            continue;
        }
        if (got < 0)
            return Status::failure(fileError(path, qt_error_string(errno)));
        content.resize(had + got);
        if (got == 0)
            break;
        if (content.size() > limit)
            return Status::failure(fileError(path, tooLargeText));
    }
    return content;
}

} // namespace io
