#include "draw/image_surface.h"
#include "render/map_colours.h"
#include "render/map_painting.h"
#include "render/map_turn.h"
#include "render/point_painting.h"
#include "spl/array_case.h"
#include "spl/cell_level.h"
#include "spl/level_classes.h"
#include "spl/map_grid.h"
#include "support/design_builders.h"
#include "support/image_pictures.h"
#include "support/map_designs.h"
#include "support/recording_surface.h"

#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

Q_DECLARE_METATYPE(model::MapPalette)

namespace {

// The map pictures first filled with a colour no palette holds, so that what the painting leaves alone
// shows.
struct FilledPictures : ImagePictures
{
    static constexpr QRgb untouched = 0xff123456;

    FilledPictures()
    {
        for (draw::ImageSurface* map : {&Picture33, &Picture44}) {
            map->setAutoRedraw(true);
            map->retainedImage()->fill(untouched);
        }
    }
};

// A run up to the painting: every cell's level and the level classes of each row.
spl::CalculatorState levelsOf(const spl::MapRequest& request, qint16 frequencia)
{
    spl::CalculatorState state = cellLevelsOf(request, frequencia);
    spl::OmplirMatriusGradient(state);
    return state;
}

// The cell holding a point of the map frame (metres from the array, metres above the floor), found by
// looking through every row's span; the top row stands for all above it and the last row for all below.
std::optional<std::pair<int, int>> cellAt(const spl::CalculatorState& state, double x, double z)
{
    const int column = static_cast<int>(std::floor(x / state.resoluciox)) + 1;
    if (column > state.numcolumnes)
        return std::nullopt;
    if (z >= state.matriuY(1, 1))
        return std::pair{1, column};
    for (int r = 1; r <= state.numfiles; ++r) {
        const double y = state.matriuY(r, 1);
        if (z >= y - state.resolucioy / 2.0 && z <= y + state.resolucioy / 2.0)
            return std::pair{r, column};
    }
    return std::pair{int(state.numfiles), column};
}

// The request painted as points, its rows shared with `threads` of the pool's threads besides the calling
// one; 0: the calling one alone.
void paintPointsOnThreads(spl::MapRequest& request, QThreadPool& pool, int threads)
{
    pool.setMaxThreadCount(std::max(threads, 1));
    if (threads > 0)
        request.rowThreads = &pool;
    request.design.options.style = model::MapStyle::PointLevels;
}

QString rgb(QRgb colour)
{
    return QStringLiteral("#%1").arg(colour & 0xffffff, 6, 16, QLatin1Char('0'));
}

} // namespace

class TestPointPainting : public QObject
{
    Q_OBJECT

private slots:
    void everyPixelShowsItsCellsLevel_data();
    void everyPixelShowsItsCellsLevel();
    void shownPictureIsThePaintingTurned_data();
    void shownPictureIsThePaintingTurned();
    void paletteTables_data();
    void paletteTables();
    void classColoursMeetTheLegend_data();
    void classColoursMeetTheLegend();
    void continuousRangeEnds();
    void defaultRangeFollowsTheLoudestCell();
    void listeningLinesAreLiftedAndDashed();
    void noListeningLineAtEarHeightZero();
};

void TestPointPainting::everyPixelShowsItsCellsLevel_data()
{
    QTest::addColumn<spl::MapRequest>("request");
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<model::MapPalette>("palette");
    QTest::addColumn<int>("threads"); // that share the picture's rows with this one; 0: this one alone
    QTest::newRow("straight 8, classes")
        << mapRequest(straightArray(8), 6, 6, 25) << 1000 << model::MapPalette::Classes << 0;
    spl::MapRequest curved = mapRequest({5, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6}, 8, 8, 40);
    curved.design.resolution = entered(QStringLiteral("0.5"));
    QTest::newRow("curved 16, inferno") << curved << 2000 << model::MapPalette::Inferno << 0;
    // Bands of rows painted side by side, a grid row's pixel rows split between two of them.
    QTest::newRow("curved 16, inferno, on threads") << curved << 2000 << model::MapPalette::Inferno << 3;
    // A grid that ends left of the picture's right edge.
    spl::MapRequest narrow = mapRequest(straightArray(4), 5, 5, 400);
    narrow.design.resolution = entered(QStringLiteral("1"));
    QTest::newRow("short grid, cividis") << narrow << 500 << model::MapPalette::Cividis << 0;
}

void TestPointPainting::everyPixelShowsItsCellsLevel()
{
    QFETCH(spl::MapRequest, request);
    QFETCH(int, frequencia);
    QFETCH(model::MapPalette, palette);
    QFETCH(int, threads);
    QThreadPool pool;
    paintPointsOnThreads(request, pool, threads);
    request.design.options.palette = palette;
    FilledPictures pictures;
    const spl::CalculatorState state = levelsOf(request, static_cast<qint16>(frequencia));
    const render::ColourScale scale = render::colourScale(request.design.options, state);
    render::paintLevelPoints(state, request, pictures.map(), scale);
    const QImage& image = pictures.Picture33.image();
    int painted = 0;
    int beyond = 0;
    for (int py = 0; py < image.height(); ++py)
        for (int px = 0; px < image.width(); ++px) {
            // The pixel's centre in the map frame.
            const double u = (px + 0.5) * 178 / image.width();
            const double v = (py + 0.5) * 212.4 / image.height();
            const double x = u * request.figures.offsetmax / 118;
            const double z = (212.4 - v) * (request.figures.alturamax + 1) / 118;
            const std::optional<std::pair<int, int>> cell = cellAt(state, x, z);
            const QRgb expected = cell ? render::levelColour(scale, state.matriudB(cell->first, cell->second))
                                       : FilledPictures::untouched;
            if (image.pixel(px, py) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 shows %3, not %4")
                                     .arg(px)
                                     .arg(py)
                                     .arg(rgb(image.pixel(px, py)), rgb(expected))));
            painted += cell.has_value();
            beyond += !cell;
        }
    QVERIFY(painted > 1000);
    QCOMPARE(beyond > 0, QTest::currentDataTag() == QLatin1String("short grid, cividis"));
    // The shown picture is the rotation's to fill.
    QCOMPARE(pictures.Picture44.image().pixel(10, 300), FilledPictures::untouched);
    QCOMPARE(pictures.Picture33.ScaleHeight(), 212.4);
    QCOMPARE(pictures.Picture1.ScaleHeight(), 118.0);
}

void TestPointPainting::shownPictureIsThePaintingTurned_data()
{
    QTest::addColumn<spl::MapRequest>("request");
    QTest::addColumn<double>("angle"); // radians
    QTest::addColumn<int>("threads");  // that share the picture's rows with this one; 0: this one alone
    spl::MapRequest curved = mapRequest({5, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6}, 8, 8, 40);
    curved.design.resolution = entered(QStringLiteral("0.5"));
    QTest::newRow("unturned") << curved << 0.0 << 0;
    QTest::newRow("unturned, on threads") << curved << 0.0 << 3;
    QTest::newRow("turned") << curved << 0.05 << 0;
    // Pixels beyond the grid's last column keep Picture33's, which the shown picture then shows too.
    spl::MapRequest narrow = mapRequest(straightArray(4), 5, 5, 400);
    narrow.design.resolution = entered(QStringLiteral("1"));
    QTest::newRow("unturned, short grid") << narrow << 0.0 << 0;
}

// The painting and the turn in one go leave the pictures that painting, then turning, leave: also over a
// shown picture that still holds a redraw's line, which the turn clears.
void TestPointPainting::shownPictureIsThePaintingTurned()
{
    QFETCH(spl::MapRequest, request);
    QFETCH(double, angle);
    QFETCH(int, threads);
    QThreadPool pool;
    paintPointsOnThreads(request, pool, threads);
    spl::CalculatorState state = levelsOf(request, 2000);
    const render::ColourScale scale = render::colourScale(request.design.options, state);
    FilledPictures apart;
    FilledPictures together;
    for (FilledPictures* pictures : {&apart, &together}) {
        pictures->Picture44.setAutoRedraw(false);
        pictures->Picture44.Line(QPointF(10, 10), QPointF(150, 200), qRgb(0, 0, 0));
    }
    spl::CalculatorState apartState = state;
    render::paintLevelPoints(apartState, request, apart.map(), scale);
    render::Rotate(apartState, request, apart.Picture1, apart.Picture44, apart.Picture33, angle);
    render::paintLevelPointsAndTurn(state, request, together.map(), scale, angle);
    QVERIFY(together.Picture44.image() != FilledPictures().Picture44.image());
    QCOMPARE(together.Picture33.image(), apart.Picture33.image());
    QCOMPARE(together.Picture44.image(), apart.Picture44.image());
    QCOMPARE(state.puntsdesti, apartState.puntsdesti);
    // The next clear restores the background under everything the painting wrote.
    together.Picture44.Cls();
    apart.Picture44.Cls();
    QCOMPARE(together.Picture44.image(), apart.Picture44.image());
}

void TestPointPainting::paletteTables_data()
{
    QTest::addColumn<model::MapPalette>("palette");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("colour");
    // matplotlib's listed values, taken to 0..255.
    QTest::newRow("inferno, darkest") << model::MapPalette::Inferno << 0 << qRgb(0, 0, 4);
    QTest::newRow("inferno, middle") << model::MapPalette::Inferno << 128 << qRgb(188, 55, 84);
    QTest::newRow("inferno, brightest") << model::MapPalette::Inferno << 255 << qRgb(252, 255, 164);
    QTest::newRow("cividis, darkest") << model::MapPalette::Cividis << 0 << qRgb(0, 34, 78);
    QTest::newRow("cividis, middle") << model::MapPalette::Cividis << 128 << qRgb(125, 124, 120);
    QTest::newRow("cividis, brightest") << model::MapPalette::Cividis << 255 << qRgb(254, 232, 56);
}

void TestPointPainting::paletteTables()
{
    QFETCH(model::MapPalette, palette);
    QFETCH(int, index);
    QFETCH(QRgb, colour);
    QCOMPARE(rgb(render::paletteColour(palette, index)), rgb(colour));
}

void TestPointPainting::classColoursMeetTheLegend_data()
{
    QTest::addColumn<float>("level");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("135: magenta") << 135.0f << qRgb(255, 0, 255);
    QTest::newRow("130: magenta") << 130.0f << qRgb(255, 0, 255);
    QTest::newRow("just above 120: nearly red") << 120.01f << qRgb(255, 0, 0);
    QTest::newRow("125: half way down the magenta class") << 125.0f << qRgb(255, 0, 127);
    QTest::newRow("120: red") << 120.0f << qRgb(255, 0, 0);
    QTest::newRow("115: orange") << 115.0f << qRgb(255, 128, 0);
    QTest::newRow("110: yellow") << 110.0f << qRgb(255, 255, 0);
    // The three classes from 110 to 95 dB span 5 dB each, the others 10 dB.
    QTest::newRow("107.5: half way down the yellow class") << 107.5f << qRgb(127, 255, 0);
    QTest::newRow("105: green") << 105.0f << qRgb(0, 255, 0);
    QTest::newRow("102.5: half way down the green class") << 102.5f << qRgb(0, 255, 128);
    QTest::newRow("100: cyan") << 100.0f << qRgb(0, 255, 255);
    QTest::newRow("97.5: half way down the cyan class") << 97.5f << qRgb(0, 127, 255);
    QTest::newRow("95: blue") << 95.0f << qRgb(0, 0, 255);
    QTest::newRow("90: dark blue") << 90.0f << qRgb(0, 0, 127);
    QTest::newRow("80: black") << 80.0f << qRgb(0, 0, 0);
    QTest::newRow("0: black") << 0.0f << qRgb(0, 0, 0);
}

void TestPointPainting::classColoursMeetTheLegend()
{
    QFETCH(float, level);
    QFETCH(QRgb, colour);
    QCOMPARE(rgb(render::levelColour(render::ColourScale(), level)), rgb(colour));
}

void TestPointPainting::continuousRangeEnds()
{
    const render::ColourScale scale{model::MapPalette::Inferno, 60, 100};
    QCOMPARE(render::levelColour(scale, 60), render::paletteColour(model::MapPalette::Inferno, 0));
    QCOMPARE(render::levelColour(scale, 20), render::paletteColour(model::MapPalette::Inferno, 0));
    QCOMPARE(render::levelColour(scale, 80), render::paletteColour(model::MapPalette::Inferno, 128));
    QCOMPARE(render::levelColour(scale, 100), render::paletteColour(model::MapPalette::Inferno, 255));
    QCOMPARE(render::levelColour(scale, 140), render::paletteColour(model::MapPalette::Inferno, 255));
    QCOMPARE(render::levelColour(scale, std::nanf("")), render::paletteColour(model::MapPalette::Inferno, 0));
}

void TestPointPainting::defaultRangeFollowsTheLoudestCell()
{
    spl::CalculatorState state;
    state.matriudB.resize(2, 3);
    state.matriudB(1, 2) = 117.2f;
    state.matriudB(2, 3) = 64;
    model::MapOptions options;
    options.style = model::MapStyle::PointLevels;
    options.palette = model::MapPalette::Cividis;
    QVERIFY(render::colourScale(options, state) ==
            (render::ColourScale{model::MapPalette::Cividis, 78, 118}));
    options.levels = model::LevelRange{50, 90};
    QVERIFY(render::colourScale(options, state) == (render::ColourScale{model::MapPalette::Cividis, 50, 90}));
    // Class bands paint in the classes whatever the palette.
    options.style = model::MapStyle::ClassBands;
    QVERIFY(!render::colourScale(options, state).continuous());
}

namespace {

// The end points of every line the surface recorded.
std::vector<QLineF> recordedLines(const RecordingSurface& surface)
{
    static const QRegularExpression line(
        QStringLiteral("^Line ([-0-9.e]+),([-0-9.e]+) ([-0-9.e]+),([-0-9.e]+) "));
    std::vector<QLineF> lines;
    for (const QString& op : surface.ops)
        if (const QRegularExpressionMatch m = line.match(op); m.hasMatch())
            lines.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                               m.captured(4).toDouble());
    return lines;
}

} // namespace

void TestPointPainting::listeningLinesAreLiftedAndDashed()
{
    model::Design design;
    model::DesignFigures figures;
    figures.alturamax = 9;
    design.seleccio = 1;
    draw::AreaLineEnds ends;
    ends.X11 = 20, ends.Y11 = 200, ends.X12 = 100, ends.Y12 = 180; // area 1, rising away from the array
    ends.X21 = 110, ends.Y21 = 150, ends.X22 = 170, ends.Y22 = 150;
    ends.X31 = 1, ends.Y31 = 1, ends.X32 = 2, ends.Y32 = 2; // not in use
    RecordingSurface surface(178, 212.4, 786, 487.8);
    render::drawListeningLines(ends, design, figures, 1.5f, surface);
    const std::vector<QLineF> dashes = recordedLines(surface);
    QVERIFY(dashes.size() > 20);
    // 1.5 m of the frame's 10 m spread over 118 units.
    const double lift = 1.5 * 118 / 10;
    double drawn[2] = {0, 0};
    for (const QLineF& dash : dashes) {
        const int a = dash.x1() >= 110 ? 1 : 0;
        const QLineF area =
            (a == 0 ? QLineF(20, 200, 100, 180) : QLineF(110, 150, 170, 150)).translated(0, -lift);
        for (const QPointF p : {dash.p1(), dash.p2()}) {
            // On the lifted line, within its ends.
            const double t = (p.x() - area.x1()) / (area.x2() - area.x1());
            QVERIFY(t >= -1e-9 && t <= 1 + 1e-9);
            QVERIFY(std::fabs(area.pointAt(t).y() - p.y()) < 1e-3);
        }
        drawn[a] += dash.length();
    }
    // Dashed: a good part of each line drawn, not all of it.
    for (const double length : {QLineF(20, 200, 100, 180).length(), 60.0}) {
        const double share = drawn[length == 60.0 ? 1 : 0] / length;
        QVERIFY2(share > 0.4 && share < 0.8, qPrintable(QString::number(share)));
    }
    // The last area first, as the area lines are drawn.
    QVERIFY(dashes.front().x1() >= 110);
}

void TestPointPainting::noListeningLineAtEarHeightZero()
{
    model::Design design;
    design.seleccio = 2;
    draw::AreaLineEnds ends;
    ends.X11 = 20, ends.Y11 = 200, ends.X12 = 100, ends.Y12 = 180;
    RecordingSurface surface(178, 212.4, 786, 487.8);
    render::drawListeningLines(ends, design, {}, 0, surface);
    QCOMPARE(surface.ops, QStringList());
}

QTEST_MAIN(TestPointPainting)
#include "tst_point_painting.moc"
