/*
 * Holds the audience levels of one map or one sweep and derives the table, the plot and the
 * exports from them on demand. A computed map replaces the levels by its single band, and a
 * cleared map empties them. startSweep checks its input and gives every band but the last to the
 * worker; finishSweep then runs the last one through the calculator and stores all bands with
 * their average. During that last run m_inSweep keeps the map signals from touching the stored
 * levels. An empty m_average is read throughout as a single map.
 */
#include "session/coverage_session.h"

#include "coverage/grid_layout.h"
#include "draw/image_surface.h"
#include "io/output_file.h"
#include "session/band_list.h"
#include "session/csv_export.h"
#include "session/message_sink.h"
#include "session/spl_session.h"

#include <QImage>

namespace session {

namespace {

QString bandText(int hz)
{
    return QStringLiteral("%1 Hz").arg(hz);
}

QString comparisonChoice()
{
    return QStringLiteral("Auto splay: before and after");
}

} // namespace

QString noAudiencePoints()
{
    return QStringLiteral("no audience points");
}

CoverageSession::CoverageSession(SplSession& spl, MessageSink& messages)
    : m_spl(spl)
    , m_messages(messages)
{
    connect(&m_spl, &SplSession::mapComputed, this, &CoverageSession::showMap);
    connect(&m_spl, &SplSession::mapCleared, this, &CoverageSession::clear);
    // The plot's distances are marked in the unit: a window showing it draws it again at once.
    connect(&m_spl, &SplSession::lengthUnitChanged, this, &CoverageSession::changed);
    // The worker's reports end at m_total - 1, since the last band is not its own; finishSweep
    // makes the final step.
    connect(&m_sweep, &WorkerJob::progressed, this, [this](int bands) {
        m_done = bands;
        emit sweepProgress(m_done, m_total);
    });
}

CoverageSession::~CoverageSession() = default;

void CoverageSession::showMap()
{
    // Within a sweep the last band's run is collected by finishSweep.
    if (m_inSweep)
        return;
    m_bands = {{m_spl.state().frequencia, m_spl.audienceLevels()}};
    m_areaCount = m_spl.audienceAreas();
    m_average.clear();
    m_plotChoice = 0;
    emit changed();
}

void CoverageSession::clear()
{
    // During the sweep's last run the old levels stay, so that a run that fails leaves them on
    // show. With nothing held there is nothing to announce either.
    if (m_inSweep || m_bands.empty())
        return;
    m_bands.clear();
    m_average.clear();
    m_plotChoice = 0;
    emit changed();
}

std::vector<CoverageRow> CoverageSession::table() const
{
    std::vector<CoverageRow> rows;
    for (const coverage::BandLevels& band : m_bands)
        for (const coverage::AreaStatistics& figures : coverage::summarise(band.levels, m_areaCount))
            rows.push_back({figures.area, band.hz, bandText(band.hz), figures});
    // A single map has no average.
    if (m_average.empty())
        return rows;
    // The band centre 0 marks these rows as averages, and the table's CSV export tells them apart
    // by it.
    for (const coverage::AreaStatistics& figures : coverage::summarise(m_average, m_areaCount))
        rows.push_back({figures.area, 0, QStringLiteral("Average"), figures});
    return rows;
}

QStringList CoverageSession::plotChoices() const
{
    // The order gives m_plotChoice its meaning, and chosenPlot decodes the same order, so the two
    // must change together. For a sweep of three bands 0 is all bands, 1 to 3 are the bands, 4 is
    // the average and 5 the comparison, if there is one. For a single map 0 is its band and 1 the
    // comparison.
    QStringList choices;
    if (!m_average.empty())
        choices << QStringLiteral("All bands");
    for (const coverage::BandLevels& band : m_bands)
        choices << bandText(band.hz);
    if (!m_average.empty())
        choices << QStringLiteral("Average");
    if (!m_comparison.empty() && !m_bands.empty())
        choices << comparisonChoice();
    return choices;
}

void CoverageSession::showComparison(const coverage::LevelPlot& plot)
{
    m_comparison = plot;
    // An empty plot removes the last entry, which may be the chosen one: with a single map, index
    // 1 is then past the one entry left and falls back to 0.
    if (m_plotChoice >= plotChoices().size())
        m_plotChoice = 0;
    emit changed();
}

void CoverageSession::choosePlot(int index)
{
    // Choosing the current entry again emits nothing, so a list that sets its index on changed()
    // does not set off another round.
    if (index < 0 || index >= plotChoices().size() || index == m_plotChoice)
        return;
    m_plotChoice = index;
    emit changed();
}

coverage::LevelPlot CoverageSession::plot() const
{
    coverage::LevelPlot shown = chosenPlot();
    // Set on each reading rather than when the plot is stored, so a kept comparison follows a
    // later change of unit.
    shown.unit = m_spl.lengthUnit();
    return shown;
}

coverage::LevelPlot CoverageSession::chosenPlot() const
{
    // Matched by text because its index moves with the number of bands. value() also copes with an
    // index that has no entry, as when no levels are held.
    if (plotChoices().value(m_plotChoice) == comparisonChoice())
        return m_comparison;
    if (m_average.empty() || m_plotChoice == 0)
        return coverage::levelPlot(m_bands, m_average);
    // Entry 0 was handled above, so entry k is band k - 1. With three bands, entry 4 gives 3,
    // which is past the last band and means the average.
    const std::size_t band = static_cast<std::size_t>(m_plotChoice - 1);
    if (band < m_bands.size())
        return coverage::levelPlot({m_bands[band]}, {});
    return coverage::levelPlot({}, m_average);
}

void CoverageSession::showSweep(std::vector<coverage::BandLevels> bands)
{
    // Has to be taken before the next line moves the bands away.
    m_average = coverage::energyAverage(bands);
    m_bands = std::move(bands);
    m_areaCount = m_spl.audienceAreas();
    m_plotChoice = 0;
    emit changed();
}

bool CoverageSession::startSweep(const QString& list)
{
    if (m_sweep.running()) {
        warn(QStringLiteral("A sweep is running already"));
        return false;
    }
    const BandList parsed = parseBandList(list);
    if (!parsed.error.isEmpty()) {
        warn(QStringLiteral("The sweep cannot start: ") + parsed.error);
        return false;
    }
    if (!m_spl.mapFrame() || !m_spl.controls().Command1.enabled) {
        warn(QStringLiteral("The sweep needs a map: start the calculator first"));
        return false;
    }
    // Repeated bands bring only a notice; the sweep goes on with parsed.bands.
    if (!parsed.repeats.isEmpty())
        m_messages.show({warningTitle(), QStringLiteral("The sweep: ") + parsed.repeats, MessageIcon::None});
    m_sweepBands = parsed.bands;
    m_done = 0;
    m_total = static_cast<int>(m_sweepBands.size());
    // Every band but the last is computed on the worker, into a state and pictures of its own made like
    // the window's; the last is the calculator's own run on this thread, which shows it.
    spl::MapRequest request = m_spl.request();
    // Points into the calculator's session, which therefore has to outlive the worker's run.
    request.rowThreads = &m_spl.rowThreads();
    const draw::AreaLineEnds lineEnds = m_spl.areaLineEnds();
    // A run rewrites the whole state but the band and the speed of sound, so the worker starts from those
    // alone rather than copying the calculator's grids.
    spl::CalculatorState base;
    base.velso = m_spl.state().velso;
    base.distanciamax = m_spl.state().distanciamax;
    const auto Picture1 = likeness(m_spl.pictures().Picture1);
    const auto Picture33 = likeness(m_spl.pictures().Picture33);
    const auto Picture44 = likeness(m_spl.pictures().Picture44);
    // Needs at least one band in the list. With exactly one, this is empty and the calculator's
    // own run is the whole sweep.
    std::vector<int> workerBands(m_sweepBands.begin(), m_sweepBands.end() - 1);
    // One state for every band, as the calculator keeps one: each run rewrites all of it but the band, and
    // reusing its grids spares sizing them afresh for each band.
    m_sweep.start(
        [request, lineEnds, state = std::move(base), workerBands, Picture1, Picture33,
         Picture44](const WorkerJob::Control& control) mutable {
            std::vector<coverage::BandLevels> swept;
            for (const int hz : workerBands) {
                if (control.cancelled())
                    break;
                const std::optional<coverage::MapFrame> frame =
                    computeBandInto(state, request, lineEnds, {*Picture1, *Picture33, *Picture44}, hz);
                // Ending early leaves the count short, by which finishSweep knows that the sweep
                // is not complete.
                if (!frame)
                    break;
                // The levels are read out now, because the next band's run overwrites the grids in
                // state.
                const coverage::GridLayout layout = coverage::GridLayout::of(state);
                swept.push_back(
                    {hz, coverage::readAudience(coverage::audiencePoints(request.design, layout,
                                                                         request.design.options.earHeight),
                                                *frame, layout, state.matriudB)});
                control.report(static_cast<int>(swept.size()));
            }
            return swept;
        },
        [this](std::vector<coverage::BandLevels> swept, bool cancelled) {
            finishSweep(std::move(swept), cancelled);
        });
    emit changed();
    emit sweepProgress(0, m_total);
    return true;
}

void CoverageSession::cancelSweep()
{
    m_sweep.cancel();
}

void CoverageSession::finishSweep(std::vector<coverage::BandLevels> swept, bool cancelled)
{
    // The worker's share is one band fewer than the list: a sweep of five needs four here, a sweep
    // of one needs none. Anything less, or a cancel, skips the last run and keeps what was shown.
    const bool complete = !cancelled && swept.size() + 1 == m_sweepBands.size();
    if (complete) {
        // The last band as a run of the calculator: it is the map shown afterwards.
        m_inSweep = true;
        const int last = m_sweepBands.back();
        const std::optional<int> index = bandIndexOf(last);
        bool shown = false;
        // mapCleared or mapComputed raised by the two calls below is ignored while m_inSweep is
        // set; otherwise showMap would put the last band alone in place of the earlier levels.
        if (index) {
            m_spl.chooseBand(*index);
            shown = m_spl.pressStart().isDone();
        }
        // Lowered whether or not the run succeeded, or showMap and clear would ignore all later
        // maps.
        m_inSweep = false;
        // Stored only now that every band is there. If the last run was refused, the old levels,
        // average and plot choice remain.
        if (shown) {
            swept.push_back({last, m_spl.audienceLevels()});
            m_average = coverage::energyAverage(swept);
            m_bands = std::move(swept);
            m_areaCount = m_spl.audienceAreas();
            m_plotChoice = 0;
            m_done = m_total;
        }
    }
    // Sent however the sweep ended; after a cancel or a failure m_done is still below m_total.
    emit sweepProgress(m_done, m_total);
    emit changed();
}

io::Status CoverageSession::writePlot(const QString& path) const
{
    const coverage::LevelPlot levels = plot();
    return writePlotFile(path, QStringLiteral("Level along the audience"),
                         [&levels](QPaintDevice& device) { coverage::drawLevelPlot(device, levels); });
}

io::Status CoverageSession::writeTable(const QString& path) const
{
    return writeCoverageTableCsv(table(), path);
}

io::Status CoverageSession::writeLevels(const QString& path) const
{
    // Covers every band held, whichever entry the plot shows.
    return writeAudienceCsv(m_bands, m_average, m_areaCount, path);
}

void CoverageSession::warn(const QString& text)
{
    m_messages.show({warningTitle(), text, MessageIcon::Critical});
}

} // namespace session
