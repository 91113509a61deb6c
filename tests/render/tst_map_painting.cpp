/*
 * Checks how the level map is painted: how levels fall into six classes, how a row's class counts
 * become bands of 256 coloured boxes, and how the area lines go over the result. Some tests
 * compute a grid with the calculator; others fill in the class counts by hand, so that positions
 * and colours can be worked out on paper. The hand-made rows are painted on recording surfaces,
 * whose log is parsed back into boxes. The fast painter is instead compared on images with the
 * painter that draws box by box, and it must leave the same drawing settings behind.
 */
#include "draw/image_surface.h"
#include "render/map_painting.h"
#include "spl/array_case.h"
#include "spl/cell_level.h"
#include "spl/level_classes.h"
#include "spl/map_grid.h"
#include "support/design_builders.h"
#include "support/image_pictures.h"
#include "support/map_designs.h"
#include "support/recording_pictures.h"
#include "support/recording_surface.h"

#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>

#include <array>
#include <memory>

namespace {

// The three pictures as the main window has them, on images, with something drawn before the map, for the
// pixels no box covers to show.
struct DrawnOnPictures : ImagePictures
{
    // Draws two crossing lines on Picture33 and Picture44; Picture1 gets none. Two objects built
    // this way start out alike, so a later difference between them comes from the painting.
    DrawnOnPictures()
    {
        for (draw::DrawingSurface* map : {&Picture33, &Picture44}) {
            map->setAutoRedraw(true);
            map->setDrawWidth(3);
            map->Line({0, 0}, {178, 212.4}, qRgb(200, 30, 30));
            map->Line({0, 150}, {178, 20}, qRgb(30, 200, 30));
        }
    }
};

// A run up to the painting: every cell's level and the level classes of each row.
spl::CalculatorState levelsOf(const spl::MapRequest& request, qint16 frequencia)
{
    spl::CalculatorState state = cellLevelsOf(request, frequencia);
    // Besides counting the classes, this step overwrites the centre row of matriudB with the row
    // below it, so the state returned no longer holds that row's own levels.
    spl::OmplirMatriusGradient(state);
    return state;
}

// A grid of three rows of ten 0.5 m columns, 0.3 m high, centred at 2.5, 2.2 and 1.9 m, with these counts
// of cells per class (index 0 is class 1).
spl::CalculatorState handMadeRows(const std::vector<std::array<int, 6>>& counts)
{
    spl::CalculatorState state;
    state.numfiles = static_cast<qint16>(counts.size());
    state.numcolumnes = 10;
    state.resoluciox = 0.5f;
    state.resolucioy = 0.3f;
    // Rows, columns and classes count from 1 in these grids, while the vector and arrays in counts
    // start at 0. Only column 1 of matriuY gets a height, and matriudB is not filled at all: a
    // test on this state can rely on the class counts, not on single cells.
    state.matriuY.resize(state.numfiles, 10);
    state.matriugradient.resize(state.numfiles, 6);
    for (int r = 1; r <= state.numfiles; ++r) {
        // Row 1 is the highest and the heights fall with the row number: row 3 lies at 2.5 - 0.3 x
        // 2 = 1.9 m.
        state.matriuY(r, 1) = model::toSingle(2.5 - 0.3 * (r - 1));
        for (int k = 1; k <= 6; ++k)
            state.matriugradient(r, k) = static_cast<float>(counts[std::size_t(r - 1)][std::size_t(k - 1)]);
    }
    return state;
}

// A box as the recorder logs it: six significant digits.
struct RecordedBox
{
    // For values from 100 to 999, six digits leave three decimals, an error of up to 0.0005; the
    // positions are therefore compared within 2e-3 and not exactly.
    double x0, y0, x1, y1;
    QString colour;
};

QList<RecordedBox> boxesOf(const RecordingSurface& surface)
{
    // The pattern also demands the line width 4, so a box drawn with another width stops the run
    // here. QVERIFY cannot be used in this function, as it returns without a value.
    static const QRegularExpression pattern(QStringLiteral("^Box (\\S+),(\\S+) (\\S+),(\\S+) (#\\w+) w4$"));
    QList<RecordedBox> boxes;
    for (const QString& op : surface.only(QStringLiteral("Box"))) {
        const QRegularExpressionMatch m = pattern.match(op);
        if (!m.hasMatch())
            qFatal("unexpected box %s", qPrintable(op));
        boxes.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).toDouble(), m.captured(5)});
    }
    return boxes;
}

} // namespace

// addColumn and QFETCH need the type known to Qt's meta-type system; the declaration has to stand
// outside any namespace and before its first use.
Q_DECLARE_METATYPE(spl::MapRequest)

// Level classes, the painting of each row as colour bands, the fast painter against the boxes one by one, and
// the area lines over the map.
class TestMapPainting : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a function ending in _data first and then runs its namesake once for each row
    // added there.
    void classBoundaries_data();
    void classBoundaries();
    void centreRowTakesTheRowBelow();
    void centreRowAsLastRowKeepsItsLevels();
    void rowAllInClass6();
    void rowOfClasses2And4();
    void firstAndLastRowsReachTheEdges();
    void bandsStopAtTheRightEdge();
    void fastPainterMatchesThroughSurface_data();
    void fastPainterMatchesThroughSurface();
    void areaLinesLastAreaFirst();
};

void TestMapPainting::classBoundaries_data()
{
    QTest::addColumn<float>("level");
    QTest::addColumn<int>("levelClass");
    // The neighbouring single-precision value is the closest test of a boundary. Levels of exactly
    // 120, 110, 105 and 100 belong to the quieter class, but exactly 95 still belongs to class 5,
    // so the last boundary is closed on the other side.
    QTest::newRow("just above 120") << std::nextafter(120.0f, 200.0f) << 1;
    QTest::newRow("130") << 130.0f << 1;
    QTest::newRow("120") << 120.0f << 2;
    QTest::newRow("110") << 110.0f << 3;
    QTest::newRow("105") << 105.0f << 4;
    QTest::newRow("100") << 100.0f << 5;
    QTest::newRow("95") << 95.0f << 5;
    QTest::newRow("just below 95") << std::nextafter(95.0f, 0.0f) << 6;
    QTest::newRow("0, an exact null") << 0.0f << 6;
}

void TestMapPainting::classBoundaries()
{
    QFETCH(float, level);
    QFETCH(int, levelClass);
    QCOMPARE(spl::levelClass(level), levelClass);
}

void TestMapPainting::centreRowTakesTheRowBelow()
{
    spl::CalculatorState state = levelsOf(mapRequest(straightArray(8), 6, 6, 25), 1000);
    // Counted again from the levels before the centre row took those below it.
    const int centre = state.filesamunt + 1;
    std::array<float, 6> below{};
    for (int c = 1; c <= state.numcolumnes; ++c) {
        // The levels themselves must have been copied, not just the counts. The comparison needs a
        // row below the centre, which this array's grid has.
        QCOMPARE(state.matriudB(centre, c), state.matriudB(centre + 1, c));
        below[std::size_t(spl::levelClass(state.matriudB(centre + 1, c)) - 1)] += 1;
    }
    for (int k = 1; k <= 6; ++k)
        QCOMPARE(state.matriugradient(centre, k), below[std::size_t(k - 1)]);
    // Each cell is counted in exactly one class, so the six counts of a row add up to its columns.
    // The bands take their lengths from these counts; a cell lost or counted twice would shift the
    // bands after it.
    for (int r = 1; r <= state.numfiles; ++r) {
        float cells = 0;
        for (int k = 1; k <= 6; ++k)
            cells += state.matriugradient(r, k);
        QCOMPARE(cells, float(state.numcolumnes));
    }
}

void TestMapPainting::centreRowAsLastRowKeepsItsLevels()
{
    // The steps of a run are called one by one here, to stop between the levels and the class
    // counts and keep the levels as they were.
    spl::MapRequest request = mapRequest(straightArray(1), 0.33, 2, 25);
    spl::CalculatorState state = stateAt(1000);
    spl::CasInclinacio(state, request);
    QCOMPARE(spl::CalcularNearField(state, request), spl::MapProblem::None);
    spl::computeCellLevels(state, request);
    // Guards the setup: with filesavall at 1 the centre row is the last one and has no row below
    // to copy. If the grid came out otherwise, the comparison below would no longer test this
    // case.
    QCOMPARE(state.filesavall, qint16(1));
    // A copy, since OmplirMatriusGradient works on matriudB in place.
    const spl::Grid<float> levels = state.matriudB;
    spl::OmplirMatriusGradient(state);
    QVERIFY(state.matriudB == levels);
}

void TestMapPainting::rowAllInClass6()
{
    const spl::CalculatorState state = handMadeRows({{0, 0, 0, 0, 0, 10}});
    spl::MapRequest request = mapRequest(straightArray(1), 3, 2, 25);
    RecordingPictures pictures;
    render::FerDistribucionsSPL(state, request, pictures.map(), 1, 0.5f, 0.3f);
    for (const RecordingSurface* picture : {&pictures.Picture33, &pictures.Picture44}) {
        const QList<RecordedBox> boxes = boxesOf(*picture);
        // One class with cells gives one band of 256 boxes; the five empty classes add none.
        QCOMPARE(boxes.size(), 256);
        // One band from the array over the class's 10 x 0.5 m, in picture units, blue to black ...
        const double end = 5 * 118 / 25.0;
        // The first box has no width: both its sides lie at the array. Box i, counted from 0,
        // starts at i / 256 of the band, so the last one starts at 23.6 x 255 / 256 = 23.508
        // units.
        QCOMPARE(boxes.first().x0, 0.0);
        QCOMPARE(boxes.first().x1, 0.0);
        QCOMPARE(boxes.first().colour, QStringLiteral("#0000ff"));
        QVERIFY(std::fabs(boxes.last().x0 - end * 255 / 256) < 2e-3);
        QCOMPARE(boxes.last().colour, QStringLiteral("#000000"));
        // ... whose last boxes reach on to the right edge in black.
        QVERIFY(boxes.last().x1 > 178);
        QCOMPARE(picture->only(QStringLiteral("DrawWidth 4")).size(), 256);
    }
    QCOMPARE(pictures.Picture1.only(QStringLiteral("ScaleHeight 118")).size(), 257);
    // The map's heights are reckoned in 212.4 units, so the painting has to end by putting this
    // scale back; whatever is drawn next would otherwise land at the wrong height.
    QCOMPARE(pictures.Picture33.ops.last(), QStringLiteral("ScaleHeight 212.4"));
}

void TestMapPainting::rowOfClasses2And4()
{
    const spl::CalculatorState state = handMadeRows({{0, 4, 0, 6, 0, 0}});
    RecordingPictures pictures;
    render::FerDistribucionsSPL(state, mapRequest(straightArray(1), 3, 2, 25), pictures.map(), 1, 0.5f, 0.3f);
    const QList<RecordedBox> boxes = boxesOf(pictures.Picture33);
    // Two classes with cells, so 2 x 256 boxes: 0 to 255 are class 2, red to yellow, and 256 to
    // 511 class 4, green to cyan. The bands follow each other in class order, whatever the order
    // of the cells in the row.
    QCOMPARE(boxes.size(), 512);
    QCOMPARE(boxes[0].colour, QStringLiteral("#ff0000"));
    QCOMPARE(boxes[255].colour, QStringLiteral("#ffff00"));
    QCOMPARE(boxes[256].colour, QStringLiteral("#00ff00"));
    QCOMPARE(boxes[511].colour, QStringLiteral("#00ffff"));
    // The class-4 band starts where the class-2 band's 4 cells end.
    QVERIFY(std::fabs(boxes[256].x0 - 2 * 118 / 25.0) < 2e-3);
}

void TestMapPainting::firstAndLastRowsReachTheEdges()
{
    const spl::CalculatorState state =
        handMadeRows({{0, 0, 10, 0, 0, 0}, {10, 0, 0, 0, 0, 0}, {0, 10, 0, 0, 0, 0}});
    RecordingPictures pictures;
    render::FerDistribucionsSPL(state, mapRequest(straightArray(1), 3, 2, 25), pictures.map(), 3, 0.5f, 0.3f);
    const QList<RecordedBox> boxes = boxesOf(pictures.Picture33);
    QCOMPARE(boxes.size(), 768);
    // Row 2 spans 2.05 to 2.35 m; with alturamax 2 a metre is 118 / 3 units.
    const double unitsPerMetre = 118 / 3.0;
    // Heights count down from the top. Row 2's upper edge is at 212.4 - 2.35 x 39.333 = 119.967
    // units and its lower edge at 212.4 - 2.05 x 39.333 = 131.767. Row 1 alone would begin at 2.65
    // m, or 108.167 units, but is stretched up to 0; row 3 is stretched down to 212.4 in the same
    // way.
    QCOMPARE(boxes[0].y0, 0.0);
    QVERIFY(std::fabs(boxes[0].y1 - (212.4 - 2.35 * unitsPerMetre)) < 2e-3);
    QVERIFY(std::fabs(boxes[256].y0 - (212.4 - 2.35 * unitsPerMetre)) < 2e-3);
    QVERIFY(std::fabs(boxes[256].y1 - (212.4 - 2.05 * unitsPerMetre)) < 2e-3);
    QVERIFY(std::fabs(boxes[512].y0 - (212.4 - 2.05 * unitsPerMetre)) < 2e-3);
    QVERIFY(std::fabs(boxes[767].y1 - 212.4) < 2e-3);
}

void TestMapPainting::bandsStopAtTheRightEdge()
{
    // With the audience's far end 1 m away the first band is 5 x 118 units long: it stops at 178.
    const spl::CalculatorState state = handMadeRows({{0, 0, 0, 6, 4, 0}});
    RecordingPictures pictures;
    render::FerDistribucionsSPL(state, mapRequest(straightArray(1), 3, 2, 1), pictures.map(), 1, 0.5f, 0.3f);
    const QList<RecordedBox> boxes = boxesOf(pictures.Picture33);
    QCOMPARE(boxes.size(), 512);
    // The band is cut to the edge before it is divided into 256 boxes, so its whole run of colours
    // is squeezed into the visible part: the last box starts at 177.305 units.
    QVERIFY(std::fabs(boxes[255].x0 - 178.0 * 255 / 256) < 2e-3);
    // The next band lies beyond the edge, all its boxes starting there.
    QCOMPARE(boxes[256].x0, 178.0);
    // A band wholly outside the map still draws its 256 boxes, so the number of boxes depends only
    // on how many classes have cells.
    QCOMPARE(boxes[511].x0, 178.0);
}

void TestMapPainting::fastPainterMatchesThroughSurface_data()
{
    QTest::addColumn<spl::MapRequest>("request");
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<bool>("otherHeightsFirst");
    QTest::newRow("straight 8 at 1000 Hz") << mapRequest(straightArray(8), 6, 6, 25) << 1000 << false;
    spl::MapRequest curved = mapRequest({5, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6}, 8, 8, 40);
    curved.design.resolution = entered(QStringLiteral("0.5"));
    QTest::newRow("curved 16 at 10000 Hz") << curved << 10000 << false;
    spl::MapRequest one = mapRequest(straightArray(1), 3, 4, 20);
    one.design.resolution = entered(QStringLiteral("1"));
    QTest::newRow("one box at 100 Hz") << one << 100 << false;
    // With the far end at 3 m a metre is 39.333 units, so the right edge at 178 units lies about
    // 4.5 m out and longer rows are cut there.
    spl::MapRequest beyond = mapRequest(straightArray(16), 7, 7, 3);
    beyond.design.resolution = entered(QStringLiteral("0.7"));
    QTest::newRow("bands beyond the right edge") << beyond << 2000 << false;
    spl::MapRequest heights = mapRequest({0, 0, 2, 2}, 6, 6, 25);
    heights.design.resolution = entered(QStringLiteral("0.6"));
    // The true in the last column gives the pictures other scale heights before painting, as an
    // earlier drawing could leave them.
    QTest::newRow("first band on earlier heights") << heights << 1000 << true;
}

void TestMapPainting::fastPainterMatchesThroughSurface()
{
    QFETCH(spl::MapRequest, request);
    QFETCH(int, frequencia);
    QFETCH(bool, otherHeightsFirst);
    // Computed once and const, so every way and both painters work from the same levels.
    const spl::CalculatorState state = levelsOf(request, static_cast<qint16>(frequencia));
    // On the calling thread alone, then with rows on three threads; and with Picture44 left to the turn.
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    struct Way
    {
        QThreadPool* threads;
        render::BandPictures which;
    };
    const std::array<Way, 3> ways = {Way{nullptr, render::BandPictures::Both},
                                     Way{&pool, render::BandPictures::Both},
                                     Way{&pool, render::BandPictures::UnturnedOnly}};
    for (const Way& way : ways) {
        // Fresh pictures for each way, as the painting of the way before would otherwise show
        // through.
        auto pictures = std::make_unique<std::array<DrawnOnPictures, 2>>();
        DrawnOnPictures& literal = (*pictures)[0];
        DrawnOnPictures& fast = (*pictures)[1];
        if (otherHeightsFirst) {
            // Both sets get the same odd heights: what the first band makes of them has to come
            // out alike in the two painters.
            for (DrawnOnPictures* p : {&literal, &fast}) {
                p->Picture44.setScaleHeight(214.07);
                p->Picture1.setScaleHeight(100);
            }
        }
        // Taken after the setup and just before the painting, to show later whether Picture44 was
        // touched.
        const QImage unpainted44 = fast.Picture44.image().copy();
        // Only the fast painter gets the thread pool; the reference keeps the request as it came.
        spl::MapRequest shared = request;
        shared.rowThreads = way.threads;
        render::FerDistribucionsSPL(state, request, literal.map(), state.numfiles, state.resoluciox,
                                    state.resolucioy, render::Painter::ThroughSurface);
        render::FerDistribucionsSPL(state, shared, fast.map(), state.numfiles, state.resoluciox,
                                    state.resolucioy, render::Painter::Fast, way.which);
        // Two painters that both did nothing would agree, so the reference must first differ from
        // pictures without a map.
        QVERIFY(literal.Picture33.image() != DrawnOnPictures().Picture33.image());
        QCOMPARE(fast.Picture33.image(), literal.Picture33.image());
        if (way.which == render::BandPictures::Both)
            QCOMPARE(fast.Picture44.image(), literal.Picture44.image());
        else
            QCOMPARE(fast.Picture44.image(), unpainted44);
        // The settings are compared on all three pictures and for every way. Even when Picture44's
        // pixels are left alone, its width, style, mode and scale must end as if the boxes had
        // been drawn there, because later drawing starts from them.
        for (std::size_t i = 0; i < 3; ++i) {
            const draw::DrawingSurface* a = std::array<draw::DrawingSurface*, 3>{
                &literal.Picture1, &literal.Picture33, &literal.Picture44}[i];
            const draw::DrawingSurface* b =
                std::array<draw::DrawingSurface*, 3>{&fast.Picture1, &fast.Picture33, &fast.Picture44}[i];
            QCOMPARE(b->DrawWidth(), a->DrawWidth());
            QCOMPARE(b->DrawStyle(), a->DrawStyle());
            QCOMPARE(b->DrawMode(), a->DrawMode());
            QCOMPARE(b->ScaleHeight(), a->ScaleHeight());
        }
    }
}

void TestMapPainting::areaLinesLastAreaFirst()
{
    spl::MapRequest request = mapRequest(straightArray(1), 3, 2, 25);
    // Four numbers to an area, the two ends of its line: 1 to 4 for area 1, 5 to 8 for area 2, 9
    // to 12 for area 3.
    const draw::AreaLineEnds areaLineEnds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (const float seleccio : {0.0f, 1.0f, 2.0f}) {
        request.design.seleccio = seleccio;
        RecordingPictures pictures;
        render::RepintarAreas(request, areaLineEnds, pictures.map());
        const QStringList area1{QStringLiteral("Line 1,2 3,4 #000000 w2")};
        const QStringList area2{QStringLiteral("Line 5,6 7,8 #000000 w2")};
        const QStringList area3{QStringLiteral("Line 9,10 11,12 #000000 w2")};
        // A seleccio of n draws n + 1 areas from the highest number down, so area 1 is drawn last
        // and lies on top where lines cross.
        const QStringList expected = seleccio == 0   ? area1
                                     : seleccio == 1 ? area2 + area1
                                                     : area3 + area2 + area1;
        QCOMPARE(pictures.Picture33.only(QStringLiteral("Line")), expected);
        QCOMPARE(pictures.Picture44.only(QStringLiteral("Line")), expected);
        // Picture1 gets the line width but no line.
        QCOMPARE(pictures.Picture1.ops, QStringList{QStringLiteral("DrawWidth 2")});
    }
}

// Runs under a QCoreApplication, without a window system, so the pictures used here must do
// without widgets.
QTEST_GUILESS_MAIN(TestMapPainting)
#include "tst_map_painting.moc"
