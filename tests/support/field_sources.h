#pragma once

#include "field/field_input.h"

#include <cmath>
#include <vector>

// The classic box's figures: its level at 1 m (dB, 500 W at 100 dB per watt) and its radiating height (m).
constexpr double classicLevelAt1m = 126.98970004336019;
constexpr double classicRadiatingHeight = 0.314;
constexpr double classicFrontHeight = 0.32;

inline double radiansOf(double degrees)
{
    return degrees * field::pi / 180;
}

// Boxes hung from the hanging point (0, top) as the side view stacks them: each front face front metres
// long, tilted by its absolute inclination (degrees, positive down), its top end the bottom end of the one
// above; each source sits at the middle of its front face and aims along the face's outward normal.
inline std::vector<field::Source> hangFrom(double top, const std::vector<double>& inclinations,
                                           double front = classicFrontHeight)
{
    std::vector<field::Source> sources;
    double x = 0;
    double y = top;
    for (const double degrees : inclinations) {
        const double theta = radiansOf(degrees);
        field::Source source;
        source.x = x - front / 2 * std::sin(theta);
        source.y = y - front / 2 * std::cos(theta);
        source.inclination = theta;
        sources.push_back(source);
        x -= front * std::sin(theta);
        y -= front * std::cos(theta);
    }
    return sources;
}

// The absolute inclinations of a hang from box 1's tilt and the splays between each box and the next.
inline std::vector<double> inclinationsOf(double tilt, const std::vector<double>& splays)
{
    std::vector<double> inclinations{tilt};
    for (const double splay : splays)
        inclinations.push_back(inclinations.back() + splay);
    return inclinations;
}

// count boxes hanging straight and untilted, their acoustic centres spacing metres apart, centred on the
// height centre.
inline std::vector<field::Source> straightLine(int count, double centre, double spacing = classicFrontHeight)
{
    return hangFrom(centre + count * spacing / 2, std::vector<double>(static_cast<std::size_t>(count), 0.0),
                    spacing);
}

// The sources as classic boxes heard in one band of frequencies frequencies, the air off.
inline field::FieldInput classicInput(std::vector<field::Source> sources, double centre, int frequencies = 7)
{
    field::FieldInput input;
    input.sources = std::move(sources);
    input.levelAt1m = classicLevelAt1m;
    input.radiatingHeight = classicRadiatingHeight;
    input.band.centre = centre;
    input.band.frequencies = frequencies;
    return input;
}
