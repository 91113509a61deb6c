/*
 * Checks the computed sound field of a hang of boxes against figures worked out from the physics
 * rather than against stored results. The tests build a field::FieldInput with the shared helpers,
 * then change gains, delays, polarity or air where the law calls for it. They read levels back
 * with bandLevelAt, or through singleFrequencyLevel and arrivalsAt, at points chosen so that the
 * law gives a simple answer. Many compare two inputs that differ in one respect, so that whatever
 * they share drops out of the difference. Qt Test runs the slots one by one, and each builds its
 * own input, so no state passes between them.
 */
#include "field/point_levels.h"
#include "field/pressure.h"
#include "model/air_attenuation.h"
#include "support/field_sources.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// About 6.02 dB, which is also the gain from doubling a pressure, so the two-box test uses it as
// well.
const double doubling = 20 * std::log10(2.0);                    // dB: 1/r over a doubling of distance
// About 343.2 m/s, the speed the tests expect wherever air absorption is off.
const double stillAirSpeed = 331.3 * std::sqrt(1 + 20 / 273.15); // m/s at 20 degrees

// The least-squares slope (dB per doubling) of the level along distances d (metres), levels from a function
// of the distance.
double slopePerDoubling(const std::vector<double>& distances, const std::function<double(double)>& levelAt)
{
    // Running sums for a straight-line fit of y on x. The list must hold at least two different
    // distances, otherwise the divisor at the end is zero.
    double sx = 0;
    double sy = 0;
    double sxx = 0;
    double sxy = 0;
    for (const double d : distances) {
        // With base 2, one unit of x is one doubling (4 m gives 2, 8 m gives 3), so the slope
        // comes out directly in dB per doubling.
        const double x = std::log2(d);
        const double y = levelAt(d);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = static_cast<double>(distances.size());
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// count distances spread evenly in log distance from first to last metres.
std::vector<double> logSpaced(double first, double last, int count)
{
    std::vector<double> distances;
    // The 1.0 makes the division a floating-point one, so the exponent runs from 0 to 1 and both
    // ends are included. From 4 to 16 m with 41 points, k = 20 gives 4 * 4^0.5 = 8 m. A count of 1
    // would divide zero by zero.
    for (int k = 0; k < count; ++k)
        distances.push_back(first * std::pow(last / first, k / (count - 1.0)));
    return distances;
}

// Two boxes, axes parallel and level, their acoustic centres spacing metres apart around the height 10 m.
field::FieldInput pairOf(double spacing, double centre, int frequencies)
{
    std::vector<field::Source> sources = straightLine(2, 10, spacing);
    return classicInput(sources, centre, frequencies);
}

// The point on a circle of radius metres around (0, height), angle degrees above the horizontal.
struct OnArc
{
    double x;
    double y;
};

// Negative angles lie below the height: radius 30 around height 10 at -10 degrees gives about
// (29.5, 4.8). The circle is centred on x = 0, whatever the x of the boxes.
OnArc onArc(double height, double radius, double degrees)
{
    return {radius * std::cos(radiansOf(degrees)), height + radius * std::sin(radiansOf(degrees))};
}

} // namespace

// The box-by-box model against the laws of sound: spreading, interference, line sources, polarity, delay
// steering and the air.
class TestFieldLaws : public QObject
{
    Q_OBJECT

private slots:
    // A slot whose name ends in _data runs before its partner and supplies the rows. The partner
    // then runs once a row, and its QFETCH names and types must match the columns added there.
    // Slots without such a partner run once.
    void oneBoxFallsSixDecibelsPerDoubling_data();
    void oneBoxFallsSixDecibelsPerDoubling();
    void oneBoxOnAxisReadsItsLevelAt1m_data();
    void oneBoxOnAxisReadsItsLevelAt1m();
    void twoBoxesAddSixDecibelsAndNullAtHalfAWavelength_data();
    void twoBoxesAddSixDecibelsAndNullAtHalfAWavelength();
    void straightLineFallsAsALineSourceThenAsAPoint_data();
    void straightLineFallsAsALineSourceThenAsAPoint();
    void straightArrayIsSymmetricAboutItsCentre_data();
    void straightArrayIsSymmetricAboutItsCentre();
    void jAndReversedJDiffer();
    void invertedBoxCancelsOnTheMidline_data();
    void invertedBoxCancelsOnTheMidline();
    void delaysSteerTheMainLobeTenDegreesDown();
    void airLowersTheLevelByAlphaTimesDistance_data();
    void airLowersTheLevelByAlphaTimesDistance();
    void arrivalsAreDistanceOverSpeedPlusDelay_data();
    void arrivalsAreDistanceOverSpeedPlusDelay();
};

void TestFieldLaws::oneBoxFallsSixDecibelsPerDoubling_data()
{
    QTest::addColumn<double>("centre");
    QTest::addColumn<int>("frequencies");
    QTest::addColumn<double>("inclination");
    QTest::newRow("1 kHz, 7 frequencies, level") << 1000.0 << 7 << 0.0;
    QTest::newRow("4 kHz, the centre alone, level") << 4000.0 << 1 << 0.0;
    QTest::newRow("10 kHz, 31 frequencies, tilted 12 degrees down") << 10000.0 << 31 << 12.0;
    QTest::newRow("100 Hz, 7 frequencies, tilted 3 degrees down") << 100.0 << 7 << 3.0;
}

void TestFieldLaws::oneBoxFallsSixDecibelsPerDoubling()
{
    QFETCH(double, centre);
    QFETCH(int, frequencies);
    QFETCH(double, inclination);
    // The row gives the inclination in degrees, while the box's own field is in radians, as the
    // cosine and sine below need. A positive inclination points down.
    const field::FieldInput input = classicInput(hangFrom(12, {inclination}), centre, frequencies);
    const field::Source& box = input.sources.front();
    // Along the axis, (cos, -sin) of the inclination: the level must fall by 1/r alone.
    const auto levelAt = [&](double r) {
        return field::bandLevelAt(input, box.x + r * std::cos(box.inclination),
                                  box.y - r * std::sin(box.inclination));
    };
    // Compares 2 m with 4 m and so on up to 64 m with 128 m. In the 12 degree row the axis has
    // sunk well below height 0 by 128 m, and plain 1/r is still expected there.
    for (double r = 2; r < 128; r *= 2)
        QVERIFY2(std::abs(levelAt(r) - levelAt(2 * r) - doubling) <= 0.01, qPrintable(QString::number(r)));
}

void TestFieldLaws::oneBoxOnAxisReadsItsLevelAt1m_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("response");
    QTest::addColumn<double>("distance");
    QTest::newRow("plain, at 1 m") << 0.0 << 0.0 << 1.0;
    QTest::newRow("gain -6 dB, response +2 dB, at 10 m") << -6.0 << 2.0 << 10.0;
    QTest::newRow("gain +10 dB, response -4.5 dB, at 37 m") << 10.0 << -4.5 << 37.0;
}

void TestFieldLaws::oneBoxOnAxisReadsItsLevelAt1m()
{
    QFETCH(double, gain);
    QFETCH(double, response);
    QFETCH(double, distance);
    field::FieldInput input = classicInput(hangFrom(8, {0}), 2000);
    input.sources.front().gain = gain;
    input.response = response;
    // The second row expects the 1 m level plus -6 + 2 - 20 = -24 dB. At 1 m the logarithm is
    // zero, so the plain row must give the 1 m level itself.
    const double expected = classicLevelAt1m + gain + response - 20 * std::log10(distance);
    const field::Source& box = input.sources.front();
    QVERIFY(std::abs(field::bandLevelAt(input, box.x + distance, box.y) - expected) <= 1e-9);
    // 1234 Hz is deliberately not the band's centre of 2000 Hz: on the axis the level must not
    // depend on the frequency asked for.
    QVERIFY(std::abs(field::singleFrequencyLevel(input, box.x + distance, box.y, 1234) - expected) <= 1e-9);
}

void TestFieldLaws::twoBoxesAddSixDecibelsAndNullAtHalfAWavelength_data()
{
    // At 1 kHz the nulls are expected near 20.1, 9.9 and 4.9 degrees, well inside the 60 degrees
    // searched.
    QTest::addColumn<double>("spacing");
    QTest::newRow("0.5 m apart") << 0.5;
    QTest::newRow("1 m apart") << 1.0;
    QTest::newRow("2 m apart") << 2.0;
}

void TestFieldLaws::twoBoxesAddSixDecibelsAndNullAtHalfAWavelength()
{
    QFETCH(double, spacing);
    // A single frequency keeps the null sharp; others in the band would have theirs at slightly
    // different angles and fill it in.
    const field::FieldInput pair = pairOf(spacing, 1000, 1);
    field::FieldInput one = pair;
    one.sources.pop_back();
    const auto levelAt = [&](const field::FieldInput& input, double degrees) {
        const OnArc point = onArc(10, 30, degrees);
        return field::bandLevelAt(input, point.x, point.y);
    };
    // At 0 degrees the point is equally far from both boxes, so their pressures add in phase to
    // twice that of one.
    QVERIFY(std::abs(levelAt(pair, 0) - levelAt(one, 0) - doubling) <= 0.05);
    // Searching outward from the midline, the first angle whose level is below both neighbours'.
    const double step = 0.01;
    // Stays -1 when no minimum turns up, which is far enough from the expected angles to fail the
    // comparison below.
    double minimum = -1;
    for (double degrees = step; degrees < 60; degrees += step)
        if (levelAt(pair, degrees) < levelAt(pair, degrees - step) &&
            levelAt(pair, degrees) <= levelAt(pair, degrees + step)) {
            minimum = degrees;
            break;
        }
    const double wavelength = stillAirSpeed / 1000;
    // The far-field condition for the first null: the path difference, spacing times the sine of
    // the angle, is half a wavelength. For 1 m and 0.343 m that is asin(0.172), or 9.9 degrees.
    // The points lie only 30 m away, so the angle is approximate and half a degree is allowed.
    const double expected = std::asin(wavelength / (2 * spacing)) * 180 / field::pi;
    QVERIFY2(std::abs(minimum - expected) <= 0.5,
             qPrintable(QStringLiteral("%1 against %2 degrees").arg(minimum).arg(expected)));
}

void TestFieldLaws::straightLineFallsAsALineSourceThenAsAPoint_data()
{
    QTest::addColumn<int>("boxes");
    QTest::addColumn<double>("centre");
    QTest::newRow("16 boxes at 4 kHz") << 16 << 4000.0;
    QTest::newRow("12 boxes at 8 kHz") << 12 << 8000.0;
}

void TestFieldLaws::straightLineFallsAsALineSourceThenAsAPoint()
{
    QFETCH(int, boxes);
    QFETCH(double, centre);
    const field::FieldInput input = classicInput(straightLine(boxes, 20), centre, 7);
    const auto levelAt = [&](double d) { return field::bandLevelAt(input, d, 20); };
    const double length = boxes * classicFrontHeight;
    // The distance in metres where line-source behaviour gives way to point-source behaviour, with
    // the frequency in kHz and the length in metres. At 4 kHz it is 6 times the length squared.
    const double border = 1.5 * centre / 1000 * length * length;
    // Guards the choice of ranges: the near fit ends at 16 m, which must be less than a quarter of
    // the border, or its slope would take in the transition.
    QVERIFY(border > 4 * 16);
    const double nearSlope = slopePerDoubling(logSpaced(4, 16, 41), levelAt);
    // A line source loses 3 dB per doubling. The level ripples close to the line, so a slope is
    // fitted over 41 points instead of comparing two distances.
    QVERIFY2(nearSlope <= -2 && nearSlope >= -4, qPrintable(QString::number(nearSlope)));
    const double farSlope = slopePerDoubling(logSpaced(4 * border, 16 * border, 41), levelAt);
    // From four times the border onwards the whole line acts as one point, losing about 6 dB per
    // doubling. The two accepted ranges do not overlap.
    QVERIFY2(farSlope <= -5 && farSlope >= -7, qPrintable(QString::number(farSlope)));
}

void TestFieldLaws::straightArrayIsSymmetricAboutItsCentre_data()
{
    QTest::addColumn<int>("boxes");
    QTest::addColumn<double>("centre");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("offset");
    QTest::newRow("16 boxes, 1 kHz, close and low") << 16 << 1000.0 << 3.0 << 1.7;
    QTest::newRow("7 boxes, 10 kHz, in the side lobes") << 7 << 10000.0 << 25.0 << 6.3;
    QTest::newRow("8 boxes, 250 Hz, far and steep") << 8 << 250.0 << 60.0 << 9.9;
}

void TestFieldLaws::straightArrayIsSymmetricAboutItsCentre()
{
    QFETCH(int, boxes);
    QFETCH(double, centre);
    QFETCH(double, x);
    QFETCH(double, offset);
    const field::FieldInput input = classicInput(straightLine(boxes, 11), centre, 7);
    // The two points mirror each other about the line's centre at 11 m: an offset of 1.7 gives
    // heights 12.7 and 9.3.
    const double above = field::bandLevelAt(input, x, 11 + offset);
    const double below = field::bandLevelAt(input, x, 11 - offset);
    QVERIFY2(std::abs(above - below) <= 0.001, qPrintable(QStringLiteral("%1 %2").arg(above).arg(below)));
}

// A model that sees a hang only as its count of straight boxes, its total and its mean splay cannot tell
// these two apart; boxes at their own places and angles must.
void TestFieldLaws::jAndReversedJDiffer()
{
    // Both hangs run from 2 to 17 degrees. The J has seven boxes at 2 degrees and then bends
    // through 3, 5, 8 and 12 to 17; the reversed one bends first and ends with seven boxes at 17.
    const std::vector<double> splays{0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};
    const std::vector<double> reversed(splays.rbegin(), splays.rend());
    const field::FieldInput j = classicInput(hangFrom(12, inclinationsOf(2, splays)), 2000);
    const field::FieldInput reversedJ = classicInput(hangFrom(12, inclinationsOf(2, reversed)), 2000);
    double largest = 0;
    for (double x = 10; x <= 50; x += 0.5)
        largest = std::max(largest,
                           std::abs(field::bandLevelAt(j, x, 1.2) - field::bandLevelAt(reversedJ, x, 1.2)));
    // One listening point with a difference of 1 dB is enough, since the test asks only that the
    // two shapes be told apart.
    QVERIFY2(largest >= 1, qPrintable(QString::number(largest)));
}

void TestFieldLaws::invertedBoxCancelsOnTheMidline_data()
{
    QTest::addColumn<double>("centre");
    QTest::addColumn<int>("frequencies");
    QTest::newRow("1 kHz, the centre alone") << 1000.0 << 1;
    QTest::newRow("4 kHz, 7 frequencies") << 4000.0 << 7;
    QTest::newRow("10 kHz, 31 frequencies") << 10000.0 << 31;
}

void TestFieldLaws::invertedBoxCancelsOnTheMidline()
{
    QFETCH(double, centre);
    QFETCH(int, frequencies);
    field::FieldInput pair = pairOf(0.64, centre, frequencies);
    pair.sources.back().polarity = -1;
    // Copied after the polarity is set, but pop_back removes the inverted box, so the box left is
    // the normal one.
    field::FieldInput one = pair;
    one.sources.pop_back();
    for (const double x : {5.0, 30.0, 80.0}) {
        // Every point on the midline is equally far from both boxes, so they cancel at each
        // frequency and a wide band must vanish too. 40 dB down is a hundredth of one box's
        // pressure.
        const double cancelled = field::bandLevelAt(pair, x, 10);
        QVERIFY2(cancelled <= field::bandLevelAt(one, x, 10) - 40, qPrintable(QString::number(cancelled)));
    }
}

void TestFieldLaws::delaysSteerTheMainLobeTenDegreesDown()
{
    field::FieldInput input = classicInput(straightLine(8, 10), 1000, 7);
    // The drop from one box to the next, positive because the first source is the top one. The
    // delays below rely on that order; with the boxes listed upwards the lobe would turn up.
    const double p = input.sources[0].y - input.sources[1].y;
    // Seen from far off at 10 degrees down, each box is nearer than the one above by p * sin(10
    // degrees), so it must start later by the time sound takes over that length. For a p of 0.32 m
    // that is about 0.16 ms a box.
    for (std::size_t k = 0; k < input.sources.size(); ++k)
        input.sources[k].delay = static_cast<double>(k) * p * std::sin(radiansOf(10)) / stillAirSpeed;
    // Lower than any level expected on the arc, so the first point replaces it.
    double loudest = -1000;
    double lobe = 0;
    for (double degrees = -40; degrees <= 40; degrees += 0.05) {
        const OnArc point = onArc(10, 30, degrees);
        const double level = field::bandLevelAt(input, point.x, point.y);
        if (level > loudest) {
            loudest = level;
            lobe = degrees;
        }
    }
    // Down is negative here, so the loudest angle must lie between -11 and -9 degrees.
    QVERIFY2(std::abs(lobe + 10) <= 1, qPrintable(QString::number(lobe)));
}

void TestFieldLaws::airLowersTheLevelByAlphaTimesDistance_data()
{
    QTest::addColumn<double>("centre");
    QTest::addColumn<double>("humidity");
    QTest::addColumn<double>("distance");
    QTest::newRow("1 kHz, 50 %, 40 m") << 1000.0 << 50.0 << 40.0;
    QTest::newRow("4 kHz, 20 %, 100 m") << 4000.0 << 20.0 << 100.0;
    QTest::newRow("10 kHz, 80 %, 12 m") << 10000.0 << 80.0 << 12.0;
}

void TestFieldLaws::airLowersTheLevelByAlphaTimesDistance()
{
    QFETCH(double, centre);
    QFETCH(double, humidity);
    QFETCH(double, distance);
    field::FieldInput still = classicInput(hangFrom(6, {0}), centre);
    // Copying the input leaves only the band's air settings different, so spreading and the box's
    // own level drop out of the subtraction and the loss to the air remains.
    field::FieldInput air = still;
    air.band.air = true;
    air.band.celsius = 20;
    air.band.humidity = humidity;
    const field::Source& box = still.sources.front();
    const double lowered =
        field::bandLevelAt(still, box.x + distance, box.y) - field::bandLevelAt(air, box.x + distance, box.y);
    // The coefficient is used as dB per metre and is taken at the band's centre alone.
    const double expected = model::airAttenuation(centre, 20, humidity) * distance;
    QVERIFY2(std::abs(lowered - expected) <= 0.01,
             qPrintable(QStringLiteral("%1 %2").arg(lowered).arg(expected)));
}

void TestFieldLaws::arrivalsAreDistanceOverSpeedPlusDelay_data()
{
    QTest::addColumn<bool>("air");
    QTest::addColumn<double>("celsius");
    QTest::addColumn<double>("speed");
    // Without air absorption the temperature field is not the air's: sound travels as at 20 degrees.
    QTest::newRow("air off, 35 degrees typed") << false << 35.0 << stillAirSpeed;
    // About 351.9 m/s here and 325.2 m/s at -10 degrees, so the 5 m path takes 14.2 or 15.4 ms,
    // against 14.6 ms at 20 degrees.
    QTest::newRow("air at 35 degrees") << true << 35.0 << 331.3 * std::sqrt(1 + 35 / 273.15);
    QTest::newRow("air at -10 degrees") << true << -10.0 << 331.3 * std::sqrt(1 - 10 / 273.15);
}

void TestFieldLaws::arrivalsAreDistanceOverSpeedPlusDelay()
{
    QFETCH(bool, air);
    QFETCH(double, celsius);
    QFETCH(double, speed);
    field::FieldInput input = classicInput(straightLine(2, 10, 8), 1000);
    input.band.air = air;
    input.band.celsius = celsius;
    input.sources.back().delay = 0.0025;
    // The boxes 4 m above and below the point's height, the point 3 m in front of them: 5 m from each.
    const std::vector<field::Arrival> arrivals = field::arrivalsAt(input, input.sources[0].x + 3, 10);
    // A failed QCOMPARE leaves the test, so the indexing below is reached only with two arrivals.
    QCOMPARE(arrivals.size(), std::size_t{2});
    for (const field::Arrival& arrival : arrivals)
        QVERIFY(std::abs(arrival.distance - 5) <= 1e-12);
    // The first box has no delay, so its time is travel alone. The microsecond allowed corresponds
    // to roughly 0.02 m/s in the speed.
    QVERIFY(std::abs(arrivals[0].time - 5 / speed) <= 1e-6);
    // Both paths are equally long, so the travel time cancels and only the second box's 2.5 ms
    // delay is left, whatever the speed.
    QVERIFY(std::abs(arrivals[1].time - arrivals[0].time - 0.0025) <= 1e-12);
    // A delay moves the arrival in time but must leave its level alone.
    QVERIFY(std::abs(arrivals[0].level - arrivals[1].level) <= 1e-9);
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestFieldLaws)
#include "tst_field_laws.moc"
