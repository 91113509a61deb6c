/*
 * Checks that the levels of a few picked cells, computed on their own, have the same float bits as
 * in a complete map. One state goes through the full chain, from the array's case to the level
 * classes; a second is laid out by prepareGrid and handed to levelsOfCells with the list of cells.
 * Both sides must also agree on the grid's size and on the problem reported for a design that
 * cannot be mapped. The random designs and cells come from fixed seeds, so a failure can be
 * repeated.
 */
#include "spl/air_absorption.h"
#include "spl/array_case.h"
#include "spl/cell_block.h"
#include "spl/cell_level.h"
#include "spl/level_classes.h"
#include "spl/map_grid.h"
#include "support/design_builders.h"
#include "support/map_designs.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>

namespace {

// The whole map of a run up to the level classes, whose counting leaves matriudB as every reader sees it.
struct WholeMap
{
    WholeMap(const spl::MapRequest& request, qint16 frequencia)
        : state(stateAt(frequencia))
    {
        // The steps build on one another in state, so their order is fixed. After a problem no
        // levels are computed: matriudB then holds no map, and problem has to be looked at first.
        spl::CasInclinacio(state, request);
        problem = spl::CalcularNearField(state, request);
        if (problem != spl::MapProblem::None)
            return;
        spl::computeCellLevels(state, request);
        spl::applyAirAbsorption(state, request);
        spl::OmplirMatriusGradient(state);
    }

    spl::CalculatorState state;
    spl::MapProblem problem;
};

QString bitsOf(float value)
{
    // QCOMPARE on two floats accepts values that are merely close, so levels are compared as text
    // that holds their bits. 1.0f becomes "1 (3f800000)": the number for the reader, the hex
    // digits for the exact match.
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return QStringLiteral("%1 (%2)").arg(double(value), 0, 'g', 9).arg(bits, 8, 16, QLatin1Char('0'));
}

// Cells where the map's rules change: the whole first columns (near field, Fresnel zones), the centre row
// and its neighbours, the top and bottom rows and the last column, and some anywhere.
std::vector<spl::GridCell> telling(const spl::CalculatorState& state, QRandomGenerator& random)
{
    std::vector<spl::GridCell> cells;
    // The centre row comes after the filesamunt rows above it. The list is neither sorted nor free
    // of repeats: row 1, column 1 comes from both loops below, so levelsOfCells is tried on
    // duplicates too.
    const int centre = state.filesamunt + 1;
    for (int r = 1; r <= state.numfiles; ++r)
        for (int c = 1; c <= std::min<int>(8, state.numcolumnes); ++c)
            cells.push_back({r, c});
    for (int c = 1; c <= state.numcolumnes; c += 7)
        for (int r : {centre - 1, centre, centre + 1, 1, int(state.numfiles)})
            if (r >= 1 && r <= state.numfiles)
                cells.push_back({r, c});
    for (int i = 0; i < 400; ++i)
        cells.push_back({random.bounded(1, state.numfiles + 1), random.bounded(1, state.numcolumnes + 1)});
    cells.push_back({state.numfiles, state.numcolumnes});
    return cells;
}

void compareWithWholeMap(const spl::MapRequest& request, qint16 frequencia, QRandomGenerator& random)
{
    const WholeMap whole(request, frequencia);
    // laid does not go through CasInclinacio or CalcularNearField here, so prepareGrid must give
    // it what levelsOfCells needs.
    spl::CalculatorState laid = stateAt(frequencia);
    QCOMPARE(spl::prepareGrid(laid, request), whole.problem);
    if (whole.problem != spl::MapProblem::None)
        return;
    // The cells are picked by the whole map's size, so the sizes must agree before they are asked
    // of laid.
    QCOMPARE(laid.numfiles, whole.state.numfiles);
    QCOMPARE(laid.numcolumnes, whole.state.numcolumnes);
    const std::vector<spl::GridCell> cells = telling(whole.state, random);
    const std::vector<float> levels = spl::levelsOfCells(laid, request, cells);
    QCOMPARE(levels.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // levels[i] belongs to cells[i]. A mismatch returns from this helper alone; the caller
        // goes on unless it asks for the failure.
        const spl::GridCell cell = cells[i];
        QCOMPARE(bitsOf(levels[i]), bitsOf(whole.state.matriudB(cell.row, cell.column)));
    }
}

} // namespace

// A few chosen cells computed on their own give what the whole map gives them.
class TestCellBlock : public QObject
{
    Q_OBJECT

private slots:
    void sameBitsAsTheWholeMap_data();
    void sameBitsAsTheWholeMap();
    void sameBitsOnRandomDesigns();
    void refusesWhatTheWholeMapRefuses_data();
    void refusesWhatTheWholeMapRefuses();
};

void TestCellBlock::sameBitsAsTheWholeMap_data()
{
    QTest::addColumn<BoxAngles>("angles");
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<bool>("air");
    QTest::newRow("straight, near field") << straightArray(8) << 6.0 << 1000 << "0.3" << false;
    QTest::newRow("straight and tilted, no near field")
        << straightArray(8, 7) << 6.0 << 100 << "0.3" << false;
    QTest::newRow("curved from the first splay")
        << BoxAngles{3, 1, 2, 2, 3, 4} << 9.0 << 2000 << "0.3" << false;
    QTest::newRow("curved below a straight part")
        << BoxAngles{0, 0, 0, 0, 2, 2, 5, 6, 6} << 8.0 << 4000 << "0.5" << false;
    QTest::newRow("sixteen boxes, near field everywhere")
        << BoxAngles{5, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6} << 10.0 << 10000 << "0.3" << false;
    QTest::newRow("a splay of 0 inside the curve") << BoxAngles{2, 0, 3, 0, 6} << 4.0 << 630 << "1" << false;
    // One box 0.32 m high with its top at 0.33 m has its centre at 0.17 m; (0.15 + 0.17) / 0.3
    // rounds to 1, so there is one row from the centre down.
    QTest::newRow("centre row is the last row") << straightArray(1) << 0.33 << 1000 << "0.3" << false;
    QTest::newRow("through absorbing air") << BoxAngles{4, 0, 1, 2, 3, 3} << 7.0 << 8000 << "0.3" << true;
}

void TestCellBlock::sameBitsAsTheWholeMap()
{
    QFETCH(BoxAngles, angles);
    QFETCH(double, top);
    QFETCH(int, frequencia);
    QFETCH(QString, resolution);
    QFETCH(bool, air);
    spl::MapRequest request = mapRequest(angles, top, float(top), 30);
    request.design.resolution = entered(resolution);
    request.design.options.air = air;
    request.design.options.celsius = 10;
    request.design.options.humidity = 30;
    QRandomGenerator random(7);
    compareWithWholeMap(request, static_cast<qint16>(frequencia), random);
}

void TestCellBlock::sameBitsOnRandomDesigns()
{
    static const int bands[] = {100, 160, 250, 400, 630, 1000, 1600, 2500, 4000, 6300, 10000};
    QRandomGenerator random(2024);
    for (int design = 0; design < 24; ++design) {
        const int boxes = random.bounded(1, 17);
        BoxAngles angles(static_cast<std::size_t>(boxes));
        angles[0] = random.bounded(0, 21);
        // Often a straight upper part, so that every case comes up.
        const int straight = random.bounded(0, boxes);
        // With 5 boxes and straight = 2, angles 1 and 2 are 0, and angles 3 and 4 are drawn from 0
        // to 6.
        for (int k = 1; k < boxes; ++k)
            angles[static_cast<std::size_t>(k)] = k <= straight ? 0 : random.bounded(0, 7);
        // Boxes are 0.32 m high, so the lower end of the array stays at least about 0.05 m above
        // the floor.
        const double top = boxes * 0.32 + 0.05 + random.bounded(15.0);
        const float alturamax = float(top + random.bounded(6.0));
        spl::MapRequest request = mapRequest(angles, top, alturamax, float(5 + random.bounded(60.0)));
        request.design.options.air = random.bounded(2) == 1;
        const int frequencia = bands[random.bounded(int(std::size(bands)))];
        const QString context =
            QStringLiteral("design %1: %2 boxes at %3 Hz").arg(design).arg(boxes).arg(frequencia);
        compareWithWholeMap(request, static_cast<qint16>(frequencia), random);
        // The failed QCOMPARE ended just the helper; this stops the loop and names the design.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(context));
    }
}

void TestCellBlock::refusesWhatTheWholeMapRefuses_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<float>("alturamax");
    QTest::addColumn<QString>("resolution");
    QTest::newRow("array below the floor") << "-2" << 6.0f << "0.3";
    // Rows of 0.1 m up to (300 + 1) * 1.8 m are about 5418, columns about 4834: some 26 million
    // cells.
    QTest::newRow("more than 20 million cells") << "200" << 300.0f << "0.1";
    QTest::newRow("distance not a number") << "six" << 6.0f << "0.3";
}

void TestCellBlock::refusesWhatTheWholeMapRefuses()
{
    QFETCH(QString, top);
    QFETCH(float, alturamax);
    QFETCH(QString, resolution);
    spl::MapRequest request = mapRequest(straightArray(8), 6, alturamax, 25);
    request.design.distanciaterra = entered(top);
    request.design.resolution = entered(resolution);
    spl::CalculatorState laid = stateAt(1000);
    const spl::MapProblem problem = spl::prepareGrid(laid, request);
    QVERIFY(problem != spl::MapProblem::None);
    spl::CalculatorState whole = stateAt(1000);
    // A text that cannot be read is reported ahead of the grid's problems. The comma runs
    // CasInclinacio first and yields CalcularNearField's result.
    const spl::MapProblem wholeProblem =
        spl::checkDesignTexts(request) != spl::MapProblem::None
            ? spl::checkDesignTexts(request)
            : (spl::CasInclinacio(whole, request), spl::CalcularNearField(whole, request));
    QCOMPARE(problem, wholeProblem);
}

QTEST_GUILESS_MAIN(TestCellBlock)
#include "tst_cell_block.moc"
