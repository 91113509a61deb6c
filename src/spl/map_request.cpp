#include "spl/map_request.h"

#include "model/locale_number.h"

namespace spl {

void throwIfCancelled(const MapRequest& request)
{
    if (request.cancelled && request.cancelled->load(std::memory_order_relaxed))
        throw MapCancelled();
}

MapProblem checkDesignTexts(const MapRequest& request)
{
    const model::ArrayDesign& design = request.design;
    if (design.numcaixes < 0 || design.numcaixes > 15)
        return MapProblem::NotANumber;
    if (!model::parseSingle(design.distanciaterra, request.locale))
        return MapProblem::NotANumber;
    for (int box = 1; box <= design.numcaixes + 1; ++box)
        if (!model::parseSingle(design.angleTexts(box), request.locale))
            return MapProblem::NotANumber;
    const std::optional<float> resolution = model::parseSingle(request.Text1, request.locale);
    if (!resolution || !(*resolution > 0))
        return MapProblem::NotANumber;
    return MapProblem::None;
}

} // namespace spl
