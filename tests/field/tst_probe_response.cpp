/*
 * Checks the probe's levels, band figures and arrival times at chosen points against formulas
 * worked out in the tests, against the map's grid, and against a second run on a thread pool. The
 * helpers build a probe input from a few sources or from a whole design; a test then alters
 * delays, air or box type on its own copy and asks for single frequencies or a full response. The
 * tests share only constants, so their order does not matter. Formula checks allow a small
 * tolerance, while two routes to the same figure must agree to the last bit.
 */
#include "field/hang_input.h"
#include "field/level_grid.h"
#include "field/probe_response.h"
#include "model/air_attenuation.h"
#include "support/design_builders.h"
#include "support/field_sources.h"

#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Lets a box type be a column of a Qt Test table, which the cell comparison needs. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(model::BoxType)

namespace {

// About 343.2 m/s. The pair's delay and the comb's expected frequencies both derive from it, so at
// equal distances they agree with each other whatever speed the probe uses; the arrival test is
// the one that holds the probe to this figure.
const double stillAirSpeed = 331.3 * std::sqrt(1 + 20 / 273.15); // m/s at 20 degrees
const double twentyFourthOfAnOctave = std::pow(2.0, 1.0 / 24);

// Stricter than ==: +0 and -0 differ here, while two NaNs with the same bits match.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

field::ProbeInput classicProbe(std::vector<field::Source> sources)
{
    return {classicInput(std::move(sources), 1000), model::classicBoxType()};
}

// Two level boxes 1 m apart around the height 10 m, box 2 delayed by the time sound takes over 1 m; the
// probe 30 m out at 10 m, as far from the one as from the other.
field::ProbeInput delayedPair()
{
    field::ProbeInput input = classicProbe(straightLine(2, 10, 1));
    // 1 / 343.2 is about 2.91 ms. With equal distances this delay is the whole difference between
    // the two arrivals.
    input.field.sources[1].delay = 1 / stillAirSpeed;
    return input;
}
const field::ProbePoint midway{30, 10};

// The frequencies from f / 2^(1/24) to f x 2^(1/24) in steps of a hundredth of that, f itself the middle one.
std::vector<double> aroundFrequency(double f)
{
    // Gives 201 values. The power for j = 0 is exactly 1, so index 100 holds f itself, and the
    // comb tests rely on that index. Around 343.2 Hz the list runs from about 333.4 to 353.3 Hz in
    // steps of about 0.1 Hz.
    std::vector<double> frequencies;
    for (int j = -100; j <= 100; ++j)
        frequencies.push_back(f * std::pow(twentyFourthOfAnOctave, j / 100.0));
    return frequencies;
}

double levelAt(const field::ProbeInput& input, field::ProbePoint point, double frequency)
{
    return field::singleFrequencyLevels(input, point, {frequency}).front();
}

// A type with a response correction that differs from band to band: 0.5 dB a band, from -5 dB at 100 Hz.
model::BoxType shapedType()
{
    model::BoxType type = model::classicBoxType();
    type.name = QStringLiteral("Shaped");
    model::ResponseCorrection figures{};
    // Index 0 gives -5 dB, index 10 (1 kHz) gives -5 + 0.5 x 10 = 0 dB and index 20 (10 kHz) gives
    // +5 dB. The expected corrections in the response test are worked out from this line, so the
    // two change together.
    for (std::size_t i = 0; i < figures.size(); ++i)
        figures[i] = -5 + 0.5 * static_cast<double>(i);
    type.response = figures;
    return type;
}

// Eight boxes of a type curving down from 12 m above the floor, over one audience area.
model::Design curvedDesign(const model::BoxType& type, const model::MapOptions& options)
{
    model::Design design;
    design.box = type;
    // Set to 7 for eight boxes, while the angles below are numbered from 1 to 8; a change to the
    // length of the hang has to touch both.
    design.numcaixes = 7;
    design.distanciaterra = entered(12);
    const double angles[] = {2, 1, 2, 3, 4, 5, 6, 6};
    for (int k = 1; k <= 8; ++k)
        design.angles(k) = entered(angles[k - 1]);
    design.options = options;
    return design;
}

} // namespace

// A listener's probe against closed forms: the comb of a delayed pair, the flat response of one box with
// and without the air, a type's response correction, arrivals at the speed of sound, the map's own cells,
// and the refusal of a point at a box.
class TestProbeResponse : public QObject
{
    Q_OBJECT

private slots:
    void responseFrequenciesStepATwentyFourthOfAnOctave();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // per row. Renaming one without the other leaves QFETCH with no column to read.
    void delayedPairNotchesAtOddHalvesOfTheDelay_data();
    void delayedPairNotchesAtOddHalvesOfTheDelay();
    void delayedPairPeaksSixDecibelsAtWholeInverseDelays_data();
    void delayedPairPeaksSixDecibelsAtWholeInverseDelays();
    void oneFlatBoxOnAxisFallsOnlyByTheAir_data();
    void oneFlatBoxOnAxisFallsOnlyByTheAir();
    void responseCorrectionIsLinearInLogFrequencyAndHeldOutside_data();
    void responseCorrectionIsLinearInLogFrequencyAndHeldOutside();
    void arrivalsAreDistanceOverSpeedPlusDelay_data();
    void arrivalsAreDistanceOverSpeedPlusDelay();
    void bandLevelAtACellCentreIsTheMapsCellBitForBit_data();
    void bandLevelAtACellCentreIsTheMapsCellBitForBit();
    void anyThreadCountGivesTheSameBits();
    void pointNearABoxIsRefused_data();
    void pointNearABoxIsRefused();
};

// The step checked is an 80th of a decade, 10^(1/80) or about 1.02920, which is close to but not
// exactly 2^(1/24), about 1.02930. Because of this, 80 steps make a factor of ten and index 240
// lands on 20 kHz.
void TestProbeResponse::responseFrequenciesStepATwentyFourthOfAnOctave()
{
    QCOMPARE(field::responseFrequency(0), 20.0);
    QVERIFY(std::abs(field::responseFrequency(80) - 200) < 1e-9);
    QVERIFY(std::abs(field::responseFrequency(240) - 20000) < 1e-9);
    for (int i = 1; i < field::responseFrequencyCount; ++i)
        QVERIFY(std::abs(field::responseFrequency(i) / field::responseFrequency(i - 1) -
                         std::pow(10.0, 1.0 / 80)) < 1e-12);
}

void TestProbeResponse::delayedPairNotchesAtOddHalvesOfTheDelay_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("printed"); // Hz, as a table of the comb gives it at 20 degrees
    QTest::newRow("first notch") << 0 << 171.6;
    QTest::newRow("second notch") << 1 << 514.8;
    QTest::newRow("third notch") << 2 << 858.0;
}

// The two sounds oppose each other where the delay is an odd number of half periods: n = 1 gives 3
// / (2 x 2.914 ms), about 514.8 Hz. The formula is first held to the printed figure, then the
// computed levels to the formula.
void TestProbeResponse::delayedPairNotchesAtOddHalvesOfTheDelay()
{
    QFETCH(int, n);
    QFETCH(double, printed);
    const double tau = 1 / stillAirSpeed;
    const double notch = (2 * n + 1) / (2 * tau);
    // Half of the last printed digit, so a figure rounded to one decimal passes.
    QVERIFY2(std::abs(notch - printed) < 0.05, qPrintable(QString::number(notch)));
    const field::ProbeInput input = delayedPair();
    const std::vector<double> around = aroundFrequency(notch);
    const std::vector<double> levels = field::singleFrequencyLevels(input, midway, around);
    const auto deepest = std::min_element(levels.begin(), levels.end());
    // Index 100 is the notch frequency itself. A notch is sharp enough to demand that exact index,
    // unlike the flat top of a peak.
    QCOMPARE(deepest - levels.begin(), std::ptrdiff_t{100});
    // At 1 / tau the delay is one whole period and the boxes add in step. Lying 40 dB below that
    // means at most a hundredth of its pressure.
    const double peak = levelAt(input, midway, 1 / tau);
    QVERIFY2(*deepest <= peak - 40, qPrintable(QStringLiteral("%1 %2").arg(*deepest).arg(peak)));

    // On the probe's own curve the deepest point within a 24th of an octave is the frequency nearest it.
    const field::ProbeResponse response = field::probeResponses(input, {midway}).front();
    int nearest = 0;
    // -1 means no candidate yet. The first frequency inside the window replaces it whatever its
    // level, and the sign is tested before the value serves as an index.
    int deepestShown = -1;
    for (int i = 0; i < field::responseFrequencyCount; ++i) {
        const double f = field::responseFrequency(i);
        if (std::abs(std::log(f / notch)) < std::abs(std::log(field::responseFrequency(nearest) / notch)))
            nearest = i;
        // The curve's step is slightly less than a 24th of an octave, so this window, a 24th to
        // either side, holds at least two of its points and the comparison has something to choose
        // from.
        if (std::abs(std::log2(f / notch)) <= 1.0 / 24 &&
            (deepestShown < 0 ||
             response.single[std::size_t(i)] < response.single[std::size_t(deepestShown)]))
            deepestShown = i;
    }
    QCOMPARE(deepestShown, nearest);
}

void TestProbeResponse::delayedPairPeaksSixDecibelsAtWholeInverseDelays_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("first peak") << 1;
    QTest::newRow("second peak") << 2;
}

// At whole multiples of 343.2 Hz the delay is a whole number of periods, so two equal pressures
// add to twice one: 20 log10(2), about 6.02 dB over a single box.
void TestProbeResponse::delayedPairPeaksSixDecibelsAtWholeInverseDelays()
{
    QFETCH(int, n);
    const double peak = n * stillAirSpeed;
    const field::ProbeInput input = delayedPair();
    field::ProbeInput alone = input;
    // Removes the delayed box. The one left is just as far from the probe, so it serves as the
    // level of one box alone.
    alone.field.sources.pop_back();
    const std::vector<double> around = aroundFrequency(peak);
    const std::vector<double> levels = field::singleFrequencyLevels(input, midway, around);
    const auto loudest = std::max_element(levels.begin(), levels.end());
    // Near its top the comb is almost flat, so the loudest sample may fall one step, a hundredth
    // of a 24th of an octave, to either side.
    QVERIFY2(std::abs(loudest - levels.begin() - 100) <= 1,
             qPrintable(QString::number(loudest - levels.begin())));
    const double gain = levels[100] - levelAt(alone, midway, peak);
    QVERIFY2(std::abs(gain - 20 * std::log10(2.0)) <= 0.05, qPrintable(QString::number(gain)));
}

void TestProbeResponse::oneFlatBoxOnAxisFallsOnlyByTheAir_data()
{
    QTest::addColumn<bool>("air");
    QTest::addColumn<double>("celsius");
    QTest::addColumn<double>("humidity");
    QTest::addColumn<double>("distance"); // metres
    QTest::newRow("still air, 10 m") << false << 20.0 << 50.0 << 10.0;
    QTest::newRow("still air, 40 m") << false << 20.0 << 50.0 << 40.0;
    QTest::newRow("air 20 degrees 50 %, 30 m") << true << 20.0 << 50.0 << 30.0;
    QTest::newRow("dry cold air, 25 m") << true << 0.0 << 15.0 << 25.0;
    QTest::newRow("humid warm air, 60 m") << true << 30.0 << 85.0 << 60.0;
}

// The probe stands at the box's own height, straight ahead of a level box, so no loss off the axis
// enters. What remains is the spread, 20 dB at 10 m and about 32 dB at 40 m, and the air's share.
void TestProbeResponse::oneFlatBoxOnAxisFallsOnlyByTheAir()
{
    QFETCH(bool, air);
    QFETCH(double, celsius);
    QFETCH(double, humidity);
    QFETCH(double, distance);
    field::ProbeInput input = classicProbe(straightLine(1, 10));
    input.field.band.air = air;
    input.field.band.celsius = celsius;
    input.field.band.humidity = humidity;
    const field::Source& box = input.field.sources.front();
    const field::ProbeResponse response = field::probeResponses(input, {{box.x + distance, box.y}}).front();
    const double spread = classicLevelAt1m - 20 * std::log10(distance);
    for (int i = 0; i < field::responseFrequencyCount; ++i) {
        const double f = field::responseFrequency(i);
        // The attenuation is per metre at this frequency, so it is multiplied by the distance.
        // With air off, the row's temperature and humidity must not change the level.
        const double expected = spread - (air ? model::airAttenuation(f, celsius, humidity) * distance : 0);
        QVERIFY2(std::abs(response.single[std::size_t(i)] - expected) <= 0.01,
                 qPrintable(QStringLiteral("%1 Hz: %2, not %3")
                                .arg(f)
                                .arg(response.single[std::size_t(i)])
                                .arg(expected)));
    }
}

void TestProbeResponse::responseCorrectionIsLinearInLogFrequencyAndHeldOutside_data()
{
    QTest::addColumn<double>("frequency");  // Hz
    QTest::addColumn<double>("correction"); // dB
    QTest::newRow("at 100 Hz") << 100.0 << -5.0;
    QTest::newRow("at 1 kHz") << 1000.0 << 0.0;
    QTest::newRow("at 10 kHz") << 10000.0 << 5.0;
    // The geometric mean is the midpoint on a logarithmic axis, so the correction is halfway
    // between -5 and -4.5 dB.
    QTest::newRow("midway between 100 and 125 Hz") << std::sqrt(100.0 * 125) << -4.75;
    // The bands hold 3.5 dB at 5 kHz and 4 dB at 6.3 kHz; a quarter of the way in log frequency
    // gives 3.5 + 0.25 x 0.5 = 3.625 dB.
    QTest::newRow("a quarter of the way from 5 to 6.3 kHz") << 5000 * std::pow(6300 / 5000.0, 0.25) << 3.625;
    QTest::newRow("held below 100 Hz") << 20.0 << -5.0;
    QTest::newRow("held above 10 kHz") << 20000.0 << 5.0;
}

void TestProbeResponse::responseCorrectionIsLinearInLogFrequencyAndHeldOutside()
{
    QFETCH(double, frequency);
    QFETCH(double, correction);
    const field::ProbeInput flat = classicProbe(straightLine(1, 10));
    field::ProbeInput shaped = flat;
    shaped.type = shapedType();
    const field::ProbePoint onAxis{flat.field.sources.front().x + 12, flat.field.sources.front().y};
    // Both inputs share the source, the seat and the frequency, so distance and directivity cancel
    // and only the type's correction is left. That is why the tolerance can be as small as 1e-9
    // dB.
    const double difference = levelAt(shaped, onAxis, frequency) - levelAt(flat, onAxis, frequency);
    QVERIFY2(std::abs(difference - correction) <= 1e-9, qPrintable(QString::number(difference)));
}

void TestProbeResponse::arrivalsAreDistanceOverSpeedPlusDelay_data()
{
    QTest::addColumn<bool>("air");
    QTest::addColumn<double>("speed"); // m/s
    QTest::addColumn<bool>("delayed");
    // Without air absorption the temperature is not the air's: sound travels as at 20 degrees.
    QTest::newRow("still air") << false << stillAirSpeed << false;
    QTest::newRow("still air, delays") << false << stillAirSpeed << true;
    QTest::newRow("air at 35 degrees, delays") << true << 331.3 * std::sqrt(1 + 35 / 273.15) << true;
}

void TestProbeResponse::arrivalsAreDistanceOverSpeedPlusDelay()
{
    QFETCH(bool, air);
    QFETCH(double, speed);
    QFETCH(bool, delayed);
    field::ProbeInput input =
        classicProbe(hangFrom(14, inclinationsOf(1, {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6, 6, 6})));
    input.field.band.air = air;
    // Set even when air is off, so the still-air rows would catch a probe that used this
    // temperature anyway: over 24 m, 35 degrees instead of 20 brings the sound about 1.7 ms
    // earlier, far beyond the tolerance of a microsecond.
    input.field.band.celsius = 35;
    std::vector<double> delays(input.field.sources.size(), 0.0);
    if (delayed)
        for (std::size_t k = 0; k < delays.size(); ++k)
            input.field.sources[k].delay = delays[k] = 0.0001 * static_cast<double>(k * k % 7);
    const field::ProbePoint seat{24, 1.2};
    const field::ProbeResponse response = field::probeResponses(input, {seat}).front();
    QCOMPARE(response.arrivals.size(), input.field.sources.size());
    double first = 1e9;
    double last = -1e9;
    for (std::size_t k = 0; k < delays.size(); ++k) {
        const field::Source& box = input.field.sources[k];
        const double distance = std::hypot(seat.x - box.x, seat.y - box.y);
        const field::Arrival& arrival = response.arrivals[k];
        QVERIFY(std::abs(arrival.distance - distance) <= 1e-9);
        QVERIFY2(std::abs(arrival.time - (distance / speed + delays[k])) <= 1e-6,
                 qPrintable(QStringLiteral("box %1").arg(k + 1)));
        first = std::min(first, arrival.time);
        last = std::max(last, arrival.time);
    }
    // The spread runs from the earliest to the latest arrival with delays included, whichever
    // boxes these are.
    QVERIFY(std::abs(response.spread - (last - first)) <= 1e-12);
}

void TestProbeResponse::bandLevelAtACellCentreIsTheMapsCellBitForBit_data()
{
    QTest::addColumn<model::BoxType>("type");
    QTest::addColumn<int>("frequencies");
    QTest::addColumn<bool>("air");
    QTest::addColumn<bool>("driven");
    QTest::newRow("classic, one frequency") << model::classicBoxType() << 1 << false << false;
    QTest::newRow("classic, 7 frequencies, air") << model::classicBoxType() << 7 << true << false;
    QTest::newRow("shaped response, 31 frequencies") << shapedType() << 31 << false << false;
    QTest::newRow("gains, delays and an inverted box") << shapedType() << 7 << true << true;
}

// One probe call returns the figures of all bands, while the map is computed anew for each band
// from the same design. Equal bits require both to take the same options and sum in the same way.
void TestProbeResponse::bandLevelAtACellCentreIsTheMapsCellBitForBit()
{
    QFETCH(model::BoxType, type);
    QFETCH(int, frequencies);
    QFETCH(bool, air);
    QFETCH(bool, driven);
    model::MapOptions options;
    options.levelModel = model::MapModel::BoxByBox;
    options.frequencies = frequencies;
    options.air = air;
    model::Design design = curvedDesign(type, options);
    if (driven)
        for (int k = 1; k <= 8; ++k)
            design.drives(k) = {-0.5 * k, k % 3 == 0 ? 0.4 : 0.0, k == 5};
    // Cells of the map spread over the audience, from near the hang to its far end.
    const std::vector<std::pair<int, int>> cells = {{5, 3}, {17, 4}, {40, 6}, {66, 2}, {23, 30}};
    const double resolution = 0.3;
    std::vector<field::ProbePoint> points;
    for (const auto& [i, j] : cells)
        points.push_back({(i + 0.5) * resolution, (j + 0.5) * resolution});
    const std::vector<field::ProbeResponse> responses =
        field::probeResponses(field::probeInputOf(design, 1000), points);
    for (int b = 0; b < field::probeBandCount; ++b) {
        const int hz = model::thirdOctaveBandsHz[std::size_t(b)];
        field::GridRequest request;
        request.resolution = resolution;
        // At 0.3 m these edges give 70 columns and 44 rows, enough for the largest indices asked
        // for, 66 and 30.
        request.right = 21;
        request.top = 13;
        const std::optional<field::LevelGrid> grid = field::computeLevelGrid(
            field::fieldInputOf(design, field::bandOptionsOf(design.options, hz)), request);
        QVERIFY(grid);
        for (std::size_t p = 0; p < cells.size(); ++p)
            QVERIFY2(
                sameBits(responses[p].bands[std::size_t(b)], grid->level(cells[p].first, cells[p].second)),
                qPrintable(
                    QStringLiteral("%1 Hz, cell %2, %3").arg(hz).arg(cells[p].first).arg(cells[p].second)));
    }
}

// Floating-point sums depend on the order of their terms, so a split that changed the order with
// the number of threads would show up in the last bits.
void TestProbeResponse::anyThreadCountGivesTheSameBits()
{
    model::MapOptions options;
    options.levelModel = model::MapModel::BoxByBox;
    const field::ProbeInput input = field::probeInputOf(curvedDesign(shapedType(), options), 2000);
    const std::vector<field::ProbePoint> points = {{3, 1}, {8, 1.2}, {15, 2}, {20, 0.5}, {6, 9}};
    const std::vector<field::ProbeResponse> alone = field::probeResponses(input, points);
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    const std::vector<field::ProbeResponse> shared = field::probeResponses(input, points, &pool);
    for (std::size_t p = 0; p < points.size(); ++p) {
        QVERIFY(
            std::equal(alone[p].single.begin(), alone[p].single.end(), shared[p].single.begin(), sameBits));
        QVERIFY(std::equal(alone[p].bands.begin(), alone[p].bands.end(), shared[p].bands.begin(), sameBits));
        QVERIFY(sameBits(alone[p].spread, shared[p].spread));
    }
}

void TestProbeResponse::pointNearABoxIsRefused_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<double>("offset"); // metres from the box's acoustic centre
    QTest::addColumn<bool>("refused");
    // Box numbers count from 1, and the limit itself is allowed: 0.0999 m is refused, 0.1 m is
    // not.
    QTest::newRow("on box 1") << 1 << 0.0 << true;
    QTest::newRow("5 cm from box 4") << 4 << 0.05 << true;
    QTest::newRow("just inside 10 cm of box 8") << 8 << 0.0999 << true;
    QTest::newRow("10 cm from box 8") << 8 << 0.1 << false;
    QTest::newRow("a metre in front of box 2") << 2 << 1.0 << false;
}

void TestProbeResponse::pointNearABoxIsRefused()
{
    QFETCH(int, box);
    QFETCH(double, offset);
    QFETCH(bool, refused);
    const std::vector<field::Source> sources = hangFrom(12, inclinationsOf(0, {2, 2, 2, 2, 2, 2, 2}));
    // A reference into the local list. It stays valid further down because classicProbe takes its
    // sources by value and so works on a copy.
    const field::Source& near = sources[std::size_t(box - 1)];
    const std::optional<int> found = field::boxTooNear(sources, near.x + offset, near.y);
    QCOMPARE(found.has_value(), refused);
    // The number found must be that of the box beside the point, not of a neighbour in the hang.
    if (refused)
        QCOMPARE(*found, box);
    // Any point the check lets through gives finite figures.
    if (!refused) {
        const field::ProbeResponse response =
            field::probeResponses(classicProbe(sources), {{near.x + offset, near.y}}).front();
        QVERIFY(std::all_of(response.single.begin(), response.single.end(),
                            [](double l) { return std::isfinite(l); }));
        QVERIFY(std::all_of(response.bands.begin(), response.bands.end(),
                            [](double l) { return std::isfinite(l); }));
    }
}

// Runs the tests without a GUI application. The moc file is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProbeResponse)
#include "tst_probe_response.moc"
