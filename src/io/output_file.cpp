#include "io/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace io {

namespace {

QString withPath(const QString& path, const QString& error)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), error);
}

// A user by name, or by number where the system knows no name for it.
QString userName(uid_t user)
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("the user %1").arg(user);
}

QString groupName(gid_t group)
{
    std::vector<char> buffer(16384);
    struct group entry;
    struct group* found = nullptr;
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QStringLiteral("the group %1").arg(QString::fromLocal8Bit(found->gr_name));
    return QStringLiteral("the group %1").arg(group);
}

QString octalMode(unsigned mode)
{
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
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
    // The file a link names is the one replaced, so its ownership is the one to keep.
    struct stat replaced;
    if (::stat(QFile::encodeName(path).constData(), &replaced) == 0)
        m_replaced = Ownership{replaced.st_uid, replaced.st_gid, replaced.st_mode & 07777u};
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
    const QString warning = keepOwnership();
    const bool committed = m_file->commit();
    const QString error = m_file->errorString();
    m_file.reset();
    m_descriptor = -1;
    if (!committed)
        return fail(error);
    return warning.isEmpty() ? m_status : Status::successWithWarning(warning);
}

QString OutputFile::keepOwnership() const
{
    if (!m_replaced)
        return {};
    const Ownership& was = *m_replaced;
    // Only an administrator may give a file away; a member of the file's group may give it that group.
    // The permission bits come last, since a change of owner clears the set-user and set-group bits. What
    // each call kept is read back from the file afterwards, so their results are not needed.
    if (::fchown(m_descriptor, was.owner, was.group) != 0) {
        const int groupKept = ::fchown(m_descriptor, uid_t(-1), was.group);
        Q_UNUSED(groupKept)
    }
    ::fchmod(m_descriptor, was.mode);
    struct stat now;
    if (::fstat(m_descriptor, &now) != 0)
        return {};
    const QString name = QFileInfo(m_path).fileName();
    QStringList lost;
    const bool ownerLost = now.st_uid != was.owner;
    const bool groupLost = now.st_gid != was.group;
    if (ownerLost && groupLost)
        lost << QStringLiteral("%1 now belongs to you and %2; it belonged to %3 and %4")
                    .arg(name, groupName(now.st_gid), userName(was.owner), groupName(was.group));
    else if (ownerLost)
        lost << QStringLiteral("%1 now belongs to you; it belonged to %2").arg(name, userName(was.owner));
    else if (groupLost)
        lost << QStringLiteral("%1 now belongs to %2; it belonged to %3")
                    .arg(name, groupName(now.st_gid), groupName(was.group));
    // A file system without permission bits of its own (a shared FAT drive) cannot take them.
    if ((now.st_mode & 07777u) != was.mode)
        lost << QStringLiteral("%1 now has the permissions %2; it had %3")
                    .arg(name, octalMode(now.st_mode & 07777u), octalMode(was.mode));
    return lost.join(QStringLiteral(". "));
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
