#include "spl/cell_inputs.h"

#include "spl/cell_block.h"

#include <cstring>
#include <tuple>
#include <type_traits>

namespace spl {

namespace {

// Every figure of the state, that is every member but its grids and the turned corners the painting leaves
// (puntsdesti). A figure added to the state goes here too: the cells may read it.
constexpr auto stateFigures = std::make_tuple(
    &CalculatorState::frequencia, &CalculatorState::velso, &CalculatorState::landamig,
    &CalculatorState::alturacaixa, &CalculatorState::alturarray, &CalculatorState::ycerclefresnel,
    &CalculatorState::SPLTotalFLAT, &CalculatorState::SPLTotalCURBAT, &CalculatorState::distanciaborder,
    &CalculatorState::distanciamax, &CalculatorState::tipusarray, &CalculatorState::caixesrectes,
    &CalculatorState::alturarecta, &CalculatorState::caixescorbes, &CalculatorState::anglecorbat,
    &CalculatorState::anglemigcorbat, &CalculatorState::ampladacorba, &CalculatorState::alturacorba,
    &CalculatorState::radi, &CalculatorState::resolucioy, &CalculatorState::resoluciox,
    &CalculatorState::filesamunt, &CalculatorState::filesavall, &CalculatorState::numfiles,
    &CalculatorState::numcolumnes);

template <typename T> std::uint64_t bitsOf(T value)
{
    if constexpr (std::is_floating_point_v<T>) {
        std::uint64_t bits = 0;
        static_assert(sizeof(T) <= sizeof(bits));
        std::memcpy(&bits, &value, sizeof(T));
        return bits;
    } else {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    }
}

} // namespace

CellInputs CellInputs::of(const CalculatorState& laid, const MapRequest& request)
{
    CellInputs inputs;
    std::vector<std::uint64_t>& bits = inputs.m_bits;
    std::apply([&](auto... figure) { (bits.push_back(bitsOf(laid.*figure)), ...); }, stateFigures);
    const model::Design& design = request.design;
    for (const std::uint64_t value :
         {bitsOf(design.numcaixes), bitsOf(design.distanciaterra.singleOr0()), bitsOf(design.box.alturacaixa),
          bitsOf(design.box.fonscaixa), bitsOf(design.box.levelAbove100),
          bitsOf(int(design.options.levelModel)), bitsOf(design.options.air), bitsOf(design.options.celsius),
          bitsOf(design.options.humidity)})
        bits.push_back(value);
    return inputs;
}

CalculatorState figuresOf(const CalculatorState& state)
{
    CalculatorState figures;
    std::apply([&](auto... figure) { ((figures.*figure = state.*figure), ...); }, stateFigures);
    figures.puntsdesti = state.puntsdesti;
    return figures;
}

std::optional<CellInputs> laidCellInputs(const CalculatorState& state, const MapRequest& request)
{
    CalculatorState laid = figuresOf(state);
    if (prepareGrid(laid, request) != MapProblem::None)
        return std::nullopt;
    return CellInputs::of(laid, request);
}

} // namespace spl
