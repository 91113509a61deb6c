/*
 * Loads the example projects through the main session and checks them in three ways: that each
 * opens without a message and every box's ray meets an audience area, that inclinations changed by
 * hand in a file bring the right warning and survive a save, and that the vector routines for the
 * map's levels agree with the plain ones. The example files are found by listing their folder, so
 * a new one is tested without a change here. Files to be altered are copied to a temporary folder
 * first.
 */
#include "model/design.h"
#include "session/principal_session.h"
#include "spl/cell_block.h"
#include "spl/cell_level.h"
#include "spl/level_classes.h"
#include "spl/map_grid.h"
#include "support/file_bytes.h"
#include "support/inclination_warning.h"
#include "support/map_designs.h"
#include "support/recording_message_sink.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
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
    void storedInclinationsApartFromTheChoicesWarn_data();
    void storedInclinationsApartFromTheChoicesWarn();
    void vectorLevelsFollowTheReference_data();
    void vectorLevelsFollowTheReference();
};

void TestExamples::exampleLoadsAndEveryRayLands_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QLocale>("locale");
    const QStringList examples = QDir(QStringLiteral(EXAMPLES_DIR)).entryList({QStringLiteral("*.ini")});
    // A wrong or empty folder would yield no rows and test nothing, so the number of files is
    // checked first.
    QVERIFY(examples.size() >= 3);
    // German and Spanish write decimals with a comma, the other two with a point; a file has to
    // load the same under both.
    const QList<QLocale> locales = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                    QLocale(QLocale::German, QLocale::Germany),
                                    QLocale(QLocale::Spanish, QLocale::Spain)};
    // Every example is paired with every locale: three files would make twelve rows.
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
    // The session works on the design and the message sink, so it is declared after them and
    // destroyed before them.
    session::PrincipalSession session(design, messages, locale);
    QVERIFY(session.menuLoad(path).isDone());
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(design.boxCount() >= 2);
    QStringList misses;
    // Boxes are numbered from 1, and area 0 means that the ray landed on no audience area. Misses
    // are collected so that a failure lists all such boxes at once.
    for (int k = 1; k <= design.boxCount(); ++k)
        if (session.sideView().rays().landing(k).area == 0)
            misses << QString::number(k);
    QVERIFY2(
        misses.isEmpty(),
        qPrintable(
            QStringLiteral("the rays of boxes %1 miss the audience").arg(misses.join(QStringLiteral(", ")))));
}

// The club hangs five boxes at a tilt of 14 degrees and splays of 3, 4 and 5: stored inclinations 14, 17, 21
// and 26 from box 4 on. Keys changed by hand load with one warning naming the first box in use that parts
// from its choices, and a save writes the file back as it was.
void TestExamples::storedInclinationsApartFromTheChoicesWarn_data()
{
    QTest::addColumn<QStringList>("keys"); // key=value lines put in place of the file's
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("as shipped") << QStringList() << QStringList();
    QStringList flat;
    for (int k = 2; k <= 16; ++k)
        flat << QStringLiteral("box%1=14").arg(k);
    // Box 2 is the first to part from its choices: 14 is stored where 14 plus the splay of 3 gives
    // 17. The boxes after it are wrong too but bring no warning of their own.
    QTest::newRow("box2 to box16 at 14") << flat << QStringList{inclinationWarning(2, "14", "17")};
    QTest::newRow("box 4 two millionths off") << QStringList{QStringLiteral("box4=26.000002")}
                                              << QStringList{inclinationWarning(4, "26.000002", "26")};
    // The tolerance lies between these two rows: 0.000002 off is reported, 0.0000005 off is not.
    QTest::newRow("box 4 half a millionth off")
        << QStringList{QStringLiteral("box4=26.0000005")} << QStringList();
    // The club has five boxes, so a ninth inclination is not in use and is not compared.
    QTest::newRow("a box beyond the count") << QStringList{QStringLiteral("box9=3")} << QStringList();
}

void TestExamples::storedInclinationsApartFromTheChoicesWarn()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    QByteArray bytes = readBytes(QStringLiteral(EXAMPLES_DIR "/club.ini"));
    for (const QString& line : keys) {
        const QByteArray key = line.section(QLatin1Char('='), 0, 0).toLatin1();
        // The line start and the equals sign keep the match to the whole key, so box1 would not
        // hit box16. Stopping before a carriage return or line feed keeps the file's own line
        // ends.
        const QRegularExpression stored(QStringLiteral("(?m)^%1=[^\\r\\n]*").arg(QString::fromLatin1(key)));
        QString text = QString::fromLatin1(bytes);
        // A key that the file lacks would leave it unchanged and the row would test nothing.
        QVERIFY(text.contains(stored));
        text.replace(stored, line);
        // Latin-1 maps each byte to one character and back, so the bytes outside the replaced line
        // stay as they were.
        bytes = text.toLatin1();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("club.ini"));
    writeBytes(path, bytes);
    model::Design design;
    RecordingMessageSink messages;
    session::PrincipalSession session(design, messages, QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(session.menuLoad(path).isDone());
    QCOMPARE(messages.texts(), expected);
    // Loading with a warning does not count as a change to the design.
    QVERIFY(!session.isModified());
    QVERIFY(session.menuSave(path).isDone());
    // Byte for byte: the save must write the stored inclinations, even those that differ from the
    // choices, and not the values worked out from the choices.
    QCOMPARE(readBytes(path), bytes);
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
    // The grid is laid once, prepared and then filled, and each path starts from a copy of it. Any
    // difference found below therefore comes from computing the levels.
    spl::CalculatorState laid = stateAt(static_cast<qint16>(frequencia));
    QCOMPARE(spl::prepareGrid(laid, request), spl::MapProblem::None);
    QCOMPARE(spl::fillGrid(laid, request), spl::MapProblem::None);
    spl::CalculatorState reference = laid;
    spl::computeCellLevels(reference, request, spl::LevelPath::Reference);
    for (const spl::LevelPath vectorPath : {spl::LevelPath::Baseline, spl::LevelPath::Avx2}) {
        // A path that this processor cannot run is skipped, so a pass says nothing about that
        // path.
        if (!spl::levelPathAvailable(vectorPath))
            continue;
        spl::CalculatorState vector = laid;
        spl::computeCellLevels(vector, request, vectorPath);
        int farOff = 0;
        int otherClass = 0;
        // Rows and columns of the matrices count from 1 up to and including the state's own sizes.
        for (int r = 1; r <= reference.numfiles; ++r) {
            for (int c = 1; c <= reference.numcolumnes; ++c) {
                const float expected = reference.matriudB(r, c);
                const float actual = vector.matriudB(r, c);
                // Written as "not within" because a comparison with NaN is false: a NaN level
                // counts as far off here, whereas a plain "greater than 0.001" would let it
                // through.
                farOff += !(std::fabs(double(actual) - expected) <= 0.001);
                // Checked apart from the distance: two levels 0.0005 dB apart pass the first test
                // but may still fall on either side of a class limit.
                otherClass += spl::levelClass(actual) != spl::levelClass(expected);
            }
        }
        QVERIFY2(farOff == 0 && otherClass == 0,
                 qPrintable(QStringLiteral("%1 path: %2 cells more than 0.001 dB off, %3 in another class")
                                .arg(vectorPath == spl::LevelPath::Avx2 ? "AVX2" : "128-bit")
                                .arg(farOff)
                                .arg(otherClass)));
        // The angles get no tolerance: every path must leave exactly the same matrix.
        QVERIFY(vector.matriuangle == reference.matriuangle);
    }
}

// The test class has Q_OBJECT and is defined in this source file, so its moc output is included
// after it.
QTEST_GUILESS_MAIN(TestExamples)
#include "tst_examples.moc"
