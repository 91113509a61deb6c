#pragma once

#include "coverage/audience.h"
#include "coverage/level_plot.h"
#include "coverage/map_frame.h"
#include "spl/map_request.h"

#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class QThreadPool;

namespace coverage {

// A hanging's angles as its lists hold them, whole degrees: box 1's tilt and the splay between each box and
// the next.
struct SplayAngles
{
    int tilt = 0;            // degrees, 0..20
    std::vector<int> splays; // degrees, 0..6: [0] between boxes 1 and 2, one for each box after the first

    int splaySum() const;

    friend bool operator==(const SplayAngles& a, const SplayAngles& b)
    {
        return a.tilt == b.tilt && a.splays == b.splays;
    }
};

// How even a design's coverage is over the chosen bands: at every audience point the map reaches, the
// energy mean of the bands' levels.
struct Evenness
{
    int points = 0;    // audience points with a level in every band
    double spread = 0; // dB: the loudest of those levels minus the quietest
    double mean = 0;   // dB: their plain mean
};

// The evenness of levels along the audience (each point's energy mean over the bands); points without a
// level stay out. Empty when no point has one.
std::optional<Evenness> evennessOf(const std::vector<AudienceLevel>& levels);

// The average curves of the design as it stands (thin, "Before") and of the proposal (bold, "After"), one
// per area, on common axes.
LevelPlot beforeAfterPlot(const std::vector<AudienceLevel>& before, const std::vector<AudienceLevel>& after);

// What the search may change.
struct AutoSplaySettings
{
    std::vector<int> bands; // Hz, bands of the calculator's list
    bool keepTilt = false;  // box 1 keeps the angle it has
    int maxSplay = 6;       // degrees, 1..6: the largest splay the rigging allows
};

enum class SearchMethod {
    Automatic,  // every candidate where they are few enough (up to four boxes), else Local
    Exhaustive, // every candidate
    // Every arc (one splay for all boxes) and every rising ramp of splays at every tilt, and arcs below a
    // straight upper part at the best tilts of those; then descents one angle at a time, and by degrees
    // passed between splays, from the best distinct shapes, from the design as it stands and from the best
    // start of each tilt, within a fixed number of candidates.
    Local,
};

// A candidate and its evenness.
struct ScoredAngles
{
    SplayAngles angles;
    Evenness evenness;
};

struct AutoSplayResult
{
    std::optional<Evenness> before; // the design as it stands; empty when the map cannot read it
    std::optional<ScoredAngles> best;
    int evaluated = 0; // candidates worked out
    bool cancelled = false;
};

// Spreads within this much are taken as equal: the higher mean wins, then the smaller sum of splays, then
// the lower tilt.
constexpr double spreadTie = 0.05; // dB

// Whether a is to be chosen over b by the order above (the splays compared in turn as a last word).
bool preferable(const ScoredAngles& a, const ScoredAngles& b);

// The candidate the ties rule picks from a set: of the candidates whose spread lies within spreadTie of the
// smallest, the one preferable to every other. The same set in any order gives the same choice.
std::optional<ScoredAngles> choose(const std::vector<ScoredAngles>& candidates);

// The arcs and the rising ramps of splays (from a at box 2 to b at the last box, a <= b, taken to whole
// degrees halves to even) for a hanging of `boxes` boxes, with splays up to maxSplay: the usual starting
// points of a hand design.
std::vector<std::vector<int>> arcsAndRamps(int boxes, int maxSplay);

// Finds the tilt and splays that make the level along the audience most even, for the design of a request
// as it stands (its last redraw's values, options and resolution). Each candidate is computed only in the
// grid cells under the audience points, by the map's own routines, and read through the one lookup of the
// turned map, so its figures are those a whole map of the same angles gives. Holds values only: it may be
// used from any thread once made.
class AutoSplay
{
public:
    // pictures supply the map frame (their scales and the turn's pivot); they are not kept.
    AutoSplay(const spl::MapRequest& request, const draw::Pictures& pictures, AutoSplaySettings settings);

    int boxes() const { return m_boxes; }
    const AutoSplaySettings& settings() const { return m_settings; }

    // The evenness of the design as it stands, and with these angles; empty when the map cannot be computed
    // or reaches no audience point.
    std::optional<Evenness> current() const;
    std::optional<Evenness> evenness(const SplayAngles& angles) const;
    // The energy mean over the bands at each audience point, for the design as it stands and with these
    // angles; empty where the map cannot be computed.
    std::vector<AudienceLevel> currentLevels() const;
    std::vector<AudienceLevel> levels(const SplayAngles& angles) const;

    // The search. Candidates are shared among the pool's threads and this one; the answer is the same for
    // any number of threads. progress(permille) is called on this thread; cancel is read between batches.
    AutoSplayResult search(SearchMethod method, QThreadPool* pool = nullptr,
                           const std::function<void(int permille)>& progress = {},
                           const std::atomic_bool* cancel = nullptr) const;

private:
    std::vector<AudienceLevel> levelsFor(const spl::MapRequest& request, const MapFrame& frame) const;
    spl::MapRequest requestFor(const SplayAngles& angles) const;

    spl::MapRequest m_request;
    AutoSplaySettings m_settings;
    int m_boxes = 1;
    int m_currentTilt = 0; // the tilt kept when the settings keep it
    MapFrame m_currentFrame;
    std::array<MapFrame, 21> m_frames; // by tilt 0..20
    std::vector<AudiencePoint> m_points;
};

} // namespace coverage
