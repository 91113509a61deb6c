#include "field/level_grid.h"
#include "field/point_levels.h"
#include "field/pressure.h"
#include "support/field_sources.h"

#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

Q_DECLARE_METATYPE(field::FieldInput)

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

field::LevelGrid gridOf(const field::FieldInput& input, double resolution, double right, double top,
                        QThreadPool* threads = nullptr)
{
    field::GridRequest request;
    request.resolution = resolution;
    request.right = right;
    request.top = top;
    request.threads = threads;
    const std::optional<field::LevelGrid> grid = field::computeLevelGrid(input, request);
    return grid ? *grid : field::LevelGrid{};
}

// 8 boxes hanging from 10 m, box 1 tilted 8 degrees and every splay 1 degree: the hang whose seats the
// classic map moves when only the audience's far end moves.
field::FieldInput tiltedEight(double centre, int frequencies = 7)
{
    return classicInput(hangFrom(10, inclinationsOf(8, std::vector<double>(7, 1.0))), centre, frequencies);
}

// A curved arena hang of 16 boxes whose splays open toward the bottom, as the arena example hangs.
std::vector<double> arenaInclinations()
{
    return {4, 4, 4, 5, 6, 7, 9, 11, 13, 16, 19, 23, 27, 32, 37, 43};
}

} // namespace

// The box-by-box map: its anchored cells, its threads, its fast routine against the plain sum, and the
// points read from the same routine.
class TestLevelGrid : public QObject
{
    Q_OBJECT

private slots:
    void sizeReachesTheEdges_data();
    void sizeReachesTheEdges();
    void seatDoesNotDependOnTheGridsExtent();
    void pointAtACellCentreReadsTheCellBitForBit();
    void anyThreadCountGivesTheSameBits();
    void fastRoutineAgreesWithThePlainSum_data();
    void fastRoutineAgreesWithThePlainSum();
    void everyLevelIsFinite_data();
    void everyLevelIsFinite();
    void exactCancelReadsTheLowestLevel();
    void cancelledComputationGivesNoGrid();
};

void TestLevelGrid::sizeReachesTheEdges_data()
{
    QTest::addColumn<double>("resolution");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("top");
    QTest::addColumn<bool>("sized");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("arena at 0.3 m") << 0.3 << 57.0 << 15.0 << true << 190 << 50;
    QTest::newRow("arena at 0.1 m") << 0.1 << 57.0 << 15.0 << true << 570 << 150;
    QTest::newRow("an edge on a cell's far side, 200 x 0.3") << 0.3 << 60.0 << 6.0 << true << 200 << 20;
    QTest::newRow("the last cell runs past the edge") << 0.25 << 10.1 << 0.01 << true << 41 << 1;
    QTest::newRow("resolution 0") << 0.0 << 57.0 << 15.0 << false << 0 << 0;
    QTest::newRow("negative resolution") << -0.3 << 57.0 << 15.0 << false << 0 << 0;
    QTest::newRow("no width") << 0.3 << 0.0 << 15.0 << false << 0 << 0;
    QTest::newRow("top below the floor") << 0.3 << 57.0 << -1.0 << false << 0 << 0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 57.0 << 15.0 << false << 0
                                  << 0;
    QTest::newRow("infinite edge") << 0.3 << std::numeric_limits<double>::infinity() << 15.0 << false << 0
                                   << 0;
    QTest::newRow("too many cells") << 0.001 << 300.0 << 100.0 << false << 0 << 0;
    QTest::newRow("a side beyond any count") << 1e-300 << 1.0 << 1.0 << false << 0 << 0;
}

void TestLevelGrid::sizeReachesTheEdges()
{
    QFETCH(double, resolution);
    QFETCH(double, right);
    QFETCH(double, top);
    QFETCH(bool, sized);
    QFETCH(int, columns);
    QFETCH(int, rows);
    const std::optional<field::GridSize> size = field::gridSize(resolution, right, top);
    QCOMPARE(size.has_value(), sized);
    if (!sized) {
        QCOMPARE(gridOf(tiltedEight(1000), resolution, right, top).levels.size(), std::size_t{0});
        return;
    }
    QCOMPARE(size->columns, columns);
    QCOMPARE(size->rows, rows);
    QVERIFY(columns * resolution >= right && (columns - 1) * resolution < right);
    QVERIFY(rows * resolution >= top && (rows - 1) * resolution < top);
}

// The classic map turns by a fraction of the tilt that depends on the audience's far end, so a seat 18.5 m
// out changed by 17 dB when only the area's length changed. Here each cell is anchored at x = 0 and the
// floor, and a wider or taller picture only adds cells.
void TestLevelGrid::seatDoesNotDependOnTheGridsExtent()
{
    const field::FieldInput input = tiltedEight(4000);
    const field::LevelGrid shorter = gridOf(input, 0.3, 35, 11);
    const field::LevelGrid longer = gridOf(input, 0.3, 95, 17);
    QVERIFY(shorter.columns < longer.columns && shorter.rows < longer.rows);
    for (int j = 0; j < shorter.rows; ++j)
        for (int i = 0; i < shorter.columns; ++i)
            QVERIFY2(sameBits(shorter.level(i, j), longer.level(i, j)),
                     qPrintable(QStringLiteral("cell %1, %2").arg(i).arg(j)));
}

// A listener's probe reads the routine the map does: at a cell's centre it must show the map's figure.
void TestLevelGrid::pointAtACellCentreReadsTheCellBitForBit()
{
    field::FieldInput input = classicInput(hangFrom(14, arenaInclinations()), 1000);
    input.sources[3].gain = -3;
    input.sources[9].delay = 0.0004;
    const field::LevelGrid grid = gridOf(input, 0.3, 20, 15);
    for (int j = 0; j < grid.rows; j += 7)
        for (int i = 0; i < grid.columns; i += 3) {
            const double probe = field::bandLevelAt(input, grid.centre(i), grid.centre(j));
            QVERIFY2(sameBits(probe, grid.level(i, j)),
                     qPrintable(QStringLiteral("cell %1, %2").arg(i).arg(j)));
        }
    QVERIFY(std::abs(grid.centre(4) - 1.35) < 1e-15);
}

void TestLevelGrid::anyThreadCountGivesTheSameBits()
{
    const field::FieldInput input = classicInput(hangFrom(14, arenaInclinations()), 2000);
    const field::LevelGrid alone = gridOf(input, 0.2, 57, 15);
    for (const int threads : {2, 3, 8}) {
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        const field::LevelGrid shared = gridOf(input, 0.2, 57, 15, &pool);
        QCOMPARE(shared.levels.size(), alone.levels.size());
        QVERIFY(std::equal(shared.levels.begin(), shared.levels.end(), alone.levels.begin(), sameBits));
    }
}

void TestLevelGrid::fastRoutineAgreesWithThePlainSum_data()
{
    QTest::addColumn<field::FieldInput>("input");
    QTest::addColumn<double>("resolution");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("top");
    QTest::newRow("arena hang, 1 kHz, 7 frequencies")
        << classicInput(hangFrom(14, arenaInclinations()), 1000) << 0.5 << 60.0 << 16.0;
    QTest::newRow("tilted eight, 4 kHz, the centre alone") << tiltedEight(4000, 1) << 0.3 << 60.0 << 16.0;
    QTest::newRow("tilted eight, 10 kHz, 31 frequencies") << tiltedEight(10000, 31) << 0.4 << 60.0 << 16.0;
    QTest::newRow("straight line, 125 Hz") << classicInput(straightLine(12, 8), 125) << 0.7 << 60.0 << 16.0;
    field::FieldInput mixed = classicInput(hangFrom(9, inclinationsOf(3, {0, 0, 1, 2, 4, 6})), 2500, 11);
    mixed.sources[1].gain = -12;
    mixed.sources[2].polarity = -1;
    mixed.sources[4].delay = 0.0021;
    mixed.sources[6].gain = 4;
    mixed.response = -2.5;
    mixed.band.air = true;
    mixed.band.celsius = 31;
    mixed.band.humidity = 15;
    QTest::newRow("gains, delays, polarity, air at 31 degrees") << mixed << 0.35 << 60.0 << 16.0;
    // Phases of a hundred thousand radians and more, stepped 30 times: the far seats of a large picture at
    // the top band, one box a tenth of a second late.
    field::FieldInput far = classicInput(hangFrom(14, arenaInclinations()), 16000, 31);
    far.sources[5].delay = 0.1;
    QTest::newRow("16 kHz, 31 frequencies, out to 400 m") << far << 3.7 << 400.0 << 16.0;
    // No radiating height: the sinc's argument is 0 everywhere, its value 1.
    field::FieldInput point = classicInput(straightLine(6, 8), 2000);
    point.radiatingHeight = 0;
    QTest::newRow("boxes of no radiating height") << point << 0.45 << 60.0 << 16.0;
}

void TestLevelGrid::fastRoutineAgreesWithThePlainSum()
{
    QFETCH(field::FieldInput, input);
    QFETCH(double, resolution);
    QFETCH(double, right);
    QFETCH(double, top);
    const field::LevelGrid grid = gridOf(input, resolution, right, top);
    const double loudest = *std::max_element(grid.levels.begin(), grid.levels.end());
    int compared = 0;
    for (int j = 0; j < grid.rows; ++j)
        for (int i = 0; i < grid.columns; ++i) {
            const double fast = grid.level(i, j);
            if (fast < loudest - 60)
                continue;
            const double plain = field::referenceBandLevel(input, grid.centre(i), grid.centre(j));
            QVERIFY2(
                std::abs(fast - plain) <= 0.001,
                qPrintable(QStringLiteral("cell %1, %2: %3 against %4").arg(i).arg(j).arg(fast).arg(plain)));
            ++compared;
        }
    QVERIFY(compared > grid.columns * grid.rows / 2);
}

void TestLevelGrid::everyLevelIsFinite_data()
{
    QTest::addColumn<field::FieldInput>("input");
    // Box 1's acoustic centre on a cell's centre: the distance is 0 there.
    field::FieldInput onACentre = classicInput({field::Source{0.125, 5.125, 0, 0, 0, 1}}, 1000);
    QTest::newRow("a box on a cell's centre") << onACentre;
    field::FieldInput quiet = classicInput(straightLine(16, 3), 10000, 31);
    for (field::Source& source : quiet.sources)
        source.gain = -40;
    quiet.band.air = true;
    quiet.band.celsius = -20;
    quiet.band.humidity = 0;
    QTest::newRow("16 quiet boxes, 10 kHz, cold dry air") << quiet;
    field::FieldInput late = classicInput(straightLine(4, 6), 8000, 31);
    late.sources[2].delay = 0.1;
    QTest::newRow("a box 100 ms late") << late;
}

void TestLevelGrid::everyLevelIsFinite()
{
    QFETCH(field::FieldInput, input);
    const field::LevelGrid grid = gridOf(input, 0.25, 300, 40);
    QVERIFY(std::all_of(grid.levels.begin(), grid.levels.end(),
                        [](double level) { return std::isfinite(level); }));
    QVERIFY(std::isfinite(field::referenceBandLevel(input, 0.125, 5.125)));
}

// Two boxes, one inverted, mirrored about a row of cell centres: on that row the pressures cancel exactly,
// and the level is the floor, not minus infinity.
void TestLevelGrid::exactCancelReadsTheLowestLevel()
{
    field::FieldInput input =
        classicInput({field::Source{0, 5.625, 0, 0, 0, 1}, field::Source{0, 4.625, 0, 0, 0, -1}}, 1000);
    const field::LevelGrid grid = gridOf(input, 0.25, 30, 10);
    for (int i = 0; i < grid.columns; ++i)
        QCOMPARE(grid.level(i, 20), field::lowestLevel);
    QCOMPARE(field::referenceBandLevel(input, grid.centre(7), grid.centre(20)), field::lowestLevel);
    QVERIFY(grid.level(3, 26) > 60);
}

void TestLevelGrid::cancelledComputationGivesNoGrid()
{
    const std::atomic<bool> cancelled{true};
    field::GridRequest request;
    request.right = 57;
    request.top = 15;
    request.cancelled = &cancelled;
    QVERIFY(!field::computeLevelGrid(tiltedEight(1000), request));
}

QTEST_GUILESS_MAIN(TestLevelGrid)
#include "tst_level_grid.moc"
