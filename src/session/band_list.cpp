/*
 * Keeps the fixed table of band centres and reads a user's text against it. parseBandList reports
 * through the struct it returns: error means no usable bands, while repeats is only a notice
 * beside a good list. Its bands are in Hz; bandIndexOf turns a frequency into a zero-based
 * position for code that picks by index.
 */
#include "session/band_list.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace session {

namespace {

// The one-third-octave bands in the order of the list.
constexpr std::array<int, 21> bands = {100,  125,  160,  200,  250,  315,  400,  500,  630,  800,  1000,
                                       1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};

} // namespace

std::vector<int> bandTable()
{
    return {bands.begin(), bands.end()};
}

// Only an exact centre matches: 250 gives 4, 251 gives nothing.
std::optional<int> bandIndexOf(int hz)
{
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (bands[i] == hz)
            return static_cast<int>(i);
    return std::nullopt;
}

BandList parseBandList(const QString& text)
{
    const QString list = text.trimmed();
    BandList result;
    // A keyword counts only as the whole text. "octaves,100" goes on to the comma list and is
    // refused at "octaves", which is not a number.
    if (list.compare(QLatin1String("octaves"), Qt::CaseInsensitive) == 0) {
        result.bands = {125, 250, 500, 1000, 2000, 4000, 8000};
        return result;
    }
    if (list.compare(QLatin1String("thirds"), Qt::CaseInsensitive) == 0) {
        result.bands = bandTable();
        return result;
    }
    const std::vector<int> table = bandTable();
    std::vector<int> repeated;
    for (const QString& part : list.split(QLatin1Char(','))) {
        const QString band = part.trimmed();
        bool isNumber = false;
        const int hz = band.toInt(&isNumber);
        // Must come before the number test, since toInt fails on an empty text; this is what lets
        // "125,,250" or a trailing comma pass.
        if (band.isEmpty())
            continue;
        if (!isNumber || std::find(table.begin(), table.end(), hz) == table.end()) {
            result.error =
                QStringLiteral("there is no band \"%1\": give octaves, thirds or bands in Hz from 100 "
                               "to 10000, such as 125,1000,4000")
                    .arg(band);
            // Bands accepted before the bad one are dropped, so an error never comes with a
            // partial list.
            result.bands.clear();
            return result;
        }
        // "125,250,125,125" leaves bands 125, 250 and names 125 once in repeated.
        if (std::find(result.bands.begin(), result.bands.end(), hz) == result.bands.end())
            result.bands.push_back(hz);
        else if (std::find(repeated.begin(), repeated.end(), hz) == repeated.end())
            repeated.push_back(hz);
    }
    if (!repeated.empty()) {
        QStringList named;
        for (const int hz : repeated)
            named << QStringLiteral("%1").arg(hz);
        result.repeats =
            QStringLiteral("%1 Hz given more than once, computed once").arg(named.join(QStringLiteral(", ")));
    }
    // Reached with no bands for a blank text or one of commas only, such as ", ,".
    if (result.bands.empty())
        result.error =
            QStringLiteral("the list of bands \"%1\" is empty: give octaves, thirds or bands in Hz, "
                           "such as 125,1000,4000")
                .arg(text);
    return result;
}

QString bandRange(const std::vector<int>& bands)
{
    if (bands.empty())
        return {};
    // The list keeps the user's order, so its ends are not its limits: 4000, 125 still reads 125
    // to 4000.
    const auto [low, high] = std::minmax_element(bands.begin(), bands.end());
    if (*low == *high)
        return QStringLiteral("%1 Hz").arg(*low);
    return QStringLiteral("%1\u2013%2 Hz").arg(*low).arg(*high);
}

} // namespace session
