#include "model/design.h"
#include "session/principal_session.h"
#include "spl/cell_block.h"
#include "spl/cell_level.h"
#include "spl/level_classes.h"
#include "spl/map_grid.h"
#include "support/map_designs.h"
#include "support/recording_message_sink.h"

#include <QDir>
#include <QLocale>
#include <QTest>

#include <cmath>

// The example projects shipped with the program: each loads under the locales users have (whatever locale
// wrote it) and is a design worth starting from, every box's ray landing on its audience.
class TestExamples : public QObject
{
    Q_OBJECT

private slots:
    void exampleLoadsAndEveryRayLands_data();
    void exampleLoadsAndEveryRayLands();
    void vectorLevelsFollowTheReference_data();
    void vectorLevelsFollowTheReference();
};

void TestExamples::exampleLoadsAndEveryRayLands_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QLocale>("locale");
    const QStringList examples = QDir(QStringLiteral(EXAMPLES_DIR)).entryList({QStringLiteral("*.ini")});
    QVERIFY(examples.size() >= 3);
    const QList<QLocale> locales = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                    QLocale(QLocale::German, QLocale::Germany),
                                    QLocale(QLocale::Spanish, QLocale::Spain)};
    for (const QString& example : examples)
        for (const QLocale& locale : locales)
            QTest::newRow(qPrintable(example + QLatin1Char(' ') + locale.name()))
                << QStringLiteral(EXAMPLES_DIR "/") + example << locale;
}

void TestExamples::exampleLoadsAndEveryRayLands()
{
    QFETCH(QString, path);
    QFETCH(QLocale, locale);
    model::Design design;
    RecordingMessageSink messages;
    session::PrincipalSession session(design, messages, locale);
    QVERIFY(session.menuLoad(path).isDone());
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(design.boxCount() >= 2);
    QStringList misses;
    for (int k = 1; k <= design.boxCount(); ++k)
        if (session.sideView().rays().landing(k).area == 0)
            misses << QString::number(k);
    QVERIFY2(
        misses.isEmpty(),
        qPrintable(
            QStringLiteral("the rays of boxes %1 miss the audience").arg(misses.join(QStringLiteral(", ")))));
}

void TestExamples::vectorLevelsFollowTheReference_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("frequencia");
    for (const QString& example : QDir(QStringLiteral(EXAMPLES_DIR)).entryList({QStringLiteral("*.ini")}))
        for (const int frequencia : {100, 250, 630, 1600, 4000, 10000})
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2 Hz").arg(example).arg(frequencia)))
                << QStringLiteral(EXAMPLES_DIR "/") + example << frequencia;
}

// The map's cells as the calculator computes them, on every vector path this processor runs, against the
// plain routines on the same grid: every level within 0.001 dB of the plain one and in its level class.
void TestExamples::vectorLevelsFollowTheReference()
{
    QFETCH(QString, path);
    QFETCH(int, frequencia);
    model::Design design;
    RecordingMessageSink messages;
    session::PrincipalSession session(design, messages, QLocale::c());
    QVERIFY(session.menuLoad(path).isDone());
    const spl::MapRequest request = session.spl().request();
    spl::CalculatorState laid = stateAt(static_cast<qint16>(frequencia));
    QCOMPARE(spl::prepareGrid(laid, request), spl::MapProblem::None);
    QCOMPARE(spl::fillGrid(laid, request), spl::MapProblem::None);
    spl::CalculatorState reference = laid;
    spl::computeCellLevels(reference, request, spl::LevelPath::Reference);
    for (const spl::LevelPath vectorPath : {spl::LevelPath::Baseline, spl::LevelPath::Avx2}) {
        if (!spl::levelPathAvailable(vectorPath))
            continue;
        spl::CalculatorState vector = laid;
        spl::computeCellLevels(vector, request, vectorPath);
        int farOff = 0;
        int otherClass = 0;
        for (int r = 1; r <= reference.numfiles; ++r) {
            for (int c = 1; c <= reference.numcolumnes; ++c) {
                const float expected = reference.matriudB(r, c);
                const float actual = vector.matriudB(r, c);
                farOff += !(std::fabs(double(actual) - expected) <= 0.001);
                otherClass += spl::levelClass(actual) != spl::levelClass(expected);
            }
        }
        QVERIFY2(farOff == 0 && otherClass == 0,
                 qPrintable(QStringLiteral("%1 path: %2 cells more than 0.001 dB off, %3 in another class")
                                .arg(vectorPath == spl::LevelPath::Avx2 ? "AVX2" : "128-bit")
                                .arg(farOff)
                                .arg(otherClass)));
        QVERIFY(vector.matriuangle == reference.matriuangle);
    }
}

QTEST_GUILESS_MAIN(TestExamples)
#include "tst_examples.moc"
