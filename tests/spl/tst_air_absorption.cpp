/*
 * Checks the loss of level in air at three depths: the coefficient against published figures, the
 * distance it is multiplied by, and the levels of a whole map. The map test computes the same
 * cells with and without air, applies the absorption as a separate step, and expects each cell to
 * fall by coefficient times distance. A last test shows that the step changes nothing while the
 * option is off.
 */
#include "spl/air_absorption.h"
#include "spl/array_case.h"
#include "spl/cell_level.h"
#include "spl/map_grid.h"
#include "support/image_pictures.h"
#include "support/map_designs.h"

#include <QTest>

#include <cmath>

class TestAirAbsorption : public QObject
{
    Q_OBJECT

private slots:
    void isoTable_data();
    void isoTable();
    void distanceIsFromTheAcousticCentre_data();
    void distanceIsFromTheAcousticCentre();
    void everyCellLosesItsDistanceTimesTheCoefficient();
    void offLeavesTheLevelsAlone();
};

void TestAirAbsorption::isoTable_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("celsius");
    QTest::addColumn<double>("humidity");
    QTest::addColumn<double>("dBPerKm");
    // The standard's own figures, three significant digits.
    QTest::newRow("125 Hz") << 125.0 << 20.0 << 50.0 << 0.440;
    QTest::newRow("250 Hz") << 250.0 << 20.0 << 50.0 << 1.31;
    QTest::newRow("500 Hz") << 500.0 << 20.0 << 50.0 << 2.73;
    QTest::newRow("1 kHz") << 1000.0 << 20.0 << 50.0 << 4.66;
    QTest::newRow("2 kHz") << 2000.0 << 20.0 << 50.0 << 9.89;
    QTest::newRow("4 kHz") << 4000.0 << 20.0 << 50.0 << 29.7;
    QTest::newRow("8 kHz") << 8000.0 << 20.0 << 50.0 << 105.0;
    // The one row at another temperature and humidity, so a formula that ignored either would not
    // fit the whole table.
    QTest::newRow("1 kHz, 10 C, 70 %") << 1000.0 << 10.0 << 70.0 << 3.66;
}

void TestAirAbsorption::isoTable()
{
    QFETCH(double, hz);
    QFETCH(double, celsius);
    QFETCH(double, humidity);
    QFETCH(double, dBPerKm);
    // The function gives decibels per metre, while the table is per kilometre.
    const double computed = spl::airAttenuation(hz, celsius, humidity) * 1000;
    // Within half a unit of the last printed digit.
    const double digit = std::pow(10.0, std::floor(std::log10(dBPerKm)) - 2);
    // The tolerance follows the size of the figure: 29.7 has its last digit at 0.1 and allows
    // 0.05, while 0.440 has it at 0.001 and allows 0.0005.
    QVERIFY2(std::fabs(computed - dBPerKm) <= digit / 2, qPrintable(QString::number(computed, 'g', 6)));
}

void TestAirAbsorption::distanceIsFromTheAcousticCentre_data()
{
    QTest::addColumn<float>("centre");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<double>("distance");
    QTest::newRow("level with the centre") << 6.0f << 20.0f << 6.0f << 20.0;
    // Right triangles with whole sides: 3 across and 6 - 2 = 4 down give 5. The next row has 8
    // across and 6 up, giving 10.
    QTest::newRow("below the centre") << 6.0f << 3.0f << 2.0f << 5.0;
    QTest::newRow("above the centre") << 1.5f << 8.0f << 7.5f << 10.0;
}

void TestAirAbsorption::distanceIsFromTheAcousticCentre()
{
    QFETCH(float, centre);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(double, distance);
    spl::CalculatorState state;
    // Only the centre's height is set, as the centre lies at x = 0.
    state.ycerclefresnel = centre;
    QCOMPARE(spl::distanceFromCentre(state, x, y), distance);
}

namespace {

// Keeps the levels with the request they came from, since applying the absorption needs both.
struct Levels
{
    spl::CalculatorState state;
    spl::MapRequest request;
};

// Every cell's level, as a run computes it, for 8 straight boxes 6 m up, at 4 kHz.
Levels cellLevels(const model::MapOptions& options)
{
    spl::MapRequest request = mapRequest(straightArray(8), 6, 6, 30);
    request.design.options = options;
    return {cellLevelsOf(request, 4000), request};
}

} // namespace

void TestAirAbsorption::everyCellLosesItsDistanceTimesTheCoefficient()
{
    model::MapOptions air;
    air.air = true;
    air.celsius = 10;
    air.humidity = 70;
    const Levels dry = cellLevels({});
    // Until the next line this holds the same levels as the dry run, so the loss is taken off
    // once.
    Levels wet = cellLevels(air);
    spl::applyAirAbsorption(wet.state, wet.request);
    const double alpha = spl::airAttenuation(4000, 10, 70);
    const spl::CalculatorState& s = dry.state;
    int far = 0;
    // Rows and columns count from 1, up to and including the last.
    for (int r = 1; r <= s.numfiles; ++r)
        for (int c = 1; c <= s.numcolumnes; ++c) {
            const double r0 = spl::distanceFromCentre(s, s.matriuX(r, c), s.matriuY(r, c));
            // Worked out in double and rounded to single once at the end. The comparison is exact,
            // so rounding the loss first could differ in the last bit.
            const float expected = model::toSingle(s.matriudB(r, c) - alpha * r0);
            if (wet.state.matriudB(r, c) != expected)
                QFAIL(qPrintable(QStringLiteral("row %1, column %2").arg(r).arg(c)));
            // Counts the cells beyond 250 m, as the comparison adds 0 or 1.
            far += r0 > 250;
        }
    // The grid reaches far enough for the loss to matter: more than 5 dB at 4 kHz.
    QVERIFY(far > 0);
    QVERIFY(alpha * 250 > 5);
}

void TestAirAbsorption::offLeavesTheLevelsAlone()
{
    model::MapOptions off;
    // Temperature and humidity are given but air is not switched on, so the values alone must not
    // cause a loss.
    off.celsius = 10;
    off.humidity = 70;
    const Levels plain = cellLevels({});
    Levels again = cellLevels(off);
    spl::applyAirAbsorption(again.state, again.request);
    QVERIFY(again.state.matriudB == plain.state.matriudB);
}

QTEST_APPLESS_MAIN(TestAirAbsorption)
#include "tst_air_absorption.moc"
