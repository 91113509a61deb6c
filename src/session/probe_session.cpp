/*
 * Keeps the probes of a design and the figures shown for them in step. The add, remove, edit and
 * click actions change a copy of the probe list, hand it to the principal session and then call
 * follow(), which computes the box-by-box figures where they apply. showState() then rebuilds the
 * whole control state from the design, those figures and the classic levels. With the classic
 * model, levels come from a sweep on a worker, which gets its inputs by capture and returns its
 * table through finishSweep(). Classic levels are shown only while the probe list equals the one
 * the sweep was started for.
 */
#include "session/probe_session.h"

#include "coverage/audience.h"
#include "coverage/grid_layout.h"
#include "draw/image_surface.h"
#include "model/length_unit.h"
#include "model/locale_number.h"
#include "model/numeric.h"
#include "session/csv_export.h"
#include "session/message_sink.h"
#include "session/principal_session.h"
#include "session/spl_session.h"

#include <cmath>

namespace session {

namespace {

// Metres: the ear of a seated listener, where a probe snaps to when the map has no ear height of its own.
constexpr double seatedEar = 1.2;
// Metres above or below an area's listening line within which a click snaps onto it.
constexpr double snapReach = 3;

// A clicked place to the centimetre: the pointer cannot be placed finer, and the table stays readable.
double toCentimetre(double metres)
{
    // Scaled to centimetres, rounded and scaled back: 3.14159 becomes 314.159, then 314, then
    // 3.14.
    return model::roundHalfEven(metres * 100) / 100;
}

} // namespace

QString classicProbeNotice()
{
    return QStringLiteral("Single-frequency response and arrivals need the box-by-box model.");
}

ProbeSession::ProbeSession(PrincipalSession& principal, MessageSink& messages)
    : m_principal(principal)
    , m_messages(messages)
{
    // With this object as the context, Qt runs the handler on the session's own thread. Only the
    // count changes here, so the tables are not rebuilt for each band.
    connect(&m_sweep, &WorkerJob::progressed, this, [this](int bands) {
        m_controls.sweepDone = bands;
        emit changed();
    });
}

ProbeSession::~ProbeSession() = default;

// The relative setting is applied on each call, so switching it needs no new figures. Without
// figures the plot is an empty one.
coverage::ResponsePlot ProbeSession::plot() const
{
    return m_figures ? coverage::responsePlot(*m_figures, m_controls.relative) : coverage::ResponsePlot();
}

void ProbeSession::open()
{
    // Set before follow(), which computes figures only while the window is open.
    m_open = true;
    follow();
}

void ProbeSession::close()
{
    // The last figures stay as they are and a running sweep goes on. Placing ends, so that a later
    // click in the side view is not taken for a probe.
    m_open = false;
    m_controls.placing = false;
}

// Takes the lowest free number, so a gap is filled first: with "Probe 1" and "Probe 3" the next is
// "Probe 2". The search ends because the list is finite.
QString ProbeSession::nextName() const
{
    const std::vector<model::Probe>& probes = m_principal.design().probes;
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Probe %1").arg(n);
        if (std::none_of(probes.begin(), probes.end(), [&](const model::Probe& p) { return p.name == name; }))
            return name;
    }
}

// Shows the text and returns the same text in the result, so a caller can refuse in one statement.
ActionResult ProbeSession::refuse(const QString& text)
{
    m_messages.show({warningTitle(), text, MessageIcon::Critical});
    return ActionResult::refused(text);
}

void ProbeSession::add()
{
    const model::Design& design = m_principal.design();
    // The middle of area 1 at ear height, where a first look usually starts.
    const model::AudienceArea& area = design.arees(1);
    // Half the length past the area's start, at the mean of its two elevations; an empty field
    // counts as 0. A start of 10, a length of 20 and elevations of 0 and 2 give (20, 1).
    const QPointF middle(area.distancia.valueOr0() + area.llargada.valueOr0() / 2,
                         (area.elevacioz1.valueOr0() + area.elevacioz2.valueOr0()) / 2);
    // Snaps whatever the snap setting says; that setting is read only for clicks in the side view.
    const QPointF place = coverage::snappedToAudience(design, middle, seatedEar, snapReach);
    std::vector<model::Probe> probes = design.probes;
    probes.push_back({nextName(), toCentimetre(place.x()), toCentimetre(place.y())});
    // The new probe is the last row, so with three probes the current row becomes 2. A refused
    // list leaves the selection alone.
    if (m_principal.setProbes(probes))
        m_controls.current = static_cast<int>(probes.size()) - 1;
    follow();
}

void ProbeSession::remove()
{
    std::vector<model::Probe> probes = m_principal.design().probes;
    if (m_controls.current < 0 || m_controls.current >= static_cast<int>(probes.size()))
        return;
    probes.erase(probes.begin() + m_controls.current);
    m_principal.setProbes(probes);
    // The row keeps its number and so moves on to the next probe. Removing the last of three takes
    // row 2 back to 1, and removing the only probe gives -1.
    m_controls.current = std::min(m_controls.current, static_cast<int>(probes.size()) - 1);
    follow();
}

// The figures cover all probes at once, so another row needs only a new display. showState()
// brings a row outside the table back into range.
void ProbeSession::chooseRow(int row)
{
    m_controls.current = row;
    showState();
    emit changed();
}

ActionResult ProbeSession::editCell(int row, int column, const QString& text)
{
    // The edit is made on a copy; the design is untouched until setProbes() takes the whole list.
    std::vector<model::Probe> probes = m_principal.design().probes;
    if (row < 0 || row >= static_cast<int>(probes.size()))
        return ActionResult::done();
    model::Probe& probe = probes[static_cast<std::size_t>(row)];
    ActionResult result = ActionResult::done();
    if (column == 0) {
        probe.name = text.trimmed();
    } else {
        const model::LengthUnit unit = m_principal.lengthUnit();
        const QLocale& locale = m_principal.locale();
        // The cell is read in the shown unit and brought to its stored form before parsing. Unlike
        // a clicked place, a typed one is not rounded to the centimetre here.
        const std::optional<double> value =
            model::parseNumber(model::storedLengthText(text, unit, locale), locale);
        if (!value || !std::isfinite(*value)) {
            result = refuse(QStringLiteral("The %1 of probe \"%2\" must be a number of %3")
                                .arg(column == 1 ? QStringLiteral("x") : QStringLiteral("y"), probe.name,
                                     unit == model::LengthUnit::Metres ? QStringLiteral("metres")
                                                                       : QStringLiteral("feet")));
        } else {
            (column == 1 ? probe.x : probe.y) = *value;
        }
    }
    // The list is handed over only when the text could be read, and setProbes() may still refuse
    // it; its answer then becomes the result.
    if (result)
        result = m_principal.setProbes(probes);
    m_controls.current = row;
    // A refused text goes back to what the probe holds.
    follow();
    emit changed();
    return result;
}

void ProbeSession::pressPlace()
{
    // A second press ends placing at any time, but placing starts only while the button is
    // enabled.
    m_controls.placing = !m_controls.placing && m_controls.place.enabled;
    emit changed();
}

void ProbeSession::checkSnap(bool on)
{
    m_controls.snap = on;
    emit changed();
}

void ProbeSession::chooseRelative(bool on)
{
    m_controls.relative = on;
    emit changed();
}

bool ProbeSession::clickSideView(QPointF metres)
{
    // False tells the caller that the click was not used here.
    if (!m_controls.placing)
        return false;
    // One press of the button is good for one click: placing ends even if the probe list is then
    // refused, and the click still counts as taken.
    m_controls.placing = false;
    const model::Design& design = m_principal.design();
    const QPointF place =
        m_controls.snap ? coverage::snappedToAudience(design, metres, seatedEar, snapReach) : metres;
    std::vector<model::Probe> probes = design.probes;
    probes.push_back({nextName(), toCentimetre(place.x()), toCentimetre(place.y())});
    if (m_principal.setProbes(probes))
        m_controls.current = static_cast<int>(probes.size()) - 1;
    follow();
    return true;
}

void ProbeSession::follow()
{
    const model::Design& design = m_principal.design();
    // Dropped first, so that whenever a condition below fails no figures of an earlier design
    // remain. The rows and buttons are brought up to date even while the window is closed.
    m_figures.reset();
    if (m_open && design.options.levelModel == model::MapModel::BoxByBox && !design.probes.empty() &&
        coverage::probeProblem(design, m_principal.document().hang()).isEmpty())
        m_figures =
            coverage::computeProbes(design, m_principal.document().hang(),
                                    m_principal.spl().state().frequencia, &m_principal.spl().rowThreads());
    showState();
    emit changed();
}

// Emits nothing itself: the callers emit changed() once the state is complete.
void ProbeSession::showState()
{
    const model::Design& design = m_principal.design();
    const QLocale& locale = m_principal.locale();
    const model::LengthUnit unit = m_principal.lengthUnit();
    // A place in metres as the table shows it: as held, or in feet to the hundredth.
    const auto place = [&](double metres) {
        return unit == model::LengthUnit::Metres ? model::formatGeneral(metres, locale)
                                                 : model::formatFeet(metres, locale);
    };
    ProbeControls& c = m_controls;
    c.unit = model::lengthUnitSymbol(unit);
    c.rows.clear();
    for (const model::Probe& probe : design.probes)
        c.rows.push_back({probe.name, place(probe.x), place(probe.y)});
    const int count = static_cast<int>(c.rows.size());
    // No probes gives -1. Otherwise the row is forced into the table, so a -1 left from an empty
    // table becomes 0 with the first probe.
    c.current = count == 0 ? -1 : std::clamp(c.current, 0, count - 1);
    const bool started = m_principal.controls().Save.enabled;
    c.add.enabled = started && count < model::mostProbes;
    c.place.enabled = c.add.enabled;
    // Placing is dropped as soon as no more probes can be added, for instance when the list has
    // reached its limit.
    c.placing = c.placing && c.place.enabled;
    c.remove.enabled = c.current >= 0;
    const bool classic = design.options.levelModel == model::MapModel::Classic;
    c.sweeping = m_sweep.running();
    c.classicBands.enabled = classic && count > 0 && !c.sweeping;
    if (classic)
        c.notice = classicProbeNotice();
    else if (count > 0)
        c.notice = coverage::probeProblem(design, m_principal.document().hang(), unit, locale);
    else
        c.notice.clear();
    c.exportPlot.enabled = m_figures.has_value();
    c.exportCsv.enabled = m_figures.has_value();
    c.exportArrivals.enabled = m_figures.has_value();

    // Cleared before the early returns below, so that nothing of a previously chosen probe stays
    // on show.
    c.arrivals.clear();
    c.spread.clear();
    c.bands.clear();
    if (c.current < 0)
        return;
    const std::size_t p = static_cast<std::size_t>(c.current);
    // An edit that makes the probe lists differ hides the classic levels, and restoring the same
    // list shows them again.
    const bool classicRead = classic && m_classicProbes == design.probes && p < m_classicBands.size();
    for (int b = 0; b < field::probeBandCount; ++b) {
        // The dash stands unless there are box-by-box figures or a classic level was read for this
        // band, so the table keeps all its rows.
        QString level = QStringLiteral("\u2013");
        if (m_figures)
            level = locale.toString(m_figures->responses[p].bands[std::size_t(b)], 'f', 1);
        else if (classicRead && m_classicBands[p][std::size_t(b)])
            level = locale.toString(static_cast<double>(*m_classicBands[p][std::size_t(b)]), 'f', 1);
        c.bands.push_back({QStringLiteral("%1 Hz").arg(model::thirdOctaveBandsHz[std::size_t(b)]), level});
    }
    if (!m_figures)
        return;
    const field::ProbeResponse& response = m_figures->responses[p];
    for (std::size_t k = 0; k < response.arrivals.size(); ++k) {
        const field::Arrival& a = response.arrivals[k];
        // Boxes are numbered from 1, and seconds become milliseconds: 0.0123 s is shown as 12.300
        // with a decimal point.
        c.arrivals.push_back({QString::number(k + 1),
                              locale.toString(model::toShownLength(a.distance, unit), 'f', 2),
                              locale.toString(a.time * 1000, 'f', 3), locale.toString(a.level, 'f', 1)});
    }
    c.spread = QStringLiteral("Arrival spread: %1 ms").arg(locale.toString(response.spread * 1000, 'f', 3));
}

// A result of done means that the sweep was started, not that it has finished; the levels arrive
// through finishSweep().
ActionResult ProbeSession::startClassicBands()
{
    const model::Design& design = m_principal.design();
    if (m_sweep.running())
        return refuse(QStringLiteral("The classic band levels are being computed already"));
    if (design.probes.empty())
        return refuse(QStringLiteral("There is no probe: add one first"));
    SplSession& calculator = m_principal.spl();
    if (!calculator.mapFrame() || !calculator.controls().Command1.enabled)
        return refuse(QStringLiteral("The classic band levels need a map: start the calculator first"));
    spl::MapRequest request = calculator.request();
    request.rowThreads = &calculator.rowThreads();
    // Only these two values are carried over from the calculator; the rest of the state starts at
    // its defaults.
    spl::CalculatorState base;
    base.velso = calculator.state().velso;
    base.distanciamax = calculator.state().distanciamax;
    const draw::AreaLineEnds lineEnds = calculator.areaLineEnds();
    const auto Picture1 = likeness(calculator.pictures().Picture1);
    const auto Picture33 = likeness(calculator.pictures().Picture33);
    const auto Picture44 = likeness(calculator.pictures().Picture44);
    std::vector<coverage::AudiencePoint> points;
    for (const model::Probe& probe : design.probes)
        points.push_back({1, probe.x, probe.y});
    // The probes are remembered and the old levels emptied before the start, so the table shows
    // dashes until the new levels are in.
    m_classicProbes = design.probes;
    m_classicBands.assign(design.probes.size(), std::vector<std::optional<float>>(field::probeBandCount));
    m_controls.sweepDone = 0;
    m_controls.sweepTotal = field::probeBandCount;
    m_sweep.start(
        [request, lineEnds, state = std::move(base), points, Picture1, Picture33,
         Picture44](const WorkerJob::Control& control) mutable {
            // Every level starts as none, so bands not reached stay unread.
            ClassicLevels swept(points.size(), std::vector<std::optional<float>>(field::probeBandCount));
            // Cancelling is looked at between bands: a band under way is finished first. The state
            // is reused from band to band.
            for (int b = 0; b < field::probeBandCount && !control.cancelled(); ++b) {
                const std::optional<coverage::MapFrame> frame =
                    computeBandInto(state, request, lineEnds, {*Picture1, *Picture33, *Picture44},
                                    model::thirdOctaveBandsHz[std::size_t(b)]);
                // A band without a map ends the sweep, and the bands already read are kept.
                if (!frame)
                    break;
                const std::vector<coverage::AudienceLevel> levels =
                    coverage::readAudience(points, *frame, coverage::GridLayout::of(state), state.matriudB);
                // The levels come by probe for one band and are stored by probe, then band, as
                // showState() reads them.
                for (std::size_t p = 0; p < levels.size(); ++p)
                    swept[p][std::size_t(b)] = levels[p].level;
                control.report(b + 1);
            }
            return swept;
        },
        [this](ClassicLevels swept, bool) { finishSweep(std::move(swept)); });
    // The sweep now counts as running, so this disables the start button and shows the progress.
    showState();
    emit changed();
    return ActionResult::done();
}

void ProbeSession::cancelClassicBands()
{
    m_sweep.cancel();
}

// Takes complete and cancelled sweeps alike. If the probes were changed meanwhile, the levels are
// stored but showState() leaves them out.
void ProbeSession::finishSweep(ClassicLevels swept)
{
    // Each band read stays, also of a cancelled sweep: the others show "–".
    m_classicBands = std::move(swept);
    m_controls.sweepDone = m_sweep.steps();
    showState();
    emit changed();
}

io::Status ProbeSession::writePlot(const QString& path) const
{
    // Taken once as shown, absolute or relative, and kept alive while the drawing callback refers
    // to it.
    const coverage::ResponsePlot shown = plot();
    return writePlotFile(path, QStringLiteral("Probes' frequency response"),
                         [&shown](QPaintDevice& device) { coverage::drawResponsePlot(device, shown); });
}

// Writes the figures of all probes, not only the current one; without figures it fails before any
// file is touched.
io::Status ProbeSession::writeCsv(const QString& path) const
{
    if (!m_figures)
        return io::Status::failure(classicProbeNotice());
    return writeProbeCsv(*m_figures, path);
}

io::Status ProbeSession::writeArrivals(const QString& path) const
{
    if (!m_figures)
        return io::Status::failure(classicProbeNotice());
    return writeArrivalsCsv(*m_figures, path);
}

} // namespace session
