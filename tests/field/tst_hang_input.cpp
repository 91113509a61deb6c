#include "field/hang_input.h"
#include "field/point_levels.h"
#include "support/field_sources.h"

#include <QTest>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// A type whose response rises 1 dB a band from -10 dB at 100 Hz, with a dip of -6 dB at 1250 Hz.
model::BoxType shapedType()
{
    model::BoxType type = model::classicBoxType();
    model::ResponseCorrection figures{};
    for (std::size_t i = 0; i < figures.size(); ++i)
        figures[i] = -10.0 + static_cast<double>(i);
    figures[11] = -6;
    type.response = figures;
    return type;
}

// The inclinations of a hang from its angle choices: box 1's tilt, then each splay.
model::HangGeometry classicHang(double hangingHeight, const std::vector<double>& choices)
{
    std::vector<double> inclinations;
    for (const double choice : choices)
        inclinations.push_back(inclinations.empty() ? choice : inclinations.back() + choice);
    return model::HangGeometry(model::classicBoxType(), hangingHeight, inclinations, choices);
}

// The model's input for the hang as the design drives its boxes.
field::FieldInput drivenInput(const model::HangGeometry& hang,
                              const model::IndexedFrom1<model::BoxDrive, model::mostBoxes>& drives,
                              double centre, int frequencies)
{
    field::BandOptions band;
    band.centre = centre;
    band.frequencies = frequencies;
    field::FieldInput input = field::fieldInputOf(hang, model::classicBoxType(), band);
    field::applyDrives(input.sources, drives);
    return input;
}

} // namespace

// The model's input from the program's own hang and box type.
class TestHangInput : public QObject
{
    Q_OBJECT

private slots:
    void sourcesSitWhereTheStackPutsTheBoxes();
    void responseIsInterpolatedInLogFrequency_data();
    void responseIsInterpolatedInLogFrequency();
    void inputCarriesTheTypesFigures();
    void gainMovesTheLevelByItsDecibels_data();
    void gainMovesTheLevelByItsDecibels();
    void drivesReachTheirOwnSources_data();
    void drivesReachTheirOwnSources();
};

// The stack drawn again by hand: each face 0.32 m down from the end of the one above, at the running sum of
// the tilt and the splays. The hang places its boxes in single precision with the program's own pi, a few
// micrometres from the true figures.
void TestHangInput::sourcesSitWhereTheStackPutsTheBoxes()
{
    const model::HangGeometry hang(model::classicBoxType(), 8, {5, 7, 10, 10}, {5, 2, 3, 0});
    const std::vector<field::Source> sources = field::sourcesOf(hang);
    const std::vector<field::Source> byHand = hangFrom(8, inclinationsOf(5, {2, 3, 0}));
    QCOMPARE(sources.size(), byHand.size());
    for (std::size_t k = 0; k < sources.size(); ++k) {
        QVERIFY(std::abs(sources[k].x - byHand[k].x) < 1e-5);
        QVERIFY(std::abs(sources[k].y - byHand[k].y) < 1e-5);
        QVERIFY(std::abs(sources[k].inclination - byHand[k].inclination) < 1e-12);
        QCOMPARE(sources[k].gain, 0.0);
        QCOMPARE(sources[k].delay, 0.0);
        QCOMPARE(sources[k].polarity, 1);
    }
}

void TestHangInput::responseIsInterpolatedInLogFrequency_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("expected");
    QTest::newRow("a band's centre") << 1000.0 << 0.0;
    QTest::newRow("the dip's centre") << 1250.0 << -6.0;
    QTest::newRow("halfway in log frequency to the dip") << std::sqrt(1000.0 * 1250) << -3.0;
    QTest::newRow("a quarter of the way out of the dip") << 1250 * std::pow(1600.0 / 1250, 0.25) << -4.0;
    QTest::newRow("the lowest band") << 100.0 << -10.0;
    QTest::newRow("below the lowest band") << 20.0 << -10.0;
    QTest::newRow("the highest band") << 10000.0 << 10.0;
    QTest::newRow("above the highest band") << 20000.0 << 10.0;
}

void TestHangInput::responseIsInterpolatedInLogFrequency()
{
    QFETCH(double, frequency);
    QFETCH(double, expected);
    QVERIFY(std::abs(field::responseAt(shapedType(), frequency) - expected) < 1e-12);
    QCOMPARE(field::responseAt(model::classicBoxType(), frequency), 0.0);
}

void TestHangInput::inputCarriesTheTypesFigures()
{
    const model::BoxType type = shapedType();
    const model::HangGeometry hang(type, 6, {0}, {0});
    field::BandOptions band;
    band.centre = 1250;
    const field::FieldInput input = field::fieldInputOf(hang, type, band);
    const field::Source& box = input.sources.front();
    // On axis at 4 m: the type's level at 1 m and its correction for the band, less 12.04 dB of spreading.
    const double expected = type.levelAt1m() - 6 - 20 * std::log10(4.0);
    QVERIFY(std::abs(field::bandLevelAt(input, box.x + 4, box.y) - expected) < 1e-9);
    QCOMPARE(input.radiatingHeight, type.radiatingHeight);
}

void TestHangInput::gainMovesTheLevelByItsDecibels_data()
{
    QTest::addColumn<double>("gain");
    QTest::newRow("the lowest, -40 dB") << -40.0;
    QTest::newRow("-6 dB, half the pressure") << -6.0;
    QTest::newRow("a fraction, +0.5 dB") << 0.5;
    QTest::newRow("the highest, +10 dB") << 10.0;
}

// One box alone: its gain adds to its level everywhere, and its polarity and delay change no band level.
void TestHangInput::gainMovesTheLevelByItsDecibels()
{
    QFETCH(double, gain);
    const model::HangGeometry hang = classicHang(9, {4});
    model::IndexedFrom1<model::BoxDrive, model::mostBoxes> drives;
    const field::FieldInput plain = drivenInput(hang, drives, 2000, 7);
    drives(1) = {gain, 12.5, true};
    const field::FieldInput driven = drivenInput(hang, drives, 2000, 7);
    for (const auto& [x, y] : {std::pair{10.0, 1.2}, {30.0, 0.0}, {3.0, 8.0}})
        QVERIFY2(std::abs(field::bandLevelAt(driven, x, y) - field::bandLevelAt(plain, x, y) - gain) < 1e-9,
                 qPrintable(QStringLiteral("at %1, %2").arg(x).arg(y)));
}

void TestHangInput::drivesReachTheirOwnSources_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("milliseconds");
    QTest::addColumn<bool>("inverted");
    QTest::newRow("box 1 lowered") << 1 << -6.0 << 0.0 << false;
    QTest::newRow("box 3 late by 12.5 ms") << 3 << 0.0 << 12.5 << false;
    QTest::newRow("box 2 inverted") << 2 << 0.0 << 0.0 << true;
    QTest::newRow("the last box, all three") << 4 << 10.0 << 100.0 << true;
}

// Each box's drive reaches its own source, the delay in seconds, and no other source; the laws of gain,
// delay and polarity are the model's own tests.
void TestHangInput::drivesReachTheirOwnSources()
{
    QFETCH(int, box);
    QFETCH(double, gain);
    QFETCH(double, milliseconds);
    QFETCH(bool, inverted);
    const model::HangGeometry hang = classicHang(9, {2, 1, 1, 1});
    model::IndexedFrom1<model::BoxDrive, model::mostBoxes> drives;
    drives(box) = {gain, milliseconds, inverted};
    // A box beyond the hang's count has no source to reach.
    drives(5) = {-3, 1, true};
    const field::FieldInput input = drivenInput(hang, drives, 1000, 7);
    QCOMPARE(input.sources.size(), std::size_t(4));
    for (int k = 1; k <= 4; ++k) {
        const field::Source& source = input.sources[static_cast<std::size_t>(k - 1)];
        QCOMPARE(source.gain, k == box ? gain : 0.0);
        QCOMPARE(source.delay, k == box ? milliseconds / 1000 : 0.0);
        QCOMPARE(source.polarity, k == box && inverted ? -1 : 1);
    }
}

QTEST_GUILESS_MAIN(TestHangInput)
#include "tst_hang_input.moc"
