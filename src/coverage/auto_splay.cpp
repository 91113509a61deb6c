#include "coverage/auto_splay.h"

#include "coverage/band_average.h"
#include "coverage/grid_layout.h"
#include "coverage/level_lookup.h"
#include "model/numeric.h"
#include "spl/cell_block.h"
#include "spl/map_rotation.h"
#include "spl/parallel_rows.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

namespace coverage {

namespace {

constexpr int largestTilt = 20; // degrees: box 1's list ends there
constexpr int largestSplay = 6; // degrees: the other lists end there
// Candidates the automatic method still tries one by one rather than search among: every tilt and splay of
// four boxes, a few tenths of a second on two cores.
constexpr long long exhaustiveLimit = 7203;
// The most candidates a local search works out, starts included: about half a second for sixteen boxes on
// two cores.
constexpr int candidateBudget = 2400;
// Descents that start from the best distinct shapes, beside the one from the design as it stands.
constexpr int descentStarts = 6;
// Degrees: how far a descent moves the tilt at one step; every tilt, since a tilt far off can be the best.
constexpr int tiltStep = 20;
// Splays: how far apart two splays may be for a descent to pass a degree from one to the other.
constexpr int transferReach = 2;
// Tilts at which the shapes with a straight upper part are tried.
constexpr int straightPartTilts = 3;

// A candidate's angle, as its list would hold it once picked.
model::EnteredNumber listAngle(int degrees)
{
    return model::EnteredNumber::chosen(degrees, QLocale::c().toString(degrees));
}

// Candidates are ordered, for the memo and for sets, by tilt and then splays.
using Key = std::pair<int, std::vector<int>>;

Key keyOf(const SplayAngles& angles)
{
    return {angles.tilt, angles.splays};
}

} // namespace

std::optional<Evenness> evennessOf(const std::vector<AudienceLevel>& levels)
{
    Evenness evenness;
    double lowest = 0;
    double highest = 0;
    double sum = 0;
    for (const AudienceLevel& l : levels) {
        if (!l.level)
            continue;
        const double level = *l.level;
        lowest = evenness.points == 0 ? level : std::min(lowest, level);
        highest = evenness.points == 0 ? level : std::max(highest, level);
        sum += level;
        ++evenness.points;
    }
    if (evenness.points == 0)
        return std::nullopt;
    evenness.spread = highest - lowest;
    evenness.mean = sum / evenness.points;
    return evenness;
}

int SplayAngles::splaySum() const
{
    return std::accumulate(splays.begin(), splays.end(), 0);
}

bool preferable(const ScoredAngles& a, const ScoredAngles& b)
{
    if (std::fabs(a.evenness.spread - b.evenness.spread) > spreadTie)
        return a.evenness.spread < b.evenness.spread;
    if (a.evenness.mean != b.evenness.mean)
        return a.evenness.mean > b.evenness.mean;
    if (a.angles.splaySum() != b.angles.splaySum())
        return a.angles.splaySum() < b.angles.splaySum();
    if (a.angles.tilt != b.angles.tilt)
        return a.angles.tilt < b.angles.tilt;
    return a.angles.splays < b.angles.splays;
}

std::optional<ScoredAngles> choose(const std::vector<ScoredAngles>& candidates)
{
    if (candidates.empty())
        return std::nullopt;
    double smallest = candidates.front().evenness.spread;
    for (const ScoredAngles& c : candidates)
        smallest = std::min(smallest, c.evenness.spread);
    // Among the near-equal, the rest of the order alone decides, so that the choice is one and the same
    // whatever order the candidates came in.
    const ScoredAngles* best = nullptr;
    for (const ScoredAngles& c : candidates) {
        if (c.evenness.spread > smallest + spreadTie)
            continue;
        if (!best) {
            best = &c;
            continue;
        }
        const auto rank = [](const ScoredAngles& s) {
            return std::make_tuple(-s.evenness.mean, s.angles.splaySum(), s.angles.tilt, s.angles.splays);
        };
        if (rank(c) < rank(*best))
            best = &c;
    }
    return *best;
}

std::vector<std::vector<int>> arcsAndRamps(int boxes, int maxSplay)
{
    std::vector<std::vector<int>> shapes;
    const int splays = boxes - 1;
    if (splays <= 0)
        return {{}};
    for (int a = 0; a <= maxSplay; ++a) {
        for (int b = a; b <= maxSplay; ++b) {
            // One splay alone has no ramp: only the arcs.
            if (splays == 1 && b != a)
                continue;
            std::vector<int> shape;
            for (int k = 0; k < splays; ++k) {
                const double value = splays == 1 ? a : a + (b - a) * static_cast<double>(k) / (splays - 1);
                shape.push_back(static_cast<int>(model::roundHalfEven(value)));
            }
            shapes.push_back(shape);
        }
    }
    return shapes;
}

AutoSplay::AutoSplay(const spl::MapRequest& request, const draw::Pictures& pictures,
                     AutoSplaySettings settings)
    : m_request(request)
    , m_settings(std::move(settings))
    , m_boxes(request.design.numcaixes + 1)
{
    // The candidates are worked out one to a thread.
    m_request.rowThreads = nullptr;
    m_settings.maxSplay = std::clamp(m_settings.maxSplay, 0, largestSplay);
    const std::optional<double> tilt = request.design.angles(1).value();
    m_currentTilt = tilt ? static_cast<int>(std::clamp(model::roundHalfEven(*tilt), 0.0, 20.0)) : 0;
    m_currentFrame = mapFrameOf(request, pictures, spl::rotationAngle(request));
    for (int t = 0; t <= largestTilt; ++t) {
        spl::MapRequest tilted = request;
        tilted.design.angles(1) = listAngle(t);
        m_frames[static_cast<std::size_t>(t)] = mapFrameOf(tilted, pictures, spl::rotationAngle(tilted));
    }
}

spl::MapRequest AutoSplay::requestFor(const SplayAngles& angles) const
{
    spl::MapRequest request = m_request;
    if (!m_settings.keepTilt)
        request.design.angles(1) = listAngle(angles.tilt);
    for (std::size_t k = 0; k < angles.splays.size() && k + 2 <= model::mostBoxes; ++k)
        request.design.angles(static_cast<int>(k) + 2) = listAngle(angles.splays[k]);
    return request;
}

std::optional<Evenness> AutoSplay::current() const
{
    return evennessOf(currentLevels());
}

std::optional<Evenness> AutoSplay::evenness(const SplayAngles& angles) const
{
    return evennessOf(levels(angles));
}

std::vector<AudienceLevel> AutoSplay::currentLevels() const
{
    return levelsFor(m_request, m_currentFrame);
}

std::vector<AudienceLevel> AutoSplay::levels(const SplayAngles& angles) const
{
    if (angles.tilt < 0 || angles.tilt > largestTilt)
        return {};
    const MapFrame& frame =
        m_settings.keepTilt ? m_currentFrame : m_frames[static_cast<std::size_t>(angles.tilt)];
    return levelsFor(requestFor(angles), frame);
}

std::vector<AudienceLevel> AutoSplay::levelsFor(const spl::MapRequest& request, const MapFrame& frame) const
{
    if (m_settings.bands.empty())
        return {};
    std::vector<AudiencePoint> points;
    std::vector<BandLevels> bands;
    for (const int hz : m_settings.bands) {
        spl::CalculatorState laid;
        laid.frequencia = static_cast<qint16>(hz);
        laid.landamig = model::toSingle(static_cast<double>(laid.velso) / (2.0 * laid.frequencia));
        if (spl::prepareGrid(laid, request) != spl::MapProblem::None)
            return {};
        const GridLayout layout = GridLayout::laid(laid, request);
        if (bands.empty())
            points = audiencePoints(request.design, layout, request.design.options.earHeight);
        const std::vector<std::optional<GridCell>> located = locateAudience(points, frame, layout);
        std::vector<GridCell> cells;
        for (const std::optional<GridCell>& cell : located)
            if (cell)
                cells.push_back(*cell);
        const std::vector<float> cellLevels = spl::levelsOfCells(laid, request, cells);
        BandLevels band{hz, {}};
        band.levels.reserve(points.size());
        std::size_t next = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            band.levels.push_back(
                {points[i], located[i] ? std::optional<float>(cellLevels[next++]) : std::nullopt});
        bands.push_back(std::move(band));
    }
    return energyAverage(bands);
}

LevelPlot beforeAfterPlot(const std::vector<AudienceLevel>& before, const std::vector<AudienceLevel>& after)
{
    LevelPlot plot = levelPlot({}, before);
    const LevelPlot proposed = levelPlot({}, after);
    for (PlotCurve& curve : plot.curves) {
        curve.band = QStringLiteral("Before");
        curve.bold = false;
    }
    if (plot.empty()) {
        plot.xMin = proposed.xMin;
        plot.xMax = proposed.xMax;
        plot.dbMin = proposed.dbMin;
        plot.dbMax = proposed.dbMax;
    } else if (!proposed.empty()) {
        plot.xMin = std::min(plot.xMin, proposed.xMin);
        plot.xMax = std::max(plot.xMax, proposed.xMax);
        plot.dbMin = std::min(plot.dbMin, proposed.dbMin);
        plot.dbMax = std::max(plot.dbMax, proposed.dbMax);
    }
    for (PlotCurve curve : proposed.curves) {
        curve.band = QStringLiteral("After");
        curve.bold = true;
        plot.curves.push_back(curve);
    }
    return plot;
}

namespace {

// The search's bookkeeping: every candidate worked out so far, by its angles, and the order they came in.
class Memo
{
public:
    Memo(const AutoSplay& optimiser, QThreadPool* pool, const std::atomic_bool* cancel)
        : m_optimiser(optimiser)
        , m_pool(pool)
        , m_cancel(cancel)
    {
    }

    bool cancelled() const { return m_cancel && m_cancel->load(); }
    // Whether the search has worked out as many candidates as it may now: counted in candidates, not in
    // time, so that the answer stays the same on any machine.
    bool spent() const { return m_known.size() >= m_limit; }
    void limitTo(std::size_t candidates) { m_limit = candidates; }

    // Works out the candidates not yet known, side by side; the scores of the batch, in its order, with
    // nothing for a candidate that is not one.
    std::vector<std::optional<ScoredAngles>> score(const std::vector<SplayAngles>& batch)
    {
        std::vector<SplayAngles> fresh;
        std::set<Key> seen;
        for (const SplayAngles& angles : batch)
            if (!m_known.count(keyOf(angles)) && seen.insert(keyOf(angles)).second)
                fresh.push_back(angles);
        std::vector<std::optional<Evenness>> results(fresh.size());
        spl::forEachRow(static_cast<int>(fresh.size()), m_pool, [&](int i) {
            const std::size_t k = static_cast<std::size_t>(i - 1);
            results[k] = m_optimiser.evenness(fresh[k]);
        });
        for (std::size_t k = 0; k < fresh.size(); ++k) {
            m_known.emplace(keyOf(fresh[k]), results[k]);
            if (results[k])
                m_scored.push_back({fresh[k], *results[k]});
        }
        std::vector<std::optional<ScoredAngles>> scores;
        for (const SplayAngles& angles : batch) {
            const std::optional<Evenness>& e = m_known.at(keyOf(angles));
            scores.push_back(e ? std::optional<ScoredAngles>(ScoredAngles{angles, *e}) : std::nullopt);
        }
        return scores;
    }

    const std::vector<ScoredAngles>& scored() const { return m_scored; }
    int evaluated() const { return static_cast<int>(m_known.size()); }

private:
    const AutoSplay& m_optimiser;
    QThreadPool* m_pool;
    const std::atomic_bool* m_cancel;
    std::map<Key, std::optional<Evenness>> m_known;
    std::vector<ScoredAngles> m_scored;
    std::size_t m_limit = static_cast<std::size_t>(-1);
};

// The candidates from the smallest spread up, equal spreads by the rest of the ties rule: a strict order,
// which the ties rule itself is not.
std::vector<ScoredAngles> byRank(std::vector<ScoredAngles> candidates)
{
    const auto rank = [](const ScoredAngles& s) {
        return std::make_tuple(s.evenness.spread, -s.evenness.mean, s.angles.splaySum(), s.angles.tilt,
                               s.angles.splays);
    };
    std::sort(candidates.begin(), candidates.end(),
              [&](const ScoredAngles& a, const ScoredAngles& b) { return rank(a) < rank(b); });
    return candidates;
}

// Every tilt the search may give box 1.
std::vector<int> tiltsOf(const AutoSplay& optimiser, int currentTilt)
{
    if (optimiser.settings().keepTilt)
        return {currentTilt};
    std::vector<int> tilts;
    for (int t = 0; t <= largestTilt; ++t)
        tilts.push_back(t);
    return tilts;
}

// Moves from start one angle at a time, each time to the best other value of that angle while it is
// preferable, until no angle can move; never back to a place it has been, so that the near-equal spreads
// of the ties rule cannot make it go round for ever.
ScoredAngles descend(Memo& memo, const ScoredAngles& start, const std::vector<int>& tilts, int maxSplay)
{
    ScoredAngles here = start;
    std::set<Key> visited{keyOf(here.angles)};
    const int splays = static_cast<int>(here.angles.splays.size());
    // One angle at a time (0 the tilt, k splay k); where none moves, a degree passed from one splay to
    // another nearby, which keeps the curve's total: the spread of a curve depends on its total more than on
    // how the degrees are shared out, so single changes alone stop short of the better shares.
    // Moves to the best preferable place of the batch not yet visited; whether it moved.
    const auto moveWithin = [&](const std::vector<SplayAngles>& batch) {
        std::optional<ScoredAngles> best;
        for (const std::optional<ScoredAngles>& s : memo.score(batch))
            if (s && !visited.count(keyOf(s->angles)) && preferable(*s, best ? *best : here))
                best = s;
        if (!best)
            return false;
        here = *best;
        visited.insert(keyOf(here.angles));
        return true;
    };
    bool moved = true;
    while (moved && !memo.cancelled() && !memo.spent()) {
        moved = false;
        for (int step = 0; step <= splays && !memo.cancelled() && !memo.spent(); ++step) {
            std::vector<SplayAngles> batch;
            if (step == 0) {
                for (int t : tilts)
                    if (t != here.angles.tilt && std::abs(t - here.angles.tilt) <= tiltStep)
                        batch.push_back({t, here.angles.splays});
            } else {
                const std::size_t k = static_cast<std::size_t>(step - 1);
                for (int v = 0; v <= maxSplay; ++v) {
                    if (v == here.angles.splays[k])
                        continue;
                    SplayAngles next = here.angles;
                    next.splays[k] = v;
                    batch.push_back(next);
                }
            }
            moved = moveWithin(batch) || moved;
        }
        if (moved || memo.cancelled() || memo.spent())
            continue;
        std::vector<SplayAngles> batch;
        for (int from = 0; from < splays; ++from)
            for (int to = std::max(0, from - transferReach); to <= std::min(splays - 1, from + transferReach);
                 ++to) {
                SplayAngles next = here.angles;
                int& giving = next.splays[static_cast<std::size_t>(from)];
                int& taking = next.splays[static_cast<std::size_t>(to)];
                if (to == from || giving == 0 || taking == maxSplay)
                    continue;
                --giving;
                ++taking;
                batch.push_back(next);
            }
        moved = moveWithin(batch);
    }
    return here;
}

} // namespace

AutoSplayResult AutoSplay::search(SearchMethod method, QThreadPool* pool,
                                  const std::function<void(int permille)>& progress,
                                  const std::atomic_bool* cancel) const
{
    AutoSplayResult result;
    result.before = current();
    const auto report = [&](int permille) {
        if (progress)
            progress(std::clamp(permille, 0, 1000));
    };
    Memo memo(*this, pool, cancel);
    const std::vector<int> tilts = tiltsOf(*this, m_currentTilt);
    const int splays = m_boxes - 1;
    const int values = m_settings.maxSplay + 1;
    long long everything = static_cast<long long>(tilts.size());
    for (int k = 0; k < splays && everything <= exhaustiveLimit; ++k)
        everything *= values;
    if (method == SearchMethod::Exhaustive ||
        (method == SearchMethod::Automatic && everything <= exhaustiveLimit)) {
        // Every splay vector in turn, counting in base maxSplay + 1, each at every tilt.
        std::vector<int> shape(static_cast<std::size_t>(splays), 0);
        long long done = 0;
        long long total = static_cast<long long>(tilts.size());
        for (int k = 0; k < splays; ++k)
            total *= values;
        bool more = true;
        while (more && !memo.cancelled()) {
            std::vector<SplayAngles> batch;
            for (int i = 0; i < 64 && more; ++i) {
                for (int t : tilts)
                    batch.push_back({t, shape});
                more = false;
                for (std::size_t k = 0; k < shape.size(); ++k) {
                    if (++shape[k] < values) {
                        more = true;
                        break;
                    }
                    shape[k] = 0;
                }
            }
            memo.score(batch);
            done += static_cast<long long>(batch.size());
            report(static_cast<int>(done * 1000 / std::max(1LL, total)));
        }
    } else {
        // The hand designer's starting points, every one at every tilt.
        std::vector<SplayAngles> seeds;
        for (const std::vector<int>& shape : arcsAndRamps(m_boxes, m_settings.maxSplay))
            for (int t : tilts)
                seeds.push_back({t, shape});
        memo.score(seeds);
        report(250);
        // A straight upper part over an arc: the array's case changes with the length of that part more
        // than one splay at a time can show, so each length is a start of its own, tried at the tilts the
        // arcs and ramps found best.
        std::vector<ScoredAngles> ranked = byRank(memo.scored());
        std::vector<int> goodTilts;
        for (const ScoredAngles& s : ranked)
            if (static_cast<int>(goodTilts.size()) < straightPartTilts &&
                std::find(goodTilts.begin(), goodTilts.end(), s.angles.tilt) == goodTilts.end())
                goodTilts.push_back(s.angles.tilt);
        std::vector<SplayAngles> straightParts;
        for (int straight = 1; straight < splays; ++straight)
            for (int a = 1; a <= m_settings.maxSplay; ++a) {
                std::vector<int> shape(static_cast<std::size_t>(splays), a);
                std::fill_n(shape.begin(), straight, 0);
                for (int t : goodTilts)
                    straightParts.push_back({t, shape});
            }
        memo.score(straightParts);
        report(400);
        // Descents from the best few shapes, each at its best tilt, so that they do not all start in one
        // place; then from the best start of each tilt not yet taken, which the budget reaches for short
        // hangings only.
        ranked = byRank(memo.scored());
        std::vector<ScoredAngles> starts;
        for (const ScoredAngles& s : ranked) {
            if (static_cast<int>(starts.size()) == descentStarts)
                break;
            const bool shapeTaken = std::any_of(starts.begin(), starts.end(), [&](const ScoredAngles& t) {
                return t.angles.splays == s.angles.splays;
            });
            if (!shapeTaken)
                starts.push_back(s);
        }
        std::vector<ScoredAngles> laterStarts;
        for (const ScoredAngles& s : ranked) {
            const auto sameTilt = [&](const ScoredAngles& t) { return t.angles.tilt == s.angles.tilt; };
            if (std::none_of(starts.begin(), starts.end(), sameTilt) &&
                std::none_of(laterStarts.begin(), laterStarts.end(), sameTilt))
                laterStarts.push_back(s);
        }
        // The design as it stands, when its angles are ones the lists and the settings allow.
        SplayAngles here{m_currentTilt, {}};
        bool allowed = true;
        for (int box = 2; box <= m_boxes; ++box) {
            const std::optional<double> v = m_request.design.angles(box).value();
            allowed = allowed && v && *v == std::floor(*v) && *v >= 0 && *v <= m_settings.maxSplay;
            here.splays.push_back(v ? static_cast<int>(*v) : 0);
        }
        if (allowed)
            if (const std::optional<ScoredAngles> s = memo.score({here}).front())
                starts.push_back(*s);
        // Each first descent may work out an equal share of what the budget leaves, so that a long first
        // one cannot take the others' turn; the later ones share what the first leave.
        const std::size_t left = static_cast<std::size_t>(std::max(0, candidateBudget - memo.evaluated()));
        for (std::size_t i = 0; i < starts.size() && !memo.cancelled(); ++i) {
            memo.limitTo(static_cast<std::size_t>(memo.evaluated()) + left / starts.size());
            descend(memo, starts[i], tilts, m_settings.maxSplay);
            report(400 + static_cast<int>(500 * (i + 1) / starts.size()));
        }
        memo.limitTo(static_cast<std::size_t>(candidateBudget));
        for (std::size_t i = 0; i < laterStarts.size() && !memo.cancelled() && !memo.spent(); ++i)
            descend(memo, laterStarts[i], tilts, m_settings.maxSplay);
        report(1000);
    }
    result.cancelled = memo.cancelled();
    result.evaluated = memo.evaluated();
    if (!result.cancelled)
        result.best = choose(memo.scored());
    return result;
}

} // namespace coverage
