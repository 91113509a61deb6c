#include "spl/cell_inputs.h"

#include "spl/cell_block.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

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

// The members the cells never read: the grids they fill, and the turned corners the painting leaves.
constexpr auto stateLeftOut = std::make_tuple(
    &CalculatorState::matriuX, &CalculatorState::matriuY, &CalculatorState::matriuSPL,
    &CalculatorState::matriuangle, &CalculatorState::matriuNField, &CalculatorState::matriuforaarray,
    &CalculatorState::matriudB, &CalculatorState::matriugradient, &CalculatorState::puntsdesti);

// Stands for any member's initialiser, so that the largest count of them an aggregate takes in braces is
// the count of its members. It converts to a whole member, never to a part of one, so an array member
// takes one, not one per element.
struct AnyMember
{
    template <typename T> operator T() const;
};

template <std::size_t> using AnyMemberAt = AnyMember;

template <typename T, typename Indices, typename = void> struct TakesInBraces : std::false_type
{
};

template <typename T, std::size_t... I>
struct TakesInBraces<T, std::index_sequence<I...>, std::void_t<decltype(T{AnyMemberAt<I>{}...})>>
    : std::true_type
{
};

template <typename T, std::size_t Count = 0> constexpr std::size_t memberCount()
{
    if constexpr (TakesInBraces<T, std::make_index_sequence<Count + 1>>::value)
        return memberCount<T, Count + 1>();
    else
        return Count;
}

// The counter on shapes like the state's: plain figures, a grid, an array of points.
struct TwoFiguresAndAGrid
{
    qint16 a = 0;
    float b = 0;
    Grid<float> c;
};
struct ThreePoints
{
    std::array<QPoint, 3> points{};
};
static_assert(memberCount<TwoFiguresAndAGrid>() == 3 && memberCount<ThreePoints>() == 1);

template <typename A, typename B> constexpr bool sameMember(A a, B b)
{
    if constexpr (std::is_same_v<A, B>)
        return a == b;
    else
        return false;
}

// How many times the members are named again after their first.
template <typename Members> constexpr std::size_t repeatsIn(const Members& members)
{
    return std::apply(
        [&members](auto... member) {
            const auto timesNamed = [&members](auto one) {
                return std::apply(
                    [one](auto... other) { return (static_cast<std::size_t>(sameMember(one, other)) + ...); },
                    members);
            };
            return ((timesNamed(member) - 1) + ...);
        },
        members);
}

constexpr auto stateMembers = std::tuple_cat(stateFigures, stateLeftOut);
static_assert(repeatsIn(stateMembers) == 0,
              "A member of CalculatorState is named twice in stateFigures or stateLeftOut");
static_assert(
    memberCount<CalculatorState>() == std::tuple_size_v<decltype(stateMembers)>,
    "A member of CalculatorState is in neither stateFigures nor stateLeftOut: a figure the cells may "
    "read joins stateFigures, so that cells kept for a map are computed from it too");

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
