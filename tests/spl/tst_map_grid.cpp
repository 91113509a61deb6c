#include "render/map_painting.h"
#include "spl/array_case.h"
#include "spl/level_classes.h"
#include "spl/map_grid.h"
#include "support/design_builders.h"
#include "support/map_designs.h"
#include "support/recording_pictures.h"

#include <QTest>
#include <QThreadPool>

#include <array>
#include <limits>

namespace {

// The array's case and the grid, as a run lays them for this design and band.
struct Grid
{
    Grid(const spl::MapRequest& mapRequest, qint16 frequencia)
        : request(mapRequest)
        , state(stateAt(frequencia))
    {
        spl::CasInclinacio(state, request);
        problem = render::CalcularNearField(state, request, pictures.map());
    }

    spl::MapRequest request;
    spl::CalculatorState state;
    RecordingPictures pictures;
    spl::MapProblem problem;
};

} // namespace

// The near-field border, the grid's layout and each cell's kind and initial level.
class TestMapGrid : public QObject
{
    Q_OBJECT

private slots:
    void borderDistance_data();
    void borderDistance();
    void columnsKeepThePictureProportions();
    void rowsAroundTheAcousticCentre();
    void cellKinds();
    void fresnelZoneCounts();
    void refusesGridsItCannotHold_data();
    void refusesGridsItCannotHold();
    void centreRowMayBeTheLastRow();
    void setsTheDrawWidth();
    void cellsAreKeptAtEverySize_data();
    void cellsAreKeptAtEverySize();
    void classCountsOfEachRow_data();
    void classCountsOfEachRow();
};

void TestMapGrid::borderDistance_data()
{
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<double>("border");
    QTest::newRow("8 boxes at 1000 Hz") << 8 << 1000 << 9.75;
    QTest::newRow("8 boxes at 100 Hz, no near field") << 8 << 100 << 0.0;
    QTest::newRow("16 boxes at 100 Hz") << 16 << 100 << 2.98;
    QTest::newRow("1 box at 10000 Hz") << 1 << 10000 << 1.53;
    QTest::newRow("16 boxes at 10000 Hz, beyond the grid") << 16 << 10000 << 393.21;
}

void TestMapGrid::borderDistance()
{
    QFETCH(int, boxes);
    QFETCH(int, frequencia);
    QFETCH(double, border);
    const Grid grid(mapRequest(straightArray(boxes), 10, 10, 25), static_cast<qint16>(frequencia));
    QCOMPARE(grid.problem, spl::MapProblem::None);
    // Centimetres: what the worked values give.
    QVERIFY2(std::fabs(grid.state.distanciaborder - border) < 0.01,
             qPrintable(QString::number(grid.state.distanciaborder)));
    if (border > 300) {
        for (int c = 1; c <= grid.state.numcolumnes; ++c)
            QCOMPARE(grid.state.matriuforaarray(1, c) + grid.state.matriuNField(1, c), 1);
    }
}

void TestMapGrid::columnsKeepThePictureProportions()
{
    const Grid grid(mapRequest(straightArray(8), 6, 6, 25), 1000);
    // 487.8 x 0.3 / 786, from the picture's outer size, not its 488 pixels.
    QCOMPARE(grid.state.resoluciox, model::toSingle(487.8 * model::toSingle(0.3) / 786));
    QVERIFY(std::fabs(grid.state.resoluciox - 0.18618) < 1e-5);
    QCOMPARE(grid.state.numcolumnes, qint16(1611));
    QCOMPARE(grid.state.matriuX.columns(), 1611);
    QCOMPARE(grid.state.matriuX(1, 1), model::toSingle(grid.state.resoluciox / 2.0));
    QVERIFY(std::fabs(grid.state.matriuX(1, 1611) - 299.85) < 0.01);
}

void TestMapGrid::rowsAroundTheAcousticCentre()
{
    const Grid grid(mapRequest(straightArray(8), 6, 6, 25), 1000);
    const spl::CalculatorState& s = grid.state;
    QCOMPARE(s.alturarray, 2.56f);
    QCOMPARE(s.ycerclefresnel, 4.72f);
    QCOMPARE(s.filesavall, qint16(16));
    QCOMPARE(s.filesamunt, qint16(26));
    QCOMPARE(s.numfiles, qint16(42));
    QCOMPARE(s.matriuY.rows(), 42);
    QCOMPARE(s.matriugradient.rows(), 42);
    QCOMPARE(s.matriugradient.columns(), 6);
    // Millimetres: each row's centre and span.
    auto near = [](double a, double b) { return std::fabs(a - b) < 1e-5; };
    QVERIFY(near(s.matriuY(27, 1), 4.72));
    QVERIFY(near(s.matriuY(27, 1) - s.resolucioy / 2, 4.57) &&
            near(s.matriuY(27, 1) + s.resolucioy / 2, 4.87));
    QVERIFY(near(s.matriuY(42, 1), 0.22));
    QVERIFY(near(s.matriuY(42, 1) - s.resolucioy / 2, 0.07) &&
            near(s.matriuY(42, 1) + s.resolucioy / 2, 0.37));
    QVERIFY(near(s.matriuY(26, 1), 5.02));
    QVERIFY(near(s.matriuY(1, 1), 4.72 + 26 * 0.3));
    QCOMPARE(s.matriuY(5, 900), s.matriuY(5, 1));
}

void TestMapGrid::cellKinds()
{
    // 8 boxes at 1000 Hz: the near field reaches 9.75 m; the array spans 3.44 to 6 m.
    const Grid grid(mapRequest(straightArray(8), 6, 6, 25), 1000);
    const spl::CalculatorState& s = grid.state;
    const float total = s.SPLTotalFLAT;
    const int centre = 27;
    const int aboveTop = 22; // 4.72 + 5 x 0.3 = 6.22 m
    QVERIFY(s.matriuY(aboveTop, 1) > 6 && s.matriuY(aboveTop + 1, 1) <= 6);
    const int farColumn = 60; // x0 = 59 x 0.186 > 9.75
    QCOMPARE(s.matriuNField(centre, 1), qint16(1));
    QCOMPARE(s.matriuforaarray(centre, 1), qint16(0));
    QCOMPARE(s.matriuNField(aboveTop, 1), qint16(0));
    QCOMPARE(s.matriuforaarray(aboveTop, 1), qint16(1));
    QCOMPARE(s.matriuSPL(aboveTop, 1), total);
    QCOMPARE(s.matriuNField(centre, farColumn), qint16(0));
    QCOMPARE(s.matriuforaarray(centre, farColumn), qint16(0));
    QCOMPARE(s.matriuSPL(centre, farColumn), total);
    // The last near-field column is the one whose left edge is still within the border.
    const int lastNear = static_cast<int>(s.distanciaborder / s.resoluciox) + 1;
    QCOMPARE(s.matriuNField(centre, lastNear), qint16(1));
    QCOMPARE(s.matriuNField(centre, lastNear + 1), qint16(0));
    // Near the array a level with the acoustic centre counts the boxes in its Fresnel zone: fewer than all.
    QVERIFY(s.matriuSPL(centre, 1) < total);
}

void TestMapGrid::fresnelZoneCounts()
{
    Grid grid(mapRequest(straightArray(8), 6, 6, 25), 1000);
    spl::CalculatorState& s = grid.state;
    const double landamig = s.landamig;
    // Level with the acoustic centre, far enough for the zone to cover the whole array: all 8 boxes.
    spl::CalcularcaixesFresnel(s, grid.request, 50, s.ycerclefresnel, 1, 1);
    QCOMPARE(s.matriuSPL(1, 1), spl::CalcularSPLInicial(500, 8));
    // At the array's top edge, with a zone about 1 m high: the half zone below the top, in box depths.
    const float x = model::toSingle((0.25 / landamig - landamig) / 2);
    const float e = model::toSingle(2 * std::sqrt((2.0 * x + landamig) * landamig));
    QVERIFY(std::fabs(e - 1) < 1e-3);
    spl::CalcularcaixesFresnel(s, grid.request, x, 6, 1, 2);
    QCOMPARE(s.matriuSPL(1, 2), spl::CalcularSPLInicial(500, (e / 2.0) / 0.475f));
    // Inside the array the zone's own height counts.
    spl::CalcularcaixesFresnel(s, grid.request, x, 5, 1, 3);
    QCOMPARE(s.matriuSPL(1, 3), spl::CalcularSPLInicial(500, e / 0.475f));
    // Sticking out below the array.
    spl::CalcularcaixesFresnel(s, grid.request, x, 3.6f, 1, 4);
    QCOMPARE(s.matriuSPL(1, 4), spl::CalcularSPLInicial(500, (3.6f + e / 2.0 - 3.44f) / 0.475f));
    // Beside the array nothing is counted.
    spl::CalcularcaixesFresnel(s, grid.request, x, 7, 1, 5);
    QCOMPARE(s.matriuSPL(1, 5), 0.0f);
    // A zone that reaches exactly down to the array's bottom edge (3.44 m), or up to its top edge (6 m), lies
    // within the array: its whole height counts. The zone is 1 m high to the bit, so both sums are exact.
    QCOMPARE(e, 1.0f);
    spl::CalcularcaixesFresnel(s, grid.request, x, 3.94f, 1, 6);
    QCOMPARE(s.matriuSPL(1, 6), spl::CalcularSPLInicial(500, e / 0.475f));
    spl::CalcularcaixesFresnel(s, grid.request, x, 5.5f, 1, 7);
    QCOMPARE(s.matriuSPL(1, 7), spl::CalcularSPLInicial(500, e / 0.475f));
}

void TestMapGrid::refusesGridsItCannotHold_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<float>("alturamax");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<spl::MapProblem>("problem");
    QTest::newRow("array below the floor") << "-2" << 6.0f << "0.3" << spl::MapProblem::ArrayBelowGrid;
    QTest::newRow("map top below the array") << "6" << -5.0f << "0.3" << spl::MapProblem::ArrayBelowGrid;
    QTest::newRow("rows beyond 16 bits") << "10000" << 10000.0f << "0.3" << spl::MapProblem::GridTooLarge;
    QTest::newRow("more than 20 million cells") << "200" << 300.0f << "0.1" << spl::MapProblem::GridTooLarge;
    QTest::newRow("a height beyond any grid") << "3e38" << 3e38f << "0.3" << spl::MapProblem::GridTooLarge;
    QTest::newRow("a resolution too fine") << "6" << 6.0f << "1e-9" << spl::MapProblem::GridTooLarge;
}

void TestMapGrid::refusesGridsItCannotHold()
{
    QFETCH(QString, top);
    QFETCH(float, alturamax);
    QFETCH(QString, resolution);
    QFETCH(spl::MapProblem, problem);
    Grid grid(mapRequest(straightArray(8), 6, 6, 25), 1000);
    QCOMPARE(grid.problem, spl::MapProblem::None);
    const spl::CalculatorState before = grid.state;
    spl::MapRequest request = grid.request;
    request.design.distanciaterra = entered(top);
    request.figures.alturamax = alturamax;
    request.design.resolution = entered(resolution);
    QCOMPARE(spl::PintarMapa(grid.state, request), problem);
    // The grid of the last map stays whole.
    QCOMPARE(grid.state.numfiles, before.numfiles);
    QCOMPARE(grid.state.numcolumnes, before.numcolumnes);
    QVERIFY(grid.state.matriudB == before.matriudB);
    QVERIFY(grid.state.matriuY == before.matriuY);
}

void TestMapGrid::centreRowMayBeTheLastRow()
{
    // One box just above the floor: its centre 0.17 m up, in the lowest row.
    const Grid grid(mapRequest(straightArray(1), 0.33, 2, 25), 1000);
    QCOMPARE(grid.problem, spl::MapProblem::None);
    QCOMPARE(grid.state.filesavall, qint16(1));
    QCOMPARE(grid.state.numfiles, qint16(grid.state.filesamunt + 1));
    QCOMPARE(grid.state.matriuY(grid.state.numfiles, 1), grid.state.ycerclefresnel);
}

void TestMapGrid::setsTheDrawWidth()
{
    Grid grid(mapRequest(straightArray(8), 6, 6, 25), 1000);
    for (RecordingSurface* picture :
         {&grid.pictures.Picture1, &grid.pictures.Picture33, &grid.pictures.Picture44})
        QCOMPARE(picture->only(QStringLiteral("DrawWidth")), QStringList{QStringLiteral("DrawWidth 1")});
}

void TestMapGrid::cellsAreKeptAtEverySize_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("the window's map") << 100 << 1612;
    QTest::newRow("a fine map, on huge pages") << 1200 << 4836;
    QTest::newRow("a grid a cell short of a huge page's multiple") << 1024 << 1023;
}

// A grid holds what is written into it whatever its size and wherever its cells are kept: sized afresh with
// every cell 0, copied whole, and reshaped keeping the cells that fit.
void TestMapGrid::cellsAreKeptAtEverySize()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    spl::Grid<float> grid;
    grid.resize(rows, columns);
    QCOMPARE(grid(1, 1), 0.0f);
    QCOMPARE(grid(rows, columns), 0.0f);
    for (int r = 1; r <= rows; r += 7)
        for (int c = 1; c <= columns; c += 5)
            grid(r, c) = static_cast<float>(r * 10000 + c);
    const spl::Grid<float> copy = grid;
    QVERIFY(copy == grid);
    QCOMPARE(copy(rows - (rows - 1) % 7, 1), static_cast<float>((rows - (rows - 1) % 7) * 10000 + 1));
    grid.reshape(rows / 2, columns);
    QCOMPARE(grid(1, 6), 10006.0f);
    QCOMPARE(grid.row(8)[10], 80011.0f);
    grid.resize(rows, columns);
    QCOMPARE(grid(8, 11), 0.0f);
    spl::Grid<qint16> kinds;
    kinds.resize(rows, columns);
    kinds(rows, columns) = 3;
    QCOMPARE(kinds.cells().size(), static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    QCOMPARE(kinds(rows, columns), qint16(3));
}

void TestMapGrid::classCountsOfEachRow_data()
{
    QTest::addColumn<float>("level");
    QTest::addColumn<int>("levelClass");
    constexpr float infinity = std::numeric_limits<float>::infinity();
    QTest::newRow("below 95") << 94.99f << 6;
    QTest::newRow("95") << 95.0f << 5;
    QTest::newRow("100") << 100.0f << 5;
    QTest::newRow("just above 100") << 100.01f << 4;
    QTest::newRow("105") << 105.0f << 4;
    QTest::newRow("110") << 110.0f << 3;
    QTest::newRow("just above 110") << 110.01f << 2;
    QTest::newRow("120") << 120.0f << 2;
    QTest::newRow("above 120") << 120.5f << 1;
    QTest::newRow("no sound") << -infinity << 6;
    QTest::newRow("infinite") << infinity << 1;
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 5;
}

// Row r holds r % 5 + 1 cells of the level among cells of another class, and the centre row (10) takes the
// levels of the row under it before it is counted; the same on one thread and on three.
void TestMapGrid::classCountsOfEachRow()
{
    QFETCH(float, level);
    QFETCH(int, levelClass);
    constexpr int rows = 40;
    constexpr int columns = 9;
    const float other = levelClass == 1 ? 90.0f : 130.0f;
    const int otherClass = levelClass == 1 ? 6 : 1;
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    for (QThreadPool* threads : {static_cast<QThreadPool*>(nullptr), &pool}) {
        spl::CalculatorState state;
        state.numfiles = rows;
        state.numcolumnes = columns;
        state.filesamunt = 9;
        state.matriudB.resize(rows, columns);
        state.matriugradient.resize(rows, 6);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                state.matriudB(r, c) = c <= r % 5 + 1 ? level : other;
        spl::OmplirMatriusGradient(state, threads);
        for (int r = 1; r <= rows; ++r) {
            const int counted = r == 10 ? 11 : r;
            std::array<float, 7> expected{};
            expected[static_cast<std::size_t>(levelClass)] += static_cast<float>(counted % 5 + 1);
            expected[static_cast<std::size_t>(otherClass)] += static_cast<float>(columns - (counted % 5 + 1));
            for (int k = 1; k <= 6; ++k)
                QCOMPARE(state.matriugradient(r, k), expected[static_cast<std::size_t>(k)]);
        }
        QCOMPARE(state.matriudB(10, 3), state.matriudB(11, 3));
    }
}

QTEST_GUILESS_MAIN(TestMapGrid)
#include "tst_map_grid.moc"
