#include "spl/array_case.h"

#include "spl/levels.h"

#include <cmath>

namespace spl {

namespace {

// The angle list of box k + 1 (Combo3(k)) as a number of degrees; the run has checked the values.
float angleOf(const MapRequest& request, int k)
{
    return request.design.angles(k + 1).singleOr0();
}

} // namespace

float CalcularSPLInicial(double pot, double numca)
{
    return boxesLevel(10 * decimalLog(pot), numca);
}

float boxesLevel(double levelAbove100, double numca)
{
    if (numca == 0)
        return 0;
    return model::toSingle(10 * decimalLog(numca) + 100 + levelAbove100);
}

void CasInclinacio(CalculatorState& state, const MapRequest& request)
{
    const qint16 numcaixes = request.design.numcaixes;
    state.alturacaixa = request.design.box.alturacaixa;
    const double levelAbove100 = request.design.box.levelAbove100;
    state.caixesrectes = 0;
    state.anglecorbat = 0;
    const bool tilted = angleOf(request, 0) != 0;
    if (numcaixes == 0) {
        state.tipusarray = tilted ? 2 : 1;
        state.SPLTotalFLAT = boxesLevel(levelAbove100, 1);
        return;
    }
    for (int i = 1; i <= numcaixes; ++i) {
        if (angleOf(request, i) != 0)
            break;
        ++state.caixesrectes;
    }
    if (state.caixesrectes == numcaixes) {
        state.tipusarray = tilted ? 2 : 1;
        state.SPLTotalFLAT = boxesLevel(levelAbove100, numcaixes + 1);
        return;
    }
    state.tipusarray = tilted ? 4 : 3;
    state.alturarecta =
        model::toSingle((state.caixesrectes + 1) * static_cast<double>(request.design.box.alturacaixa));
    state.caixescorbes = static_cast<qint16>(numcaixes - state.caixesrectes);
    // Every box counts in the total, not only the curved ones.
    state.SPLTotalCURBAT = boxesLevel(levelAbove100, numcaixes + 1);
    float sum = 0;
    for (int i = state.caixesrectes + 1; i <= numcaixes; ++i)
        sum = model::toSingle(static_cast<double>(sum) + angleOf(request, i));
    state.anglecorbat = sum;
    state.anglemigcorbat = model::toSingle(static_cast<double>(state.anglecorbat) / state.caixescorbes);
    Calcularampladaarray(state, request);
    CalcularRadi(state);
}

void Calcularampladaarray(CalculatorState& state, const MapRequest& request)
{
    const double alturacaixa = request.design.box.alturacaixa;
    state.ampladacorba = 0;
    state.alturacorba = 0;
    // The running angle starts at the first curved splay: box 1's tilt is not part of the curve.
    float s = 0;
    for (int i = state.caixesrectes + 1; i <= request.design.numcaixes; ++i) {
        s = model::toSingle(static_cast<double>(s) + angleOf(request, i));
        state.ampladacorba = model::toSingle(state.ampladacorba + alturacaixa * std::sin(model::radians(s)));
        state.alturacorba = model::toSingle(state.alturacorba + alturacaixa * std::cos(model::radians(s)));
    }
}

void CalcularRadi(CalculatorState& state)
{
    // An arc of radius R through the angle T is R sin T high and R (1 - cos T) wide, which gives R back.
    state.radi = model::toSingle(state.alturacorba / std::tan(model::radians(state.anglecorbat)) +
                                 static_cast<double>(state.ampladacorba));
}

} // namespace spl
