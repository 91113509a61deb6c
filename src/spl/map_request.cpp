#include "spl/map_request.h"

namespace spl {

void throwIfCancelled(const MapRequest& request)
{
    if (request.cancelled && request.cancelled->load(std::memory_order_relaxed))
        throw MapCancelled();
}

std::shared_ptr<const model::HangGeometry> hangOf(const MapRequest& request)
{
    return request.hang ? request.hang
                        : std::make_shared<const model::HangGeometry>(model::hangGeometryOf(request.design));
}

MapProblem checkDesignTexts(const MapRequest& request)
{
    const model::Design& design = request.design;
    if (design.numcaixes < 0 || design.numcaixes >= model::mostBoxes)
        return MapProblem::NotANumber;
    if (!design.distanciaterra.value())
        return MapProblem::NotANumber;
    for (int box = 1; box <= design.numcaixes + 1; ++box)
        if (!design.angles(box).value())
            return MapProblem::NotANumber;
    const std::optional<float> resolution = design.resolution.single();
    if (!resolution || !(*resolution > 0))
        return MapProblem::NotANumber;
    return MapProblem::None;
}

} // namespace spl
