/*
 * Reads a map request without changing it: refuses design values that cannot be computed with,
 * reuses or builds the hang, and turns a set cancel flag into an exception.
 */
#include "spl/map_request.h"

#include <utility>

namespace spl {

void throwIfCancelled(const MapRequest& request)
{
    if (request.cancelled && request.cancelled->load(std::memory_order_relaxed))
        throw MapCancelled();
}

std::shared_ptr<const model::HangGeometry> hangOf(const MapRequest& request)
{
    model::HangInputs inputs = model::hangInputsOf(request.design);
    // A request whose design was changed after it was taken carries the hang it was taken with.
    if (request.hang && request.hang->inputs() == inputs)
        return request.hang;
    return std::make_shared<const model::HangGeometry>(std::move(inputs));
}

MapProblem checkDesignTexts(const MapRequest& request)
{
    const model::Design& design = request.design;
    // numcaixes is one less than the boxes in use: 0 has the loop below check box 1 alone, 3
    // checks boxes 1 to 4.
    if (design.numcaixes < 0 || design.numcaixes >= model::mostBoxes)
        return MapProblem::NotANumber;
    if (!design.distanciaterra.value())
        return MapProblem::NotANumber;
    for (int box = 1; box <= design.numcaixes + 1; ++box)
        if (!design.angles(box).value())
            return MapProblem::NotANumber;
    const std::optional<float> resolution = design.resolution.single();
    // Negated so that a NaN, which fails the comparison, is refused along with zero.
    if (!resolution || !(*resolution > 0))
        return MapProblem::NotANumber;
    return MapProblem::None;
}

} // namespace spl
