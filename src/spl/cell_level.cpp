/*
 * Turns each cell's position, initial level and near-field flags into an angle and a final level
 * in dB. The figures shared by all cells are first gathered from the state into one model; the
 * angle comes from that model and the cell's position, and the level from the angle, the distance
 * law and the array's directivity. One cell, one row or a whole grid can be computed, and a row
 * goes either through the vector forms or cell by cell. The array's case, totals and near-field
 * border must be in the state before a model is formed, since the model keeps copies of them.
 */
#include "spl/cell_level.h"

#include "spl/level_model.h"
#include "spl/levels.h"
#include "spl/map_grid.h"
#include "spl/parallel_rows.h"
#include "spl/vector_levels.h"

#include <cmath>
#include <optional>

namespace spl {

namespace {

constexpr double pi = model::pi;

} // namespace

LevelModel levelModel(const CalculatorState& state, qint16 numcaixes)
{
    LevelModel m{};
    m.curved = state.tipusarray == 3 || state.tipusarray == 4;
    m.yCentre = state.ycerclefresnel;
    // Both operands are integers, so the cast keeps the fraction: 345 / 100 gives 3.45 m, not 3.
    m.lambda = model::toSingle(static_cast<double>(state.velso) / state.frequencia);
    m.height = state.alturarray;
    m.total = m.curved ? state.SPLTotalCURBAT : state.SPLTotalFLAT;
    m.border = state.distanciaborder;
    // The count leaves out the first box, hence the 1 added: a numcaixes of 7 gives eight box
    // heights.
    m.boxesHeight = (numcaixes + 1) * static_cast<double>(state.alturacaixa);
    m.caixescorbes = state.caixescorbes;
    m.anglemigcorbat = state.anglemigcorbat;
    m.phiScale = static_cast<double>(state.radi) * 360 / m.lambda;
    // 56.52 is 180 x 0.314, so boxScale in degrees and jScale in radians describe the same
    // argument. Changing one without the other would break the sin z / z that curvedModulus forms
    // from them.
    m.boxScale = 56.52 / m.lambda;
    m.jScale = pi * 0.314 / m.lambda;
    m.arc = model::toSingle(static_cast<double>(state.radi) * state.anglecorbat * pi / 180);
    return m;
}

namespace {

float cellAngle(const LevelModel& m, float X, float Y)
{
    if (Y == m.yCentre)
        return 0;
    float angle = model::toSingle(std::fabs(std::atan((static_cast<double>(Y) - m.yCentre) / X) * 180 / pi));
    // At 100 m from the array, a cell 0.1 m off the centre height is seen at 0.057 degrees and
    // becomes 0, which sends it to cellLevel's on-axis branch.
    if (angle < 0.1)
        angle = 0;
    // An angle already cut to 0 turns into -0 here, which still compares equal to 0 in cellLevel.
    if (m.curved && Y < m.yCentre)
        angle = -angle;
    return angle;
}

// The curved array's directivity: the straight upper part plus one term per curved box, the first taken at
// the cell's own angle and each next one a mean splay further. Returns the modulus M (metres).
float curvedModulus(const LevelModel& m, float angle, double s)
{
    const double h = m.height;
    const float o = model::toSingle(h * 180 * s / m.lambda);
    // The divisor q is never 0 here: cellLevel handles angle 0 before calling, and cellAngle
    // leaves no other angle under 0.1 degrees in size.
    const float q = model::toSingle(pi * s / m.lambda);
    const double oRadians = o * pi / 180;
    const float S0 = model::toSingle(-std::sin(oRadians) / q);
    const float Co = model::toSingle(std::cos(oRadians));
    const float Sm = model::toSingle(-std::sin(oRadians));
    float sumCos = 0;
    float sumSin = 0;
    for (int i = 0; i < m.caixescorbes; ++i) {
        // With an angle of -6 and a mean splay of 2 degrees, the boxes are taken at -6, -4, -2, 0
        // and so on; the fourth is the one seen along its own axis.
        const double psi =
            static_cast<double>(angle) + model::toSingle(static_cast<double>(i) * m.anglemigcorbat);
        const double psiRadians = model::radians(psi);
        const double phi = m.phiScale * std::cos(psiRadians) * pi / 180;
        const double sinPsi = std::sin(psiRadians);
        const float C = model::toSingle(std::sin(m.boxScale * sinPsi * pi / 180));
        const float J = model::toSingle(m.jScale * sinPsi);
        const float cosPhi = model::toSingle(std::cos(phi));
        const float sinPhi = model::toSingle(std::sin(phi));
        // A box seen exactly along its own axis: C / J is 0 / 0 there, and its limit is 1.
        const float termCos = J == 0 ? cosPhi : model::toSingle(static_cast<double>(C) * cosPhi / J);
        const float termSin = J == 0 ? sinPhi : model::toSingle(static_cast<double>(sinPhi) * C / J);
        sumCos = model::toSingle(static_cast<double>(sumCos) + termCos);
        sumSin = model::toSingle(static_cast<double>(sumSin) + termSin);
    }
    // The mean of the box terms times the arc length gives metres, the unit of S0, so the two
    // parts can be added below. At least one curved box is needed, as the count is the divisor.
    sumCos = model::toSingle(static_cast<double>(sumCos) / m.caixescorbes);
    sumSin = model::toSingle(static_cast<double>(sumSin) / m.caixescorbes);
    sumCos = model::toSingle(m.arc * sumCos);
    sumSin = model::toSingle(m.arc * sumSin);
    // The curved part's sum is turned by the straight part's phase, which keeps its length, before
    // S0 joins one component only. The signs of Co and Sm here and in im must therefore change
    // together.
    const float re =
        model::toSingle(static_cast<double>(sumSin) * Co + S0 + static_cast<double>(sumCos) * Sm);
    const float im = model::toSingle(static_cast<double>(Co) * sumCos - static_cast<double>(sumSin) * Sm);
    return model::toSingle(std::fabs(std::sqrt(static_cast<double>(re) * re + static_cast<double>(im) * im)));
}

// The level of one cell; empty where nothing is written.
std::optional<float> cellLevel(const LevelModel& m, float SPL, float angle, float X, float Y, qint16 NField,
                               qint16 foraarray)
{
    const double x = X;
    if (NField == 1) {
        const double y = Y;
        // Both ends count: a centre at 5 m and a height of 4 m take in cells from 3 to 7 m.
        if (m.yCentre - m.height / 2 <= y && y <= m.yCentre + m.height / 2)
            return model::toSingle(SPL - 10 * decimalLog(x));
        return std::nullopt;
    }
    if (angle == 0) {
        // The level falls by 10 log up to the border and by 20 log beyond it, the two laws meeting
        // at the border. With a border of 20 m, a cell at 40 m gets the total less 13.0 and 6.0
        // dB.
        if (m.border != 0)
            return model::toSingle(m.total - 10 * decimalLog(m.border) - 20 * decimalLog(x / m.border));
        return model::toSingle(SPL - 20 * decimalLog(x));
    }
    const double a = model::radians(angle);
    // The slant distance from the acoustic centre; the angle comes from an arctangent, so the
    // cosine stays above 0.
    const float r = model::toSingle(x / std::cos(a));
    float L0 = 0;
    if (m.border == 0)
        L0 = model::toSingle(SPL - 20 * decimalLog(r));
    else if (foraarray == 1)
        L0 = model::toSingle(m.total - 10 * decimalLog(r));
    else
        L0 = model::toSingle(m.total - 10 * decimalLog(m.border) - 20 * decimalLog(r / m.border));
    const double s = std::sin(a);
    if (!m.curved) {
        // The line source's |sin z / z| with z = pi H sin(angle) / lambda.
        const float u = model::toSingle(std::fabs(std::sin(m.height * 180 * s * pi / 180 / m.lambda)));
        // The logarithm of 0 has no finite value, so an exact null is answered before it is taken.
        if (u == 0)
            return 0.0f;
        // With the height equal to the wavelength and an angle of 30 degrees, z is pi / 2 and the
        // ratio 0.637, which takes 3.9 dB off L0. A straight array's angle is never negative, so
        // the ratio stays positive.
        return model::toSingle(20 * decimalLog(u / (pi * m.height * s / m.lambda)) + L0);
    }
    const float M = curvedModulus(m, angle, s);
    // No sound at all reaches the cell: like the straight array's exact null, the level is 0.
    if (M == 0)
        return 0.0f;
    const float directivity = model::toSingle(20 * decimalLog(M / m.boxesHeight));
    return model::toSingle(static_cast<double>(L0) + directivity);
}

} // namespace

void Calculargraus(CalculatorState& state, float X, float Y, int a, int b, qint16 NField)
{
    if (NField != 0)
        return;
    // The box count only enters boxesHeight, which cellAngle does not read, so 0 serves.
    state.matriuangle(a, b) = cellAngle(levelModel(state, 0), X, Y);
}

void CalculardBFarField(CalculatorState& state, qint16 numcaixes, float SPL, float angle, float X, float Y,
                        int indy, int indx, qint16 NField)
{
    // The whole model is formed again for this one cell, and the flag is read from the grid, so
    // matriuforaarray must already be filled there.
    const std::optional<float> level =
        cellLevel(levelModel(state, numcaixes), SPL, angle, X, Y, NField, state.matriuforaarray(indy, indx));
    if (level)
        state.matriudB(indy, indx) = *level;
}

bool levelPathAvailable(LevelPath path)
{
    return path != LevelPath::Avx2 || avx2Available();
}

RowLevels::RowLevels(const CalculatorState& state, const MapRequest& request, LevelPath path)
    : m_model(levelModel(state, request.design.numcaixes))
    , m_path(path)
{
    // The order matters: Fastest is settled first, then a path the processor lacks is replaced,
    // and the reach test comes last so that it overrides any vector path.
    if (m_path == LevelPath::Fastest)
        m_path = avx2Available() ? LevelPath::Avx2 : LevelPath::Baseline;
    if (!levelPathAvailable(m_path))
        m_path = LevelPath::Baseline;
    if (!vectorRowLevelsReach(m_model))
        m_path = LevelPath::Reference;
}

void RowLevels::compute(CalculatorState& state, int row) const
{
    const int columns = state.numcolumnes;
    const float* x = state.matriuX.row(row);
    const float* y = state.matriuY.row(row);
    const float* initial = state.matriuSPL.row(row);
    const qint16* nField = state.matriuNField.row(row);
    const qint16* beside = state.matriuforaarray.row(row);
    float* angle = state.matriuangle.row(row);
    float* level = state.matriudB.row(row);
    if (m_path != LevelPath::Reference) {
        // The pointers go in by position, and x, y and initial share one type, so their order must
        // be kept with care.
        const LevelRow cells{columns, x, y, initial, nField, beside, angle, level};
        if (m_path == LevelPath::Avx2)
            vectorRowLevelsAvx2(m_model, cells);
        else
            vectorRowLevelsBaseline(m_model, cells);
        return;
    }
    for (int i = 0; i < columns; ++i) {
        // A cell in a Fresnel zone keeps the angle it held; cellLevel returns for it before
        // reading the angle.
        if (nField[i] == 0)
            angle[i] = cellAngle(m_model, x[i], y[i]);
        if (const std::optional<float> value =
                cellLevel(m_model, initial[i], angle[i], x[i], y[i], nField[i], beside[i]))
            level[i] = *value;
    }
}

void computeCellLevels(CalculatorState& state, const MapRequest& request, LevelPath path)
{
    const RowLevels levels(state, request, path);
    forEachRow(state.numfiles, request.rowThreads, [&](int row) {
        // Asked once per row, before its cells, so a row that has been started is finished.
        throwIfCancelled(request);
        levels.compute(state, row);
    });
}

MapProblem fillGridWithLevels(CalculatorState& state, const MapRequest& request, LevelPath path)
{
    // The model can be formed before the grid is filled because it takes none of the grid's own
    // figures; compute reads the column count and the row pointers only when its row's turn comes.
    const RowLevels levels(state, request, path);
    return fillGrid(state, request, [&](int row) { levels.compute(state, row); });
}

} // namespace spl
