#include "io/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace io {

namespace {

QString withPath(const QString& path, const QString& error)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), error);
}

} // namespace

QString writeErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("The disk is full");
    case EFBIG:
        return QStringLiteral("The file is larger than this system allows");
    case EDQUOT:
        return QStringLiteral("The disk quota is used up");
    case EROFS:
        return QStringLiteral("The disk is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("Permission denied");
    case EIO:
        return QStringLiteral("The disk could not be written");
    default:
        return qt_error_string(error);
    }
}

Status checkOutputPath(const QString& path)
{
    if (path.isEmpty())
        return Status::failure(QStringLiteral("No file name was given"));
    const QByteArray name = QFile::encodeName(path);
    struct stat link;
    if (::lstat(name.constData(), &link) != 0) {
        if (errno != ENOENT)
            return Status::failure(withPath(path, qt_error_string(errno)));
        const QFileInfo folder(QFileInfo(path).absolutePath());
        if (!folder.isDir())
            return Status::failure(withPath(path, QStringLiteral("The folder does not exist")));
        return Status::success();
    }
    struct stat target;
    if (::stat(name.constData(), &target) != 0)
        return Status::failure(withPath(path, QStringLiteral("The link points to nothing")));
    if (S_ISDIR(target.st_mode))
        return Status::failure(withPath(path, QStringLiteral("This is a folder, not a file")));
    if (!S_ISREG(target.st_mode))
        return Status::failure(withPath(path, QStringLiteral("This is not an ordinary file")));
    // Permission bits are honoured even where the process could override them (an administrator's
    // account): a file the user marked read-only must stay as it is.
    if ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name.constData(), W_OK) != 0)
        return Status::failure(withPath(path, QStringLiteral("The file is read-only")));
    return Status::success();
}

OutputFile::OutputFile() = default;

OutputFile::~OutputFile()
{
    if (m_file)
        m_file->cancelWriting();
}

Status OutputFile::fail(const QString& error)
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
    m_descriptor = -1;
    m_status = Status::failure(withPath(m_path, error));
    return m_status;
}

Status OutputFile::open(const QString& path)
{
    m_path = path;
    if (m_status = checkOutputPath(path); !m_status)
        return m_status;
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly))
        return fail(m_file->errorString());
    // The bytes go straight to the descriptor, so that each write's own errno is seen; QSaveFile's buffer
    // stays empty and it only puts the finished file in place. Its buffered path once lost the error of a
    // small file's only write, emptying the user's project on a full disk.
    m_descriptor = m_file->handle();
    if (m_descriptor < 0)
        return fail(QStringLiteral("The file could not be opened for writing"));
    return m_status;
}

Status OutputFile::write(QByteArrayView bytes)
{
    if (!m_status)
        return m_status;
    if (m_descriptor < 0)
        return fail(QStringLiteral("The file is not open"));
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail(writeErrorText(errno));
        if (written == 0)
            return fail(writeErrorText(ENOSPC));
        data += written;
        left -= written;
    }
    return m_status;
}

Status OutputFile::commit()
{
    if (!m_status)
        return m_status;
    if (m_descriptor < 0)
        return fail(QStringLiteral("The file is not open"));
    // Some file systems (network ones, quotas) report a full disk only here.
    if (::fdatasync(m_descriptor) != 0 && errno != EINVAL && errno != EROFS)
        return fail(writeErrorText(errno));
    if (!m_file->flush())
        return fail(m_file->errorString());
    const bool committed = m_file->commit();
    const QString error = m_file->errorString();
    m_file.reset();
    m_descriptor = -1;
    if (!committed)
        return fail(error);
    return m_status;
}

Status writeOutputFile(const QString& path, QByteArrayView bytes)
{
    OutputFile file;
    if (const Status opened = file.open(path); !opened)
        return opened;
    if (const Status written = file.write(bytes); !written)
        return written;
    return file.commit();
}

} // namespace io
