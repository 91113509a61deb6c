#pragma once

#include "support/file_bytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// What lies at the path, by lstat: its type and, for a regular file, its bytes; so a test can see that an
// output left a FIFO, a device or a folder as it was.
inline QByteArray whatLiesAt(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "nothing";
    if (S_ISREG(info.st_mode))
        return "file " + readBytes(path);
    return "mode " + QByteArray::number(info.st_mode & S_IFMT, 8);
}

// Runs `body` in a forked child whose files may grow to `bytes` at most, with SIGXFSZ ignored as a careful
// user's shell would, and returns what the body returned (its text, carried back through a pipe). The
// limit never touches the test process itself. "<child failed>" when the child did not end normally.
inline QByteArray runUnderFileSizeLimit(rlim_t bytes, const std::function<QByteArray()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const struct rlimit limit = {bytes, bytes};
        std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray answer = body();
        const ssize_t sent = ::write(channel[1], answer.constData(), static_cast<size_t>(answer.size()));
        ::_exit(sent == answer.size() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray answer;
    char piece[4096];
    for (ssize_t got; (got = ::read(channel[0], piece, sizeof piece)) > 0;)
        answer.append(piece, got);
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<child failed>";
    return answer;
}

// A tmpfs of a few kilobytes, for a disk that fills up. Mounting needs an administrator's rights and a
// system that allows it; where it cannot be had, reason() says why and the test skips.
class SmallTmpfs
{
public:
    explicit SmallTmpfs(int kibibytes = 64)
    {
        const QByteArray where = QFile::encodeName(m_folder.path());
        const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k";
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) == 0)
            m_mounted = true;
        else
            m_reason = QStringLiteral("cannot mount a small tmpfs here (%1)").arg(qt_error_string(errno));
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }

    // Fills what is left with one file of zeros, so that the next write finds the disk full.
    void fill() const
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(512, '\0');
        while (filler.write(block) == block.size()) {
        }
    }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_reason;
};
