#include "coverage/auto_splay.h"

#include "model/design.h"
#include "model/numeric.h"
#include "model/parallel_rows.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

namespace coverage {

namespace {

// Candidates the automatic method still tries one by one rather than search among: every tilt and splay of
// four boxes of whole degrees.
constexpr long long exhaustiveLimit = 7203;
// The most candidates a local search works out, starts included, misses of the audience left out of the
// count since they cost next to nothing.
constexpr int candidateBudget = 2400;
// Descents that start from the best distinct shapes, beside the ones from the design as it stands and from
// the geometric start.
constexpr int descentStarts = 6;
// Splays: how far apart two splays may be for a descent to pass a step from one to the other.
constexpr int transferReach = 2;
// Tilts at which the shapes with a straight upper part are tried.
constexpr int straightPartTilts = 3;
// The geometric start's iteration: it stops once no landing moves more than this (metres), or after so
// many rounds.
constexpr double landingSettled = 0.01;
constexpr int geometricRounds = 20;

// A candidate as indices into the tilt and splay lists: they order the memo and the sets, and a descent
// steps through them.
struct Choice
{
    int tilt = 0;
    std::vector<int> splays;
};

using Key = std::pair<int, std::vector<int>>;

Key keyOf(const Choice& choice)
{
    return {choice.tilt, choice.splays};
}

double degreesOf(double radians)
{
    return radians * 180 / field::pi;
}

auto rankOf(const ScoredAngles& s)
{
    return std::make_tuple(-s.figures.mean, s.angles.splaySum(), s.angles.tilt, s.angles.splays);
}

} // namespace

std::vector<AudienceLevel> plotLevels(const std::vector<PointLevel>& levels)
{
    std::vector<AudienceLevel> plotted;
    plotted.reserve(levels.size());
    for (const PointLevel& l : levels)
        plotted.push_back({l.point, model::toSingle(l.level)});
    return plotted;
}

bool preferable(const ScoredAngles& a, const ScoredAngles& b)
{
    if (std::fabs(a.figures.spread - b.figures.spread) > spreadTie)
        return a.figures.spread < b.figures.spread;
    return rankOf(a) < rankOf(b);
}

std::optional<ScoredAngles> choose(const std::vector<ScoredAngles>& candidates)
{
    if (candidates.empty())
        return std::nullopt;
    double smallest = candidates.front().figures.spread;
    for (const ScoredAngles& c : candidates)
        smallest = std::min(smallest, c.figures.spread);
    // Among the near-equal, the rest of the order alone decides, so that the choice is one and the same
    // whatever order the candidates came in.
    const ScoredAngles* best = nullptr;
    for (const ScoredAngles& c : candidates) {
        if (c.figures.spread > smallest + spreadTie)
            continue;
        if (!best || rankOf(c) < rankOf(*best))
            best = &c;
    }
    return *best;
}

std::vector<std::vector<int>> arcsAndRamps(int boxes, int values)
{
    std::vector<std::vector<int>> shapes;
    const int splays = boxes - 1;
    if (splays <= 0)
        return {{}};
    for (int a = 0; a < values; ++a) {
        for (int b = a; b < values; ++b) {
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

HangSetting hangSettingOf(const spl::MapRequest& request, const std::vector<int>& bands)
{
    const model::Design& design = request.design;
    HangSetting setting;
    setting.type = design.box;
    setting.boxes = design.boxCount();
    setting.hangingHeight = design.distanciaterra.valueOr0();
    setting.areas = areaSpans(design);
    setting.earHeight = design.options.earHeight;
    setting.resolution = design.resolution.single().value_or(0.3f);
    setting.mapRight = request.mapRight;
    setting.mapTop = request.mapTop;
    setting.drives = design.drives;
    for (const int hz : bands) {
        field::BandOptions band;
        band.centre = hz;
        band.frequencies = design.options.frequencies;
        band.air = design.options.air;
        band.celsius = design.options.celsius;
        band.humidity = design.options.humidity;
        setting.bands.push_back(band);
    }
    return setting;
}

namespace {

SplayAngles anglesOfRequest(const spl::MapRequest& request)
{
    SplayAngles angles;
    angles.tilt = request.design.angles(1).valueOr0();
    for (int box = 2; box <= request.design.boxCount(); ++box)
        angles.splays.push_back(request.design.angles(box).valueOr0());
    return angles;
}

std::vector<double> listOf(const model::AngleRange& range, double largest)
{
    std::vector<double> angles;
    for (int i = 0; i < range.count(); ++i)
        if (range.angle(i) <= largest || i == 0)
            angles.push_back(range.angle(i));
    return angles;
}

} // namespace

AutoSplay::AutoSplay(HangSetting setting, SplayAngles current, AutoSplaySettings settings)
    : AutoSplay(std::move(setting), std::move(current), std::move(settings), nullptr)
{
}

AutoSplay::AutoSplay(HangSetting setting, SplayAngles current, AutoSplaySettings settings,
                     std::shared_ptr<const model::HangGeometry> currentHang)
    : m_judge(std::move(setting))
    , m_current(std::move(current))
    , m_currentHang(std::move(currentHang))
    , m_settings(std::move(settings))
{
    const model::BoxType& type = m_judge.setting().type;
    m_current.splays.resize(static_cast<std::size_t>(std::max(0, boxes() - 1)), 0);
    if (!m_currentHang)
        m_currentHang = std::make_shared<const model::HangGeometry>(m_judge.hang(m_current));
    m_tilts = m_settings.keepTilt ? std::vector<double>{m_current.tilt} : listOf(type.tilts, type.tilts.end);
    m_splays = listOf(type.splays, m_settings.maxSplay);
}

AutoSplay::AutoSplay(const spl::MapRequest& request, AutoSplaySettings settings)
    : AutoSplay(hangSettingOf(request, settings.bands), anglesOfRequest(request), settings,
                spl::hangOf(request))
{
}

std::optional<SplayFigures> AutoSplay::current() const
{
    return m_judge.figures(*m_currentHang, m_settings.target, m_judge.setting().drives);
}

std::optional<SplayFigures> AutoSplay::figures(const SplayAngles& angles) const
{
    return m_judge.figures(angles, m_settings.target);
}

std::vector<PointLevel> AutoSplay::currentLevels() const
{
    if (m_judge.setting().bands.empty())
        return {};
    return m_judge.levels(*m_currentHang);
}

std::vector<PointLevel> AutoSplay::levels(const SplayAngles& angles) const
{
    if (m_judge.setting().bands.empty())
        return {};
    return m_judge.levels(m_judge.hang(angles));
}

model::IndexedFrom1<model::BoxDrive, model::mostBoxes>
AutoSplay::drivesWith(const std::vector<double>& gains) const
{
    model::IndexedFrom1<model::BoxDrive, model::mostBoxes> drives = m_judge.setting().drives;
    for (int k = 1; k <= model::mostBoxes; ++k)
        drives(k).gain =
            static_cast<std::size_t>(k - 1) < gains.size() ? gains[static_cast<std::size_t>(k - 1)] : 0;
    return drives;
}

std::optional<SplayFigures> AutoSplay::figures(const SplayAngles& angles,
                                               const std::vector<double>& gains) const
{
    return m_judge.figures(angles, m_settings.target, drivesWith(gains));
}

std::vector<PointLevel> AutoSplay::levels(const SplayAngles& angles, const std::vector<double>& gains) const
{
    if (m_judge.setting().bands.empty())
        return {};
    return m_judge.levels(m_judge.hang(angles), drivesWith(gains));
}

std::optional<std::pair<std::vector<double>, SplayFigures>>
AutoSplay::shade(const SplayAngles& angles, QThreadPool* pool, const std::atomic_bool* cancel) const
{
    // Steps below 0 dB, per box: whole numbers order the visited places exactly.
    const int deepest = static_cast<int>(std::lround(-deepestShading / shadingStep));
    const auto gainsOf = [](const std::vector<int>& steps) {
        std::vector<double> gains;
        for (const int step : steps)
            gains.push_back(step == 0 ? 0.0 : -shadingStep * step);
        return gains;
    };
    std::vector<int> here(static_cast<std::size_t>(boxes()), 0);
    std::optional<SplayFigures> start = figures(angles, gainsOf(here));
    if (!start)
        return std::nullopt;
    ScoredAngles hereScore{angles, *start};
    std::set<std::vector<int>> visited{here};
    while (!(cancel && cancel->load())) {
        std::vector<std::vector<int>> batch;
        for (std::size_t k = 0; k < here.size(); ++k)
            for (const int move : {1, -1}) {
                std::vector<int> next = here;
                next[k] += move;
                if (next[k] >= 0 && next[k] <= deepest && !visited.count(next))
                    batch.push_back(next);
            }
        std::vector<std::optional<SplayFigures>> results(batch.size());
        model::forEachRow(static_cast<int>(batch.size()), pool, [&](int i) {
            const std::size_t k = static_cast<std::size_t>(i - 1);
            results[k] = figures(angles, gainsOf(batch[k]));
        });
        // The first of the batch's best, the batch in a fixed order: the same on any number of threads.
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (results[i] && preferable(ScoredAngles{angles, *results[i]},
                                         best ? ScoredAngles{angles, *results[*best]} : hereScore))
                best = i;
        if (!best)
            return std::make_pair(gainsOf(here), hereScore.figures);
        here = batch[*best];
        hereScore.figures = *results[*best];
        visited.insert(here);
    }
    return std::nullopt;
}

SplayAngles AutoSplay::geometricStart() const
{
    const HangSetting& setting = m_judge.setting();
    const int splays = boxes() - 1;
    SplayAngles angles{m_settings.keepTilt ? m_current.tilt : m_tilts.front(),
                       std::vector<double>(static_cast<std::size_t>(std::max(0, splays)), 0)};
    if (setting.areas.empty())
        return angles;
    // The audience's far end and near end, on the areas' lines where the rays land.
    QPointF farEnd{-1, 0};
    QPointF nearEnd{0, 0};
    bool first = true;
    for (const AreaSpan& area : setting.areas) {
        for (const QPointF end : {QPointF(area.near, area.nearHeight), QPointF(area.far, area.farHeight)}) {
            if (end.x() > farEnd.x())
                farEnd = end;
            if (first || end.x() < nearEnd.x())
                nearEnd = end;
            first = false;
        }
    }
    const double largestTotal = splays * m_splays.back();
    const auto aimAt = [](const model::BoxPlacement& box, QPointF point) {
        return degreesOf(std::atan2(box.frontMiddle.y() - point.y(), point.x() - box.frontMiddle.x()));
    };
    std::vector<QPointF> landed;
    for (int round = 0; round < geometricRounds; ++round) {
        const model::HangGeometry hang = m_judge.hang(angles);
        std::vector<QPointF> points;
        std::vector<double> reach;
        bool settled = !landed.empty();
        for (int k = 1; k <= hang.boxCount(); ++k) {
            const model::BoxPlacement& box = hang.aimed(k);
            const std::optional<double> t = rayReach(box, setting.areas);
            const double d =
                t ? *t : std::hypot(farEnd.x() - box.frontMiddle.x(), farEnd.y() - box.frontMiddle.y());
            reach.push_back(std::max(d, 1e-3));
            points.push_back(box.frontMiddle + box.axis * d);
            if (!landed.empty()) {
                const QPointF moved = points.back() - landed[static_cast<std::size_t>(k - 1)];
                settled = settled && std::hypot(moved.x(), moved.y()) <= landingSettled;
            }
        }
        if (settled)
            break;
        landed = points;
        if (!m_settings.keepTilt)
            angles.tilt = std::clamp(aimAt(hang.aimed(1), farEnd), m_tilts.front(), m_tilts.back());
        if (splays == 0)
            continue;
        const double total =
            std::clamp(aimAt(hang.aimed(hang.boxCount()), nearEnd) - angles.tilt, 0.0, largestTotal);
        double inverse = 0;
        for (int k = 2; k <= hang.boxCount(); ++k)
            inverse += 1 / reach[static_cast<std::size_t>(k - 1)];
        for (int k = 2; k <= hang.boxCount(); ++k)
            angles.splays[static_cast<std::size_t>(k - 2)] =
                total / inverse / reach[static_cast<std::size_t>(k - 1)];
    }
    // To the lists: the tilt to its nearest, the splays by their largest remainders so that the total
    // stays as near as the list's step allows.
    const model::BoxType& type = setting.type;
    if (!m_settings.keepTilt) {
        double nearest = m_tilts.front();
        for (const double t : m_tilts)
            if (std::fabs(t - angles.tilt) < std::fabs(nearest - angles.tilt))
                nearest = t;
        angles.tilt = nearest;
    }
    if (splays > 0) {
        const double step = type.splays.step;
        const int most = static_cast<int>(m_splays.size()) - 1;
        std::vector<double> exact;
        for (const double g : angles.splays)
            exact.push_back(std::clamp((g - m_splays.front()) / step, 0.0, static_cast<double>(most)));
        const double sum = std::accumulate(exact.begin(), exact.end(), 0.0);
        const int wanted = static_cast<int>(model::roundHalfEven(sum));
        std::vector<int> index;
        for (const double e : exact)
            index.push_back(static_cast<int>(std::floor(e)));
        int given = std::accumulate(index.begin(), index.end(), 0);
        std::vector<std::size_t> order(exact.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return exact[a] - index[a] > exact[b] - index[b];
        });
        for (std::size_t i = 0; given < wanted && i < order.size(); ++i)
            if (index[order[i]] < most) {
                ++index[order[i]];
                ++given;
            }
        for (std::size_t k = 0; k < index.size(); ++k)
            angles.splays[k] = m_splays[static_cast<std::size_t>(index[k])];
    }
    return angles;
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

// The search's bookkeeping: every candidate worked out so far, by its indices, and the order they came in.
class Memo
{
public:
    Memo(const AutoSplay& optimiser, QThreadPool* pool, const std::atomic_bool* cancel)
        : m_optimiser(optimiser)
        , m_pool(pool)
        , m_cancel(cancel)
    {
    }

    SplayAngles anglesOf(const Choice& choice) const
    {
        SplayAngles angles{m_optimiser.tilts()[static_cast<std::size_t>(choice.tilt)], {}};
        for (const int s : choice.splays)
            angles.splays.push_back(m_optimiser.splays()[static_cast<std::size_t>(s)]);
        return angles;
    }

    bool cancelled() const { return m_cancel && m_cancel->load(); }
    // Whether the search has worked out as many candidates as it may now: counted in candidates, not in
    // time, so that the answer stays the same on any machine.
    bool spent() const { return m_scored.size() >= m_limit; }
    void limitTo(std::size_t candidates) { m_limit = candidates; }

    // Works out the candidates not yet known, side by side; the scores of the batch, in its order, with
    // nothing for a candidate that is not one.
    std::vector<std::optional<ScoredAngles>> score(const std::vector<Choice>& batch)
    {
        std::vector<Choice> fresh;
        std::set<Key> seen;
        for (const Choice& choice : batch)
            if (!m_known.count(keyOf(choice)) && seen.insert(keyOf(choice)).second)
                fresh.push_back(choice);
        std::vector<std::optional<SplayFigures>> results(fresh.size());
        model::forEachRow(static_cast<int>(fresh.size()), m_pool, [&](int i) {
            const std::size_t k = static_cast<std::size_t>(i - 1);
            results[k] = judged(anglesOf(fresh[k]));
        });
        for (std::size_t k = 0; k < fresh.size(); ++k) {
            m_known.emplace(keyOf(fresh[k]), results[k]);
            if (results[k])
                m_scored.push_back({anglesOf(fresh[k]), *results[k]});
        }
        std::vector<std::optional<ScoredAngles>> scores;
        for (const Choice& choice : batch) {
            const std::optional<SplayFigures>& f = m_known.at(keyOf(choice));
            scores.push_back(f ? std::optional<ScoredAngles>(ScoredAngles{anglesOf(choice), *f})
                               : std::nullopt);
        }
        return scores;
    }

    const std::vector<ScoredAngles>& scored() const { return m_scored; }
    int evaluated() const { return static_cast<int>(m_scored.size()); }

private:
    // A candidate's figures; none where a box misses the audience and the settings forbid it, which the
    // rays tell before any level is worked out.
    std::optional<SplayFigures> judged(const SplayAngles& angles) const
    {
        const SplayJudge& judge = m_optimiser.judge();
        if (m_optimiser.settings().everyBoxOnAudience) {
            const std::vector<int> landings = judge.landings(judge.hang(angles));
            if (std::find(landings.begin(), landings.end(), 0) != landings.end())
                return std::nullopt;
        }
        return m_optimiser.figures(angles);
    }

    const AutoSplay& m_optimiser;
    QThreadPool* m_pool;
    const std::atomic_bool* m_cancel;
    std::map<Key, std::optional<SplayFigures>> m_known;
    std::vector<ScoredAngles> m_scored;
    std::size_t m_limit = static_cast<std::size_t>(-1);
};

// The candidates from the smallest spread up, equal spreads by the rest of the ties rule: a strict order,
// which the ties rule itself is not.
std::vector<ScoredAngles> byRank(std::vector<ScoredAngles> candidates)
{
    const auto rank = [](const ScoredAngles& s) {
        return std::make_tuple(s.figures.spread, -s.figures.mean, s.angles.splaySum(), s.angles.tilt,
                               s.angles.splays);
    };
    std::sort(candidates.begin(), candidates.end(),
              [&](const ScoredAngles& a, const ScoredAngles& b) { return rank(a) < rank(b); });
    return candidates;
}

// The indices of angles in a list that holds them exactly; empty when one is not in it.
std::optional<Choice> choiceOf(const SplayAngles& angles, const std::vector<double>& tilts,
                               const std::vector<double>& splays)
{
    const auto indexIn = [](const std::vector<double>& list, double value) {
        const auto it = std::find(list.begin(), list.end(), value);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    };
    Choice choice{indexIn(tilts, angles.tilt), {}};
    bool allowed = choice.tilt >= 0;
    for (const double s : angles.splays) {
        choice.splays.push_back(indexIn(splays, s));
        allowed = allowed && choice.splays.back() >= 0;
    }
    if (!allowed)
        return std::nullopt;
    return choice;
}

// Moves from start one angle at a time, each time to the best other value of that angle while it is
// preferable, until no angle can move; never back to a place it has been, so that the near-equal spreads
// of the ties rule cannot make it go round for ever.
void descend(Memo& memo, const Choice& startChoice, const ScoredAngles& start, int tilts, int values)
{
    Choice here = startChoice;
    ScoredAngles hereScore = start;
    std::set<Key> visited{keyOf(here)};
    const int splays = static_cast<int>(here.splays.size());
    // Moves to the best preferable place of the batch not yet visited; whether it moved.
    const auto moveWithin = [&](const std::vector<Choice>& batch) {
        const std::vector<std::optional<ScoredAngles>> scores = memo.score(batch);
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (scores[i] && !visited.count(keyOf(batch[i])) &&
                preferable(*scores[i], best ? *scores[*best] : hereScore))
                best = i;
        if (!best)
            return false;
        here = batch[*best];
        hereScore = *scores[*best];
        visited.insert(keyOf(here));
        return true;
    };
    // One angle at a time (0 the tilt, k splay k); where none moves, a step passed from one splay to
    // another nearby, which keeps the curve's total: the spread depends on the total more than on how it is
    // shared out, so single changes alone stop short of the better shares.
    bool moved = true;
    while (moved && !memo.cancelled() && !memo.spent()) {
        moved = false;
        for (int step = 0; step <= splays && !memo.cancelled() && !memo.spent(); ++step) {
            std::vector<Choice> batch;
            if (step == 0) {
                for (int t = 0; t < tilts; ++t)
                    if (t != here.tilt)
                        batch.push_back({t, here.splays});
            } else {
                const std::size_t k = static_cast<std::size_t>(step - 1);
                for (int v = 0; v < values; ++v) {
                    if (v == here.splays[k])
                        continue;
                    Choice next = here;
                    next.splays[k] = v;
                    batch.push_back(next);
                }
            }
            moved = moveWithin(batch) || moved;
        }
        if (moved || memo.cancelled() || memo.spent())
            continue;
        std::vector<Choice> batch;
        for (int from = 0; from < splays; ++from)
            for (int to = std::max(0, from - transferReach); to <= std::min(splays - 1, from + transferReach);
                 ++to) {
                Choice next = here;
                int& giving = next.splays[static_cast<std::size_t>(from)];
                int& taking = next.splays[static_cast<std::size_t>(to)];
                if (to == from || giving == 0 || taking == values - 1)
                    continue;
                --giving;
                ++taking;
                batch.push_back(next);
            }
        moved = moveWithin(batch);
    }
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
    const SplayAngles geometric = geometricStart();
    if (const std::optional<SplayFigures> f = figures(geometric))
        result.geometric = ScoredAngles{geometric, *f};
    Memo memo(*this, pool, cancel);
    const int tilts = static_cast<int>(m_tilts.size());
    const int splays = boxes() - 1;
    const int values = static_cast<int>(m_splays.size());
    long long everything = tilts;
    for (int k = 0; k < splays && everything <= exhaustiveLimit; ++k)
        everything *= values;
    if (method == SearchMethod::Exhaustive ||
        (method == SearchMethod::Automatic && everything <= exhaustiveLimit)) {
        // Every splay vector in turn, counting in base values, each at every tilt.
        std::vector<int> shape(static_cast<std::size_t>(splays), 0);
        long long done = 0;
        long long total = tilts;
        for (int k = 0; k < splays; ++k)
            total *= values;
        bool more = true;
        while (more && !memo.cancelled()) {
            std::vector<Choice> batch;
            for (int i = 0; i < 64 && more; ++i) {
                for (int t = 0; t < tilts; ++t)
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
        // The hand designer's starting points, every one at every tilt, and the geometric start.
        std::vector<Choice> seeds;
        for (const std::vector<int>& shape : arcsAndRamps(boxes(), values))
            for (int t = 0; t < tilts; ++t)
                seeds.push_back({t, shape});
        const std::optional<Choice> geometricChoice = choiceOf(geometric, m_tilts, m_splays);
        if (geometricChoice)
            seeds.push_back(*geometricChoice);
        memo.score(seeds);
        report(250);
        // A straight upper part over an arc: the array's case changes with the length of that part more
        // than one splay at a time can show, so each length is a start of its own, tried at the tilts the
        // arcs and ramps found best.
        std::vector<ScoredAngles> ranked = byRank(memo.scored());
        std::vector<int> goodTilts;
        for (const ScoredAngles& s : ranked) {
            const int t =
                static_cast<int>(std::find(m_tilts.begin(), m_tilts.end(), s.angles.tilt) - m_tilts.begin());
            if (static_cast<int>(goodTilts.size()) < straightPartTilts &&
                std::find(goodTilts.begin(), goodTilts.end(), t) == goodTilts.end())
                goodTilts.push_back(t);
        }
        std::vector<Choice> straightParts;
        for (int straight = 1; straight < splays; ++straight)
            for (int a = 1; a < values; ++a) {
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
        // The design as it stands and the geometric start, when the lists and the settings allow them.
        for (const std::optional<Choice>& own : {choiceOf(m_current, m_tilts, m_splays), geometricChoice})
            if (own)
                if (const std::optional<ScoredAngles> s = memo.score({*own}).front())
                    starts.push_back(*s);
        // Each first descent may work out an equal share of what the budget leaves, so that a long first
        // one cannot take the others' turn; the later ones share what the first leave.
        const std::size_t left = static_cast<std::size_t>(std::max(0, candidateBudget - memo.evaluated()));
        const auto descendFrom = [&](const ScoredAngles& s) {
            if (const std::optional<Choice> c = choiceOf(s.angles, m_tilts, m_splays))
                descend(memo, *c, s, tilts, values);
        };
        for (std::size_t i = 0; i < starts.size() && !memo.cancelled(); ++i) {
            memo.limitTo(static_cast<std::size_t>(memo.evaluated()) + left / starts.size());
            descendFrom(starts[i]);
            report(400 + static_cast<int>(500 * (i + 1) / starts.size()));
        }
        memo.limitTo(static_cast<std::size_t>(candidateBudget));
        for (std::size_t i = 0; i < laterStarts.size() && !memo.cancelled() && !memo.spent(); ++i)
            descendFrom(laterStarts[i]);
        report(1000);
    }
    result.cancelled = memo.cancelled();
    result.evaluated = memo.evaluated();
    if (!result.cancelled)
        result.best = choose(memo.scored());
    if (result.best && m_settings.shadeGains) {
        if (const auto shaded = shade(result.best->angles, pool, cancel)) {
            result.gains = shaded->first;
            result.best->figures = shaded->second;
        } else {
            result.cancelled = true;
            result.best.reset();
        }
    }
    return result;
}

} // namespace coverage
