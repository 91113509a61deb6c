#include "coverage/model_cells.h"
#include "coverage/probe_figures.h"
#include "model/box_drive.h"
#include "model/numeric.h"
#include "support/map_designs.h"

#include <QTest>

#include <vector>

using Drives = std::vector<model::BoxDrive>;
Q_DECLARE_METATYPE(Drives)

namespace {

// A cell of the map, counted from 0 from the hang out and from the floor up.
struct Cell
{
    int column;
    int row;
};

// Six boxes curving down from 9 m over the floor: the box-by-box map at a resolution of 0.5 m, which a
// float holds exactly, so that a cell's centre is the same point in the map and at the probe.
spl::MapRequest curvedHang(const Drives& drives)
{
    spl::MapRequest request = mapRequest({3, 1, 2, 4, 5, 6}, 9, 10, 30);
    request.design.resolution = entered(0.5);
    request.design.options.levelModel = model::MapModel::BoxByBox;
    request.design.options.frequencies = 5;
    request.mapRight = 30;
    request.mapTop = 10;
    for (std::size_t k = 0; k < drives.size(); ++k)
        request.design.drives(static_cast<int>(k) + 1) = drives[k];
    return request;
}

} // namespace

// A probe and the map hear one hang: each box where the map places it and played as its drive says.
class TestProbeCells : public QObject
{
    Q_OBJECT

private slots:
    void aProbeAtACellCentreHearsTheMapsCell_data();
    void aProbeAtACellCentreHearsTheMapsCell();
};

void TestProbeCells::aProbeAtACellCentreHearsTheMapsCell_data()
{
    QTest::addColumn<Drives>("drives");
    QTest::newRow("every box as it comes") << Drives{};
    QTest::newRow("gains shaded down the hang") << Drives{{0, 0, false},    {-1.5, 0, false}, {-3, 0, false},
                                                          {-4.5, 0, false}, {-6, 0, false},   {2, 0, false}};
    QTest::newRow("a delay and an inverted box")
        << Drives{{0, 0, false}, {0, 0.8, false}, {-2, 0, true}, {0, 2.5, false}};
}

// The map's cell holds the probe's band level in single precision, to the bit, in every third-octave band.
void TestProbeCells::aProbeAtACellCentreHearsTheMapsCell()
{
    QFETCH(Drives, drives);
    const spl::MapRequest request = curvedHang(drives);
    const std::vector<Cell> cells = {{2, 3}, {11, 15}, {25, 2}, {40, 5}, {58, 1}};
    model::Design design = request.design;
    for (const Cell& cell : cells)
        design.probes.push_back({QStringLiteral("Cell %1 %2").arg(cell.column).arg(cell.row),
                                 (cell.column + 0.5) * 0.5, (cell.row + 0.5) * 0.5});
    QCOMPARE(coverage::probeProblem(design), QString());
    const coverage::ProbeFigures figures = coverage::computeProbes(design, 1000);
    // The same probes with every box as it comes: a drive the map hears must be heard by the probes too.
    model::Design undriven = design;
    undriven.drives = {};
    const coverage::ProbeFigures plain = coverage::computeProbes(undriven, 1000);
    bool heard = false;
    for (std::size_t b = 0; b < model::thirdOctaveBandsHz.size(); ++b) {
        spl::CalculatorState state = stateAt(static_cast<qint16>(model::thirdOctaveBandsHz[b]));
        QCOMPARE(coverage::computeBoxByBoxCells(state, request), spl::MapProblem::None);
        for (std::size_t p = 0; p < cells.size(); ++p) {
            // Row 1 of the calculator's grid is its top one.
            const int r = state.numfiles - cells[p].row;
            const int c = cells[p].column + 1;
            QCOMPARE(state.matriuX(r, c), model::toSingle(design.probes[p].x));
            QCOMPARE(state.matriuY(r, c), model::toSingle(design.probes[p].y));
            const double level = figures.responses[p].bands[b];
            QVERIFY2(state.matriudB(r, c) == model::toSingle(level),
                     qPrintable(QStringLiteral("%1 Hz, %2")
                                    .arg(model::thirdOctaveBandsHz[b])
                                    .arg(design.probes[p].name)));
            heard = heard || level != plain.responses[p].bands[b];
        }
    }
    QCOMPARE(heard, !drives.empty());
}

QTEST_GUILESS_MAIN(TestProbeCells)
#include "tst_probe_cells.moc"
