#pragma once

#include "coverage/audience.h"
#include "coverage/level_plot.h"
#include "coverage/splay_judge.h"
#include "spl/map_request.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QThreadPool;

namespace coverage {

// The average curves of the design as it stands (thin, "Before") and of the proposal (bold, "After"), one
// per area, on common axes.
LevelPlot beforeAfterPlot(const std::vector<AudienceLevel>& before, const std::vector<AudienceLevel>& after);

// The levels as the plot takes them.
std::vector<AudienceLevel> plotLevels(const std::vector<PointLevel>& levels);

// What the search may change and what it aims at.
struct AutoSplaySettings
{
    std::vector<int> bands; // Hz, bands of the calculator's list
    bool keepTilt = false;  // box 1 keeps the angle it has
    double maxSplay = 6;    // degrees: the largest splay the rigging allows; the type's list may end sooner
    double target = 0;      // dB per doubling of distance, -6..0: how the level may fall toward the back
    // Whether a candidate must land the ray of every box on an audience area.
    bool everyBoxOnAudience = true;
    // Whether the proposal's boxes are also given gains, shadingStep dB apart from deepestShading to 0 dB.
    bool shadeGains = false;
};

// dB: the steps and the lowest gain of the shading.
constexpr double shadingStep = 0.5;
constexpr double deepestShading = -6;

// dB per doubling: the steepest target a search takes.
constexpr double steepestTarget = -6;

enum class SearchMethod {
    Automatic,  // every candidate where they are few enough, else Local
    Exhaustive, // every candidate
    // Every arc (one splay for all boxes) and every rising ramp of splays at every tilt, arcs below a
    // straight upper part at the best tilts of those, and the geometric start; then descents one angle at a
    // time, and by steps passed between splays, from the best distinct shapes, from the design as it stands
    // and from the geometric start, within a fixed number of candidates.
    Local,
};

// A candidate and its figures.
struct ScoredAngles
{
    SplayAngles angles;
    SplayFigures figures;
};

struct AutoSplayResult
{
    std::optional<SplayFigures> before; // the design as it stands; empty when no audience point is reached
    std::optional<ScoredAngles> best;
    // The start that shares the splay out by the distances the boxes' rays travel, with its figures even
    // when a box misses.
    std::optional<ScoredAngles> geometric;
    int evaluated = 0; // candidates worked out
    bool cancelled = false;
    // dB per box in use, box 1 first: the gains the shading gives the proposal, whose figures are then the
    // shaded ones; empty when no shading was asked for or nothing is proposed.
    std::vector<double> gains;
};

// Spreads within this much are taken as equal: the higher mean wins, then the smaller sum of splays, then
// the lower tilt.
constexpr double spreadTie = 0.05; // dB

// Whether a is to be chosen over b by the order above (the splays compared in turn as a last word).
bool preferable(const ScoredAngles& a, const ScoredAngles& b);

// The candidate the ties rule picks from a set: of the candidates whose spread lies within spreadTie of the
// smallest, the one preferable to every other. The same set in any order gives the same choice.
std::optional<ScoredAngles> choose(const std::vector<ScoredAngles>& candidates);

// The arcs and the rising ramps of splays, as indices into a list of `values` splays (from a at box 2 to b
// at the last box, a <= b, taken to whole indices halves to even) for a hanging of `boxes` boxes: the usual
// starting points of a hand design.
std::vector<std::vector<int>> arcsAndRamps(int boxes, int values);

// The judge's setting for the design of a request as it stands (its last redraw's values and options and
// the calculator's resolution), heard in the bands (Hz).
HangSetting hangSettingOf(const spl::MapRequest& request, const std::vector<int>& bands);

// Finds the tilt and splays from the box type's lists whose level along the audience follows the target
// slope most closely, every candidate judged by the box-by-box model at the audience points. Holds values
// only: it may be used from any thread once made.
class AutoSplay
{
public:
    // current: the design's own angles, whose tilt is kept when the settings keep it.
    AutoSplay(HangSetting setting, SplayAngles current, AutoSplaySettings settings);
    // The same for the design of a request as it stands, judged as it stands in the request's hang.
    AutoSplay(const spl::MapRequest& request, AutoSplaySettings settings);

    int boxes() const { return m_judge.setting().boxes; }
    const AutoSplaySettings& settings() const { return m_settings; }
    const SplayJudge& judge() const { return m_judge; }
    const SplayAngles& currentAngles() const { return m_current; }
    // The angles the search may give box 1 and each splay, degrees.
    const std::vector<double>& tilts() const { return m_tilts; }
    const std::vector<double>& splays() const { return m_splays; }

    // The figures of the design as it stands, and with these angles; empty where no audience point is
    // reached.
    std::optional<SplayFigures> current() const;
    std::optional<SplayFigures> figures(const SplayAngles& angles) const;
    // The energy mean over the bands at each audience point, as it stands and with these angles.
    std::vector<PointLevel> currentLevels() const;
    std::vector<PointLevel> levels(const SplayAngles& angles) const;
    // The same with these gains (dB, box 1 first) in place of the design's, its delays and polarities kept.
    std::optional<SplayFigures> figures(const SplayAngles& angles, const std::vector<double>& gains) const;
    std::vector<PointLevel> levels(const SplayAngles& angles, const std::vector<double>& gains) const;

    // From the angles and every gain at 0 dB, the gains one step at a time, each time the one step of one
    // box that makes the figures most preferable, while one does: the shading of a proposal. Empty when
    // cancelled or when the angles reach no audience point.
    std::optional<std::pair<std::vector<double>, SplayFigures>>
    shade(const SplayAngles& angles, QThreadPool* pool = nullptr,
          const std::atomic_bool* cancel = nullptr) const;

    // The start that makes the splay between boxes k - 1 and k times the distance box k's ray travels to
    // the audience the same for every k, box 1 aimed at the audience's far end and the last box at its near
    // end, rounded to the lists keeping the total as close as they allow.
    SplayAngles geometricStart() const;

    // The search. Candidates are shared among the pool's threads and this one; the answer is the same for
    // any number of threads. progress(permille) is called on this thread; cancel is read between batches.
    AutoSplayResult search(SearchMethod method, QThreadPool* pool = nullptr,
                           const std::function<void(int permille)>& progress = {},
                           const std::atomic_bool* cancel = nullptr) const;

private:
    // currentHang: the design's hang as its document holds it, or none for one made of the current angles.
    AutoSplay(HangSetting setting, SplayAngles current, AutoSplaySettings settings,
              std::shared_ptr<const model::HangGeometry> currentHang);
    // The design's drives with these gains.
    model::IndexedFrom1<model::BoxDrive, model::mostBoxes> drivesWith(const std::vector<double>& gains) const;

    SplayJudge m_judge;
    SplayAngles m_current;
    // The design as it stands: the one hang its readers share where it comes from a request; each
    // candidate, the current angles among them in the search, is judged in a hang of its own.
    std::shared_ptr<const model::HangGeometry> m_currentHang;
    AutoSplaySettings m_settings;
    std::vector<double> m_tilts;
    std::vector<double> m_splays;
};

} // namespace coverage
