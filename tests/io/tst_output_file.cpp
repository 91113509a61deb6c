#include "io/output_file.h"
#include "support/file_bytes.h"
#include "support/file_system_limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QByteArray oldBytes = "[Default]\r\nText1=7\r\n";

enum class Target { Folder, Fifo, Device, ReadOnly, MissingFolder, DanglingLink };

// Makes the kind of thing at the path that no output may replace; empty when it could be made, else why not.
QString make(Target target, const QString& path)
{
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
        writeBytes(path, oldBytes);
        return QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)
                   ? QString()
                   : QStringLiteral("no read-only file");
    case Target::MissingFolder:
        return {};
    case Target::DanglingLink:
        return QFile::link(path + QStringLiteral(".gone"), path) ? QString() : QStringLiteral("no link");
    }
    return QStringLiteral("unknown target");
}

} // namespace

Q_DECLARE_METATYPE(Target)

class TestOutputFile : public QObject
{
    Q_OBJECT

private slots:
    void writesRegularFilesAndNewNames_data();
    void writesRegularFilesAndNewNames();
    void refusesWhatIsNotAFile_data();
    void refusesWhatIsNotAFile();
    void fileSizeLimitFailsInWords_data();
    void fileSizeLimitFailsInWords();
    void fullDiskFailsInWords();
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
    if (const QString why = make(target, path); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QByteArray before = whatLiesAt(path);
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
    writeBytes(path, oldBytes);
    const QByteArray answer = runUnderFileSizeLimit(rlim_t(limit), [&] {
        io::OutputFile file;
        io::Status status = file.open(path);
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
    disk.fill();
    const io::Status written = io::writeOutputFile(path, QByteArray(700, 'z'));
    QVERIFY(!written.ok());
    QCOMPARE(written.description(), QDir::toNativeSeparators(path) + QStringLiteral(": The disk is full"));
    QCOMPARE(readBytes(path), oldBytes);
}

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_output_file.moc"
