#include "coverage/audience.h"
#include "coverage/grid_layout.h"
#include "coverage/map_frame.h"
#include "model/design.h"
#include "support/design_builders.h"

#include <QTest>

namespace {

// Columns 2 m wide (centres 1, 3, 5 ... m), rows 1 m high centred from 9.5 m down to 0.5 m.
coverage::GridLayout layout()
{
    coverage::GridLayout layout;
    layout.resoluciox = 2;
    layout.resolucioy = 1;
    for (int c = 1; c <= 30; ++c)
        layout.columnX.push_back(2.0f * c - 1);
    for (int r = 1; r <= 10; ++r)
        layout.rowY.push_back(10.5f - r);
    return layout;
}

// Area 1 from 5 m out, 20 m long, rising from 0 to 2 m; area 2 flat at 3 m from 40 to 50 m, which the
// 60 m grid holds, and area 3 beyond the grid's end.
model::Design design(int areas)
{
    model::Design design;
    design.seleccio = static_cast<float>(areas - 1);
    // Distance, length, then the heights of the near and far ends.
    design.arees(1) =
        audienceArea(QStringLiteral("5"), QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("2"));
    design.arees(2) =
        audienceArea(QStringLiteral("40"), QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("3"));
    design.arees(3) =
        audienceArea(QStringLiteral("70"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
    return design;
}

} // namespace

// The audience's points and what the map gives along them.
class TestAudience : public QObject
{
    Q_OBJECT

private slots:
    void pointsFollowTheAreasAtTheListenersHeight_data();
    void pointsFollowTheAreasAtTheListenersHeight();
    void pointsBeyondTheMapStayOutOfTheFigures();
    void areaWithoutPointsKeepsItsPlace_data();
    void areaWithoutPointsKeepsItsPlace();
};

void TestAudience::pointsFollowTheAreasAtTheListenersHeight_data()
{
    QTest::addColumn<double>("listener");
    QTest::newRow("on the areas' lines") << 0.0;
    QTest::newRow("seated ears 1.2 m up") << 1.2;
}

void TestAudience::pointsFollowTheAreasAtTheListenersHeight()
{
    QFETCH(double, listener);
    const std::vector<coverage::AudiencePoint> points =
        coverage::audiencePoints(design(2), layout(), listener);
    // Area 1 holds the centres 5, 7 ... 25 (11 columns, both ends included), area 2 the centres 41 ... 49.
    QCOMPARE(points.size(), std::size_t(16));
    QCOMPARE(points.front().area, 1);
    QCOMPARE(points.front().x, 5.0);
    QCOMPARE(points.front().y, listener);
    QCOMPARE(points[10].x, 25.0);
    QCOMPARE(points[10].y, 2 + listener);
    QCOMPARE(points[3].y, 0.6 + listener);
    QCOMPARE(points[11].area, 2);
    QCOMPARE(points[11].x, 41.0);
    QCOMPARE(points.back().y, 3 + listener);

    // The listener height moves the reading up: 11 m out is column 6; 0.6 m is read in row 10 (0 to 1 m),
    // 1.8 m in row 9.
    spl::Grid<float> levels;
    levels.resize(10, 30);
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 30; ++c)
            levels(r, c) = static_cast<float>(r * 100 + c);
    coverage::MapFrame frame;
    frame.offsetmax = 50;
    frame.alturamax = 9;
    frame.W1 = frame.H1 = 100;
    frame.H44 = 100;
    const std::vector<coverage::AudienceLevel> read = coverage::readAudience(points, frame, layout(), levels);
    QCOMPARE(read[3].level, std::optional<float>(listener == 0 ? 1006 : 906));
}

void TestAudience::pointsBeyondTheMapStayOutOfTheFigures()
{
    const std::vector<coverage::AudienceLevel> levels = {
        {{1, 5, 0}, 100.0f},  {{1, 7, 0}, std::nullopt},  {{1, 9, 0}, 90.0f},
        {{1, 11, 0}, 110.0f}, {{2, 41, 3}, std::nullopt}, {{3, 71, 1}, 80.5f}};
    const std::vector<coverage::AreaStatistics> figures = coverage::summarise(levels, 3);
    QCOMPARE(figures.size(), std::size_t(3));
    QCOMPARE(figures[0].points, 3);
    QCOMPARE(figures[0].beyond, 1);
    QCOMPARE(figures[0].minimum, 90.0);
    QCOMPARE(figures[0].maximum, 110.0);
    QCOMPARE(figures[0].mean, 100.0);
    QCOMPARE(figures[0].spread(), 20.0);
    // An area wholly beyond the map keeps its count of points, and no figure made up from nothing.
    QCOMPARE(figures[1].points, 0);
    QCOMPARE(figures[1].beyond, 1);
    QCOMPARE(figures[1].mean, 0.0);
    QCOMPARE(figures[2].minimum, 80.5);
    QCOMPARE(figures[2].maximum, 80.5);
}

void TestAudience::areaWithoutPointsKeepsItsPlace_data()
{
    QTest::addColumn<QList<int>>("pointAreas"); // the area of each point, in order
    QTest::addColumn<int>("areaCount");
    QTest::addColumn<QList<int>>("pointsPerArea");
    QTest::newRow("first of three") << QList<int>{2, 2, 3} << 3 << QList<int>{0, 2, 1};
    QTest::newRow("middle of three") << QList<int>{1, 3, 3} << 3 << QList<int>{1, 0, 2};
    QTest::newRow("last of two") << QList<int>{1} << 2 << QList<int>{1, 0};
    QTest::newRow("every area") << QList<int>{} << 3 << QList<int>{0, 0, 0};
    QTest::newRow("none missing") << QList<int>{1, 2} << 2 << QList<int>{1, 1};
}

void TestAudience::areaWithoutPointsKeepsItsPlace()
{
    QFETCH(QList<int>, pointAreas);
    QFETCH(int, areaCount);
    QFETCH(QList<int>, pointsPerArea);
    std::vector<coverage::AudienceLevel> levels;
    for (const int area : pointAreas)
        levels.push_back({{area, 10.0 * area, 0}, 95.0f});
    const std::vector<coverage::AreaStatistics> figures = coverage::summarise(levels, areaCount);
    QCOMPARE(figures.size(), std::size_t(areaCount));
    for (int a = 1; a <= areaCount; ++a) {
        const coverage::AreaStatistics& s = figures[std::size_t(a - 1)];
        QCOMPARE(s.area, a);
        QCOMPARE(s.points, pointsPerArea.at(a - 1));
        QCOMPARE(s.hasPoints(), s.points > 0);
    }
}

QTEST_GUILESS_MAIN(TestAudience)
#include "tst_audience.moc"
