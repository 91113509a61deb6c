#pragma once

#include <QtGlobal>

#include <array>
#include <cassert>
#include <cstddef>
#include <optional>

namespace model {

// Not the true value of pi, on purpose: rays and map cells must land where this
// program has always put them, and this is the value it has always used.
constexpr float pi = 3.1415167f;

// Degrees to radians with the program's own pi, in double precision.
constexpr double radians(double degrees)
{
    return degrees * static_cast<double>(pi) / 180.0;
}

// Every value the program stores in single precision passes through here, so each narrowing is searchable.
constexpr float toSingle(double value)
{
    return static_cast<float>(value);
}

// Rounds to the nearest integer, halves to the even neighbour (qRound and std::round send halves away).
double roundHalfEven(double value);

// The 16-bit integer conversion of a number: rounds halves to even; empty when out of range or not finite.
std::optional<qint16> toInt16(double value);

// The 32-bit integer conversion of a number, same rounding.
std::optional<qint32> toInt32(double value);

// A fixed array counted from 1, as the program's boxes, areas and grid rows are: `LastAngle(k)` reads like
// the rule it implements, and a number outside 1..N is caught in debug builds.
template <typename T, std::size_t N> class IndexedFrom1
{
public:
    static constexpr int size() { return static_cast<int>(N); }

    T& operator()(int k)
    {
        assert(k >= 1 && k <= static_cast<int>(N));
        return m_items[static_cast<std::size_t>(k - 1)];
    }
    const T& operator()(int k) const
    {
        assert(k >= 1 && k <= static_cast<int>(N));
        return m_items[static_cast<std::size_t>(k - 1)];
    }

    void fill(const T& value) { m_items.fill(value); }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    friend bool operator==(const IndexedFrom1& a, const IndexedFrom1& b) { return a.m_items == b.m_items; }
    friend bool operator!=(const IndexedFrom1& a, const IndexedFrom1& b) { return !(a == b); }

private:
    std::array<T, N> m_items{};
};

} // namespace model
