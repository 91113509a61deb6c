#include "coverage/audience.h"
#include "coverage/auto_splay.h"
#include "coverage/band_average.h"
#include "coverage/grid_layout.h"
#include "coverage/map_frame.h"
#include "draw/image_surface.h"
#include "draw/side_view.h"
#include "spl/air_absorption.h"
#include "spl/array_case.h"
#include "spl/cell_level.h"
#include "spl/level_classes.h"
#include "spl/map_grid.h"
#include "spl/map_rotation.h"
#include "support/design_builders.h"
#include "support/image_pictures.h"
#include "support/map_designs.h"

#include <QRandomGenerator>
#include <QTest>
#include <QThreadPool>

#include <cmath>

namespace {

// One audience area: distance, length, heights of its near and far ends (metres).
struct Area
{
    double distance, length, z1, z2;
};

// A hanging over its audience, redrawn as the main window redraws it, with the main window's pictures at
// their real sizes.
struct Hanging : ImagePictures
{
    Hanging(const BoxAngles& angles, double top, const std::vector<Area>& areas)
    {
        design.numcaixes = static_cast<qint16>(angles.size() - 1);
        design.seleccio = static_cast<float>(areas.size() - 1);
        design.distanciaterra = entered(top);
        for (std::size_t k = 0; k < angles.size(); ++k)
            design.angles(static_cast<int>(k) + 1) = entered(angles[k]);
        for (std::size_t a = 0; a < areas.size(); ++a) {
            const Area& area = areas[a];
            const QLocale c = QLocale::c();
            design.arees(static_cast<int>(a) + 1) = audienceArea(
                c.toString(area.distance), c.toString(area.length), c.toString(area.z1), c.toString(area.z2));
        }
        draw::AxisCaptions captions;
        figures = model::designFigures(design, QLocale::c());
        sideView.DibuixarGeneral(design, figures, map(), captions, QLocale::c(), [](const QString&) {});
        request.design = design;
        request.figures = figures;
        request.areaLineEnds = sideView.areaLineEnds();
    }

    coverage::AutoSplay optimiser(const std::vector<int>& bands, bool keepTilt = false, int maxSplay = 6)
    {
        return coverage::AutoSplay(request, map(), {bands, keepTilt, maxSplay});
    }

    model::Design design;
    model::DesignFigures figures;
    draw::SideView sideView;
    spl::MapRequest request;
};

// The evenness of a request's design read from whole maps, one run per band as the calculator computes
// it, through the turned map's lookup: the figures the optimiser's candidates must reproduce.
std::optional<coverage::Evenness> wholeMapEvenness(Hanging& hanging, const spl::MapRequest& request,
                                                   const std::vector<int>& bands)
{
    std::vector<coverage::BandLevels> byBand;
    for (const int band : bands) {
        spl::CalculatorState state = stateAt(static_cast<qint16>(band));
        spl::CasInclinacio(state, request);
        if (spl::CalcularNearField(state, request, hanging.map()) != spl::MapProblem::None)
            return std::nullopt;
        spl::computeCellLevels(state, request);
        spl::applyAirAbsorption(state, request);
        spl::OmplirMatriusGradient(state);
        const coverage::GridLayout layout = coverage::GridLayout::of(state);
        const coverage::MapFrame frame =
            coverage::mapFrameOf(request, hanging.map(), spl::rotationAngle(request));
        byBand.push_back(
            {band, coverage::readAudience(
                       coverage::audiencePoints(request.design, layout, request.design.options.earHeight),
                       frame, layout, state.matriudB)});
    }
    return coverage::evennessOf(coverage::energyAverage(byBand));
}

spl::MapRequest withAngles(spl::MapRequest request, const coverage::SplayAngles& angles)
{
    request.design.angles(1) = entered(QLocale::c().toString(angles.tilt));
    for (std::size_t k = 0; k < angles.splays.size(); ++k)
        request.design.angles(static_cast<int>(k) + 2) = entered(QLocale::c().toString(angles.splays[k]));
    return request;
}

QString text(const coverage::SplayAngles& angles)
{
    QStringList splays;
    for (int s : angles.splays)
        splays << QString::number(s);
    return QStringLiteral("tilt %1, splays %2").arg(angles.tilt).arg(splays.join(QLatin1Char(' ')));
}

coverage::ScoredAngles scored(int tilt, std::vector<int> splays, double spread, double mean)
{
    return {{tilt, std::move(splays)}, {100, spread, mean}};
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Area>)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<coverage::ScoredAngles>)
Q_DECLARE_METATYPE(coverage::ScoredAngles)

// The optimiser of the tilt and splays: its figures, its quality against every candidate, its rules.
class TestAutoSplay : public QObject
{
    Q_OBJECT

private slots:
    void candidateFiguresAreTheWholeMaps();
    void nearTheExhaustiveOptimum_data();
    void nearTheExhaustiveOptimum();
    void neverWorseThanAnArcOrARamp_data();
    void neverWorseThanAnArcOrARamp();
    void sameAnswerOnAnyThreadCount();
    void tiesRule_data();
    void tiesRule();
    void searchComparesByTheTiesRule_data();
    void searchComparesByTheTiesRule();
    void arcsAndRampsOfAHanging();
    void nothingToSearchWhereTheMapCannotBeComputed();
    void cancelledSearchProposesNothing();
};

void TestAutoSplay::candidateFiguresAreTheWholeMaps()
{
    QRandomGenerator random(31);
    for (int design = 0; design < 12; ++design) {
        const int boxes = random.bounded(1, 17);
        BoxAngles angles(static_cast<std::size_t>(boxes), 0);
        const double top = boxes * 0.32 + 1 + random.bounded(12.0);
        std::vector<Area> areas;
        const int count = random.bounded(1, 4);
        double distance = 2 + random.bounded(8.0);
        for (int a = 0; a < count; ++a) {
            const double length = 5 + random.bounded(25.0);
            const double z1 = random.bounded(6.0);
            areas.push_back({distance, length, z1, z1 + random.bounded(8.0)});
            distance += length + random.bounded(5.0);
        }
        Hanging hanging(angles, top, areas);
        hanging.request.design.options.air = random.bounded(2) == 1;
        hanging.request.design.options.earHeight = random.bounded(2) == 1 ? 1.2f : 0.0f;
        const std::vector<int> bands = {250, 1000, 8000};
        const coverage::AutoSplay optimiser = hanging.optimiser(bands);
        coverage::SplayAngles candidate{random.bounded(0, 21), {}};
        for (int k = 1; k < boxes; ++k)
            candidate.splays.push_back(random.bounded(0, 7));
        const std::optional<coverage::Evenness> fast = optimiser.evenness(candidate);
        const std::optional<coverage::Evenness> whole =
            wholeMapEvenness(hanging, withAngles(hanging.request, candidate), bands);
        const QByteArray context = text(candidate).toUtf8();
        QVERIFY2(fast.has_value() == whole.has_value(), context.constData());
        if (!fast)
            continue;
        QCOMPARE(fast->points, whole->points);
        QCOMPARE(fast->spread, whole->spread);
        QCOMPARE(fast->mean, whole->mean);
    }
}

void TestAutoSplay::nearTheExhaustiveOptimum_data()
{
    QTest::addColumn<BoxAngles>("angles");
    QTest::addColumn<double>("top");
    QTest::addColumn<std::vector<Area>>("areas");
    QTest::addColumn<std::vector<int>>("bands");
    QTest::addColumn<bool>("keepTilt");
    QTest::addColumn<int>("maxSplay");
    QTest::newRow("2 boxes, flat floor, 1 kHz")
        << BoxAngles{0, 0} << 5.0 << std::vector<Area>{{3, 20, 0, 0}} << std::vector<int>{1000} << false << 6;
    QTest::newRow("3 boxes, raked floor, 250 Hz to 4 kHz")
        << BoxAngles{2, 1, 1} << 6.0 << std::vector<Area>{{4, 18, 0, 3}} << std::vector<int>{250, 1000, 4000}
        << false << 6;
    QTest::newRow("3 boxes, two areas, 8 kHz")
        << BoxAngles{0, 0, 0} << 7.0 << std::vector<Area>{{3, 10, 0, 0.5}, {15, 10, 2, 5}}
        << std::vector<int>{8000} << false << 6;
    QTest::newRow("4 boxes, flat floor, octaves 500 Hz to 4 kHz")
        << BoxAngles{3, 0, 1, 2} << 5.0 << std::vector<Area>{{2, 15, 0, 1}}
        << std::vector<int>{500, 1000, 2000, 4000} << false << 6;
    // The club example, whose best tilt lies far from the best arcs' and ramps'.
    QTest::newRow("4 boxes, the club example, 1 to 4 kHz")
        << BoxAngles{14, 3, 4, 5} << 5.0 << std::vector<Area>{{3, 15, 0, 1}}
        << std::vector<int>{1000, 2000, 4000} << false << 6;
    QTest::newRow("4 boxes, three areas, 2 kHz")
        << BoxAngles{0, 0, 0, 0} << 9.0 << std::vector<Area>{{4, 12, 0, 1}, {17, 8, 3, 5}, {26, 8, 6, 9}}
        << std::vector<int>{2000} << false << 6;
    QTest::newRow("4 boxes, raked, tilt kept, splays up to 3")
        << BoxAngles{6, 0, 0, 0} << 6.0 << std::vector<Area>{{3, 20, 0, 4}} << std::vector<int>{1000, 2000}
        << true << 3;
}

void TestAutoSplay::nearTheExhaustiveOptimum()
{
    QFETCH(BoxAngles, angles);
    QFETCH(double, top);
    QFETCH(std::vector<Area>, areas);
    QFETCH(std::vector<int>, bands);
    QFETCH(bool, keepTilt);
    QFETCH(int, maxSplay);
    Hanging hanging(angles, top, areas);
    const coverage::AutoSplay optimiser = hanging.optimiser(bands, keepTilt, maxSplay);
    QThreadPool pool;
    const coverage::AutoSplayResult every = optimiser.search(coverage::SearchMethod::Exhaustive, &pool);
    const coverage::AutoSplayResult local = optimiser.search(coverage::SearchMethod::Local, &pool);
    QVERIFY(every.best && local.best);
    const QByteArray context =
        (text(local.best->angles) + QStringLiteral(" against ") + text(every.best->angles)).toUtf8();
    // dB: how far from the best of every candidate the search may end.
    QVERIFY2(local.best->evenness.spread <= every.best->evenness.spread + 0.3, context.constData());
    QVERIFY(local.evaluated < every.evaluated || angles.size() <= 3);
    for (const coverage::AutoSplayResult* result : {&every, &local}) {
        const coverage::SplayAngles& best = result->best->angles;
        QCOMPARE(best.splays.size(), angles.size() - 1);
        if (keepTilt)
            QCOMPARE(best.tilt, angles[0]);
        for (int s : best.splays)
            QVERIFY(s >= 0 && s <= maxSplay);
    }
}

void TestAutoSplay::neverWorseThanAnArcOrARamp_data()
{
    QTest::addColumn<int>("boxes");
    QTest::addColumn<double>("top");
    QTest::addColumn<std::vector<Area>>("areas");
    QTest::newRow("8 boxes over stalls and a balcony")
        << 8 << 8.0 << std::vector<Area>{{4, 14, 0, 1.5}, {19, 10, 2.5, 5}};
    QTest::newRow("16 boxes over a floor and two tiers")
        << 16 << 14.0 << std::vector<Area>{{6, 20, 0, 1}, {28, 15, 3, 8}, {45, 15, 9, 14}};
}

void TestAutoSplay::neverWorseThanAnArcOrARamp()
{
    QFETCH(int, boxes);
    QFETCH(double, top);
    QFETCH(std::vector<Area>, areas);
    Hanging hanging(BoxAngles(static_cast<std::size_t>(boxes), 0), top, areas);
    const std::vector<int> bands = {1000, 4000};
    const coverage::AutoSplay optimiser = hanging.optimiser(bands);
    QThreadPool pool;
    const coverage::AutoSplayResult result = optimiser.search(coverage::SearchMethod::Automatic, &pool);
    QVERIFY(result.best);
    double bestShape = 1e9;
    for (const std::vector<int>& shape : coverage::arcsAndRamps(boxes, 6))
        for (int tilt = 0; tilt <= 20; ++tilt)
            if (const std::optional<coverage::Evenness> e = optimiser.evenness({tilt, shape}))
                bestShape = std::min(bestShape, e->spread);
    QVERIFY2(
        result.best->evenness.spread <= bestShape + coverage::spreadTie,
        qPrintable(QStringLiteral("%1 dB against %2 dB").arg(result.best->evenness.spread).arg(bestShape)));
    // The answer's figures are its own, not a stale candidate's.
    const std::optional<coverage::Evenness> again = optimiser.evenness(result.best->angles);
    QVERIFY(again);
    QCOMPARE(again->spread, result.best->evenness.spread);
}

void TestAutoSplay::sameAnswerOnAnyThreadCount()
{
    Hanging hanging(BoxAngles(10, 0), 10, {{5, 20, 0, 2}, {27, 12, 3, 6}});
    const coverage::AutoSplay optimiser = hanging.optimiser({500, 2000});
    const coverage::AutoSplayResult alone = optimiser.search(coverage::SearchMethod::Local);
    QVERIFY(alone.best);
    for (int threads : {2, 5, 16}) {
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        const coverage::AutoSplayResult shared = optimiser.search(coverage::SearchMethod::Local, &pool);
        QVERIFY(shared.best);
        QCOMPARE(text(shared.best->angles), text(alone.best->angles));
        QCOMPARE(shared.best->evenness.spread, alone.best->evenness.spread);
        QCOMPARE(shared.best->evenness.mean, alone.best->evenness.mean);
        QCOMPARE(shared.evaluated, alone.evaluated);
    }
}

void TestAutoSplay::tiesRule_data()
{
    QTest::addColumn<std::vector<coverage::ScoredAngles>>("candidates");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("smaller spread") << std::vector<coverage::ScoredAngles>{scored(0, {1, 1}, 6.0, 104),
                                                                           scored(3, {2, 2}, 5.9, 100)}
                                    << "tilt 3, splays 2 2";
    QTest::newRow("within 0.05 dB the higher mean")
        << std::vector<coverage::ScoredAngles>{scored(0, {1, 1}, 5.90, 100), scored(3, {2, 2}, 5.94, 101)}
        << "tilt 3, splays 2 2";
    QTest::newRow("then the smaller sum of splays")
        << std::vector<coverage::ScoredAngles>{scored(0, {2, 2}, 5.0, 100), scored(4, {1, 2}, 5.02, 100)}
        << "tilt 4, splays 1 2";
    QTest::newRow("then the lower tilt")
        << std::vector<coverage::ScoredAngles>{scored(5, {1, 2}, 5.0, 100), scored(4, {2, 1}, 5.01, 100)}
        << "tilt 4, splays 2 1";
    QTest::newRow("near the smallest, not near each other")
        << std::vector<coverage::ScoredAngles>{scored(1, {0}, 5.00, 100), scored(2, {0}, 5.04, 101),
                                               scored(3, {0}, 5.08, 102)}
        << "tilt 2, splays 0";
}

void TestAutoSplay::tiesRule()
{
    QFETCH(std::vector<coverage::ScoredAngles>, candidates);
    QFETCH(QString, chosen);
    QCOMPARE(text(coverage::choose(candidates)->angles), chosen);
    std::reverse(candidates.begin(), candidates.end());
    QCOMPARE(text(coverage::choose(candidates)->angles), chosen);
}

void TestAutoSplay::searchComparesByTheTiesRule_data()
{
    QTest::addColumn<coverage::ScoredAngles>("better");
    QTest::addColumn<coverage::ScoredAngles>("worse");
    QTest::newRow("a smaller spread beyond the tie, though quieter")
        << scored(0, {1, 1}, 5.0, 100) << scored(3, {2, 2}, 5.06, 104);
    QTest::newRow("within 0.05 dB the louder") << scored(3, {2, 2}, 5.04, 101) << scored(0, {1, 1}, 5.0, 100);
    QTest::newRow("then the smaller sum of splays")
        << scored(4, {1, 2}, 5.02, 100) << scored(0, {2, 2}, 5.0, 100);
    QTest::newRow("then the lower tilt") << scored(4, {2, 1}, 5.01, 100) << scored(5, {1, 2}, 5.0, 100);
    QTest::newRow("then the splays in turn") << scored(4, {1, 2}, 5.0, 100) << scored(4, {2, 1}, 5.0, 100);
}

// The descents move by this comparison, so it must follow the ties rule as the final choice does.
void TestAutoSplay::searchComparesByTheTiesRule()
{
    QFETCH(coverage::ScoredAngles, better);
    QFETCH(coverage::ScoredAngles, worse);
    QVERIFY(coverage::preferable(better, worse));
    QVERIFY(!coverage::preferable(worse, better));
    QVERIFY(!coverage::preferable(better, better));
}

void TestAutoSplay::arcsAndRampsOfAHanging()
{
    const std::vector<std::vector<int>> shapes = coverage::arcsAndRamps(5, 6);
    // 7 arcs and 21 ramps rising from a to b.
    QCOMPARE(shapes.size(), std::size_t(28));
    auto has = [&shapes](const std::vector<int>& shape) {
        return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
    };
    QVERIFY(has({0, 0, 0, 0}));
    QVERIFY(has({6, 6, 6, 6}));
    QVERIFY(has({0, 2, 4, 6}));
    // 1 to 2 over three steps: 1, 1.33, 1.67, 2.
    QVERIFY(has({1, 1, 2, 2}));
    QVERIFY(!has({6, 4, 2, 0}));
    // Two boxes have one splay: the arcs alone, up to the largest splay allowed.
    QCOMPARE(coverage::arcsAndRamps(2, 3), (std::vector<std::vector<int>>{{0}, {1}, {2}, {3}}));
}

void TestAutoSplay::nothingToSearchWhereTheMapCannotBeComputed()
{
    // The array hangs so low that its centre lies below the grid's lowest row.
    Hanging hanging(BoxAngles{0, 0, 0}, 0.97, {{3, 20, 0, 0}});
    hanging.request.design.distanciaterra = entered(QStringLiteral("-1"));
    const coverage::AutoSplayResult result =
        hanging.optimiser({1000}).search(coverage::SearchMethod::Automatic);
    QVERIFY(!result.before);
    QVERIFY(!result.best);
}

void TestAutoSplay::cancelledSearchProposesNothing()
{
    Hanging hanging(BoxAngles(12, 0), 10, {{5, 25, 0, 2}});
    const std::atomic_bool cancel{true};
    const coverage::AutoSplayResult result =
        hanging.optimiser({1000}).search(coverage::SearchMethod::Automatic, nullptr, {}, &cancel);
    QVERIFY(result.cancelled);
    QVERIFY(!result.best);
}

QTEST_GUILESS_MAIN(TestAutoSplay)
#include "tst_auto_splay.moc"
