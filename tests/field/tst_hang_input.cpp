#include "field/hang_input.h"
#include "field/point_levels.h"
#include "support/field_sources.h"

#include <QTest>

#include <cmath>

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

QTEST_GUILESS_MAIN(TestHangInput)
#include "tst_hang_input.moc"
