/*
 * Feeds lists of box angles to the array classifier and checks the case number, box counts, angles
 * and totals it writes into the calculator state. The first angle in a list is the tilt of the
 * whole array and the rest are splays between boxes. The total for a number of boxes is also
 * tested by itself, and the last test runs two cases on one state to show which fields a run
 * leaves alone.
 */
#include "spl/array_case.h"
#include "support/map_designs.h"

#include <QTest>

// The array's case, its total level and the geometry of its curved part.
class TestArrayCase : public QObject
{
    Q_OBJECT

private slots:
    void levelOfBoxes_data();
    void levelOfBoxes();
    void classifiesTheArray_data();
    void classifiesTheArray();
    void curvedGeometryOfSplays022();
    void onlyThePresentCaseTotalIsWritten();
};

void TestArrayCase::levelOfBoxes_data()
{
    QTest::addColumn<double>("boxes");
    QTest::addColumn<double>("level");
    // No boxes give 0 rather than the logarithm of zero.
    QTest::newRow("no boxes") << 0.0 << 0.0;
    QTest::newRow("1 box") << 1.0 << 126.9897;
    // Each row adds 10 log10 of the count to the level of one box: 126.9897 + 6.0206 = 133.0103
    // for four. The count need not be whole: 2.5 adds 3.9794.
    QTest::newRow("4 boxes") << 4.0 << 133.0103;
    QTest::newRow("8 boxes") << 8.0 << 136.0206;
    QTest::newRow("16 boxes") << 16.0 << 139.0309;
    QTest::newRow("a partial count") << 2.5 << 130.9691;
}

void TestArrayCase::levelOfBoxes()
{
    QFETCH(double, boxes);
    QFETCH(double, level);
    // Hundredths of a decibel: the level is a single.
    QVERIFY(std::fabs(spl::CalcularSPLInicial(500, boxes) - level) < 1e-3);
}

void TestArrayCase::classifiesTheArray_data()
{
    QTest::addColumn<BoxAngles>("angles");
    QTest::addColumn<int>("tipusarray");
    QTest::addColumn<int>("caixesrectes");
    QTest::addColumn<int>("caixescorbes");
    QTest::addColumn<float>("anglecorbat");
    QTest::addColumn<float>("alturarecta");
    QTest::addColumn<float>("total");
    QTest::newRow("one box, not tilted") << straightArray(1) << 1 << 0 << 0 << 0.0f << 0.0f << 126.99f;
    QTest::newRow("one box, tilted") << straightArray(1, 5) << 2 << 0 << 0 << 0.0f << 0.0f << 126.99f;
    // Eight boxes have seven splays between them, hence 7 and not 8. A tilt changes the case from
    // 1 to 2 but not this count.
    QTest::newRow("eight straight boxes") << straightArray(8) << 1 << 7 << 0 << 0.0f << 0.0f << 136.02f;
    QTest::newRow("eight boxes tilted 5") << straightArray(8, 5) << 2 << 7 << 0 << 0.0f << 0.0f << 136.02f;
    // The one leading 0 splay joins two boxes, so the straight part is 2 x 0.32 = 0.64 high. The
    // other two splays add up to 4 degrees.
    QTest::newRow("splays 0, 2, 2") << BoxAngles{0, 0, 2, 2} << 3 << 1 << 2 << 4.0f << 0.64f << 133.01f;
    // Only zeros before the first splay count as straight. Here the curve takes in all three
    // splays, and the straight part is the top box alone, 0.32.
    QTest::newRow("a 0 after a splay still curves")
        << BoxAngles{0, 2, 0, 3} << 3 << 0 << 3 << 5.0f << 0.32f << 133.01f;
    QTest::newRow("first splay not 0")
        << BoxAngles{0, 1, 1, 1, 1, 1, 1, 1} << 3 << 0 << 7 << 7.0f << 0.32f << 136.02f;
    // A tilt of 3 turns case 3 into case 4 and is left out of the curve's angle, which stays 4.
    QTest::newRow("curved and tilted") << BoxAngles{3, 0, 0, 4} << 4 << 2 << 1 << 4.0f << 0.96f << 133.01f;
}

void TestArrayCase::classifiesTheArray()
{
    QFETCH(BoxAngles, angles);
    QFETCH(int, tipusarray);
    QFETCH(int, caixesrectes);
    QFETCH(int, caixescorbes);
    QFETCH(float, anglecorbat);
    QFETCH(float, alturarecta);
    QFETCH(float, total);
    spl::CalculatorState state = stateAt(1000);
    spl::CasInclinacio(state, mapRequest(angles, 10, 10, 20));
    QCOMPARE(state.tipusarray, qint16(tipusarray));
    QCOMPARE(state.caixesrectes, qint16(caixesrectes));
    QCOMPARE(state.anglecorbat, anglecorbat);
    // Cases 3 and 4 are the curved ones and keep their total in a field of their own. The curved
    // columns of straight rows are not compared.
    const bool curved = tipusarray >= 3;
    QVERIFY(std::fabs((curved ? state.SPLTotalCURBAT : state.SPLTotalFLAT) - total) < 0.01f);
    if (curved) {
        QCOMPARE(state.caixescorbes, qint16(caixescorbes));
        QCOMPARE(state.alturarecta, alturarecta);
        // The mean splay of the curved part, such as 5 / 3 for splays 2, 0, 3. Curved rows have at
        // least one curved box, so the divisor is not zero.
        QCOMPARE(state.anglemigcorbat, anglecorbat / caixescorbes);
    }
}

void TestArrayCase::curvedGeometryOfSplays022()
{
    spl::CalculatorState state = stateAt(1000);
    spl::CasInclinacio(state, mapRequest({0, 0, 2, 2}, 6, 6, 25));
    // Millimetres: the geometry is summed in single precision.
    QVERIFY(std::fabs(state.ampladacorba - 0.0335f) < 1e-3f);
    // Just under the 0.64 that two boxes measure when stacked straight, because the splays lean
    // them.
    QVERIFY(std::fabs(state.alturacorba - 0.639f) < 1e-3f);
    QVERIFY(std::fabs(state.radi - 9.172f) < 1e-3f);
}

void TestArrayCase::onlyThePresentCaseTotalIsWritten()
{
    spl::CalculatorState state = stateAt(1000);
    // Marker values no real total here would have, so a field that was not written can be told
    // from one that was.
    state.SPLTotalFLAT = 1;
    state.SPLTotalCURBAT = 2;
    spl::CasInclinacio(state, mapRequest({0, 0, 2, 2}, 6, 6, 25));
    QCOMPARE(state.SPLTotalFLAT, 1.0f);
    // Runs on the same state on purpose: the curved total of about 133.01 from the first run must
    // survive this straight one.
    spl::CasInclinacio(state, mapRequest(straightArray(4), 6, 6, 25));
    QVERIFY(state.SPLTotalCURBAT > 133 && state.SPLTotalCURBAT < 133.1f);
    // A straight array leaves the curved part's fields of an earlier curved one as they were.
    QVERIFY(state.radi > 9);
}

QTEST_GUILESS_MAIN(TestArrayCase)
#include "tst_array_case.moc"
