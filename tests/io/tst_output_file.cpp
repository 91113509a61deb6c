/*
 * Checks that a save through io::writeOutputFile or io::OutputFile either puts the new bytes in
 * place or leaves the target as it was and says why in words. Each test prepares a target in a
 * temporary folder or on a small disk of its own, saves over it, then compares the message, the
 * bytes and often the folder's listing. Failures at the sync come from the fdatasync defined here,
 * which reads the shared syncError that FailingSync sets and clears. Saves made under a size limit
 * or as the scratch user hand their outcome back as bytes, and the checks run outside them.
 */
#include "io/output_file.h"
#include "support/file_bytes.h"
#include "support/file_system_limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

// The error the next fdatasync calls fail with, 0 for the system's own; see fdatasync below.
int syncError = 0;

// Makes every fdatasync fail with the error while it lives.
struct FailingSync
{
    explicit FailingSync(int error) { syncError = error; }
    // Resets to 0 and not to an earlier value, so two guards must not overlap: the end of the
    // inner one would end the outer one's effect too.
    ~FailingSync() { syncError = 0; }
    // A copy's destructor would clear syncError while the original still lives.
    FailingSync(const FailingSync&) = delete;
    FailingSync& operator=(const FailingSync&) = delete;
};

} // namespace

// Stands in for the C library's, so that a test can have the sync at commit fail as a network disk or a
// quota fails it, which no local file system here can be made to do.
extern "C" int fdatasync(int descriptor)
{
    // Callers learn the cause from errno, so it is set along with the -1; the kernel is not asked
    // at all on this path.
    if (syncError != 0) {
        errno = syncError;
        return -1;
    }
    // Goes straight to the kernel, since a call to fdatasync here would be a call to this same
    // function. On failure syscall itself sets errno and returns -1, so a real error passes
    // through unchanged.
    return static_cast<int>(::syscall(SYS_fdatasync, descriptor));
}

namespace {

// What a target holds before a save. Finding exactly these 20 bytes afterwards shows that a failed
// save did not touch the file.
const QByteArray oldBytes = "[Default]\r\nText1=7\r\n";

// States of a path that a save has to refuse. Each needs a case in make and a row with its
// expected words in refusesWhatIsNotAFile_data.
enum class Target { Folder, Fifo, Device, ReadOnly, MissingFolder, DanglingLink };

// Makes the kind of thing at the path that no output may replace; empty when it could be made, else why not.
QString make(Target target, const QString& path)
{
    // mkfifo and mknod take bytes; encodeName gives the same ones QFile uses, so both name the
    // same entry.
    const QByteArray name = QFile::encodeName(path);
    switch (target) {
    case Target::Folder:
        return QDir().mkdir(path) ? QString() : QStringLiteral("no folder");
    case Target::Fifo:
        return ::mkfifo(name.constData(), 0666) == 0 ? QString() : QStringLiteral("no FIFO");
    case Target::Device:
        // A second name for the null device: only an administrator may make one.
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
                   ? QString()
                   : QStringLiteral("making a device node needs an administrator's rights");
    case Target::ReadOnly:
        // The bytes go in first: once the write permission is gone, an ordinary user could no
        // longer write them.
        writeBytes(path, oldBytes);
        return QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)
                   ? QString()
                   : QStringLiteral("no read-only file");
    // Nothing to make, because the caller passes gone/out.csv and the folder gone is never
    // created.
    case Target::MissingFolder:
        return {};
    case Target::DanglingLink:
        // The name ending in .gone is never created, so the link exists but leads nowhere.
        return QFile::link(path + QStringLiteral(".gone"), path) ? QString() : QStringLiteral("no link");
    }
    // Each enumerator returns above, so only a value outside the enum gets here; the text then
    // makes the test skip.
    return QStringLiteral("unknown target");
}

enum class Owner { Saver, Administrator };

// Who saves in the ownership test, and the groups at hand: as an administrator, the scratch user; else the
// test's own user and a second group it is in.
struct Saver
{
    uid_t user;
    gid_t primaryGroup;
    gid_t secondGroup;
    QString why; // why the test cannot run, else empty
};

// Decides by the effective user. An administrator gets the scratch identity; anyone else needs a
// supplementary group that differs from the effective one, because an owner may give a file to
// such a group without special rights.
Saver findSaver()
{
    if (::geteuid() == 0)
        return {scratch::user, scratch::primaryGroup, scratch::secondGroup, scratch::unavailable()};
    // With size 0 getgroups only reports how many groups there are. The second call fills the
    // vector, and the resize keeps as many as it returned.
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
    groups.resize(static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    for (const gid_t group : groups)
        if (group != ::getegid())
            return {::geteuid(), ::getegid(), group, {}};
    // These zeros are not usable ids: the test looks at why first and skips.
    return {0, 0, 0, QStringLiteral("the test user belongs to no second group")};
}

} // namespace

// Lets the enum travel through addColumn and QFETCH. The macro specialises a Qt template, so it
// stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Owner)

class TestOutputFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slot ending in _data first and then calls its partner once for each row.
    void writesRegularFilesAndNewNames_data();
    void writesRegularFilesAndNewNames();
    void refusesWhatIsNotAFile_data();
    void refusesWhatIsNotAFile();
    void fileSizeLimitFailsInWords_data();
    void fileSizeLimitFailsInWords();
    void fullDiskFailsInWords();
    void syncFailureAtCommitKeepsTheOldFile_data();
    void syncFailureAtCommitKeepsTheOldFile();
    void replacedFileKeepsOwnerGroupAndMode_data();
    void replacedFileKeepsOwnerGroupAndMode();
};

void TestOutputFile::writesRegularFilesAndNewNames_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("new name") << false << false;
    QTest::newRow("existing file") << true << false;
    QTest::newRow("link to a file") << true << true;
}

void TestOutputFile::writesRegularFilesAndNewNames()
{
    QFETCH(bool, existing);
    QFETCH(bool, throughLink);
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.ini"));
    if (existing)
        writeBytes(file, oldBytes);
    QString path = file;
    if (throughLink) {
        path = dir.filePath(QStringLiteral("link.ini"));
        // The link is written through but the bytes are read back from the file itself, so a save
        // that replaced the link by a new file would fail the comparison.
        QVERIFY(QFile::link(file, path));
    }
    const QByteArray bytes(100000, 'x');
    const io::Status written = io::writeOutputFile(path, bytes);
    QVERIFY2(written.ok(), qPrintable(written.description()));
    QCOMPARE(readBytes(file), bytes);
    QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
}

void TestOutputFile::refusesWhatIsNotAFile_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("failure");
    QTest::newRow("folder") << Target::Folder << "This is a folder, not a file";
    QTest::newRow("FIFO") << Target::Fifo << "This is not an ordinary file";
    QTest::newRow("device") << Target::Device << "This is not an ordinary file";
    QTest::newRow("read-only file") << Target::ReadOnly << "The file is read-only";
    QTest::newRow("missing folder") << Target::MissingFolder << "The folder does not exist";
    QTest::newRow("link to nothing") << Target::DanglingLink << "The link points to nothing";
}

void TestOutputFile::refusesWhatIsNotAFile()
{
    QFETCH(Target, target);
    QFETCH(QString, failure);
    const QTemporaryDir dir;
    const QString path = target == Target::MissingFolder ? dir.filePath(QStringLiteral("gone/out.csv"))
                                                         : dir.filePath(QStringLiteral("out.csv"));
    // Skips where this system or user cannot make the target, as with a device node without an
    // administrator's rights.
    if (const QString why = make(target, path); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QByteArray before = whatLiesAt(path);
    // Taken after make, so that the target itself counts as already there. Without QDir::System
    // the listing omits FIFOs, devices and dangling links; for those, whatLiesAt does the
    // watching.
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const io::Status written = io::writeOutputFile(path, "a,b\n");
    QVERIFY(!written.ok());
    QCOMPARE(written.description(), QDir::toNativeSeparators(path) + QStringLiteral(": ") + failure);
    QCOMPARE(whatLiesAt(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
}

void TestOutputFile::fileSizeLimitFailsInWords_data()
{
    QTest::addColumn<int>("limit"); // bytes
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("pieceBytes");
    // The limit cut into the first write, well past it, or into a later one: a short write is a failure.
    QTest::newRow("one write far past the limit") << 1024 << 1 << 4000;
    QTest::newRow("a short first write") << 1024 << 1 << 1500;
    // 40 pieces of 100 bytes make 4000; ten of them fit under 1024 and the eleventh crosses the
    // limit.
    QTest::newRow("later writes past the limit") << 1024 << 40 << 100;
    QTest::newRow("a CSV header alone past the limit") << 10 << 1 << 24;
}

void TestOutputFile::fileSizeLimitFailsInWords()
{
    QFETCH(int, limit);
    QFETCH(int, pieces);
    QFETCH(int, pieceBytes);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.csv"));
    // Has to happen outside the limit: these 20 bytes are already more than the last row's 10.
    writeBytes(path, oldBytes);
    const QByteArray answer = runUnderFileSizeLimit(rlim_t(limit), [&] {
        io::OutputFile file;
        io::Status status = file.open(path);
        // Stops at the first failing write, and commit is reached only if all of them succeeded,
        // so the answer carries the words of the first failure wherever it arises.
        for (int i = 0; i < pieces && status.ok(); ++i)
            status = file.write(QByteArray(pieceBytes, 'y'));
        if (status.ok())
            status = file.commit();
        return status.ok() ? QByteArray("written") : status.description().toUtf8();
    });
    QCOMPARE(QString::fromUtf8(answer),
             QDir::toNativeSeparators(path) + QStringLiteral(": The file is larger than this system allows"));
    QCOMPARE(readBytes(path), oldBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("grid.csv")});
}

void TestOutputFile::fullDiskFailsInWords()
{
    const SmallTmpfs disk;
    if (!disk.mounted())
        QSKIP(qPrintable(disk.reason()));
    const QString path = disk.filePath(QStringLiteral("hall.ini"));
    writeBytes(path, oldBytes);
    // Filled only once the old file is in place, or there would be no room left for it.
    disk.fill();
    const io::Status written = io::writeOutputFile(path, QByteArray(700, 'z'));
    QVERIFY(!written.ok());
    QCOMPARE(written.description(), QDir::toNativeSeparators(path) + QStringLiteral(": The disk is full"));
    QCOMPARE(readBytes(path), oldBytes);
}

void TestOutputFile::syncFailureAtCommitKeepsTheOldFile_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("failure"); // empty: the file is written
    QTest::newRow("a full disk found only at the sync") << ENOSPC << "The disk is full";
    QTest::newRow("a quota found only at the sync") << EDQUOT << "The disk quota is used up";
    QTest::newRow("a write error found at the sync") << EIO << "The disk could not be written";
    // EINVAL from a sync means the file cannot be synced at all, not that data was lost, so this
    // save has to succeed.
    QTest::newRow("a file system that cannot sync") << EINVAL << QString();
}

void TestOutputFile::syncFailureAtCommitKeepsTheOldFile()
{
    QFETCH(int, error);
    QFETCH(QString, failure);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.ini"));
    writeBytes(path, oldBytes);
    const QByteArray bytes(3000, 'n');
    io::Status written = io::Status::success();
    {
        // The guard ends with the block, so the checks below and later tests have the system's
        // sync again.
        const FailingSync failing(error);
        written = io::writeOutputFile(path, bytes);
    }
    if (failure.isEmpty()) {
        QVERIFY2(written.ok(), qPrintable(written.description()));
        QCOMPARE(readBytes(path), bytes);
    } else {
        QCOMPARE(written.description(), QDir::toNativeSeparators(path) + QStringLiteral(": ") + failure);
        QCOMPARE(readBytes(path), oldBytes);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("hall.ini")});
}

void TestOutputFile::replacedFileKeepsOwnerGroupAndMode_data()
{
    QTest::addColumn<Owner>("owner");
    QTest::addColumn<bool>("saverInGroup");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("warning"); // %1: the saver's own group
    QTest::newRow("own file of a second group") << Owner::Saver << true << 0660 << QString();
    QTest::newRow("own set-group file of a second group") << Owner::Saver << true << 02770 << QString();
    QTest::newRow("another user's file of a group the saver is in")
        << Owner::Administrator << true << 0660 << "out.ini now belongs to you; it belonged to root";
    // Mode 0666, because this saver is neither the owner nor in the group and may write only
    // through the permissions for others.
    QTest::newRow("another user's file of another group")
        << Owner::Administrator << false << 0666
        << "out.ini now belongs to you and %1; it belonged to root and the group root";
    QTest::newRow("own set-group file of another group")
        << Owner::Saver << false << 02666 << "out.ini now belongs to %1; it belonged to the group root";
}

void TestOutputFile::replacedFileKeepsOwnerGroupAndMode()
{
    QFETCH(Owner, owner);
    QFETCH(bool, saverInGroup);
    QFETCH(int, mode);
    QFETCH(QString, warning);
    const Saver saver = findSaver();
    if (!saver.why.isEmpty())
        QSKIP(qPrintable(saver.why));
    const bool administrator = ::geteuid() == 0;
    // Without an administrator's rights only a file of one's own, in a group one belongs to, can
    // be prepared; the other rows skip.
    if (!administrator && (owner != Owner::Saver || !saverInGroup))
        QSKIP("giving a file to another user or group needs an administrator's rights");
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.ini"));
    const QByteArray name = QFile::encodeName(path);
    writeBytes(path, oldBytes);
    const gid_t group = saverInGroup ? saver.secondGroup : 0;
    QCOMPARE(::chown(name.constData(), owner == Owner::Saver ? saver.user : 0, group), 0);
    // Comes after chown, which can clear the set-group bit that modes such as 02770 carry.
    QCOMPARE(::chmod(name.constData(), static_cast<mode_t>(mode)), 0);

    const QByteArray bytes = "[Default]\r\nText1=8\r\n";
    auto save = [&] {
        const io::Status written = io::writeOutputFile(path, bytes);
        // Warning and failure share one answer, so a failed save shows its cause in the comparison
        // below.
        return written.ok() ? written.warning().toUtf8() : "failed: " + written.description().toUtf8();
    };
    QByteArray answer;
    if (administrator) {
        // QTemporaryDir gives access to its owner alone, so the folder must belong to the scratch
        // user before that user can save in it.
        QCOMPARE(::chown(QFile::encodeName(dir.path()).constData(), saver.user, saver.primaryGroup), 0);
        answer = runAsScratchUser(save);
    } else {
        answer = save();
    }

    QCOMPARE(QString::fromUtf8(answer),
             QString(warning).replace(QStringLiteral("%1"),
                                      QStringLiteral("the group %1").arg(saver.primaryGroup)));
    QCOMPARE(readBytes(path), bytes);
    struct stat now;
    QCOMPARE(::stat(name.constData(), &now), 0);
    QCOMPARE(now.st_uid, saver.user);
    // The group survives only if the saver is in it; otherwise the file falls to the saver's
    // primary group, which the warning tells.
    QCOMPARE(now.st_gid, saverInGroup ? saver.secondGroup : saver.primaryGroup);
    // 07777 keeps the permission, set-id and sticky bits and drops the file type.
    QCOMPARE(int(now.st_mode & 07777), mode);
}

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_output_file.moc"
