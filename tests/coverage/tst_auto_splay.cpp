/*
 * Checks the search for a hang's tilt and splays, from the levels read at audience points up to
 * the angles and gains it proposes. Helpers turn plain areas, bands and numbers into hang
 * settings, straight starting hangs and scored candidates with made-up figures. Two tests start
 * from a whole MapRequest instead, tying the optimiser's levels to the box-by-box map and its
 * verdict on the current design to the hang the request carries. The others check figures and ray
 * landings worked out by hand, then the comparison of candidates, then whole searches against
 * exhaustive search, simple starts and other thread counts. No state passes between tests, as
 * optimisers, pools and random generators are local to them.
 */
#include "coverage/auto_splay.h"
#include "coverage/band_average.h"
#include "coverage/grid_layout.h"
#include "coverage/model_cells.h"
#include "coverage/splay_judge.h"
#include "model/box_type.h"
#include "support/design_builders.h"
#include "support/map_designs.h"

#include <QRandomGenerator>
#include <QTest>
#include <QThreadPool>

#include <cmath>

namespace {

// One audience area: distance, length, heights of its near and far ends (metres).
struct Area
{
    // z1 is the height at distance and z2 the height at distance + length. The far end is kept as
    // a length here, while a HangSetting takes it as a position, so settingOf adds the two.
    double distance, length, z1, z2;
};

// The lookup's result is dereferenced without a check, so the string has to stay the exact name of
// a built-in type. The geometric start's tolerances rest on this type's list stepping by half a
// degree.
const model::BoxType& halfDegreeType()
{
    return *model::builtInBoxType(QStringLiteral("Medium 10-inch line box"));
}

// Builds a setting straight from numbers, numbering the areas from 1 in the order given. Areas {4,
// 14, 0, 1.5} and {19, 10, 2.5, 5} under a top of 8 m become 4 to 18 m and 19 to 29 m, with the
// map's right edge at 31 m and its top at 18 m.
coverage::HangSetting settingOf(int boxes, double top, const std::vector<Area>& areas,
                                const std::vector<int>& bands,
                                const model::BoxType& type = model::classicBoxType())
{
    coverage::HangSetting setting;
    setting.type = type;
    setting.boxes = boxes;
    setting.hangingHeight = top;
    for (std::size_t a = 0; a < areas.size(); ++a)
        setting.areas.push_back({static_cast<int>(a) + 1, areas[a].distance,
                                 areas[a].distance + areas[a].length, areas[a].z1, areas[a].z2});
    for (const int hz : bands) {
        // Apart from the centre, the band's options keep their defaults, so tests differ in
        // frequencies alone.
        field::BandOptions band;
        band.centre = hz;
        setting.bands.push_back(band);
    }
    // The map's edge is set 2 m past the farthest end over all areas, not past the last one
    // listed, since areas may overlap: a balcony can stand over a longer floor.
    double farthest = 0;
    for (const Area& area : areas)
        farthest = std::max(farthest, area.distance + area.length);
    setting.mapRight = farthest + 2;
    setting.mapTop = top + 10;
    return setting;
}

// A straight hang. Box 1 is aimed by the tilt and has no splay of its own, so n boxes carry n - 1
// splays and boxes must be at least 1.
coverage::SplayAngles flat(int boxes, double tilt = 0)
{
    return {tilt, std::vector<double>(static_cast<std::size_t>(boxes - 1), 0)};
}

// Writes angles as text for failure messages and for comparing a choice with its expected string.
// Whole numbers come out without decimals, so 2.0 reads "2" and 4.5 reads "4.5", which the
// expected strings rely on.
QString text(const coverage::SplayAngles& angles)
{
    QStringList splays;
    for (const double s : angles.splays)
        splays << QString::number(s);
    return QStringLiteral("tilt %1, splays %2").arg(angles.tilt).arg(splays.join(QLatin1Char(' ')));
}

// Makes a candidate without judging any hang. The point count is the same for all, so candidates
// differ just in what the ties rule weighs: spread, mean, splays and tilt.
coverage::ScoredAngles scored(double tilt, std::vector<double> splays, double spread, double mean)
{
    coverage::SplayFigures figures;
    figures.points = 100;
    figures.spread = spread;
    figures.mean = mean;
    return {{tilt, std::move(splays)}, figures};
}

// A point of area a at x metres with a level.
coverage::PointLevel at(int area, double x, double level)
{
    return {{area, x, 0}, level};
}

} // namespace

// addColumn and QFETCH carry these types through QVariant, which needs them declared as metatypes.
// The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<Area>)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<coverage::ScoredAngles>)
Q_DECLARE_METATYPE(coverage::ScoredAngles)

// The optimiser of the tilt and splays: its figures, its quality against every candidate, its rules.
class TestAutoSplay : public QObject
{
    Q_OBJECT

private slots:
    void candidateLevelsAreTheWholeMaps();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs the test once
    // for each row, so both names must change together.
    void theDesignIsJudgedInItsOwnHang_data();
    void theDesignIsJudgedInItsOwnHang();
    void quantiles_data();
    void quantiles();
    void figuresAgainstATarget();
    void rayLandings_data();
    void rayLandings();
    void nearTheExhaustiveOptimum_data();
    void nearTheExhaustiveOptimum();
    void neverWorseThanAStart_data();
    void neverWorseThanAStart();
    void geometricStartSharesTheSplayByDistance();
    void noCandidateLandsEveryBox();
    void sameAnswerOnAnyThreadCount();
    void tiesRule_data();
    void tiesRule();
    void searchComparesByTheTiesRule_data();
    void searchComparesByTheTiesRule();
    void arcsAndRampsOfAHanging();
    void nothingToSearchWithoutAudience();
    void cancelledSearchProposesNothing();
    void shadingIsALocalOptimumOfItsSteps_data();
    void shadingIsALocalOptimumOfItsSteps();
    void shadingIsTheSameOnAnyThreadCount();
};

// Compares the optimiser's levels with a reading of the full map over ten random designs, point by
// point and in the same order.
void TestAutoSplay::candidateLevelsAreTheWholeMaps()
{
    // The fixed seed yields the same ten designs on each run. Adding or moving a draw changes the
    // draws after it, and so the designs that follow.
    QRandomGenerator random(31);
    const QLocale c = QLocale::c();
    for (int design = 0; design < 10; ++design) {
        // The upper bound is excluded, so this gives 1 to 16 boxes.
        const int boxes = random.bounded(1, 17);
        // The height grows by 0.32 m a box plus at least 1 m, so a long hang has room above the
        // floor: 16 boxes get at least 16 x 0.32 + 1 = 6.12 m.
        const double top = boxes * 0.32 + 1 + random.bounded(12.0);
        spl::MapRequest request;
        // The design stores the number of boxes less one, and likewise the number of areas in
        // seleccio: 16 boxes are stored as 15 and three areas as 2.
        request.design.numcaixes = static_cast<qint16>(boxes - 1);
        request.design.distanciaterra = entered(top);
        const int count = random.bounded(1, 4);
        request.design.seleccio = static_cast<float>(count - 1);
        double distance = 2 + random.bounded(8.0);
        for (int a = 1; a <= count; ++a) {
            const double length = 5 + random.bounded(25.0);
            const double z1 = random.bounded(6.0);
            // Entries are text written with a decimal point whatever the machine's locale.
            // toString rounds to six digits, which does no harm because both readings start from
            // this same text.
            request.design.arees(a) = audienceArea(c.toString(distance), c.toString(length), c.toString(z1),
                                                   c.toString(z1 + random.bounded(8.0)));
            // The next area begins where this one ends or up to 5 m further, so areas follow one
            // another without overlapping.
            distance += length + random.bounded(5.0);
        }
        // Designs 0, 3, 6 and 9 use the coarser 0.5 grid. The remainders taken below by 4, 7 and 2
        // vary the cut-off edge, the frequencies and the air option in different rhythms, so the
        // options meet in different combinations.
        request.design.resolution = entered(design % 3 == 0 ? QStringLiteral("0.5") : QStringLiteral("0.3"));
        // The picture's edges cut some audience off: those points stay out of both readings.
        request.mapRight = distance * (design % 4 == 0 ? 0.8 : 1.1);
        request.mapTop = top + 6;
        request.design.options.levelModel = model::MapModel::BoxByBox;
        request.design.options.frequencies = 1 + design % 7;
        request.design.options.air = design % 2 == 1;
        request.design.options.earHeight = random.bounded(2) == 1 ? 1.2f : 0.0f;
        const std::vector<int> bands = {250, 1000, 8000};
        // Whole degrees: a tilt from 0 to 20 and splays from 0 to 6, the upper bounds being
        // excluded.
        coverage::SplayAngles angles{static_cast<double>(random.bounded(0, 21)), {}};
        for (int k = 1; k < boxes; ++k)
            angles.splays.push_back(random.bounded(0, 7));
        // Box 1's entry is the tilt and box k's entry is splays[k - 2], so box 2 takes the first
        // splay. The design must hold the same angles that are handed to levels() below, since the
        // map is computed from the design.
        request.design.angles(1) = entered(angles.tilt);
        for (int k = 2; k <= boxes; ++k)
            request.design.angles(k) = entered(angles.splays[static_cast<std::size_t>(k - 2)]);
        const coverage::AutoSplay optimiser(request, {bands});
        const std::vector<coverage::PointLevel> fast = optimiser.levels(angles);
        // Without this, two empty readings would agree and the test would pass having compared
        // nothing.
        QVERIFY(!fast.empty());
        // The whole box-by-box map of each band as the calculator computes it, read through the lookup with
        // the map unturned, its top edge at the picture's.
        coverage::MapFrame frame;
        frame.H1 = 1;
        frame.H44 = 1;
        frame.alturamax = request.mapTop - 1;
        std::vector<coverage::BandLevels> byBand;
        for (const int hz : bands) {
            // Each band gets a fresh state. The layout and the levels in matriudB are both taken
            // from it after the computation, so they describe the same grid.
            spl::CalculatorState state = stateAt(static_cast<qint16>(hz));
            QCOMPARE(coverage::computeBoxByBoxCells(state, request), spl::MapProblem::None);
            const coverage::GridLayout layout = coverage::GridLayout::of(state);
            byBand.push_back(
                {hz, coverage::readAudience(
                         coverage::audiencePoints(request.design, layout, request.design.options.earHeight),
                         frame, layout, state.matriudB)});
        }
        // The average keeps points beyond the map as entries without a level, while the optimiser
        // leaves them out. They are dropped here so that sizes and indices line up.
        std::vector<coverage::AudienceLevel> whole;
        for (const coverage::AudienceLevel& l : coverage::energyAverage(byBand))
            if (l.level)
                whole.push_back(l);
        QCOMPARE(fast.size(), whole.size());
        for (std::size_t i = 0; i < fast.size(); ++i) {
            QCOMPARE(fast[i].point.x, whole[i].point.x);
            QCOMPARE(fast[i].point.y, whole[i].point.y);
            // The map's float is widened so that QCOMPARE works at double's tolerance, about one
            // part in 10^12, instead of float's one in 10^5. Neighbouring floats lie further apart
            // than that, so the optimiser's level has to be the same float.
            QCOMPARE(fast[i].level, static_cast<double>(*whole[i].level));
        }
    }
}

void TestAutoSplay::theDesignIsJudgedInItsOwnHang_data()
{
    QTest::addColumn<BoxAngles>("angles");
    QTest::addColumn<std::vector<double>>("stored"); // the stored inclinations, box 1 first
    QTest::addColumn<bool>("movedAfterTaken");
    // The stored values are the running sums of the angles: 4, 4 + 0 = 4, 5, 7, 10 and 15.
    QTest::newRow("stored as the angles sum")
        << BoxAngles{4, 0, 1, 2, 3, 5} << std::vector<double>{4, 4, 5, 7, 10, 15} << false;
    // A loaded file may set the two accounts apart: the stack is drawn at the stored ones, the boxes aim by
    // the angles.
    QTest::newRow("stored set apart from the angles")
        << BoxAngles{4, 0, 1, 2, 3, 5} << std::vector<double>{0, 9, 1, 14, 2, 20} << false;
    QTest::newRow("one box, set apart") << BoxAngles{7} << std::vector<double>{2} << false;
    QTest::newRow("a hang taken before the design moved")
        << BoxAngles{2, 1, 1, 4} << std::vector<double>{2, 3, 4, 8} << true;
}

// The design as it stands is judged in the hang its request carries, the one its document holds, and gets
// to the bit the figures and levels of its angles judged as any candidate is: the judge reads where the
// angles aim the boxes, never the stored inclinations.
void TestAutoSplay::theDesignIsJudgedInItsOwnHang()
{
    QFETCH(BoxAngles, angles);
    QFETCH(std::vector<double>, stored);
    QFETCH(bool, movedAfterTaken);
    spl::MapRequest request = mapRequest(angles, 9, 10, 40);
    // The inclinations have to be stored before the hang is built below, or the hang would not
    // carry them.
    for (std::size_t k = 0; k < stored.size(); ++k)
        request.design.anglescaixes(static_cast<int>(k) + 1) = model::NumberOrText(stored[k]);
    request.design.seleccio = 1;
    request.design.arees(1) = audienceArea("4", "18", "0", "2");
    request.design.arees(2) = audienceArea("25", "12", "4", "7");
    request.design.options.levelModel = model::MapModel::BoxByBox;
    request.mapRight = 40;
    request.mapTop = 16;
    // The hang is taken between storing the inclinations and moving the design. In the last row it
    // was built while the angles summed to 2, 3, 4 and 8; box 2's angle then goes from 1 to 3, and
    // the design's own sums become 2, 5, 6 and 10.
    request.hang = std::make_shared<const model::HangGeometry>(model::hangGeometryOf(request.design));
    if (movedAfterTaken)
        request.design.angles(2) = entered(3);
    // Proves that the request's hang is in use and drawn at the stored inclinations. Otherwise the
    // rows that set them apart from the angles would test nothing special.
    QCOMPARE(spl::hangOf(request)->drawn(1).inclination, stored.front());
    const std::vector<int> bands = {500, 2000};
    // The settings run in this order: bands, whether the tilt is kept, largest splay in degrees,
    // and target in dB per doubling of distance. A fifth value, where given, says whether every
    // box must land on the audience.
    const coverage::AutoSplay optimiser(request, {bands, false, 6, -1.5});
    const std::optional<coverage::SplayFigures> current = optimiser.current();
    const std::optional<coverage::SplayFigures> asCandidate = optimiser.figures(optimiser.currentAngles());
    QVERIFY(current && asCandidate);
    QCOMPARE(current->points, asCandidate->points);
    // Equal counts of zero would satisfy the line above, so the audience must be shown to hold
    // points.
    QVERIFY(current->points > 0);
    // Exact comparisons: a hang placed otherwise moves these in their last bits.
    QVERIFY(current->spread == asCandidate->spread);
    QVERIFY(current->q90q10 == asCandidate->q90q10);
    QVERIFY(current->mean == asCandidate->mean);
    QCOMPARE(current->slopes.size(), asCandidate->slopes.size());
    for (std::size_t a = 0; a < current->slopes.size(); ++a)
        QVERIFY(current->slopes[a].slope == asCandidate->slopes[a].slope);
    QCOMPARE(current->landed, asCandidate->landed);
    QCOMPARE(current->boxes, static_cast<int>(angles.size()));
    // Spread, quantiles and mean condense many points and could agree over differing levels, so
    // the levels are compared one by one as well.
    const std::vector<coverage::PointLevel> levels = optimiser.currentLevels();
    const std::vector<coverage::PointLevel> candidateLevels = optimiser.levels(optimiser.currentAngles());
    QCOMPARE(levels.size(), candidateLevels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        QVERIFY(levels[i].level == candidateLevels[i].level);
}

void TestAutoSplay::quantiles_data()
{
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<double>("q");
    QTest::addColumn<double>("expected");
    // numpy.quantile's default, worked by hand: h = (n - 1) q between order statistics.
    QTest::newRow("tenth of four") << std::vector<double>{4, 1, 3, 2} << 0.1 << 1.3;
    // Sorted, the values are 1, 2, 3, 4 and h = 3 x 0.9 = 2.7, so the result lies 0.7 of the way
    // from 3 to 4. The row above has h = 0.3, giving 1.3.
    QTest::newRow("ninetieth of four") << std::vector<double>{4, 1, 3, 2} << 0.9 << 3.7;
    QTest::newRow("median of an odd count") << std::vector<double>{9, 1, 5} << 0.5 << 5.0;
    // With n = 1, h is 0 for any q and there is no second value to interpolate towards.
    QTest::newRow("one value") << std::vector<double>{7} << 0.9 << 7.0;
    // h = 2 falls on the last order statistic, so the reading must not reach for a value after it.
    QTest::newRow("the largest") << std::vector<double>{2, 8, 3} << 1.0 << 8.0;
}

void TestAutoSplay::quantiles()
{
    QFETCH(std::vector<double>, values);
    QFETCH(double, q);
    QFETCH(double, expected);
    QVERIFY(std::fabs(coverage::quantile(values, q) - expected) < 1e-12);
}

void TestAutoSplay::figuresAgainstATarget()
{
    // Levels falling exactly 3 dB per doubling from 4 m: even against a target of -3, a spread of
    // 3 x log2(64 / 4) = 12 dB against an even target, and the slope of each area -3.
    std::vector<coverage::PointLevel> levels;
    // Area 1 gets 100, 97 and 94 dB; area 2 gets 91 and 88 dB at 32 and 64 m. Splitting the fall
    // over two areas shows that a slope is fitted to each area by itself, while the spread runs
    // over all points.
    for (const double x : {4.0, 8.0, 16.0})
        levels.push_back(at(1, x, 100 - 3 * std::log2(x / 4)));
    for (const double x : {32.0, 64.0})
        levels.push_back(at(2, x, 100 - 3 * std::log2(x / 4)));
    // Each residual is the level plus 3 x log2(x): 100 + 6 at 4 m, 97 + 9 at 8 m, and so on, 106
    // dB at all five points. That is why both the spread and Q90 - Q10 vanish.
    const std::optional<coverage::SplayFigures> falling = coverage::figuresOf(levels, -3);
    QVERIFY(falling);
    QCOMPARE(falling->points, 5);
    QVERIFY(std::fabs(falling->spread) < 1e-9);
    QVERIFY(std::fabs(falling->q90q10) < 1e-9);
    QCOMPARE(falling->slopes.size(), std::size_t(2));
    for (const coverage::AreaSlope& s : falling->slopes)
        QVERIFY(std::fabs(s.slope + 3) < 1e-9);
    // The mean is that of the levels themselves, 100 - 3 x 10 / 5 = 94 dB, and not of the
    // residuals, so the target does not shift it.
    QVERIFY(std::fabs(falling->mean - (100 - 3 * (0 + 1 + 2 + 3 + 4) / 5.0)) < 1e-9);
    const std::optional<coverage::SplayFigures> even = coverage::figuresOf(levels, 0);
    QVERIFY(std::fabs(even->spread - 12) < 1e-9);
    // Residuals 100, 97, 94, 91, 88: Q90 - Q10 = (100 - 1.2) - (88 + 1.2).
    QVERIFY(std::fabs(even->q90q10 - 9.6) < 1e-9);
    // Points nearer than 1 m are measured from 1 m: r at 0.5 m is L + 3 x log2(0.5), not a division by 0.5.
    const std::optional<coverage::SplayFigures> near =
        coverage::figuresOf({at(1, 0.5, 100), at(1, 2, 100 - 6)}, -1.5);
    // The two residuals are 98.5 and 95.5 dB, a spread of 3 dB.
    QVERIFY(std::fabs(near->spread - std::fabs((100 - 1.5) - (94 + 1.5))) < 1e-9);
    // With no points there are no figures at all, rather than figures of zero that could pass for
    // a perfect spread.
    QVERIFY(!coverage::figuresOf({}, 0));
}

// The area column gives the number of the area the ray lands on, counted from 1, with 0 for a ray
// that meets none.
void TestAutoSplay::rayLandings_data()
{
    QTest::addColumn<double>("tilt");
    QTest::addColumn<std::vector<Area>>("areas");
    QTest::addColumn<int>("area");
    // One classic box whose front hangs from 6.32 m: its middle at 6.16 m, aimed at atan(6.16 / x) down.
    const double toTen = std::atan(6.16 / 10) * 180 / field::pi;
    // toTen is about 31.6 degrees, so the ray falls 0.616 m for each metre outwards.
    QTest::newRow("on a flat floor at 10 m") << toTen << std::vector<Area>{{5, 10, 0, 0}} << 1;
    QTest::newRow("past the area's far end") << toTen << std::vector<Area>{{2, 6, 0, 0}} << 0;
    QTest::newRow("short of the area's near end") << toTen << std::vector<Area>{{12, 6, 0, 0}} << 0;
    QTest::newRow("level, it meets nothing") << 0.0 << std::vector<Area>{{2, 30, 0, 0}} << 0;
    // The ray comes down to the balcony's 3 m at about (6.16 - 3) / 0.616 = 5.1 m, within its 4 to
    // 8 m. It would also meet the floor at 10 m, so the area met first has to win, whatever the
    // order of the list.
    QTest::newRow("a balcony in front takes it")
        << toTen << std::vector<Area>{{2, 30, 0, 0}, {4, 4, 3, 3}} << 2;
    // At 12 m the ray is already 1.2 m below the floor and the rake starts above it, so the two
    // never cross.
    QTest::newRow("a raked area past the floor landing misses")
        << toTen << std::vector<Area>{{12, 10, 0, 5}} << 0;
    // The rake climbs 0.4 m a metre from 1 m at 6 m out, and the ray meets it at about 7.4 m, some
    // 1.6 m up.
    QTest::newRow("a raked area before the floor landing takes it")
        << toTen << std::vector<Area>{{6, 10, 1, 5}} << 1;
}

void TestAutoSplay::rayLandings()
{
    QFETCH(double, tilt);
    QFETCH(std::vector<Area>, areas);
    QFETCH(int, area);
    const coverage::SplayJudge judge(settingOf(1, 6.32, areas, {1000}));
    const model::HangGeometry hang = judge.hang({tilt, {}});
    QCOMPARE(judge.landings(hang), std::vector<int>{area});
    // On a flat floor the ray from the middle (x, y) along the axis (cos theta, -sin theta) lands at
    // x + y / tan theta.
    if (area == 1 && areas.size() == 1 && areas[0].z1 == 0) {
        // The closed formula holds for a floor at height 0, hence the condition. The axis points
        // down, so its y is negative and the minus sign makes the distance positive.
        const model::BoxPlacement& box = hang.aimed(1);
        const double reach = *coverage::rayReach(box, judge.setting().areas);
        const double expected = box.frontMiddle.x() + box.frontMiddle.y() * box.axis.x() / -box.axis.y();
        QVERIFY(std::fabs(box.frontMiddle.x() + reach * box.axis.x() - expected) < 1e-6);
        // The 0.2 m leaves room for the front's middle moving as the box turns, which toTen leaves
        // out by taking it at 6.16 m.
        QVERIFY(std::fabs(expected - 10) < 0.2);
    }
}

void TestAutoSplay::nearTheExhaustiveOptimum_data()
{
    QTest::addColumn<bool>("halfDegrees");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<double>("top");
    QTest::addColumn<std::vector<Area>>("areas");
    QTest::addColumn<std::vector<int>>("bands");
    QTest::addColumn<double>("target");
    QTest::addColumn<bool>("everyBox");
    QTest::addColumn<bool>("keepTilt");
    // The rows stay at two to four boxes because the exhaustive search multiplies its candidates
    // with each further splay.
    QTest::newRow("2 boxes, flat floor, even") << false << 2 << 5.0 << std::vector<Area>{{3, 20, 0, 0}}
                                               << std::vector<int>{1000} << 0.0 << true << false;
    QTest::newRow("3 boxes, raked floor, -3 dB per doubling")
        << false << 3 << 6.0 << std::vector<Area>{{4, 18, 0, 3}} << std::vector<int>{250, 1000, 4000} << -3.0
        << true << false;
    QTest::newRow("3 boxes, stalls and a balcony, misses allowed")
        << false << 3 << 7.0 << std::vector<Area>{{3, 10, 0, 0.5}, {15, 10, 2, 5}} << std::vector<int>{2000}
        << 0.0 << false << false;
    QTest::newRow("4 boxes, flat floor, octaves")
        << false << 4 << 5.0 << std::vector<Area>{{2, 15, 0, 1}}
        << std::vector<int>{125, 250, 500, 1000, 2000, 4000, 8000} << 0.0 << true << false;
    QTest::newRow("4 boxes, three areas, -3 dB per doubling")
        << false << 4 << 9.0 << std::vector<Area>{{4, 12, 0, 1}, {17, 8, 3, 5}, {26, 8, 6, 9}}
        << std::vector<int>{2000} << -3.0 << true << false;
    QTest::newRow("4 boxes, raked, tilt kept, misses allowed")
        << false << 4 << 6.0 << std::vector<Area>{{3, 20, 0, 4}} << std::vector<int>{1000, 4000} << 0.0
        << false << true;
    QTest::newRow("2 half-degree boxes, flat floor, -3 dB per doubling")
        << true << 2 << 6.0 << std::vector<Area>{{4, 20, 0, 0}} << std::vector<int>{1000} << -3.0 << true
        << false;
    QTest::newRow("3 half-degree boxes, two areas, even")
        << true << 3 << 8.0 << std::vector<Area>{{4, 12, 0, 1}, {18, 10, 2, 5}}
        << std::vector<int>{1000, 4000} << 0.0 << true << false;
}

void TestAutoSplay::nearTheExhaustiveOptimum()
{
    QFETCH(bool, halfDegrees);
    QFETCH(int, boxes);
    QFETCH(double, top);
    QFETCH(std::vector<Area>, areas);
    QFETCH(std::vector<int>, bands);
    QFETCH(double, target);
    QFETCH(bool, everyBox);
    QFETCH(bool, keepTilt);
    const model::BoxType& type = halfDegrees ? halfDegreeType() : model::classicBoxType();
    // The start is tilted by 6 degrees, the value that a row keeping the tilt must end on.
    const coverage::AutoSplay optimiser(settingOf(boxes, top, areas, bands, type), flat(boxes, 6),
                                        {bands, keepTilt, 10, target, everyBox});
    QThreadPool pool;
    // Both searches run on one optimiser and so judge the same points and rules. The exhaustive
    // choice may itself lie up to the tie above the smallest spread, taken for its higher mean, so
    // the local one is held to an upper limit and not to equality.
    const coverage::AutoSplayResult every = optimiser.search(coverage::SearchMethod::Exhaustive, &pool);
    const coverage::AutoSplayResult local = optimiser.search(coverage::SearchMethod::Local, &pool);
    QVERIFY(every.best && local.best);
    const QByteArray context =
        (text(local.best->angles) + QStringLiteral(" against ") + text(every.best->angles)).toUtf8();
    // dB: how far from the best of every candidate the search may end.
    QVERIFY2(local.best->figures.spread <= every.best->figures.spread + 0.3, context.constData());
    // The exhaustive answer goes through the same checks, since a yardstick that broke the limits
    // on tilt, splay or landing would make the comparison worthless.
    for (const coverage::AutoSplayResult* result : {&every, &local}) {
        const coverage::SplayAngles& best = result->best->angles;
        QCOMPARE(best.splays.size(), std::size_t(boxes - 1));
        if (keepTilt)
            QCOMPARE(best.tilt, 6.0);
        QVERIFY(type.tilts.allows(best.tilt));
        for (const double s : best.splays)
            QVERIFY(type.splays.allows(s));
        if (everyBox)
            QCOMPARE(result->best->figures.landed, boxes);
        // The answer's figures are its own, not a stale candidate's.
        QCOMPARE(optimiser.figures(best)->spread, result->best->figures.spread);
    }
}

void TestAutoSplay::neverWorseThanAStart_data()
{
    QTest::addColumn<int>("boxes");
    QTest::addColumn<double>("top");
    QTest::addColumn<std::vector<Area>>("areas");
    QTest::newRow("8 boxes over stalls and a balcony")
        << 8 << 8.0 << std::vector<Area>{{4, 14, 0, 1.5}, {19, 10, 2.5, 5}};
    QTest::newRow("16 boxes over a floor and two tiers")
        << 16 << 14.0 << std::vector<Area>{{6, 20, 0, 1}, {28, 15, 3, 8}, {45, 15, 9, 14}};
}

void TestAutoSplay::neverWorseThanAStart()
{
    QFETCH(int, boxes);
    QFETCH(double, top);
    QFETCH(std::vector<Area>, areas);
    const std::vector<int> bands = {1000, 4000};
    const coverage::AutoSplay optimiser(settingOf(boxes, top, areas, bands), flat(boxes), {bands});
    QThreadPool pool;
    const coverage::AutoSplayResult result = optimiser.search(coverage::SearchMethod::Automatic, &pool);
    QVERIFY(result.best);
    QCOMPARE(result.best->figures.landed, boxes);
    // Stays at this huge value until a start qualifies, so the first qualifying spread replaces
    // it.
    double bestStart = 1e9;
    // A start counts only if it lands every box, the condition the proposal itself has to meet. A
    // start that misses the audience could show a smaller spread and set a mark that no permitted
    // answer can reach.
    const auto consider = [&](const coverage::SplayAngles& angles) {
        const std::optional<coverage::SplayFigures> f = optimiser.figures(angles);
        if (f && f->landed == f->boxes)
            bestStart = std::min(bestStart, f->spread);
    };
    // Each arc or ramp is tried at the 21 whole tilts from 0 to 20 degrees.
    for (const std::vector<int>& shape : coverage::arcsAndRamps(boxes, 7))
        for (int tilt = 0; tilt <= 20; ++tilt)
            consider({static_cast<double>(tilt), std::vector<double>(shape.begin(), shape.end())});
    consider(optimiser.geometricStart());
    // The proposal may exceed the best start by spreadTie, because within that margin the ties
    // rule prefers a louder candidate to a smaller spread.
    QVERIFY2(
        result.best->figures.spread <= bestStart + coverage::spreadTie,
        qPrintable(QStringLiteral("%1 dB against %2 dB").arg(result.best->figures.spread).arg(bestStart)));
    QVERIFY(result.geometric);
    QCOMPARE(result.geometric->angles, optimiser.geometricStart());
}

void TestAutoSplay::geometricStartSharesTheSplayByDistance()
{
    // Over a flat floor the lower boxes reach the audience sooner, so they take the larger splays; box 1
    // reaches near the far end and the last box near the near end.
    const std::vector<Area> floor = {{4, 30, 0, 0}};
    const coverage::AutoSplay optimiser(settingOf(12, 10, floor, {1000}, halfDegreeType()), flat(12),
                                        {{1000}});
    const coverage::SplayAngles start = optimiser.geometricStart();
    QVERIFY(halfDegreeType().tilts.allows(start.tilt));
    // Splays must not shrink from one box to the next down the hang. Equal neighbours are allowed,
    // since rounding to half degrees can make two shares the same.
    for (std::size_t k = 0; k < start.splays.size(); ++k) {
        QVERIFY(halfDegreeType().splays.allows(start.splays[k]));
        if (k > 0)
            QVERIFY2(start.splays[k] >= start.splays[k - 1], qPrintable(text(start)));
    }
    const model::HangGeometry hang = optimiser.judge().hang(start);
    // Steps from the front's middle along the axis by the ray's reach. The reach is dereferenced
    // unchecked, so the box asked for has to land on an area.
    const auto landingX = [&](int k) {
        const model::BoxPlacement& box = hang.aimed(k);
        return box.frontMiddle.x() +
               *coverage::rayReach(box, optimiser.judge().setting().areas) * box.axis.x();
    };
    // Metres: what rounding to half degrees may move a landing by at these distances.
    QVERIFY2(std::fabs(landingX(1) - 34) < 4, qPrintable(QString::number(landingX(1))));
    // Half a degree moves a landing by about (x² + h²) / h x 0.0087 m: some 1.1 m at 34 m from 10
    // m up, but about 0.1 m at 4 m. Hence the wider limit for box 1.
    QVERIFY2(std::fabs(landingX(12) - 4) < 1, qPrintable(QString::number(landingX(12))));
    // Away from the ends, splay times distance is the same for every box, to the list's half degree.
    const auto product = [&](int k) {
        // Box k's splay sits at index k - 2, so k must be at least 2.
        const model::BoxPlacement& box = hang.aimed(k);
        return start.splays[static_cast<std::size_t>(k - 2)] *
               *coverage::rayReach(box, optimiser.judge().setting().areas);
    };
    // Rounding a splay by up to half a degree changes its product by that much times the reach,
    // and box 4 has the longer reach of the two, so its reach sets the limit.
    QVERIFY2(std::fabs(product(4) - product(10)) <
                 0.5 * (*coverage::rayReach(hang.aimed(4), optimiser.judge().setting().areas)),
             qPrintable(text(start)));
}

void TestAutoSplay::noCandidateLandsEveryBox()
{
    // Eight boxes over a 3 m deep audience whose splays may reach 1 degree: no hang lands them all.
    const std::vector<Area> shortAudience = {{6, 3, 0, 0}};
    const std::vector<int> bands = {1000};
    const coverage::AutoSplay strict(settingOf(8, 8, shortAudience, bands), flat(8), {bands, false, 1});
    const coverage::AutoSplayResult none = strict.search(coverage::SearchMethod::Automatic);
    // The starting hang is still reported with its figures, although it may not land every box;
    // the condition applies to what is proposed. An empty best with cancelled unset tells "nothing
    // qualifies" from "stopped early".
    QVERIFY(none.before);
    QVERIFY(!none.best);
    QVERIFY(!none.cancelled);
    const coverage::AutoSplay loose(settingOf(8, 8, shortAudience, bands), flat(8),
                                    {bands, false, 1, 0, false});
    const coverage::AutoSplayResult some = loose.search(coverage::SearchMethod::Automatic);
    QVERIFY(some.best);
    // The strict search found no hang landing all eight, so the loose one can only offer fewer.
    QVERIFY(some.best->figures.landed < 8);
}

void TestAutoSplay::sameAnswerOnAnyThreadCount()
{
    const std::vector<int> bands = {500, 2000};
    const coverage::AutoSplay optimiser(settingOf(10, 10, {{5, 20, 0, 2}, {27, 12, 3, 6}}, bands), flat(10),
                                        {bands, false, 6, -1.5});
    // Run without a pool, this is the reference the threaded runs are held to.
    const coverage::AutoSplayResult alone = optimiser.search(coverage::SearchMethod::Local);
    QVERIFY(alone.best);
    for (int threads : {2, 5, 16}) {
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        const coverage::AutoSplayResult shared = optimiser.search(coverage::SearchMethod::Local, &pool);
        QVERIFY(shared.best);
        QCOMPARE(text(shared.best->angles), text(alone.best->angles));
        QCOMPARE(shared.best->figures.spread, alone.best->figures.spread);
        QCOMPARE(shared.best->figures.mean, alone.best->figures.mean);
        // The number of candidates judged must match as well, so the work done cannot depend on
        // which thread finishes first.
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
    // The spreads differ by 0.04 dB, inside the tie, so the louder hang wins despite its larger
    // spread. In the row above they differ by 0.1 dB and the mean has no say.
    QTest::newRow("within 0.05 dB the higher mean")
        << std::vector<coverage::ScoredAngles>{scored(0, {1, 1}, 5.90, 100), scored(3, {2, 2}, 5.94, 101)}
        << "tilt 3, splays 2 2";
    QTest::newRow("then the smaller sum of splays")
        << std::vector<coverage::ScoredAngles>{scored(0, {2, 2}, 5.0, 100), scored(4, {1, 2}, 5.02, 100)}
        << "tilt 4, splays 1 2";
    // The sums are 3.5 and 3. Cut to whole degrees they would both be 3, and the choice would fall
    // through to the lower tilt, 0 instead of 4.
    QTest::newRow("half degrees count in the sum")
        << std::vector<coverage::ScoredAngles>{scored(0, {1.5, 2}, 5.0, 100), scored(4, {1, 2}, 5.02, 100)}
        << "tilt 4, splays 1 2";
    QTest::newRow("then the lower tilt")
        << std::vector<coverage::ScoredAngles>{scored(5, {1, 2}, 5.0, 100), scored(4.5, {2, 1}, 5.01, 100)}
        << "tilt 4.5, splays 2 1";
    // The tie is measured from the smallest spread, 5.00. 5.08 is 0.08 above it and drops out,
    // though it is the loudest and within 0.05 of 5.04; of the two left, 5.04 has the higher mean.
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
    // Closeness within a tie does not chain, so comparing candidates pairwise in list order could
    // give another winner. Reversing the list shows that the order has no influence.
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
    // With spread, mean, sum and tilt all equal, the first differing splay decides, 1 before 2.
    // This last key leaves no two different hangs undecided.
    QTest::newRow("then the splays in turn") << scored(4, {1, 2}, 5.0, 100) << scored(4, {2, 1}, 5.0, 100);
}

// The descents move by this comparison, so it must follow the ties rule as the final choice does.
void TestAutoSplay::searchComparesByTheTiesRule()
{
    QFETCH(coverage::ScoredAngles, better);
    QFETCH(coverage::ScoredAngles, worse);
    QVERIFY(coverage::preferable(better, worse));
    QVERIFY(!coverage::preferable(worse, better));
    // A candidate is not preferable to itself, so a descent that moves only to preferable hangs
    // cannot circle on the spot.
    QVERIFY(!coverage::preferable(better, better));
}

void TestAutoSplay::arcsAndRampsOfAHanging()
{
    // Five boxes have four splays. The second argument counts the whole degrees from 0, so 7
    // allows 0 to 6; the ramps are the pairs a < b among them, 7 x 6 / 2 = 21.
    const std::vector<std::vector<int>> shapes = coverage::arcsAndRamps(5, 7);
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
    // Ramps only rise down the hang, like the geometric start, whose lower boxes take the larger
    // splays.
    QVERIFY(!has({6, 4, 2, 0}));
    // Two boxes have one splay: the arcs alone, up to the largest splay allowed.
    QCOMPARE(coverage::arcsAndRamps(2, 4), (std::vector<std::vector<int>>{{0}, {1}, {2}, {3}}));
}

void TestAutoSplay::nothingToSearchWithoutAudience()
{
    // An area of no length holds no point; without bands no level is worked out.
    for (const auto& [areas, bands] : {std::pair{std::vector<Area>{{3, 0, 0, 0}}, std::vector<int>{1000}},
                                       std::pair{std::vector<Area>{{3, 20, 0, 0}}, std::vector<int>{}}}) {
        const coverage::AutoSplay optimiser(settingOf(3, 6, areas, bands), flat(3), {bands});
        const coverage::AutoSplayResult result = optimiser.search(coverage::SearchMethod::Automatic);
        // Even the starting hang has no figures here, since there is no level to judge it by.
        QVERIFY(!result.before);
        QVERIFY(!result.best);
    }
}

void TestAutoSplay::cancelledSearchProposesNothing()
{
    const coverage::AutoSplay optimiser(settingOf(12, 10, {{5, 25, 0, 2}}, {1000}), flat(12), {{1000}});
    // The flag is set before the search begins, so the outcome does not depend on timing. A
    // cancelled search has to say so and offer no half-finished best.
    const std::atomic_bool cancel{true};
    const coverage::AutoSplayResult result =
        optimiser.search(coverage::SearchMethod::Automatic, nullptr, {}, &cancel);
    QVERIFY(result.cancelled);
    QVERIFY(!result.best);
}

void TestAutoSplay::shadingIsALocalOptimumOfItsSteps_data()
{
    QTest::addColumn<int>("boxes");
    QTest::addColumn<std::vector<Area>>("areas");
    QTest::addColumn<double>("target");
    QTest::newRow("four boxes over a flat floor, even") << 4 << std::vector<Area>{{3, 25, 0, 0}} << 0.0;
    QTest::newRow("six boxes over a rake and a balcony, -3 dB")
        << 6 << std::vector<Area>{{4, 18, 0, 3}, {24, 10, 5, 7}} << -3.0;
}

// The shaded proposal's gains lie on the steps from -6 to 0 dB; its figures are those of its angles with
// those gains; it is no worse than the angles alone; and no single step of one box is to be preferred.
void TestAutoSplay::shadingIsALocalOptimumOfItsSteps()
{
    QFETCH(int, boxes);
    QFETCH(std::vector<Area>, areas);
    QFETCH(double, target);
    const std::vector<int> bands = {1000, 4000};
    const coverage::HangSetting setting = settingOf(boxes, 9, areas, bands);
    coverage::AutoSplaySettings plain{bands, false, 6, target};
    // The two settings differ in shadeGains alone, so whatever differs between the results comes
    // from the shading.
    coverage::AutoSplaySettings shading = plain;
    shading.shadeGains = true;
    const coverage::AutoSplayResult unshaded =
        coverage::AutoSplay(setting, flat(boxes), plain).search(coverage::SearchMethod::Local);
    const coverage::AutoSplay optimiser(setting, flat(boxes), shading);
    const coverage::AutoSplayResult shaded = optimiser.search(coverage::SearchMethod::Local);
    QVERIFY(unshaded.best && shaded.best);
    QVERIFY(unshaded.gains.empty());
    // Shading starts from the angles that the plain search settles on and leaves them as they are;
    // it adds one gain per box.
    QCOMPARE(text(shaded.best->angles), text(unshaded.best->angles));
    QCOMPARE(shaded.gains.size(), std::size_t(boxes));
    for (const double gain : shaded.gains) {
        QVERIFY2(gain >= -6 && gain <= 0, qPrintable(QString::number(gain)));
        // Steps of 0.5 dB are exact in binary, so the remainder is exactly zero and needs no
        // tolerance.
        QCOMPARE(std::fmod(gain, 0.5), 0.0);
    }
    // Judges the angles afresh with the returned gains, which shows that the reported figures
    // belong to them and not to an earlier step.
    const std::optional<coverage::SplayFigures> again = optimiser.figures(shaded.best->angles, shaded.gains);
    QVERIFY(again);
    QCOMPARE(again->spread, shaded.best->figures.spread);
    QCOMPARE(again->mean, shaded.best->figures.mean);
    // Leaving all gains at 0 dB is the plain proposal, so shading that does not help under the
    // ties rule must not replace it.
    QVERIFY(!coverage::preferable(*unshaded.best, *shaded.best));
    // Moves one box at a time by one step up or down with the others held, at most two trials a
    // box. Steps leaving -6 to 0 dB are skipped, so a box at 0 is tried downwards only.
    for (std::size_t k = 0; k < shaded.gains.size(); ++k)
        for (const double step : {-0.5, 0.5}) {
            std::vector<double> next = shaded.gains;
            next[k] += step;
            if (next[k] < -6 || next[k] > 0)
                continue;
            const std::optional<coverage::SplayFigures> f = optimiser.figures(shaded.best->angles, next);
            QVERIFY(f);
            // Both sides carry the same angles, so spread and mean alone decide, and a mere tie
            // does not count as better.
            QVERIFY2(!coverage::preferable({shaded.best->angles, *f}, *shaded.best),
                     qPrintable(QStringLiteral("box %1 by %2 dB").arg(k + 1).arg(step)));
        }
}

void TestAutoSplay::shadingIsTheSameOnAnyThreadCount()
{
    const std::vector<int> bands = {500, 2000};
    coverage::AutoSplaySettings settings{bands, false, 6, -1.5};
    settings.shadeGains = true;
    const coverage::AutoSplay optimiser(settingOf(8, 10, {{5, 20, 0, 2}, {27, 12, 3, 6}}, bands), flat(8),
                                        settings);
    const coverage::AutoSplayResult alone = optimiser.search(coverage::SearchMethod::Local);
    QVERIFY(alone.best);
    QThreadPool pool;
    pool.setMaxThreadCount(5);
    const coverage::AutoSplayResult shared = optimiser.search(coverage::SearchMethod::Local, &pool);
    QVERIFY(shared.best);
    // Compared exactly, value by value, since the gains are whole steps and any difference would
    // be a different choice.
    QVERIFY(shared.gains == alone.gains);
    QCOMPARE(shared.best->figures.spread, alone.best->figures.spread);
}

// The guiless main runs the tests under a QCoreApplication, so no display is needed. The moc file
// is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestAutoSplay)
#include "tst_auto_splay.moc"
