#include "coverage/probe_figures.h"
#include "field/hang_input.h"
#include "model/length_unit.h"
#include "support/map_designs.h"

#include <QTest>

Q_DECLARE_METATYPE(model::LengthUnit)

namespace {

// Six boxes curving down from 9 m over the floor, and where box 3's acoustic centre hangs.
struct CurvedHang
{
    model::Design design = mapRequest({3, 1, 2, 4, 5, 6}, 9, 10, 30).design;
    field::Source box3 = field::sourcesOf(model::hangGeometryOf(design)).at(2);
};

} // namespace

// Where a probe may stand does not hang on the unit it is read in; only the refusal's wording does.
class TestProbePlace : public QObject
{
    Q_OBJECT

private slots:
    void aProbeTooNearABoxIsRefusedInTheUnitInUse_data();
    void aProbeTooNearABoxIsRefusedInTheUnitInUse();
};

void TestProbePlace::aProbeTooNearABoxIsRefusedInTheUnitInUse_data()
{
    QTest::addColumn<model::LengthUnit>("unit");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("distance"); // metres from box 3's acoustic centre, straight down
    QTest::addColumn<QString>("within");  // what the refusal says the probe lies within; empty: taken
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    using model::LengthUnit;
    QTest::newRow("metres, near") << LengthUnit::Metres << c << 0.05 << "0.1 m";
    // Metres are written in the C form whatever the locale, as they always were.
    QTest::newRow("metres, near, German") << LengthUnit::Metres << german << 0.05 << "0.1 m";
    QTest::newRow("metres, just inside") << LengthUnit::Metres << c << 0.0999 << "0.1 m";
    QTest::newRow("metres, just outside") << LengthUnit::Metres << c << 0.1001 << QString();
    // 0.1 m is 0.328 ft, to the hundredth as the probe table shows a place.
    QTest::newRow("feet, near") << LengthUnit::Feet << c << 0.05 << "0.33 ft";
    QTest::newRow("feet, near, German") << LengthUnit::Feet << german << 0.05 << "0,33 ft";
    QTest::newRow("feet, just inside") << LengthUnit::Feet << c << 0.0999 << "0.33 ft";
    // 0.33 ft is 0.1006 m, yet the boundary stays at 0.1 m.
    QTest::newRow("feet, between 0.1 m and 0.33 ft") << LengthUnit::Feet << c << 0.1003 << QString();
    QTest::newRow("feet, far") << LengthUnit::Feet << c << 1.0 << QString();
}

void TestProbePlace::aProbeTooNearABoxIsRefusedInTheUnitInUse()
{
    QFETCH(model::LengthUnit, unit);
    QFETCH(QLocale, locale);
    QFETCH(double, distance);
    QFETCH(QString, within);
    CurvedHang hang;
    const model::Probe probe{QStringLiteral("Mix %1"), hang.box3.x, hang.box3.y - distance};
    hang.design.probes = {{QStringLiteral("Far"), 20, 1.2}, probe};
    const QString expected =
        within.isEmpty()
            ? QString()
            : QStringLiteral("Probe \"Mix %1\" lies within ") + within +
                  QStringLiteral(
                      " of box 3's acoustic centre, where a level has no meaning: place it farther "
                      "from the box");
    QCOMPARE(coverage::probePlaceProblem(hang.design, probe, unit, locale), expected);
    QCOMPARE(coverage::probeProblem(hang.design, unit, locale), expected);
}

QTEST_MAIN(TestProbePlace)
#include "tst_probe_place.moc"
