#pragma once

#include "support/file_bytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <grp.h>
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

// Runs `body` in a forked child after `prepare` has shaped that child alone (a limit, another user), and
// returns what the body returned (its text, carried back through a pipe). "<child failed>" when the child
// did not end normally, "<not prepared>" when `prepare` failed.
inline QByteArray runInChild(const std::function<bool()>& prepare, const std::function<QByteArray()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const QByteArray answer = prepare() ? body() : QByteArray("<not prepared>");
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

// Runs `body` in a forked child whose files may grow to `bytes` at most, with SIGXFSZ ignored as a careful
// user's shell would. The limit never touches the test process itself.
inline QByteArray runUnderFileSizeLimit(rlim_t bytes, const std::function<QByteArray()>& body)
{
    return runInChild(
        [bytes] {
            const struct rlimit limit = {bytes, bytes};
            std::signal(SIGXFSZ, SIG_IGN);
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        body);
}

// A user of two groups, none of them named on the system, for a test that needs someone other than the
// administrator who runs it. Only an administrator can become it.
namespace scratch {
constexpr uid_t user = 54320;
constexpr gid_t primaryGroup = 54321;
constexpr gid_t secondGroup = 54322;

// Why the scratch user cannot be had here, else empty.
inline QString unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("becoming another user needs an administrator's rights");
    if (::getgrgid(primaryGroup) || ::getgrgid(secondGroup))
        return QStringLiteral("the scratch groups %1 and %2 exist here").arg(primaryGroup).arg(secondGroup);
    return {};
}

// Turns the calling process into the scratch user; for a forked child only.
inline bool become()
{
    return ::setgroups(1, &secondGroup) == 0 && ::setgid(primaryGroup) == 0 && ::setuid(user) == 0;
}
} // namespace scratch

// Runs `body` in a forked child that has become the scratch user.
inline QByteArray runAsScratchUser(const std::function<QByteArray()>& body)
{
    return runInChild(scratch::become, body);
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
