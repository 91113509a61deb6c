/*
 * Tests how a map cell gets its angle and level, from single cells with known decibels up to
 * complete grids. Map takes a design to a filled grid and, if asked, on to its levels; tests that
 * alter the state or compare computations stop before the levels. The reference path is held bit
 * for bit to workedMap, a second computation written out from the rules. The vector paths are held
 * to the reference within 0.001 dB, and bit for bit to the routines in namespace earlier.
 */
#include "earlier_vector_levels.h"
#include "spl/array_case.h"
#include "spl/cell_block.h"
#include "spl/cell_level.h"
#include "spl/level_classes.h"
#include "spl/map_grid.h"
#include "support/map_designs.h"

#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double pi = 3.1415167f; // the program's own, as a single

double log10(double value)
{
    // A quotient of natural logs can differ from std::log10 in the last bits. The worked levels
    // are compared bit by bit, so the choice of function is part of the rule.
    return std::log(value) / std::log(10.0);
}

double rad(double degrees)
{
    return degrees * pi / 180;
}

float single(double value)
{
    // Each place where a worked value is narrowed to a single is a rounding of its own: moving one
    // of these calls, or merging two, can change the last bit of a level.
    return static_cast<float>(value);
}

bool sameBits(float a, float b)
{
    // Unlike ==, this tells 0.0f from -0.0f and lets a NaN match a NaN of the same bits.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A run up to every cell's level: the array's case, the grid and the levels.
struct Map
{
    Map(const spl::MapRequest& mapRequest, qint16 frequencia, bool levels = true,
        spl::LevelPath path = spl::LevelPath::Reference)
        : request(mapRequest)
        , state(stateAt(frequencia))
    {
        // The grid is laid out for the array's case, so CasInclinacio goes first. With levels
        // false the state keeps a filled grid without computed levels, ready to be altered or
        // copied; after a problem the levels are skipped as well.
        spl::CasInclinacio(state, request);
        problem = spl::CalcularNearField(state, request);
        if (levels && problem == spl::MapProblem::None)
            spl::computeCellLevels(state, request, path);
    }

    spl::MapRequest request;
    spl::CalculatorState state;
    spl::MapProblem problem;
};

// One cell worked out from the rules alone, written for reading rather than speed.
struct Cell
{
    float x, y, initial, angle, level;
    // At most one of the two is 1. nField marks a near-field cell level with the array, beside one
    // above or below it; with both 0 the cell follows the far-field rules.
    short nField, beside;
};

// Every cell of the map of this request, from the array's case (tested on its own) and nothing else of the
// program: grid, kinds, Fresnel counts, angles and levels.
std::vector<Cell> workedMap(const spl::CalculatorState& arrayCase, const spl::MapRequest& request, int& rows,
                            int& columns)
{
    // Cell (r, c) ends up at index (r - 1) * columns + (c - 1), with row 1 at the top. The box
    // height is the single nearest to 0.32 widened to a double, not the double 0.32.
    const double alturacaixa = 0.32f;
    // numcaixes is one less than the number of boxes: 7 for 8 boxes.
    const int boxes = request.design.numcaixes + 1;
    const bool curved = arrayCase.tipusarray >= 3;
    // Stored values are singles, everything worked out from them doubles.
    const double top = request.design.distanciaterra.text().toFloat();
    const float res = request.design.resolution.text().toFloat();
    const float lambda = single(345.0 / arrayCase.frequencia);
    const float landamig = arrayCase.landamig;
    const float total = curved ? arrayCase.SPLTotalCURBAT : arrayCase.SPLTotalFLAT;

    const float allBoxes = single(boxes * alturacaixa);
    const double kHz = arrayCase.frequencia / 1000.0;
    // border is the distance where the near field ends. For 8 boxes at 1000 Hz, 3 * 2.56 * 1 =
    // 7.68, q = 1 / 58.98 = 0.017 and border = 2.56 * 2.56 * 3 * 0.9915 / 2 = 9.75 m. At 100 Hz
    // the same array has q = 1.70: the root would be of a negative number, and border 0 stands for
    // no near field.
    const float q = single(1 / ((allBoxes * 3 * kHz) * (allBoxes * 3 * kHz)));
    const float border =
        q > 1 ? 0 : single(double(allBoxes) * allBoxes * 3 * kHz * std::sqrt(1 - double(q)) / 2);

    // Rows of 0.3 m give columns of 487.8 * 0.3 / 786 = 0.18618 m, and 300 / 0.18618 rounds to
    // 1611 columns.
    const float resx = single(487.8 * res / 786);
    // For a curved array H, yc and bottom are worked from alturarecta, not from the height of all
    // boxes; the border above uses all boxes in both cases.
    const float H = curved ? arrayCase.alturarecta : single(boxes * alturacaixa);
    const float yc = single(top - H + H / 2.0);
    columns = int(std::nearbyint(200 * 1.5 / resx));
    // 8 boxes with the top at 6 m have yc at 4.72 m. With rows of 0.3 m and alturamax 6, below is
    // 4.87 / 0.3 = 16.2, so 16, and above is (12.6 - 4.87) / 0.3 = 25.8, so 26: 42 rows. nearbyint
    // takes an exact half to the even number, which std::round does not.
    const int below = int(std::nearbyint((res / 2.0 + yc) / res));
    const int above = int(std::nearbyint(((request.figures.alturamax + 1.0) * 1.8 - (res / 2.0 + yc)) / res));
    rows = above + below;
    const double bottom = single(top - H);
    const int all = curved ? arrayCase.caixesrectes + 1 : boxes;

    // The level of a near-field cell before the distance is taken off: e is the height of the
    // Fresnel zone at distance X, n the number of boxes in it, not rounded. With n = 8 it is 9.03
    // + 100 + 26.99 = 136.02 dB.
    auto fresnel = [&](double X, double Y) {
        const float e = single(2 * std::sqrt((2.0 * X + landamig) * landamig));
        const double f = e / 2.0;
        double n = 0;
        // A row within 8 mm of yc counts as the centre row: all boxes if the zone covers both ends
        // of the array, otherwise the zone's full height.
        if (std::fabs(double(Y) - yc) < 0.008) {
            n = (yc + f >= top && yc - f <= bottom) ? all : e / 0.475f;
        } else if (bottom <= Y && Y <= top) {
            // These are separate tests, not a chain, and at equal edges two can hold; the last,
            // for a zone covering the array, then wins. With bottom 3.44, top 6, Y = 4 and f = 1
            // the zone hangs out below, and n = (5 - 3.44) / 0.475 = 3.28.
            if (Y - f < bottom && Y + f <= top)
                n = (Y + f - bottom) / 0.475f;
            if (Y - f >= bottom && Y + f <= top)
                n = e / 0.475f;
            if (Y - f >= bottom && Y + f > top)
                n = (top - Y + f) / 0.475f;
            if (Y - f <= bottom && Y + f >= top)
                n = all;
        }
        return n == 0 ? 0.0f : single(10 * log10(n) + 100 + 10 * log10(500.0));
    };

    std::vector<Cell> cells;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            Cell cell{};
            // x0 is the cell's left edge and cell.x its middle, 0.093 m in the first column for
            // rows of 0.3 m, so X is above 0 in the divisions and logarithms below. Adding x0 and
            // taking it off again can round differently from resx / 2 alone.
            const double x0 = (c - 1) * double(resx);
            cell.x = single(x0 + (x0 + resx - x0) / 2);
            // k = 1 is the row centred on yc: y0 = yc - res / 2 is its lower edge. k = 0 is
            // centred one res higher, k = 2 one res lower.
            const int k = r - above;
            const double y0 =
                k >= 1 ? yc - (2 * k - 1) * double(res) / 2 : yc + (2 * (1 - k) - 1) * double(res) / 2;
            cell.y = single(y0 + (y0 + res - y0) / 2);
            // The left edge decides, not the middle. With border at 9.75 m and columns of 0.18618
            // m, column 53 starts at 9.68 m and still counts as near, though its middle is at 9.77
            // m.
            if (border == 0 || x0 > border) {
                cell.initial = total;
            } else if (cell.y <= top && cell.y >= bottom) {
                cell.nField = 1;
                cell.initial = fresnel(cell.x, cell.y);
            } else {
                cell.beside = 1;
                cell.initial = total;
            }
            const double X = cell.x;
            const double Y = cell.y;
            if (cell.nField == 0 && cell.y != yc) {
                cell.angle = single(std::fabs(std::atan((Y - yc) / X) * 180 / pi));
                // The comparison is made in double, where 0.1f is slightly more than 0.1: an angle
                // of 0.1f stays, the next single below it becomes 0.
                if (cell.angle < 0.1)
                    cell.angle = 0;
                // The straight formula needs a positive angle, as a negative sine would put a
                // negative number in its logarithm. For a curved array an angle just set to 0
                // becomes -0.0f here: it still equals 0 in the test below, but sameBits sees the
                // sign.
                if (curved && cell.y < yc)
                    cell.angle = -cell.angle;
            }
            const double a = rad(cell.angle);
            if (cell.nField == 1) {
                if (yc - H / 2.0 <= Y && Y <= yc + H / 2.0)
                    cell.level = single(cell.initial - 10 * log10(X));
            } else if (cell.angle == 0) {
                // The level falls by 3 dB per doubling of the distance up to border and by 6 dB
                // beyond. For 8 boxes at 1000 Hz and 20 m: 136.02 - 9.89 - 6.24 = 119.89 dB.
                cell.level = border != 0 ? single(total - 10 * log10(border) - 20 * log10(X / double(border)))
                                         : single(cell.initial - 20 * log10(X));
            } else {
                // r0 is the slant distance from the acoustic centre, 20.10 m for X = 20 and a
                // height difference of 2 m. L0 is the level there before directivity: 3 dB less
                // per doubling for a cell beside the array, 6 dB less for the others.
                const float r0 = single(X / std::cos(a));
                const float L0 = border == 0 ? single(cell.initial - 20 * log10(r0))
                                 : cell.beside
                                     ? single(total - 10 * log10(r0))
                                     : single(total - 10 * log10(border) - 20 * log10(r0 / double(border)));
                const double s = std::sin(a);
                if (!curved) {
                    // The factor is |sin v / v| with v = pi * H * s / lambda. For 8 boxes at 1000
                    // Hz, 20 m away and 2 m off the centre, s = 0.0995 and v = 2.32: the factor
                    // 0.316 is -10.01 dB, and L0 = 119.84 becomes 109.83 dB. Where u is 0 the
                    // level is set to 0, as the logarithm would be minus infinity.
                    const float u = single(std::fabs(std::sin(H * 180.0 * s * pi / 180 / lambda)));
                    cell.level = u == 0 ? 0 : single(20 * log10(u / (pi * H * s / lambda)) + L0);
                } else {
                    // S0 is the straight part's share, Co and Sm the phase between it and the
                    // curved boxes summed below. The angle is at least 0.1 degrees in size in this
                    // branch, so qq is not 0.
                    const float o = single(H * 180.0 * s / lambda);
                    const float qq = single(pi * s / lambda);
                    const float S0 = single(-std::sin(o * pi / 180) / qq);
                    const float Co = single(std::cos(o * pi / 180));
                    const float Sm = single(-std::sin(o * pi / 180));
                    float sc = 0;
                    float ss = 0;
                    for (int i = 0; i < arrayCase.caixescorbes; ++i) {
                        // The cell's angle from the axis of curved box i. With cell.angle = -2 and
                        // anglemigcorbat = 2 it is 0 for i = 1.
                        const double psi = cell.angle + double(single(i * double(arrayCase.anglemigcorbat)));
                        const double phi = arrayCase.radi * 360.0 / lambda * std::cos(rad(psi)) * pi / 180;
                        // 56.52 is 180 * 0.314, so C is the sine of the value held in J, and C / J
                        // tends to 1 as J goes to 0. At J = 0 that 1 is put in, since 0 / 0 would
                        // turn both sums into NaN.
                        const float C = single(std::sin(56.52 / lambda * std::sin(rad(psi)) * pi / 180));
                        const float J = single(pi * 0.314 / lambda * std::sin(rad(psi)));
                        const double ratio = J == 0 ? 1.0 : 0.0; // the limit of C / J on the box's own axis
                        const float cosPhi = single(std::cos(phi));
                        const float sinPhi = single(std::sin(phi));
                        sc = single(sc +
                                    double(J == 0 ? single(cosPhi * ratio) : single(double(C) * cosPhi / J)));
                        ss = single(ss +
                                    double(J == 0 ? single(sinPhi * ratio) : single(double(sinPhi) * C / J)));
                    }
                    sc = single(sc / double(arrayCase.caixescorbes));
                    ss = single(ss / double(arrayCase.caixescorbes));
                    const float arc = single(double(arrayCase.radi) * arrayCase.anglecorbat * pi / 180);
                    sc = single(double(arc) * sc);
                    ss = single(double(arc) * ss);
                    // By now sc and ss are the means over the curved boxes times the length of the
                    // arc. Co and Sm turn their phase, and the straight part joins the real part
                    // alone.
                    const float re = single(double(ss) * Co + S0 + double(sc) * Sm);
                    const float im = single(double(Co) * sc - double(ss) * Sm);
                    const float M = single(std::sqrt(double(re) * re + double(im) * im));
                    // M equal to the height of all boxes adds 0 dB to L0, half of it takes off
                    // 6.02 dB. Those decibels are rounded to a single before L0 is added, and M =
                    // 0 gives level 0 instead of minus infinity.
                    cell.level =
                        M == 0 ? 0 : single(L0 + double(single(20 * log10(M / (boxes * alturacaixa)))));
                }
            }
            cells.push_back(cell);
        }
    }
    return cells;
}

} // namespace

Q_DECLARE_METATYPE(spl::MapRequest)
Q_DECLARE_METATYPE(spl::LevelPath)

// Each cell's angle and level: the worked values, the choices at the formulas' singular points, and the whole
// grid against a computation of its own.
class TestCellLevel : public QObject
{
    Q_OBJECT

private slots:
    void workedLevels_data();
    void workedLevels();
    void smallAnglesAreOnAxis();
    void straightNullIsLevelZero();
    void curvedBoxOnItsOwnAxisTakesTheLimit();
    void curvedModulusZeroIsLevelZero();
    void fresnelCellsBesideTheArrayHeightKeepTheirLevel();
    void everyCellAsWorkedOut_data();
    void everyCellAsWorkedOut();
    void threadsGiveTheSameBits_data();
    void threadsGiveTheSameBits();
    void vectorLevelsFollowTheReference_data();
    void vectorLevelsFollowTheReference();
    // QTest finds a test's rows by its name with _data added, so sharing a table takes a function
    // of that name that calls the other.
    void vectorLevelsKeepTheirBits_data() { vectorLevelsFollowTheReference_data(); }
    void vectorLevelsKeepTheirBits();
    void rowsOfAnyLengthKeepTheirBits_data();
    void rowsOfAnyLengthKeepTheirBits();
    void nearFieldCellOnTheArraysLowerEdgeIsComputed_data();
    void nearFieldCellOnTheArraysLowerEdgeIsComputed();
    void oneFillingPassGivesTheSameGrids_data() { vectorLevelsFollowTheReference_data(); }
    void oneFillingPassGivesTheSameGrids();
};

void TestCellLevel::workedLevels_data()
{
    QTest::addColumn<BoxAngles>("angles");
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<float>("below"); // metres below the acoustic centre
    QTest::addColumn<bool>("fresnel");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("angle");
    QTest::addColumn<float>("level");
    QTest::newRow("straight, 2 m below the centre")
        << straightArray(8) << 1000 << 2.0f << false << 20.0f << 5.7107f << 109.83f;
    QTest::newRow("straight, on axis")
        << straightArray(8) << 1000 << 0.0f << false << 20.0f << 0.0f << 119.89f;
    // Without a near field the level falls by 6 dB per doubling from the start: 136.02 - 20 *
    // log10(20) = 110.00 dB.
    QTest::newRow("no near field, on axis")
        << straightArray(8) << 100 << 0.0f << false << 20.0f << 0.0f << 110.0f;
    QTest::newRow("a Fresnel zone over all boxes")
        << straightArray(8) << 1000 << 0.0f << true << 5.0f << 0.0f << 129.03f;
    QTest::newRow("curved 0, 2, 2, 2 m below the centre")
        << BoxAngles{0, 0, 2, 2} << 1000 << 2.0f << false << 20.0f << -5.7107f << 109.05f;
}

void TestCellLevel::workedLevels()
{
    QFETCH(BoxAngles, angles);
    QFETCH(int, frequencia);
    QFETCH(float, below);
    QFETCH(bool, fresnel);
    QFETCH(float, x);
    QFETCH(float, angle);
    QFETCH(float, level);
    // The array's case and the grid's constants are what counts here; cell (1, 1) is borrowed to
    // hold the results. It lies above the array in the first column and can be marked as beside
    // it, which would change L0, so the mark is cleared below.
    Map map(mapRequest(angles, 6, 6, 25), static_cast<qint16>(frequencia), false);
    spl::CalculatorState& s = map.state;
    const float y = model::toSingle(s.ycerclefresnel - static_cast<double>(below));
    const qint16 nField = fresnel ? 1 : 0;
    float initial = s.tipusarray >= 3 ? s.SPLTotalCURBAT : s.SPLTotalFLAT;
    // A far-field cell, or one level with the array.
    s.matriuforaarray(1, 1) = 0;
    if (fresnel) {
        spl::CalcularcaixesFresnel(s, map.request, x, y, 1, 1);
        initial = s.matriuSPL(1, 1);
        QCOMPARE(initial, s.SPLTotalFLAT);
    }
    // The angle has to be written first, as the next call is given it from matriuangle.
    spl::Calculargraus(s, x, y, 1, 1, nField);
    QVERIFY2(std::fabs(s.matriuangle(1, 1) - angle) < 1e-3, qPrintable(QString::number(s.matriuangle(1, 1))));
    spl::CalculardBFarField(s, map.request.design.numcaixes, initial, s.matriuangle(1, 1), x, y, 1, 1,
                            nField);
    // Hundredths of a decibel.
    QVERIFY2(std::fabs(s.matriudB(1, 1) - level) < 0.01, qPrintable(QString::number(s.matriudB(1, 1))));
}

void TestCellLevel::smallAnglesAreOnAxis()
{
    Map map(mapRequest(straightArray(8), 6, 6, 25), 1000, false);
    spl::CalculatorState& s = map.state;
    // At 20 m, 0.09 degrees is 3.1 cm above the centre and 0.11 degrees 3.8 cm, so y and y2 lie on
    // either side of the limit.
    const float y = model::toSingle(s.ycerclefresnel + 20 * std::tan(rad(0.09)));
    spl::Calculargraus(s, 20, y, 1, 1, 0);
    QCOMPARE(s.matriuangle(1, 1), 0.0f);
    const float y2 = model::toSingle(s.ycerclefresnel + 20 * std::tan(rad(0.11)));
    spl::Calculargraus(s, 20, y2, 1, 2, 0);
    QVERIFY(s.matriuangle(1, 2) > 0.1f);
    // At 0.1 degrees as a single the cell is off the axis, one single below it is on it. These two cells,
    // with the centre at 5 m, lie at those angles to well within a quarter of the single's step.
    s.ycerclefresnel = 5;
    spl::Calculargraus(s, 20.002262115478516f, 5.034909725189209f, 1, 4, 0);
    QCOMPARE(s.matriuangle(1, 4), 0.1f);
    spl::Calculargraus(s, 20.000078201293945f, 5.034905910491943f, 1, 5, 0);
    QCOMPARE(s.matriuangle(1, 5), 0.0f);
    // Cells whose level comes from the Fresnel zone keep angle 0.
    s.matriuangle(1, 3) = 0;
    // y2 gave more than 0.1 degrees in column 2, so the 0 here comes from the last argument,
    // nField = 1.
    spl::Calculargraus(s, 20, y2, 1, 3, 1);
    QCOMPARE(s.matriuangle(1, 3), 0.0f);
}

void TestCellLevel::straightNullIsLevelZero()
{
    Map map(mapRequest(straightArray(8), 6, 6, 25), 1000, false);
    spl::CalculatorState& s = map.state;
    // In double precision the line-source factor is exactly 0 only for a zero argument: an array of no
    // height.
    s.alturarray = 0;
    s.matriudB(1, 1) = 99;
    // With no height, u and the number it is divided by are both 0, so the null must be caught
    // before 0 / 0. The 99 set above shows that the level 0 is really written.
    spl::CalculardBFarField(s, 7, s.SPLTotalFLAT, 5, 20, 2, 1, 1, 0);
    QCOMPARE(s.matriudB(1, 1), 0.0f);
}

void TestCellLevel::curvedBoxOnItsOwnAxisTakesTheLimit()
{
    Map map(mapRequest({0, 0, 2, 2}, 6, 6, 25), 1000, false);
    spl::CalculatorState& s = map.state;
    QCOMPARE(s.anglemigcorbat, 2.0f);
    // At -2 degrees the second curved box looks straight at the cell: its C / J is 0 / 0.
    for (int column = 1; column <= 3; ++column) {
        // Column 1 has the exact angle; columns 2 and 3 lie 0.0001 degrees to either side, where J
        // is not 0 and the division goes through.
        const float angle = std::array<float, 3>{-2.0f, -2.0001f, -1.9999f}[column - 1];
        spl::CalculardBFarField(s, 3, s.SPLTotalCURBAT, angle, 20, 2, 1, column, 0);
        QVERIFY(std::isfinite(s.matriudB(1, column)));
    }
    // The limit joins its neighbours: thousandths of a decibel.
    QVERIFY(std::fabs(s.matriudB(1, 1) - s.matriudB(1, 2)) < 1e-3);
    QVERIFY(std::fabs(s.matriudB(1, 1) - s.matriudB(1, 3)) < 1e-3);
}

void TestCellLevel::curvedModulusZeroIsLevelZero()
{
    Map map(mapRequest({0, 0, 2, 2}, 6, 6, 25), 1000, false);
    spl::CalculatorState& s = map.state;
    // No straight part and no arc: nothing of the array reaches the cell.
    s.alturarray = 0;
    // radi = 0 makes the arc's length 0 and alturarray = 0 the straight part, so the modulus is 0
    // and its logarithm has to be avoided.
    s.radi = 0;
    s.matriudB(1, 1) = 99;
    spl::CalculardBFarField(s, 3, s.SPLTotalCURBAT, -5, 20, 2, 1, 1, 0);
    QCOMPARE(s.matriudB(1, 1), 0.0f);
}

void TestCellLevel::fresnelCellsBesideTheArrayHeightKeepTheirLevel()
{
    Map map(mapRequest(straightArray(8), 6, 6, 25), 1000, false);
    spl::CalculatorState& s = map.state;
    s.matriudB(1, 1) = 42;
    // Half the height of 8 boxes is 1.28 m, so 1.5 m above the centre is outside the span. The
    // call leaves the 42 alone, and a level from an earlier map would stay in the same way.
    spl::CalculardBFarField(s, 7, 120, 0, 5, s.ycerclefresnel + 1.5f, 1, 1, 1);
    QCOMPARE(s.matriudB(1, 1), 42.0f);
}

void TestCellLevel::everyCellAsWorkedOut_data()
{
    QTest::addColumn<spl::MapRequest>("request");
    QTest::addColumn<int>("frequencia");
    QTest::newRow("straight 8 at 1000 Hz") << mapRequest(straightArray(8), 6, 6, 25) << 1000;
    QTest::newRow("straight 8 at 100 Hz, no near field") << mapRequest(straightArray(8, 4), 6, 8, 25) << 100;
    QTest::newRow("curved 0, 2, 2 at 1000 Hz") << mapRequest({0, 0, 2, 2}, 6, 6, 25) << 1000;
    // 16 boxes are 5.12 m high: border is about 5.12 * 5.12 * 3 * 10 / 2 = 393 m, past the last
    // column at 300 m, so no cell takes the far-field rule.
    QTest::newRow("curved 16 at 10000 Hz, all near field")
        << mapRequest({5, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6}, 8, 8, 40) << 10000;
    QTest::newRow("one box at 10000 Hz") << mapRequest(straightArray(1), 3, 4, 20) << 10000;
    spl::MapRequest fine = mapRequest({0, 2, 2, 2}, 2, 2, 15);
    fine.design.resolution = entered(QStringLiteral("0.1"));
    QTest::newRow("curved at 4000 Hz, rows of 0.1 m") << fine << 4000;
}

void TestCellLevel::everyCellAsWorkedOut()
{
    QFETCH(spl::MapRequest, request);
    QFETCH(int, frequencia);
    const Map map(request, static_cast<qint16>(frequencia));
    QCOMPARE(map.problem, spl::MapProblem::None);
    int rows = 0;
    int columns = 0;
    const std::vector<Cell> cells = workedMap(map.state, request, rows, columns);
    const spl::CalculatorState& s = map.state;
    QCOMPARE(int(s.numfiles), rows);
    QCOMPARE(int(s.numcolumnes), columns);
    int differences = 0;
    QString first;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const Cell& w = cells[std::size_t((r - 1) * columns + (c - 1))];
            const bool same = sameBits(s.matriuX(r, c), w.x) && sameBits(s.matriuY(r, c), w.y) &&
                              sameBits(s.matriuSPL(r, c), w.initial) &&
                              sameBits(s.matriuangle(r, c), w.angle) && sameBits(s.matriudB(r, c), w.level) &&
                              s.matriuNField(r, c) == w.nField && s.matriuforaarray(r, c) == w.beside;
            // The counter moves just for a cell that differs, as && stops otherwise, and the text
            // is built for the first one alone. In it x, y, initial, angle and flags read 1 for
            // equal and 0 for different; level shows both values.
            if (!same && differences++ == 0)
                first = QStringLiteral("row %1 column %2: x %3 y %4 initial %5 angle %6 level %7 flags %8")
                            .arg(r)
                            .arg(c)
                            .arg(sameBits(s.matriuX(r, c), w.x))
                            .arg(sameBits(s.matriuY(r, c), w.y))
                            .arg(sameBits(s.matriuSPL(r, c), w.initial))
                            .arg(sameBits(s.matriuangle(r, c), w.angle))
                            .arg(QStringLiteral("%1/%2")
                                     .arg(double(s.matriudB(r, c)), 0, 'g', 9)
                                     .arg(double(w.level), 0, 'g', 9))
                            .arg(s.matriuNField(r, c) == w.nField && s.matriuforaarray(r, c) == w.beside);
        }
    }
    QVERIFY2(differences == 0, qPrintable(QStringLiteral("%1 cells differ; %2").arg(differences).arg(first)));
}

void TestCellLevel::threadsGiveTheSameBits_data()
{
    QTest::addColumn<spl::LevelPath>("path");
    QTest::newRow("reference") << spl::LevelPath::Reference;
    QTest::newRow("vector, 128-bit") << spl::LevelPath::Baseline;
    QTest::newRow("vector, AVX2") << spl::LevelPath::Avx2;
}

void TestCellLevel::threadsGiveTheSameBits()
{
    QFETCH(spl::LevelPath, path);
    if (!spl::levelPathAvailable(path))
        QSKIP("this processor has no AVX2 and FMA");
    spl::MapRequest request = mapRequest({5, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6}, 8, 8, 40);
    const Map alone(request, 10000, true, path);
    for (int threads : {2, 7, QThread::idealThreadCount()}) {
        // The pool lives as long as the loop body, and rowThreads gets a new one before the
        // request is used again.
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        request.rowThreads = &pool;
        const Map shared(request, 10000, true, path);
        QVERIFY(shared.state.matriudB == alone.state.matriudB);
        QVERIFY(shared.state.matriuangle == alone.state.matriuangle);
        QVERIFY(shared.state.matriuSPL == alone.state.matriuSPL);
        QVERIFY(shared.state.matriuY == alone.state.matriuY);
        QVERIFY(shared.state.matriuNField == alone.state.matriuNField);
    }
}

void TestCellLevel::vectorLevelsFollowTheReference_data()
{
    QTest::addColumn<spl::MapRequest>("request");
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<spl::LevelPath>("path");
    struct Grid
    {
        const char* name;
        spl::MapRequest request;
        int frequencia;
    };
    spl::MapRequest fineCurved = mapRequest({0, 2, 2, 2}, 2, 2, 15);
    fineCurved.design.resolution = entered(QStringLiteral("0.1"));
    spl::MapRequest fineStraight = mapRequest(straightArray(8), 4, 3, 20);
    fineStraight.design.resolution = entered(QStringLiteral("0.1"));
    spl::MapRequest midStraight = mapRequest(straightArray(16, 4), 8, 8, 40);
    midStraight.design.resolution = entered(QStringLiteral("0.2"));
    spl::MapRequest midCurved = mapRequest({0, 0, 5, 5}, 5, 5, 25);
    midCurved.design.resolution = entered(QStringLiteral("0.2"));
    const BoxAngles curved16 = {5, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6};
    const std::vector<Grid> grids = {
        {"straight 1 at 10000 Hz", mapRequest(straightArray(1), 3, 4, 20), 10000},
        {"straight 8 at 100 Hz, no near field", mapRequest(straightArray(8, 4), 6, 8, 25), 100},
        {"straight 8 at 1000 Hz, rows of 0.1 m", fineStraight, 1000},
        {"straight 16 tilted at 4000 Hz, rows of 0.2 m", midStraight, 4000},
        {"curved 0, 2, 2 at 1000 Hz", mapRequest({0, 0, 2, 2}, 6, 6, 25), 1000},
        {"curved 0, 5, 5 at 2500 Hz, rows of 0.2 m", midCurved, 2500},
        {"curved 4 at 4000 Hz, rows of 0.1 m", fineCurved, 4000},
        {"curved 16 at 100 Hz, no near field", mapRequest(curved16, 8, 8, 40), 100},
        {"curved 16 at 10000 Hz", mapRequest(curved16, 10, 10, 40), 10000},
    };
    for (const Grid& grid : grids) {
        QTest::addRow("%s, 128-bit", grid.name)
            << grid.request << grid.frequencia << spl::LevelPath::Baseline;
        QTest::addRow("%s, AVX2", grid.name) << grid.request << grid.frequencia << spl::LevelPath::Avx2;
    }
}

void TestCellLevel::vectorLevelsFollowTheReference()
{
    QFETCH(spl::MapRequest, request);
    QFETCH(int, frequencia);
    QFETCH(spl::LevelPath, path);
    if (!spl::levelPathAvailable(path))
        QSKIP("this processor has no AVX2 and FMA");
    // Both paths start from copies of one filled grid, so a difference comes from the computation
    // of the levels.
    const Map grid(request, static_cast<qint16>(frequencia), false);
    QCOMPARE(grid.problem, spl::MapProblem::None);
    spl::CalculatorState reference = grid.state;
    spl::computeCellLevels(reference, request, spl::LevelPath::Reference);
    spl::CalculatorState vector = grid.state;
    spl::computeCellLevels(vector, request, path);
    int farOff = 0;
    int otherClass = 0;
    double largest = 0;
    for (int r = 1; r <= reference.numfiles; ++r) {
        for (int c = 1; c <= reference.numcolumnes; ++c) {
            const float expected = reference.matriudB(r, c);
            const float actual = vector.matriudB(r, c);
            const double difference = std::fabs(double(actual) - expected);
            largest = std::max(largest, difference);
            // Written as a negation so that a NaN, for which <= is false, counts as off; largest
            // does not show it, since std::max keeps the old value then.
            farOff += !(difference <= 0.001);
            // A level within 0.001 dB can still fall on the other side of a class border, so the
            // class is checked on its own.
            otherClass += spl::levelClass(actual) != spl::levelClass(expected);
        }
    }
    QVERIFY2(farOff == 0 && otherClass == 0,
             qPrintable(QStringLiteral("%1 cells more than 0.001 dB off (largest %2 dB), %3 in another class")
                            .arg(farOff)
                            .arg(largest)
                            .arg(otherClass)));
    // Only the levels may differ, and only in the last bits: the grid and the cell kinds are the same.
    QVERIFY(vector.matriuNField == reference.matriuNField);
    QVERIFY(vector.matriuSPL == reference.matriuSPL);
}

// Every cell's angle and level are the bits the vector routine gave before its loops were reworked for speed.
void TestCellLevel::vectorLevelsKeepTheirBits()
{
    QFETCH(spl::MapRequest, request);
    QFETCH(int, frequencia);
    QFETCH(spl::LevelPath, path);
    if (!spl::levelPathAvailable(path))
        QSKIP("this processor has no AVX2 and FMA");
    const Map grid(request, static_cast<qint16>(frequencia), false);
    QCOMPARE(grid.problem, spl::MapProblem::None);
    spl::CalculatorState now = grid.state;
    spl::computeCellLevels(now, request, path);
    spl::CalculatorState before = grid.state;
    // One model serves all the rows. They are handed to the earlier routine directly, so the test
    // first makes sure that the vector routine reaches this model.
    const spl::LevelModel m = spl::levelModel(before, request.design.numcaixes);
    QVERIFY(spl::vectorRowLevelsReach(m));
    for (int r = 1; r <= before.numfiles; ++r) {
        // The row points into before's own matrices: the first six fields are input, and the
        // angles and levels are written straight into the state compared below.
        const spl::LevelRow row{before.numcolumnes,         before.matriuX.row(r),
                                before.matriuY.row(r),      before.matriuSPL.row(r),
                                before.matriuNField.row(r), before.matriuforaarray.row(r),
                                before.matriuangle.row(r),  before.matriudB.row(r)};
        if (path == spl::LevelPath::Avx2)
            earlier::vectorRowLevelsAvx2(m, row);
        else
            earlier::vectorRowLevelsBaseline(m, row);
    }
    int differing = 0;
    QString first;
    for (int r = 1; r <= before.numfiles; ++r) {
        for (int c = 1; c <= before.numcolumnes; ++c) {
            if (sameBits(now.matriudB(r, c), before.matriudB(r, c)) &&
                sameBits(now.matriuangle(r, c), before.matriuangle(r, c)))
                continue;
            if (differing++ == 0)
                first = QStringLiteral("row %1 column %2: level %3, before %4")
                            .arg(r)
                            .arg(c)
                            .arg(double(now.matriudB(r, c)), 0, 'g', 9)
                            .arg(double(before.matriudB(r, c)), 0, 'g', 9);
        }
    }
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 cells differ; %2").arg(differing).arg(first)));
}

// The grid filled and its levels computed row by row as it is filled, on one thread and on several, over
// grids that held another band's map (whose cells differ in kind and level): every grid as the fill and the
// levels one after the other give it.
void TestCellLevel::oneFillingPassGivesTheSameGrids()
{
    QFETCH(spl::MapRequest, request);
    QFETCH(int, frequencia);
    QFETCH(spl::LevelPath, path);
    if (!spl::levelPathAvailable(path))
        QSKIP("this processor has no AVX2 and FMA");
    const Map twoPasses(request, static_cast<qint16>(frequencia), true, path);
    QCOMPARE(twoPasses.problem, spl::MapProblem::None);
    // The grids must first hold a band other than the one under test, so a test at 100 Hz starts
    // from 8000 Hz.
    const qint16 otherBand = frequencia == 100 ? 8000 : 100;
    for (const int threads : {1, 3}) {
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        spl::MapRequest shared = request;
        shared.rowThreads = &pool;
        spl::CalculatorState state = Map(request, otherBand, true, path).state;
        // If the old map had the same levels, a cell that the pass left out would go unnoticed.
        QVERIFY(!(state.matriudB == twoPasses.state.matriudB));
        // landamig goes with the band, so it is taken from a fresh state; otherwise the Fresnel
        // zones would keep the other band's size. prepareGrid comes before the filling, as it lays
        // out the grid for the new band.
        state.frequencia = static_cast<qint16>(frequencia);
        state.landamig = stateAt(state.frequencia).landamig;
        QCOMPARE(spl::prepareGrid(state, shared), spl::MapProblem::None);
        QCOMPARE(spl::fillGridWithLevels(state, shared, path), spl::MapProblem::None);
        QVERIFY(state.matriuX == twoPasses.state.matriuX);
        QVERIFY(state.matriuY == twoPasses.state.matriuY);
        QVERIFY(state.matriuSPL == twoPasses.state.matriuSPL);
        QVERIFY(state.matriuNField == twoPasses.state.matriuNField);
        QVERIFY(state.matriuforaarray == twoPasses.state.matriuforaarray);
        QVERIFY(state.matriuangle == twoPasses.state.matriuangle);
        QVERIFY(state.matriudB == twoPasses.state.matriudB);
    }
}

void TestCellLevel::rowsOfAnyLengthKeepTheirBits_data()
{
    QTest::addColumn<spl::MapRequest>("request");
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<spl::LevelPath>("path");
    const BoxAngles curved16 = {5, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6};
    for (const spl::LevelPath path : {spl::LevelPath::Baseline, spl::LevelPath::Avx2}) {
        const char* const name = path == spl::LevelPath::Avx2 ? "AVX2" : "128-bit";
        QTest::addRow("curved 16 at 10000 Hz, %s", name) << mapRequest(curved16, 10, 10, 40) << 10000 << path;
        QTest::addRow("straight 8 at 1000 Hz, %s", name)
            << mapRequest(straightArray(8), 6, 6, 25) << 1000 << path;
    }
}

// The first n cells of some of a grid's rows, for every n from one cell to a few blocks, as runs of exactly
// n cells: each cell gets the bits the vector routine gave before, however many cells its run holds and
// wherever the run's last block ends.
void TestCellLevel::rowsOfAnyLengthKeepTheirBits()
{
    QFETCH(spl::MapRequest, request);
    QFETCH(int, frequencia);
    QFETCH(spl::LevelPath, path);
    if (!spl::levelPathAvailable(path))
        QSKIP("this processor has no AVX2 and FMA");
    const Map grid(request, static_cast<qint16>(frequencia), false);
    QCOMPARE(grid.problem, spl::MapProblem::None);
    const spl::CalculatorState& s = grid.state;
    const spl::LevelModel m = spl::levelModel(s, request.design.numcaixes);
    // Runs of up to 300 cells are read from the start of a row, so the row must have as many.
    QVERIFY(s.numcolumnes >= 300);
    int differing = 0;
    QString first;
    for (int r = 1; r <= s.numfiles; r += 9) {
        for (int n = 1; n <= 300; ++n) {
            // The outputs are copies of exactly n cells, with nothing of the row after them, while
            // the inputs are the grid's own rows, which go on past a shorter run. The state stays
            // unchanged, so each n starts from the same values.
            std::vector<float> angle(s.matriuangle.row(r), s.matriuangle.row(r) + n);
            std::vector<float> level(s.matriudB.row(r), s.matriudB.row(r) + n);
            // Copied before either routine runs, so both start alike and a cell that just one of
            // them writes can show up.
            std::vector<float> angleBefore = angle;
            std::vector<float> levelBefore = level;
            const auto run = [&](float* angles, float* levels) {
                return spl::LevelRow{n,
                                     s.matriuX.row(r),
                                     s.matriuY.row(r),
                                     s.matriuSPL.row(r),
                                     s.matriuNField.row(r),
                                     s.matriuforaarray.row(r),
                                     angles,
                                     levels};
            };
            if (path == spl::LevelPath::Avx2) {
                spl::vectorRowLevelsAvx2(m, run(angle.data(), level.data()));
                earlier::vectorRowLevelsAvx2(m, run(angleBefore.data(), levelBefore.data()));
            } else {
                spl::vectorRowLevelsBaseline(m, run(angle.data(), level.data()));
                earlier::vectorRowLevelsBaseline(m, run(angleBefore.data(), levelBefore.data()));
            }
            for (int c = 0; c < n; ++c) {
                const std::size_t i = static_cast<std::size_t>(c);
                if (sameBits(angle[i], angleBefore[i]) && sameBits(level[i], levelBefore[i]))
                    continue;
                if (differing++ == 0)
                    first = QStringLiteral("row %1, %2 cells, column %3").arg(r).arg(n).arg(c + 1);
            }
        }
    }
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 cells differ; %2").arg(differing).arg(first)));
}

void TestCellLevel::nearFieldCellOnTheArraysLowerEdgeIsComputed_data()
{
    QTest::addColumn<spl::LevelPath>("path");
    QTest::newRow("reference") << spl::LevelPath::Reference;
    QTest::newRow("vector, 128-bit") << spl::LevelPath::Baseline;
    QTest::newRow("vector, AVX2") << spl::LevelPath::Avx2;
}

// Rows of 0.32 m, a box's height, put a row's centre on the bottom of 8 boxes; with the top below 1.5 times
// the array's height, the centre less half the height is exact in single precision, so that row lies
// exactly on the edge of the span whose near-field cells are computed.
void TestCellLevel::nearFieldCellOnTheArraysLowerEdgeIsComputed()
{
    QFETCH(spl::LevelPath, path);
    if (!spl::levelPathAvailable(path))
        QSKIP("this processor has no AVX2 and FMA");
    spl::MapRequest request = mapRequest(straightArray(8), 3.5, 4, 20);
    request.design.resolution = entered(QStringLiteral("0.32"));
    const Map grid(request, 1000, false);
    QCOMPARE(grid.problem, spl::MapProblem::None);
    const spl::CalculatorState& s = grid.state;
    // A top of 3.5 m and a height of 2.56 m put the centre at 2.22 m and the lower edge at 0.94 m,
    // four rows of 0.32 m below the centre row.
    const double lowerEdge = double(s.ycerclefresnel) - double(s.alturarray) / 2;
    int row = 0;
    // The equality is exact on purpose: a row a rounding away from the edge would not show whether
    // the edge itself belongs to the span.
    for (int r = 1; r <= s.numfiles; ++r)
        if (double(s.matriuY(r, 1)) == lowerEdge)
            row = r;
    QVERIFY2(row > 0, "no row lies on the lower edge");
    QCOMPARE(s.matriuNField(row, 1), qint16(1));
    spl::CalculatorState computed = s;
    computed.matriudB(row, 1) = -1234; // a level no cell can have, left in place if the cell is skipped
    spl::computeCellLevels(computed, request, path);
    // A near-field cell falls off as a line source's field does, 3 dB per doubling of the distance.
    const double x = s.matriuX(row, 1);
    // The same rule as in workedMap. 0.001 dB leaves room for the vector paths' last bits, while a
    // skipped cell would be more than a thousand decibels off.
    const double expected = s.matriuSPL(row, 1) - 10 * std::log(x) / std::log(10.0);
    QVERIFY2(std::fabs(computed.matriudB(row, 1) - expected) <= 0.001,
             qPrintable(QStringLiteral("%1 dB, not %2 dB").arg(computed.matriudB(row, 1)).arg(expected)));
}

QTEST_GUILESS_MAIN(TestCellLevel)
#include "tst_cell_level.moc"
