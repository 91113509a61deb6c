#include "io/project_file.h"
#include "model/design.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QLocale spanish(QLocale::Spanish, QLocale::Spain);

// A full design: 16 boxes, 3 areas, every angle set.
struct Design
{
    model::Design design;
    model::DesignFigures figures;

    Design()
    {
        for (int n = 1; n <= 13; ++n)
            design.numberField(n) = model::EnteredNumber(spanish.toString(n * 1.25), spanish);
        design.projecte = QStringLiteral("Sala Ñ");
        design.boxCountText = QStringLiteral("16");
        design.areaCountText = QStringLiteral("3");
        for (int k = 1; k <= 16; ++k) {
            design.angles(k) = model::EnteredNumber(QString::number(k % 7), spanish);
            design.LastAngle(k) = float(k % 7);
            design.anglescaixes(k) = k * 2.5;
        }
    }
};

} // namespace

// A save is one read and one replacement of the file, a load one read: both far below a millisecond.
class BenchProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void saveToFile();
    void loadFromFile();
    void saveInMemory();
    void loadInMemory();
    void saveOverALargeFile_data();
    void saveOverALargeFile();
};

void BenchProjectFile::saveToFile()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    const Design d;
    QVERIFY(io::saveProject(path, d.design, d.figures, spanish));
    QBENCHMARK {
        QVERIFY(io::saveProject(path, d.design, d.figures, spanish));
    }
}

void BenchProjectFile::loadFromFile()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    const Design d;
    QVERIFY(io::saveProject(path, d.design, d.figures, spanish));
    QBENCHMARK {
        QVERIFY(io::loadProject(path, spanish));
    }
}

void BenchProjectFile::saveInMemory()
{
    const Design d;
    const QByteArray existing = io::writeProject({}, d.design, d.figures, spanish).value();
    QBENCHMARK {
        QVERIFY(io::writeProject(existing, d.design, d.figures, spanish));
    }
}

void BenchProjectFile::loadInMemory()
{
    const Design d;
    const QByteArray content = io::writeProject({}, d.design, d.figures, spanish).value();
    QBENCHMARK {
        QVERIFY(io::readProject(content, spanish));
    }
}

void BenchProjectFile::saveOverALargeFile_data()
{
    QTest::addColumn<QByteArray>("line");
    // Every line a possible section end, or every line a key line the writes must look past.
    QTest::newRow("40 MB of [ lines") << QByteArray("[\r");
    QTest::newRow("40 MB of key lines") << QByteArray("Other=1234567890\r\n");
}

// Each save reads the file once, lays the 66 writes on it in one pass and replaces it: well under a second
// for 40 MB (the writes one by one took half a minute).
void BenchProjectFile::saveOverALargeFile()
{
    QFETCH(QByteArray, line);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.ini"));
    QByteArray content = "[Default]\r\n";
    content += line.repeated(40 * 1000 * 1000 / line.size());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    file.close();
    const Design d;
    QBENCHMARK {
        QVERIFY(io::saveProject(path, d.design, d.figures, spanish));
    }
}

QTEST_GUILESS_MAIN(BenchProjectFile)
#include "bench_project_file.moc"
