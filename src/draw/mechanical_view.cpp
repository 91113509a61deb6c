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

std::array<BoxProfile, 16> mechanicalProfiles(const model::Module1& module1, const QLocale& locale)
{
    constexpr double front = model::Module1::alturacaixa;
    constexpr double depth = model::Module1::fonscaixa;
    constexpr double rear = model::Module1::alturaposterior;
    constexpr double panelSlope = model::Module1::anglefalca;
    std::array<BoxProfile, 16> boxes{};
    QPointF hangingPoint = single(2.9, 0.5);
    for (int k = 1; k <= 16; ++k) {
        const double inclination = module1.anglescaixes(k).number(locale).value_or(0.0);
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

void PintarMecanic(DrawingSurface& surface, const model::ArrayDesign& design, const model::Module1& module1,
                   const QLocale& locale)
{
    surface.Cls();
    // All sixteen are worked out whatever the box count; only the boxes in use are drawn.
    const std::array<BoxProfile, 16> boxes = mechanicalProfiles(module1, locale);
    for (int k = 1; k <= design.boxCount() && k <= 16; ++k) {
        const BoxProfile& box = boxes[static_cast<std::size_t>(k - 1)];
        surface.Line(box.A, box.B);
        surface.Line(box.B, box.C);
        surface.Line(box.C, box.D);
        surface.Line(box.D, box.A);
    }
}

} // namespace draw
