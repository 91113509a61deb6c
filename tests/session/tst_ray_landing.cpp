#include "support/session_fixture.h"

#include <QTest>

// Where each box's ray ends at a redraw, as the design report lists it: the area it lands on and the point,
// worked out by hand for one box 10 m up (front face centre 0.16 m below, along the box's tilt).
class TestRayLanding : public QObject
{
    Q_OBJECT

private slots:
    void landingOfOneBox_data();
    void landingOfOneBox();
};

void TestRayLanding::landingOfOneBox_data()
{
    QTest::addColumn<int>("tilt");          // box 1's angle, degrees
    QTest::addColumn<QStringList>("areas"); // "D:L:Z1:Z2" per area in use
    QTest::addColumn<int>("area");          // 0: misses
    QTest::addColumn<double>("x");          // metres from the hanging point
    // y = 9.8424 - (x + 0.0547) tan 20 meets the floor-level area (0.01 m at its far end) at 26.99 m.
    QTest::newRow("down onto the floor area") << 20 << QStringList{"0:40:0:0.01"} << 1 << 26.99;
    // At 5 degrees it passes the area's far end, 40 m, still 6.3 m up, and leaves the view.
    QTest::newRow("over the audience") << 5 << QStringList{"0:40:0:0.01"} << 0 << 0.0;
    // At 10 degrees it clears the floor area and lands on the rising second one.
    QTest::newRow("onto the rising area") << 10 << QStringList{"0:20:0:0.01", "20:20:0.01:5"} << 2 << 34.80;
}

void TestRayLanding::landingOfOneBox()
{
    QFETCH(int, tilt);
    QFETCH(QStringList, areas);
    QFETCH(int, area);
    QFETCH(double, x);
    SessionFixture f;
    f.openDesign(QStringLiteral("10"));
    f.session.chooseAngle(1, tilt);
    f.session.chooseAreaCount(int(areas.size()) - 1);
    const int fields[3][4] = {{1, 4, 2, 3}, {5, 8, 6, 7}, {9, 12, 10, 11}};
    for (int a = 0; a < areas.size(); ++a) {
        const QStringList parts = areas[a].split(QLatin1Char(':'));
        for (int i = 0; i < 4; ++i) {
            f.session.typeText(QStringLiteral("Text%1").arg(fields[a][i]), parts[i]);
            f.session.leaveField(fields[a][i]);
        }
    }
    const auto& landing = f.session.sideView().rays().landing(1);
    QCOMPARE(landing.area, area);
    if (area != 0)
        QVERIFY2(std::abs(double(landing.x) - x) < 0.05,
                 qPrintable(QStringLiteral("lands at %1 m, wanted %2 m").arg(landing.x).arg(x)));
    // Boxes beyond the count have no ray.
    QCOMPARE(f.session.sideView().rays().landing(2).area, 0);
}

QTEST_GUILESS_MAIN(TestRayLanding)
#include "tst_ray_landing.moc"
