#include "bench_figures.h"
#include "draw/image_surface.h"
#include "model/design.h"
#include "render/map_painting.h"
#include "render/map_turn.h"
#include "render/point_painting.h"
#include "session/principal_session.h"
#include "spl/air_absorption.h"
#include "spl/array_case.h"
#include "spl/cell_block.h"
#include "spl/cell_level.h"
#include "spl/level_classes.h"
#include "spl/map_grid.h"
#include "spl/map_rotation.h"
#include "support/design_builders.h"
#include "support/image_pictures.h"
#include "trig_floor.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <array>
#include <string_view>
#include <vector>

namespace {

// The two arrays measured: 8 boxes hanging straight, heard at 1000 Hz, and 16 boxes tilted 5 degrees and
// curving from the first splay on, heard at 10000 Hz (where the whole grid is near field). Both hang from
// 10 m over an audience reaching 40 m.
struct Design
{
    std::vector<int> angles;
    qint16 frequencia;
};

Design designOf(const QString& name)
{
    if (name == QLatin1String("curved16"))
        return {{5, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6}, 10000};
    return {{0, 0, 0, 0, 0, 0, 0, 0}, 1000};
}

spl::MapRequest requestOf(const Design& design, const QString& resolution)
{
    spl::MapRequest request;
    request.design.numcaixes = static_cast<qint16>(design.angles.size() - 1);
    for (std::size_t k = 0; k < design.angles.size(); ++k)
        request.design.angles(static_cast<int>(k) + 1) = entered(design.angles[k]);
    request.design.distanciaterra = entered(QStringLiteral("10"));
    request.figures.alturamax = 10;
    request.figures.offsetmax = 40;
    request.figures.maximumTilt = 13;
    request.figures.inclinaciomax = QStringLiteral("13");
    request.design.resolution = entered(resolution);
    return request;
}

spl::CalculatorState stateOf(const Design& design)
{
    spl::CalculatorState state;
    state.frequencia = design.frequencia;
    state.landamig = model::toSingle(345.0 / (2.0 * design.frequencia));
    return state;
}

// Retained drawing on, as the main window has it when the calculator runs.
struct Pictures : ImagePictures
{
    Pictures()
    {
        for (draw::DrawingSurface* picture : {&Picture1, &Picture33, &Picture44})
            picture->setAutoRedraw(true);
    }
};

// The array's case, the grid and every cell's level, as a map computes them: each row's cells as soon as the
// row is filled; the pictures left drawing one pixel wide, as the grid leaves them.
void computeCells(spl::CalculatorState& state, const spl::MapRequest& request, Pictures& pictures,
                  spl::LevelPath path = spl::LevelPath::Fastest)
{
    if (spl::prepareGrid(state, request) != spl::MapProblem::None ||
        spl::fillGridWithLevels(state, request, path) != spl::MapProblem::None)
        qFatal("no grid");
    draw::setDrawWidth(pictures.map(), 1);
}

} // namespace

// The level map's costs: computing the cells (one thread and all cores, and the plain reference), the air's
// absorption, painting (at once and through the surface, and cell by cell), turning, a whole run from "START
// CALCULATOR", and a change followed by its live map.
class BenchSpl : public QObject
{
    Q_OBJECT

private slots:
    void cases_data();
    void compute_data() { cases_data(); }
    void compute();
    void computeOneThread_data() { cases_data(); }
    void computeOneThread();
    void computeReference_data() { cases_data(); }
    void computeReference();
    void cellsAgainstFloor_data() { cases_data(); }
    void cellsAgainstFloor();
    void paint_data() { cases_data(); }
    void paint();
    void paintThroughSurface_data() { cases_data(); }
    void paintThroughSurface();
    void paintPoints_data() { cases_data(); }
    void paintPoints();
    void airAbsorption_data() { cases_data(); }
    void airAbsorption();
    void rotate_data() { cases_data(); }
    void rotate();
    void wholeRun_data() { cases_data(); }
    void wholeRun();
    void liveMapFrame_data();
    void liveMapFrame();

private:
    void computeWith(QThreadPool* pool, spl::LevelPath path = spl::LevelPath::Fastest);
    void paintWith(render::Painter painter);
};

void BenchSpl::cases_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("resolution");
    QTest::newRow("straight8 1000Hz 0.3m") << "straight8"
                                           << "0.3";
    QTest::newRow("curved16 10000Hz 0.3m") << "curved16"
                                           << "0.3";
    QTest::newRow("straight8 1000Hz 0.1m") << "straight8"
                                           << "0.1";
    QTest::newRow("curved16 10000Hz 0.1m") << "curved16"
                                           << "0.1";
}

// A map's cells and levels, from the second map on (the grid's memory and any threads already in place).
void BenchSpl::computeWith(QThreadPool* pool, spl::LevelPath path)
{
    QFETCH(QString, design);
    QFETCH(QString, resolution);
    const Design d = designOf(design);
    spl::MapRequest request = requestOf(d, resolution);
    request.rowThreads = pool;
    Pictures pictures;
    spl::CalculatorState state = stateOf(d);
    computeCells(state, request, pictures, path);
    QBENCHMARK {
        computeCells(state, request, pictures, path);
    }
}

void BenchSpl::compute()
{
    // One thread per core, kept from one map to the next as the calculator keeps them.
    QThreadPool pool;
    pool.setExpiryTimeout(-1);
    computeWith(&pool);
}

void BenchSpl::computeOneThread()
{
    computeWith(nullptr);
}

// The cells one by one through the plain routines, on one thread: what the vector paths are measured against.
void BenchSpl::computeReference()
{
    computeWith(nullptr, spl::LevelPath::Reference);
}

// Steps 5 to 7 against the floor the vector maths library sets for the sines and cosines in them (see
// trigFloorMs), both on the row threads of a calculator (one per core), runs of the two taking turns so that
// a change of the machine's load falls on both alike. The goal is set on the curved array at the top band,
// where the cells' work is their sines and cosines; the straight array's few per cell leave its cost to
// the grid, the arc tangent and the logarithms, so its ratio is shown but holds no goal.
void BenchSpl::cellsAgainstFloor()
{
    QFETCH(QString, design);
    QFETCH(QString, resolution);
    const Design d = designOf(design);
    spl::MapRequest request = requestOf(d, resolution);
    QThreadPool pool;
    pool.setExpiryTimeout(-1);
    request.rowThreads = &pool;
    Pictures pictures;
    spl::CalculatorState state = stateOf(d);
    computeCells(state, request, pictures);
    std::vector<double> cells;
    std::vector<double> floors;
    const int runs = resolution == QLatin1String("0.1") ? 7 : 21;
    for (int run = 0; run < runs; ++run) {
        cells.push_back(millisecondsOf([&] { computeCells(state, request, pictures); }));
        floors.push_back(trigFloorMs(state, &pool));
    }
    const double cellMs = median(cells);
    const double floorMs = median(floors);
    const QString figure =
        QStringLiteral("classic cells, %1 %2 Hz %3 m").arg(design).arg(d.frequencia).arg(resolution);
    const QString measured = QStringLiteral("%1, floor %2 (%3 sin/cos a cell, %4 cells)")
                                 .arg(milliseconds(cellMs), milliseconds(floorMs))
                                 .arg(trigValuesPerCell(state))
                                 .arg(int(state.numfiles) * state.numcolumnes);
    if (design == QLatin1String("curved16"))
        printFigure(figure, measured, QStringLiteral("<= 1.3 x floor"), cellMs / floorMs, 1.3);
    else
        printFigure(figure, measured + QStringLiteral(", %1 x floor").arg(cellMs / floorMs, 0, 'f', 2));
}

void BenchSpl::paintWith(render::Painter painter)
{
    QFETCH(QString, design);
    QFETCH(QString, resolution);
    const Design d = designOf(design);
    const spl::MapRequest request = requestOf(d, resolution);
    Pictures pictures;
    spl::CalculatorState state = stateOf(d);
    computeCells(state, request, pictures);
    spl::OmplirMatriusGradient(state);
    QBENCHMARK {
        render::FerDistribucionsSPL(state, request, pictures.map(), state.numfiles, state.resoluciox,
                                    state.resolucioy, painter);
    }
}

void BenchSpl::paint()
{
    paintWith(render::Painter::Fast);
}

void BenchSpl::paintThroughSurface()
{
    paintWith(render::Painter::ThroughSurface);
}

void BenchSpl::paintPoints()
{
    QFETCH(QString, design);
    QFETCH(QString, resolution);
    const Design d = designOf(design);
    spl::MapRequest request = requestOf(d, resolution);
    request.design.options.style = model::MapStyle::PointLevels;
    request.design.options.palette = model::MapPalette::Inferno;
    Pictures pictures;
    spl::CalculatorState state = stateOf(d);
    computeCells(state, request, pictures);
    spl::OmplirMatriusGradient(state);
    const render::ColourScale scale = render::colourScale(request.design.options, state);
    QBENCHMARK {
        render::paintLevelPoints(state, request, pictures.map(), scale);
    }
}

void BenchSpl::airAbsorption()
{
    QFETCH(QString, design);
    QFETCH(QString, resolution);
    const Design d = designOf(design);
    spl::MapRequest request = requestOf(d, resolution);
    request.design.options.air = true;
    Pictures pictures;
    spl::CalculatorState state = stateOf(d);
    computeCells(state, request, pictures);
    QBENCHMARK {
        spl::applyAirAbsorption(state, request);
    }
}

void BenchSpl::rotate()
{
    QFETCH(QString, design);
    QFETCH(QString, resolution);
    const Design d = designOf(design);
    const spl::MapRequest request = requestOf(d, resolution);
    Pictures pictures;
    spl::CalculatorState state = stateOf(d);
    computeCells(state, request, pictures);
    spl::OmplirMatriusGradient(state);
    render::FerDistribucionsSPL(state, request, pictures.map(), state.numfiles, state.resoluciox,
                                state.resolucioy);
    const double angle = spl::rotationAngle(request);
    QBENCHMARK {
        render::Rotate(state, request, pictures.Picture1, pictures.Picture44, pictures.Picture33, angle);
    }
}

namespace {

// The main window's session with the design and band a case asks for, the side view drawn as "SPL
// CALCULATOR" draws it and the calculator set to the case's band and resolution.
struct CalculatorRig
{
    struct : session::MessageSink
    {
        void show(const session::Message& message) override { qFatal("%s", qPrintable(message.text)); }
    } messages;
    model::Design arrayDesign;
    session::PrincipalSession principal{arrayDesign, messages, QLocale::c()};
    Design design;

    CalculatorRig(const Design& d, const QString& resolution)
        : design(d)
    {
        const spl::MapRequest request = requestOf(d, resolution);
        principal.typeText(QStringLiteral("Text13"), QStringLiteral("10"));
        principal.chooseBoxCount(request.design.numcaixes);
        arrayDesign.angles = request.design.angles;
        // One flat area on the floor reaching as far as the request's audience: the redraw of "SPL
        // CALCULATOR" then leaves the request's alturamax (the array's top) and offsetmax.
        principal.typeText(QStringLiteral("Text4"), QLocale::c().toString(request.figures.offsetmax));
        principal.pressSplCalculator();
        if (principal.figures().offsetmax != request.figures.offsetmax ||
            principal.figures().alturamax != request.figures.alturamax)
            qFatal("the redraw did not leave the design the benchmark asks for");
        principal.spl().chooseBand(d.frequencia == 1000 ? 10 : 20);
        principal.spl().typeResolution(resolution);
    }

    void checkMap() const
    {
        const spl::CalculatorState& state = principal.spl().state();
        if (state.frequencia != design.frequencia || state.numfiles == 0)
            qFatal("the run did not compute the map asked for");
    }
};

} // namespace

void BenchSpl::wholeRun()
{
    QFETCH(QString, design);
    QFETCH(QString, resolution);
    CalculatorRig rig(designOf(design), resolution);
    session::SplSession& calculator = rig.principal.spl();
    calculator.open();
    calculator.pressStart();
    QBENCHMARK {
        calculator.open();
        calculator.pressStart();
    }
    rig.checkMap();
}

void BenchSpl::liveMapFrame_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<int>("levelModel");
    QTest::addColumn<int>("box"); // whose angle changes
    // The "Model" list's entries.
    constexpr int classic = 0;
    constexpr int boxByBox = 1;
    for (const char* resolution : {"0.3", "0.1"})
        for (const char* design : {"straight8", "curved16"})
            QTest::addRow("%s %s %sm", design, design == std::string_view("curved16") ? "10000Hz" : "1000Hz",
                          resolution)
                << design << resolution << classic << 1;
    QTest::newRow("curved16 10000Hz 0.3m box by box") << "curved16"
                                                      << "0.3" << boxByBox << 1;
    // A splay changes the classic cells themselves, where box 1's tilt only turns them.
    QTest::newRow("curved16 10000Hz 0.3m box 9's splay") << "curved16"
                                                         << "0.3" << classic << 9;
}

// With Live map on, from a change of box 1's angle, 5 to 6 degrees and back (the side view redrawn) to the
// new map painted into the pictures, the cells computed on the worker thread between. The window's own case,
// the curved array at the top band at 0.3 m, holds a goal under every model. The same from a change of box
// 9's splay, 3 to 4 degrees and back, is shown beside it with no goal.
void BenchSpl::liveMapFrame()
{
    QFETCH(QString, design);
    QFETCH(QString, resolution);
    QFETCH(int, levelModel);
    QFETCH(int, box);
    CalculatorRig rig(designOf(design), resolution);
    session::SplSession& calculator = rig.principal.spl();
    calculator.chooseLevelModel(levelModel);
    calculator.setLiveMap(true);
    QSignalSpy painted(&calculator, &session::SplSession::liveMapPainted);
    const QStringList& angles = rig.principal.controls().Combo3[static_cast<std::size_t>(box - 1)].items;
    const std::array<QString, 2> degrees =
        box == 1 ? std::array<QString, 2>{QStringLiteral("5"), QStringLiteral("6")}
                 : std::array<QString, 2>{QStringLiteral("3"), QStringLiteral("4")};
    const std::array<int, 2> picks = {static_cast<int>(angles.indexOf(degrees[0])),
                                      static_cast<int>(angles.indexOf(degrees[1]))};
    if (picks[0] < 0 || picks[1] < 0)
        qFatal("box %d's list has no %s or %s degrees", box, qPrintable(degrees[0]), qPrintable(degrees[1]));
    std::size_t next = 0;
    auto change = [&] {
        rig.principal.chooseAngle(box, picks[next++ % 2]);
        if (!painted.wait(30000))
            qFatal("no live map came");
    };
    change();
    rig.checkMap();
    // Frames measured one by one rather than in a QBENCHMARK, which would run the whole case again for each
    // of its medians.
    std::vector<double> frames;
    for (int frame = 0; frame < 21; ++frame)
        frames.push_back(millisecondsOf(change));
    const double ms = median(frames);
    const QString figure =
        QStringLiteral("live map frame, %1 %2 Hz %3 m, %4%5")
            .arg(design)
            .arg(rig.design.frequencia)
            .arg(resolution)
            .arg(levelModel == 0 ? QStringLiteral("classic") : QStringLiteral("box by box"))
            .arg(box == 1 ? QString() : QStringLiteral(", box %1's splay").arg(box));
    // The goal is a laptop's two cores.
    if (design == QLatin1String("curved16") && resolution == QLatin1String("0.3") && box == 1 &&
        QThread::idealThreadCount() == 2)
        printFigure(figure, milliseconds(ms), QStringLiteral("<= 10 ms"), ms / 10, 1);
    else
        printFigure(figure, milliseconds(ms));
}

QTEST_GUILESS_MAIN(BenchSpl)
#include "bench_spl.moc"
