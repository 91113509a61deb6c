#include "io/project_file.h"
#include "model/array_design.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QLocale spanish(QLocale::Spanish, QLocale::Spain);

// A full design: 16 boxes, 3 areas, every angle set.
struct Design
{
    model::ArrayDesign design;
    model::Module1 module1;

    Design()
    {
        for (int n = 1; n <= 13; ++n)
            design.text(n) = spanish.toString(n * 1.25);
        design.projecte = QStringLiteral("Sala Ñ");
        design.boxCountText = QStringLiteral("16");
        design.areaCountText = QStringLiteral("3");
        for (int k = 1; k <= 16; ++k) {
            design.angleTexts(k) = QString::number(k % 7);
            module1.LastAngle(k) = float(k % 7);
            module1.anglescaixes(k) = k * 2.5;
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
};

void BenchProjectFile::saveToFile()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    const Design d;
    QVERIFY(io::saveProject(path, d.design, d.module1, spanish));
    QBENCHMARK {
        QVERIFY(io::saveProject(path, d.design, d.module1, spanish));
    }
}

void BenchProjectFile::loadFromFile()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    const Design d;
    QVERIFY(io::saveProject(path, d.design, d.module1, spanish));
    QBENCHMARK {
        QVERIFY(io::loadProject(path, spanish));
    }
}

void BenchProjectFile::saveInMemory()
{
    const Design d;
    const QByteArray existing = io::writeProject({}, d.design, d.module1, spanish).value();
    QBENCHMARK {
        QVERIFY(io::writeProject(existing, d.design, d.module1, spanish));
    }
}

void BenchProjectFile::loadInMemory()
{
    const Design d;
    const QByteArray content = io::writeProject({}, d.design, d.module1, spanish).value();
    QBENCHMARK {
        QVERIFY(io::readProject(content, spanish));
    }
}

QTEST_GUILESS_MAIN(BenchProjectFile)
#include "bench_project_file.moc"
