#include "draw/mechanical_view.h"

#include "draw/drawing_surface.h"

#include <cmath>

namespace draw {

namespace {

double mechanicalRadians(double degrees)
{
    return degrees * static_cast<double>(mechanicalPi) / 180.0;
}

QPointF single(double x, double y)
{
    return {model::toSingle(x), model::toSingle(y)};
}

} // namespace

std::array<BoxProfile, model::mostBoxes> mechanicalProfiles(const model::Design& design)
{
    const double front = design.box.alturacaixa;
    const double depth = design.box.fonscaixa;
    const double rear = design.box.alturaposterior;
    const double panelSlope = design.box.anglefalca;
    std::array<BoxProfile, model::mostBoxes> boxes{};
    QPointF hangingPoint = single(2.9, 0.5);
    for (int k = 1; k <= model::mostBoxes; ++k) {
        const double inclination = design.anglescaixes(k).number().value_or(0.0);
        const double theta = mechanicalRadians(inclination);
        const double panel = mechanicalRadians(inclination + panelSlope);
        BoxProfile& box = boxes[static_cast<std::size_t>(k - 1)];
        box.A = hangingPoint;
        box.B = single(box.A.x() - front * std::sin(theta), box.A.y() + front * std::cos(theta));
        box.C = single(box.B.x() - depth * std::cos(panel), box.B.y() - depth * std::sin(panel));
        box.D = single(box.C.x() + rear * std::sin(theta), box.C.y() - rear * std::cos(theta));
        hangingPoint = box.B;
    }
    return boxes;
}

void PintarMecanic(DrawingSurface& surface, const model::Design& design)
{
    surface.Cls();
    // All sixteen are worked out whatever the box count; only the boxes in use are drawn.
    const std::array<BoxProfile, model::mostBoxes> boxes = mechanicalProfiles(design);
    for (int k = 1; k <= design.boxCount() && k <= model::mostBoxes; ++k) {
        const BoxProfile& box = boxes[static_cast<std::size_t>(k - 1)];
        surface.Line(box.A, box.B);
        surface.Line(box.B, box.C);
        surface.Line(box.C, box.D);
        surface.Line(box.D, box.A);
    }
}

} // namespace draw
