#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace session {

// The centres (Hz) of the band list's bands, in the list's order.
std::vector<int> bandTable();

// The index in the band list of the band centred on hz, empty when no band is.
std::optional<int> bandIndexOf(int hz);

// A list of bands as the user writes it, read against the band list.
struct BandList
{
    std::vector<int> bands; // Hz, each once, in the order of first appearance
    QString error;          // what is wrong, naming it; empty when the list is sound
    QString repeats;        // names the bands given more than once; empty when none is
};

// "octaves" (125 to 8000 Hz), "thirds" (all 21 bands) or a comma list of bands in Hz ("125, 1000, 4000").
// A band given again is merged with its first appearance: each band costs a map, and a list of the same
// band many times over would otherwise cost as many.
BandList parseBandList(const QString& text);

// "125–8000 Hz" for a sweep's bands.
QString bandRange(const std::vector<int>& bands);

} // namespace session
