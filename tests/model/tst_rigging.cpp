#include "model/rigging.h"
#include "model/rigging_text.h"
#include "support/rigged_box.h"

#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(model::BoxType)

namespace {

// The boxes' corners are single-precision values and the boxes turn by the program's pi (3.1415167); the
// figures below are worked with the true one: a few micrometres, a few grams, and in tilts up to 72 degrees
// two thousandths of a degree.
constexpr double metresWithin = 2e-5;
constexpr double kilogramsWithin = 2e-3;
constexpr double degreesWithin = 3e-3;

const QList<double> straightAt0{0, 0, 0, 0};
const QList<double> straightAt10{10, 10, 10, 10};
// Box 2 splayed 10 degrees from box 1 at tilt 0.
const QList<double> curved{0, 10};

} // namespace

class TestRigging : public QObject
{
    Q_OBJECT

private slots:
    void onlyWithMassAndFrame();
    void centreOfGravity_data();
    void centreOfGravity();
    void twoPointLoads_data();
    void twoPointLoads();
    void pickPointTilts_data();
    void pickPointTilts();
    void warnings_data();
    void warnings();
    void batchFigures();
    void viewFigures();
    void figuresInFeetAndPounds();
};

void TestRigging::onlyWithMassAndFrame()
{
    const model::HangGeometry classic = riggedHang(model::classicBoxType(), straightAt0);
    QVERIFY(!model::Rigging::of(classic, model::classicBoxType()));
    const model::BoxType* compact = model::builtInBoxType(QStringLiteral("Compact 8-inch line box"));
    QVERIFY(compact && compact->mass && !compact->frame);
    QVERIFY(!model::Rigging::of(riggedHang(*compact, straightAt0), *compact));
    const model::BoxType* medium = model::builtInBoxType(QStringLiteral("Medium 10-inch line box"));
    QVERIFY(medium && medium->mass && medium->frame);
    QVERIFY(model::Rigging::of(riggedHang(*medium, straightAt0), *medium));
}

void TestRigging::centreOfGravity_data()
{
    QTest::addColumn<QList<double>>("inclinations");
    QTest::addColumn<double>("weight");   // kg
    QTest::addColumn<double>("x");        // metres
    QTest::addColumn<double>("y");        // metres
    QTest::addColumn<double>("pick");     // metres along the frame for the design's tilt
    QTest::addColumn<double>("along");    // the same as a horizontal distance from the hanging point
    QTest::addColumn<double>("tiltBack"); // degrees: the tilt that pick gives

    // 4 x 50 + 10 = 210 kg. Boxes' centres at x -0.2, y 9.875, 9.625, 9.375, 9.125 (mean 9.5); the frame's at
    // x -0.4, y 9.95. x = (200 x -0.2 + 10 x -0.4) / 210 = -44 / 210 = -0.2095238; y = (200 x 9.5 + 10 x
    // 9.95) / 210 = 1999.5 / 210 = 9.5214286. At tilt 0 the pick lies straight above: 0.2095238 m.
    QTest::newRow("four boxes straight at tilt 0")
        << straightAt0 << 210.0 << -0.2095238 << 9.5214286 << 0.2095238 << 0.2095238 << 0.0;
    // The same body turned 10 degrees: along the frame 0.2095238 m, below its top 10 - 9.5214286 = 0.4785714
    // m. x = -(0.2095238 cos 10 + 0.4785714 sin 10) = -(0.2063407 + 0.0831031) = -0.2894437; y = 10 +
    // 0.2095238 sin 10 - 0.4785714 cos 10 = 10 + 0.0363836 - 0.4713011 = 9.5650826. The pick: 0.2095238 +
    // 0.4785714 tan 10 = 0.2939089 m along the frame, x 0.2939089 cos 10 = 0.2894437 behind the hanging
    // point.
    QTest::newRow("four boxes straight at tilt 10")
        << straightAt10 << 210.0 << -0.2894437 << 9.5650826 << 0.2939089 << 0.2894437 << 10.0;
    // Box 2 hangs from (0, 9.75) at 10 degrees: its centre at x -(0.2 cos 10 + 0.125 sin 10) = -0.2186676, y
    // 9.75 + 0.2 sin 10 - 0.125 cos 10 = 9.6616287. 110 kg; x = (50 x -0.2 + 50 x -0.2186676 + 10 x -0.4) /
    // 110 = -0.2266671; y = (50 x 9.875 + 50 x 9.6616287 + 10 x 9.95) / 110 = 9.7848312.
    QTest::newRow("two boxes, the second splayed 10")
        << curved << 110.0 << -0.2266671 << 9.7848312 << 0.2266671 << 0.2266671 << 0.0;
}

void TestRigging::centreOfGravity()
{
    QFETCH(QList<double>, inclinations);
    QFETCH(double, weight);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, pick);
    QFETCH(double, along);
    QFETCH(double, tiltBack);
    const model::Rigging rig = riggingOf(riggedBox(), inclinations);
    QCOMPARE(rig.totalWeight(), weight);
    QVERIFY2(std::abs(rig.centre().x() - x) < metresWithin,
             qPrintable(QString::number(rig.centre().x(), 'g', 9)));
    QVERIFY2(std::abs(rig.centre().y() - y) < metresWithin,
             qPrintable(QString::number(rig.centre().y(), 'g', 9)));
    QVERIFY2(std::abs(rig.pickForDesignTilt() - pick) < metresWithin,
             qPrintable(QString::number(rig.pickForDesignTilt(), 'g', 9)));
    // The pick lies on the plumb line through the centre of gravity.
    QVERIFY(std::abs(-rig.framePoint(rig.pickForDesignTilt()).x() - along) < metresWithin);
    QVERIFY(std::abs(rig.tiltFrom(rig.pickForDesignTilt()) - tiltBack) < degreesWithin);
}

void TestRigging::twoPointLoads_data()
{
    QTest::addColumn<QList<double>>("inclinations");
    QTest::addColumn<int>("front");
    QTest::addColumn<int>("rear");
    QTest::addColumn<double>("frontLoad"); // kg
    QTest::addColumn<double>("rearLoad");  // kg

    // Picks at 0.1 and 0.9 m, the centre 0.2095238 m behind the front end: moments about the front pick,
    // rear x 0.8 = 210 x 0.1095238 = 23, rear = 28.75 kg, front = 210 - 28.75 = 181.25 kg.
    QTest::newRow("straight at tilt 0") << straightAt0 << 1 << 9 << 181.25 << 28.75;
    // At 10 degrees the picks lie 0.1 cos 10 = 0.0984808 and 0.9 cos 10 = 0.8863269 m behind the hanging
    // point, 0.7878462 m apart; the centre 0.2894437 m behind it, 0.5968832 m ahead of the rear pick:
    // front = 210 x 0.5968832 / 0.7878462 = 159.0989 kg, rear = 210 - 159.0989 = 50.9011 kg.
    QTest::newRow("straight at tilt 10") << straightAt10 << 1 << 9 << 159.0989 << 50.9011;
    // The centre 0.2266671 m behind: rear x 0.8 = 110 x 0.1266671, rear = 17.4167 kg, front = 92.5833 kg.
    QTest::newRow("two boxes, the second splayed 10") << curved << 1 << 9 << 92.5833 << 17.4167;
    // Picks at 0.3 and 0.9 m with the centre at 0.2095238 m, ahead of both: rear x 0.6 = 210 x (0.2095238 -
    // 0.3), rear = -31.6667 kg, front = 241.6667 kg.
    QTest::newRow("centre in front of the front pick") << straightAt0 << 3 << 9 << 241.6667 << -31.6667;
    // Picks at 0.1 and 0.2 m, the centre behind both: front x 0.1 = 210 x (0.2 - 0.2095238), front = -20 kg.
    QTest::newRow("centre behind the rear pick") << straightAt0 << 1 << 2 << -20.0 << 230.0;
}

void TestRigging::twoPointLoads()
{
    QFETCH(QList<double>, inclinations);
    QFETCH(int, front);
    QFETCH(int, rear);
    QFETCH(double, frontLoad);
    QFETCH(double, rearLoad);
    const std::optional<model::TwoPointHang> two =
        riggingOf(riggedBox(), inclinations).twoPoints(front, rear);
    QVERIFY(two);
    QCOMPARE(two->front.point, front);
    QCOMPARE(two->rear.point, rear);
    QVERIFY2(std::abs(two->front.load - frontLoad) < kilogramsWithin,
             qPrintable(QString::number(two->front.load)));
    QVERIFY2(std::abs(two->rear.load - rearLoad) < kilogramsWithin,
             qPrintable(QString::number(two->rear.load)));
    // 500 kg working load limits.
    QVERIFY(std::abs(two->front.utilisation - frontLoad / 5) < kilogramsWithin);
    QVERIFY(!two->front.safetyFactor);
    // The same point twice, or the front one behind the rear one, is no two-point hang.
    QVERIFY(!riggingOf(riggedBox(), inclinations).twoPoints(rear, front));
    QVERIFY(!riggingOf(riggedBox(), inclinations).twoPoints(front, front));
}

void TestRigging::pickPointTilts_data()
{
    QTest::addColumn<QList<double>>("inclinations");
    QTest::addColumn<QList<double>>("tilts"); // degrees, pick point 1 to 9
    QTest::addColumn<int>("proposed");

    // Four boxes hang 0.2095238 m along the frame and 0.4785714 m below its top (see above); from a pick p
    // m along the frame the frame leans until the centre lies plumb below: tan tilt = (p - 0.2095238) /
    // 0.4785714. The body is the same at every design tilt, so are the tilts its pick points give.
    const QList<double> straight{-12.8905, -1.1401, 10.7057, 21.7030, 31.2563,
                                 39.2117,  45.7038, 50.9758, 55.2740};
    QTest::newRow("straight at tilt 0: pick 2 gives -1.1") << straightAt0 << straight << 2;
    QTest::newRow("straight at tilt 10: pick 3 gives 10.7") << straightAt10 << straight << 3;
    // At 4.8 degrees the pick lies at 0.2095238 + 0.4785714 tan 4.8 = 0.2497106 m, nearer pick 2 (0.2 m)
    // than pick 3 (0.3 m); but pick 3's tilt is 5.906 off and pick 2's 5.940, so pick 3 is proposed.
    QTest::newRow("tilt nearest, not position nearest") << QList<double>{4.8, 4.8, 4.8, 4.8} << straight << 3;
    // Two boxes: 0.2266671 m along, 10 - 9.7848312 = 0.2151688 m below.
    QTest::newRow("two boxes, the second splayed 10")
        << curved
        << QList<double>{-30.4848, -7.0650, 18.8199, 38.8538, 51.7900, 60.0432, 65.5543, 69.4292, 72.2783}
        << 2;
}

void TestRigging::pickPointTilts()
{
    QFETCH(QList<double>, inclinations);
    QFETCH(QList<double>, tilts);
    QFETCH(int, proposed);
    const model::Rigging rig = riggingOf(riggedBox(), inclinations);
    for (int point = 1; point <= tilts.size(); ++point) {
        const model::OnePointHang one = rig.onePoint(point);
        QVERIFY2(std::abs(one.tilt - tilts[point - 1]) < degreesWithin,
                 qPrintable(QStringLiteral("pick point %1: %2").arg(point).arg(one.tilt)));
        QCOMPARE(one.pick.load, rig.totalWeight());
    }
    QCOMPARE(rig.proposedPickPoint(), proposed);
}

void TestRigging::warnings_data()
{
    QTest::addColumn<model::BoxType>("type");
    QTest::addColumn<QList<double>>("inclinations");
    QTest::addColumn<int>("front");
    QTest::addColumn<int>("rear");
    QTest::addColumn<double>("minimumSafetyFactor");
    QTest::addColumn<QStringList>("onePoint"); // from the proposed pick point
    QTest::addColumn<QStringList>("twoPoints");

    QTest::newRow("within every rating")
        << riggedBox() << straightAt0 << 1 << 9 << 5.0 << QStringList() << QStringList();
    // Loads as in twoPointLoads: rear -31.7 kg, the centre 0.3 - 0.2095 = 0.090 m ahead of the front pick.
    QTest::newRow("centre in front of the front pick")
        << riggedBox() << straightAt0 << 3 << 9 << 5.0 << QStringList()
        << QStringList{
               QStringLiteral("the rear motor carries nothing: the centre of gravity lies in front of the "
                              "front pick (by 0.090 m; rear -31.7 kg)")};
    QTest::newRow("centre behind the rear pick")
        << riggedBox() << straightAt0 << 1 << 2 << 5.0 << QStringList()
        << QStringList{
               QStringLiteral("the front motor carries nothing: the centre of gravity lies behind the rear "
                              "pick (by 0.010 m; front -20.0 kg)")};
    // At tilt 10: one point 210 kg on pick 3, 210 / 150 = 140 %, 600 / 210 = 2.9; two points 159.1 kg in
    // front (106 %, 600 / 159.0989 = 3.8) and 50.9 kg at the rear (34 %, 600 / 50.9011 = 11.8).
    QTest::newRow("above the working load limit and below the safety factor")
        << riggedBox(150, 600) << straightAt10 << 1 << 9 << 4.0
        << QStringList{QStringLiteral(
                           "pick point 3 carries 210.0 kg, 140 % of its working load limit of 150.0 kg"),
                       QStringLiteral(
                           "pick point 3 has a safety factor of 2.9, below the minimum 4.0 (breaking "
                           "load 600.0 kg, load 210.0 kg)")}
        << QStringList{
               QStringLiteral("the front pick (pick point 1) carries 159.1 kg, 106 % of its working load "
                              "limit of 150.0 kg"),
               QStringLiteral("the front pick (pick point 1) has a safety factor of 3.8, below the minimum "
                              "4.0 (breaking load 600.0 kg, load 159.1 kg)")};
    // The same hang with 500 kg limits and a minimum the user raised to 12 catches the rear pick's 11.8 as
    // well.
    QTest::newRow("a raised minimum safety factor")
        << riggedBox(500, 600) << straightAt10 << 1 << 9 << 12.0
        << QStringList{QStringLiteral(
               "pick point 3 has a safety factor of 2.9, below the minimum 12.0 (breaking "
               "load 600.0 kg, load 210.0 kg)")}
        << QStringList{
               QStringLiteral("the front pick (pick point 1) has a safety factor of 3.8, below the "
                              "minimum 12.0 (breaking load 600.0 kg, load 159.1 kg)"),
               QStringLiteral("the rear pick (pick point 9) has a safety factor of 11.8, below the minimum "
                              "12.0 (breaking load 600.0 kg, load 50.9 kg)")};
    QTest::newRow("more boxes than the frame carries")
        << riggedBox(500, std::nullopt, 3) << straightAt0 << 1 << 9 << 5.0
        << QStringList{QStringLiteral("the frame carries 4 boxes, more than the 3 it is rated for")}
        << QStringList{QStringLiteral("the frame carries 4 boxes, more than the 3 it is rated for")};
    // Pick points from 0.3 m only: tilt 0 needs 0.2095 m; pick 1 (0.3 m) comes nearest.
    QTest::newRow("the design's tilt beyond the pick points")
        << riggedBox(500, std::nullopt, 16, 0.3) << straightAt0 << 1 << 2 << 5.0
        << QStringList{QStringLiteral(
               "the design's tilt needs a pick at 0.210 m from the frame's front, beyond its "
               "pick points (0.300 to 0.900 m)")}
        << QStringList{
               QStringLiteral("the rear motor carries nothing: the centre of gravity lies in front of the "
                              "front pick (by 0.090 m; rear -190.0 kg)")};
}

void TestRigging::warnings()
{
    QFETCH(model::BoxType, type);
    QFETCH(QList<double>, inclinations);
    QFETCH(int, front);
    QFETCH(int, rear);
    QFETCH(double, minimumSafetyFactor);
    QFETCH(QStringList, onePoint);
    QFETCH(QStringList, twoPoints);
    const model::Rigging rig = riggingOf(type, inclinations);
    const model::RiggingChoice choice{model::PickMode::OnePoint, rig.proposedPickPoint(), front, rear,
                                      minimumSafetyFactor};
    QCOMPARE(model::onePointWarnings(rig, choice, QLocale::c()), onePoint);
    QCOMPARE(model::twoPointWarnings(rig, choice, QLocale::c()), twoPoints);
}

void TestRigging::batchFigures()
{
    // Tilt 10 as above, 3000 kg breaking loads: 3000 / 159.0989 = 18.9 is the lower safety factor; the
    // type's minimum is 5; the one warning both ways share is written once.
    const model::Rigging rig = riggingOf(riggedBox(500, 3000, 3), straightAt10);
    const QStringList expected{
        QStringLiteral("Total weight: 210.0 kg"),
        QStringLiteral("Centre of gravity: x -0.289 m, y 9.565 m"),
        QStringLiteral(
            "One point: pick at 0.294 m from the frame's front; nearest pick point 3 at 0.300 m gives "
            "tilt 10.7 deg"),
        QStringLiteral("Two points: front 159.1 kg, rear 50.9 kg"),
        QStringLiteral("Utilisation: front 32 %, rear 10 % of WLL"),
        QStringLiteral("Safety factor: 18.9 (minimum 5.0)"),
        QStringLiteral("Warning: the frame carries 4 boxes, more than the 3 it is rated for"),
    };
    QCOMPARE(
        model::riggingFigures(rig, model::defaultRiggingChoice(rig), QLocale::c(), QStringLiteral(" deg")),
        expected);
}

void TestRigging::viewFigures()
{
    // Pick point 3 gives 10.706 at a design tilt of 10; pick point 2 gives -1.140, 11.140 less.
    const model::Rigging rig = riggingOf(riggedBox(), straightAt10);
    model::RiggingChoice choice = model::defaultRiggingChoice(rig);
    QCOMPARE(choice.pick, 3);
    QCOMPARE(choice.rear, 9);
    choice.pick = 2;
    const QLocale german(QLocale::German, QLocale::Germany);
    const QStringList expected{
        QStringLiteral("Total weight: 210,0 kg"),
        QStringLiteral("Centre of gravity: x -0,289 m, y 9,565 m"),
        QStringLiteral("One point: pick at 0,294 m from the frame's front"),
        QStringLiteral("Use pick point 3: tilt 10,7°, 0,7° more than designed"),
        QStringLiteral("Pick point 2 chosen: tilt -1,1°, 11,1° less than designed"),
        QStringLiteral("Utilisation: 42 % of WLL"),
    };
    QCOMPARE(model::onePointFigures(rig, choice, german), expected);
    const QStringList two{
        QStringLiteral("Total weight: 210,0 kg"),
        QStringLiteral("Centre of gravity: x -0,289 m, y 9,565 m"),
        QStringLiteral("Two points: front 159,1 kg, rear 50,9 kg"),
        QStringLiteral("Utilisation: front 32 %, rear 10 % of WLL"),
    };
    QCOMPARE(model::twoPointFigures(rig, choice, german), two);
    choice.front = 9;
    choice.rear = 1;
    QCOMPARE(model::twoPointFigures(rig, choice, german).at(2),
             QStringLiteral("Two points: the front pick must lie ahead of the rear pick"));
}

// The batch figures of the rig above with feet: 210 kg is 463.0 lb (0.45359237 kg each), the loads
// 159.0989 and 50.9011 kg 350.8 and 112.2 lb, the places two decimals of a foot (0.3048 m each).
void TestRigging::figuresInFeetAndPounds()
{
    const model::Rigging rig = riggingOf(riggedBox(500, 3000, 3), straightAt10);
    const QStringList expected{
        QStringLiteral("Total weight: 463.0 lb"),
        QStringLiteral("Centre of gravity: x -0.95 ft, y 31.38 ft"),
        QStringLiteral(
            "One point: pick at 0.96 ft from the frame's front; nearest pick point 3 at 0.98 ft gives "
            "tilt 10.7 deg"),
        QStringLiteral("Two points: front 350.8 lb, rear 112.2 lb"),
        QStringLiteral("Utilisation: front 32 %, rear 10 % of WLL"),
        QStringLiteral("Safety factor: 18.9 (minimum 5.0)"),
        QStringLiteral("Warning: the frame carries 4 boxes, more than the 3 it is rated for"),
    };
    QCOMPARE(model::riggingFigures(rig, model::defaultRiggingChoice(rig), QLocale::c(),
                                   QStringLiteral(" deg"), model::LengthUnit::Feet),
             expected);
    // The view's lists take the same unit; metres stay as they were.
    QCOMPARE(
        model::twoPointFigures(rig, model::defaultRiggingChoice(rig), QLocale::c(), model::LengthUnit::Feet)
            .at(2),
        expected.at(3));
    QCOMPARE(model::twoPointFigures(rig, model::defaultRiggingChoice(rig), QLocale::c(),
                                    model::LengthUnit::Metres),
             model::twoPointFigures(rig, model::defaultRiggingChoice(rig), QLocale::c()));
}

QTEST_GUILESS_MAIN(TestRigging)
#include "tst_rigging.moc"
