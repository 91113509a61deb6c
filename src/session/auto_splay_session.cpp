/*
 * Runs a search for the array's tilt and splays with settings taken from the controls, and turns
 * its result into texts, a plot and, on request, changes to the design. Both entries,
 * pressOptimise on a worker and optimiseNow on the calling thread, pass through prepare, which
 * checks the session and records the settings in m_searched, and end in finish, which stores the
 * result and refills the controls. pressApply and summary then read m_result together with
 * m_searched, so the two must come from the same search.
 */
#include "session/auto_splay_session.h"

#include "model/box_type.h"
#include "model/locale_number.h"
#include "session/band_list.h"
#include "session/message_sink.h"
#include "session/principal_session.h"

#include <QLocale>

namespace session {

namespace {

// Hz: the octaves, as the sweeps and the batch tool have them.
const std::vector<int> octaveBands = {125, 250, 500, 1000, 2000, 4000, 8000};

// The values are positions in Bands.items, so the order here and the order of the items set in the
// constructor must change together.
enum BandsChoice { CalculatorBand = 0, Octaves = 1, TypedList = 2 };

// dB per doubling of the listed targets; the last item takes a typed number.
const std::vector<double> listedTargets = {0, -1.5, -3};

QString anglesText(const coverage::SplayAngles& angles)
{
    QStringList splays;
    for (const double s : angles.splays)
        splays << QLocale::c().toString(s);
    return QStringLiteral("tilt %1; splays %2")
        .arg(QLocale::c().toString(angles.tilt), splays.join(QLatin1Char(' ')));
}

// Works from its arguments alone and touches no session state, because pressOptimise calls it on
// the worker thread. A shaded proposal is plotted with its gains, so the curve after shows what
// pressApply would set.
coverage::LevelPlot plotOf(const coverage::AutoSplay& optimiser, const coverage::AutoSplayResult& result)
{
    if (!result.best)
        return {};
    return coverage::beforeAfterPlot(
        coverage::plotLevels(optimiser.currentLevels()),
        coverage::plotLevels(result.gains.empty() ? optimiser.levels(result.best->angles)
                                                  : optimiser.levels(result.best->angles, result.gains)));
}

// The gains box by box, as the locale writes them.
QString gainsText(const std::vector<double>& gains, const QLocale& locale)
{
    QStringList texts;
    for (const double gain : gains)
        texts << model::formatGeneral(gain, locale);
    return texts.join(QLatin1Char(' '));
}

QString figuresText(const std::optional<coverage::SplayFigures>& f, const QLocale& locale)
{
    if (!f)
        return QStringLiteral("No level reaches the audience");
    const auto dB = [&locale](double value) { return locale.toString(value, 'f', 1); };
    QStringList slopes;
    for (const coverage::AreaSlope& s : f->slopes)
        slopes << dB(s.slope);
    // The four texts are put in by one call, then each number takes the lowest place left: landed
    // goes to %5 and boxes to %6. The slopes, one for each area, are joined into a single text
    // first.
    return QStringLiteral(
               "Spread %1 dB, Q90\u2212Q10 %2 dB, mean %3 dB, slope %4 dB/doubling, %5 of %6 boxes "
               "on the audience")
        .arg(dB(f->spread), dB(f->q90q10), dB(f->mean), slopes.join(QStringLiteral(" / ")))
        .arg(f->landed)
        .arg(f->boxes);
}

} // namespace

AutoSplaySession::AutoSplaySession(PrincipalSession& principal, MessageSink& messages)
    : m_principal(principal)
    , m_messages(messages)
{
    // A negative timeout keeps idle threads from expiring, so a later search finds them still
    // there.
    m_threads.setExpiryTimeout(-1);
    // plot() stamps the unit on the copy it hands out, so a new unit alters the picture without a
    // new search; the higher version tells the window to draw again.
    connect(&m_principal.spl(), &SplSession::lengthUnitChanged, this, [this] {
        ++m_plotVersion;
        emit changed();
    });
    // The first item is left blank because its text names the calculator's present band, which
    // showCurrent writes.
    m_controls.Bands.items = {QString(), QStringLiteral("Octaves 125\u20138000 Hz"),
                              QStringLiteral("A list")};
    m_controls.Target.items = {QStringLiteral("Even (0 dB per doubling)"),
                               QStringLiteral("-1.5 dB per doubling"), QStringLiteral("-3 dB per doubling"),
                               QStringLiteral("A number (dB per doubling)")};
    m_controls.TargetNumber = QStringLiteral("-2");
    m_controls.Model = QStringLiteral("Judged by the box-by-box model");
    m_controls.MaxSplay.items = numberItems(1, 6);
    m_controls.BandList = QStringLiteral("1000, 2000, 4000");
    connect(&m_search, &WorkerJob::progressed, this, [this](int permille) {
        m_controls.progress = permille;
        emit changed();
    });
}

AutoSplaySession::~AutoSplaySession() = default;

// The error is written only for a typed list, where it also becomes empty on success; with the
// other choices it is left as it came, so callers pass in an empty string. A list with an error
// gives no bands at all, even if part of it was readable.
std::vector<int> AutoSplaySession::chosenBands(QString* error) const
{
    switch (m_controls.bandsChoice) {
    case CalculatorBand:
        return {m_principal.spl().state().frequencia};
    case Octaves:
        return octaveBands;
    default: {
        const BandList list = parseBandList(m_controls.BandList);
        if (error)
            *error = list.error;
        return list.error.isEmpty() ? list.bands : std::vector<int>();
    }
    }
}

void AutoSplaySession::open()
{
    showCurrent();
    emit changed();
}

void AutoSplaySession::offerLargestSplays()
{
    const model::AngleRange& range = m_principal.design().box.splays;
    std::vector<double> angles;
    QStringList items;
    for (int i = 0; i < range.count(); ++i) {
        if (range.angle(i) > 0) {
            angles.push_back(range.angle(i));
            items << model::angleText(range.angle(i), m_principal.locale());
        }
    }
    // The texts are compared as well as the angles, since the same angles can be written
    // differently in another locale.
    if (angles == m_largestSplays && items == m_controls.MaxSplay.items)
        return;
    // A choice at the end of the old list moves to the end of the new one. With 1 to 6 and choice
    // 5, 5 + 1 reaches the size 6, so the new largest is taken; choice 2 stands for 3 degrees and
    // is looked up by value, since its position may differ in the new list.
    const std::size_t chosen = static_cast<std::size_t>(m_controls.maxSplayChoice);
    const bool largest = chosen + 1 >= m_largestSplays.size();
    const auto kept = largest || chosen >= m_largestSplays.size()
                          ? angles.end()
                          : std::find(angles.begin(), angles.end(), m_largestSplays[chosen]);
    // When the type has no splay above 0 this gives -1, which chosenLargestSplay turns into 0.
    m_controls.maxSplayChoice = static_cast<int>(
        kept != angles.end() ? kept - angles.begin() : static_cast<qsizetype>(angles.size()) - 1);
    m_largestSplays = std::move(angles);
    m_controls.MaxSplay.items = items;
}

// Brings the controls in line with the design and the calculator without emitting changed, so that
// a caller can finish its other updates and signal once.
void AutoSplaySession::showCurrent()
{
    offerLargestSplays();
    m_controls.Bands.items[CalculatorBand] =
        QStringLiteral("The calculator's band (%1 Hz)").arg(m_principal.spl().state().frequencia);
    m_controls.current.clear();
    for (int box = 1; box <= m_principal.design().boxCount(); ++box)
        m_controls.current << m_principal.design().angles(box).text();
}

void AutoSplaySession::chooseBands(int index)
{
    // An index outside the list, such as the -1 of a combo box with nothing selected, changes
    // nothing and emits nothing.
    if (index < 0 || index >= m_controls.Bands.items.size())
        return;
    m_controls.bandsChoice = index;
    m_controls.BandListField.enabled = index == TypedList;
    emit changed();
}

void AutoSplaySession::typeBandList(const QString& text)
{
    m_controls.BandList = text;
    emit changed();
}

void AutoSplaySession::setKeepTilt(bool keep)
{
    m_controls.KeepTilt = keep;
    emit changed();
}

void AutoSplaySession::chooseMaxSplay(int index)
{
    if (index < 0 || index >= m_controls.MaxSplay.items.size())
        return;
    m_controls.maxSplayChoice = index;
    emit changed();
}

void AutoSplaySession::chooseTarget(int index)
{
    if (index < 0 || index >= m_controls.Target.items.size())
        return;
    m_controls.targetChoice = index;
    // The item after the listed targets is the typed number: with three listed, index 3 opens the
    // field.
    m_controls.TargetField.enabled = index == static_cast<int>(listedTargets.size());
    emit changed();
}

void AutoSplaySession::typeTarget(const QString& text)
{
    m_controls.TargetNumber = text;
    emit changed();
}

void AutoSplaySession::setEveryBoxOnAudience(bool every)
{
    m_controls.EveryBoxOnAudience = every;
    emit changed();
}

void AutoSplaySession::setShadeGains(bool shade)
{
    m_controls.ShadeGains = shade;
    emit changed();
}

// A typed number is read in the session's locale and accepted from steepestTarget to 0, both ends
// included, so "-2" passes and "1" does not. Without a value the error is set, if asked for; with
// one it is left alone.
std::optional<double> AutoSplaySession::chosenTarget(QString* error) const
{
    if (m_controls.targetChoice < static_cast<int>(listedTargets.size()))
        return listedTargets[static_cast<std::size_t>(m_controls.targetChoice)];
    const std::optional<double> typed = model::parseNumber(m_controls.TargetNumber, m_principal.locale());
    if (typed && *typed >= coverage::steepestTarget && *typed <= 0)
        return typed;
    if (error)
        *error = QStringLiteral("the target is a number of dB per doubling from -6 to 0, not \"%1\"")
                     .arg(m_controls.TargetNumber);
    return std::nullopt;
}

// The first check that fails decides the message. The refusal must come in empty, since an empty
// text afterwards means that all checks passed.
std::optional<coverage::AutoSplay> AutoSplaySession::prepare(const coverage::AutoSplaySettings& settings,
                                                             QString& refusal)
{
    const std::vector<int>& bands = settings.bands;
    if (m_search.running())
        refusal = QStringLiteral("A search is running already");
    else if (!m_principal.controls().Combo2.enabled)
        refusal =
            QStringLiteral("Auto splay needs an open design: start one and enter its distance to floor");
    else if (!(m_principal.stackClearance() > 0))
        refusal = QStringLiteral("Nothing is searched: too low height of array. Enter new distance to floor");
    else if (bands.empty())
        refusal = QStringLiteral("Auto splay needs at least one band");
    if (!refusal.isEmpty()) {
        warn(refusal);
        return std::nullopt;
    }
    // Recorded only after the checks, so a refused attempt leaves the settings that belong to the
    // last result, which summary and pressApply still read.
    m_searched = settings;
    return coverage::AutoSplay(m_principal.spl().request(), settings);
}

// Refreshes the list first, because the box type may have changed since it was last shown and the
// index would then stand for another angle.
double AutoSplaySession::chosenLargestSplay()
{
    offerLargestSplays();
    const std::size_t chosen = static_cast<std::size_t>(m_controls.maxSplayChoice);
    return chosen < m_largestSplays.size() ? m_largestSplays[chosen] : 0;
}

ActionResult AutoSplaySession::pressOptimise()
{
    QString error;
    const std::vector<int> bands = chosenBands(&error);
    // The target is looked at only when the bands are right, so the first error is the one
    // reported. An empty error after this line means that the target holds a value, which the
    // *target below relies on.
    const std::optional<double> target = error.isEmpty() ? chosenTarget(&error) : std::nullopt;
    if (!error.isEmpty()) {
        const QString refusal = QStringLiteral("Auto splay cannot start: ") + error;
        warn(refusal);
        return ActionResult::refused(refusal);
    }
    QString refusal;
    std::optional<coverage::AutoSplay> optimiser =
        prepare({bands, m_controls.KeepTilt, chosenLargestSplay(), *target, m_controls.EveryBoxOnAudience,
                 m_controls.ShadeGains},
                refusal);
    if (!optimiser)
        return ActionResult::refused(refusal);
    // Set before the start, as finishWorker takes these back when the search ends. Apply goes off
    // because m_searched already describes the new search while m_result still holds the old one.
    m_controls.running = true;
    m_controls.progress = 0;
    m_controls.Optimise.enabled = false;
    m_controls.Apply.enabled = false;
    // The task owns its optimiser, as the local one ends with this call. It returns the result and
    // plot instead of storing them, leaving the members and controls to finishWorker.
    m_search.start(
        [this, optimiser = std::move(*optimiser)](const WorkerJob::Control& control) {
            Searched searched;
            searched.result = optimiser.search(
                coverage::SearchMethod::Automatic, &m_threads,
                [&control](int permille) { control.report(permille); }, &control.cancelFlag());
            searched.plot = plotOf(optimiser, searched.result);
            return searched;
        },
        [this](Searched searched, bool) { finishWorker(std::move(searched)); });
    emit changed();
    // Done here means that the search has started; whether it proposes anything is known only in
    // finishWorker.
    return ActionResult::done();
}

void AutoSplaySession::finishWorker(Searched searched)
{
    m_controls.running = false;
    m_controls.Optimise.enabled = true;
    // Must come before the test below, which reads the m_result stored here. A cancelled search
    // gets no warning, since the user asked for it to stop.
    finish(searched.result, std::move(searched.plot));
    if (!m_result->cancelled && !m_result->best)
        warn(nothingProposed());
    emit changed();
}

// Figures for the present angles show that the audience can be reached, so with every box required
// the lack of a proposal is put down to that demand. Needs finish to have stored the result first.
QString AutoSplaySession::nothingProposed() const
{
    if (m_searched.everyBoxOnAudience && m_result && m_result->before)
        return QStringLiteral(
            "No proposal lands every box on the audience: allow misses or widen the splays");
    return QStringLiteral("No angles give a map that reaches the audience");
}

// Blocks until the search ends and passes no cancel flag, so a result without a proposal is always
// reported as a refusal. The outcome is that of pressApply, including its signals.
ActionResult AutoSplaySession::optimiseNow(const coverage::AutoSplaySettings& settings)
{
    QString refusal;
    const std::optional<coverage::AutoSplay> optimiser = prepare(settings, refusal);
    if (!optimiser)
        return ActionResult::refused(refusal);
    const coverage::AutoSplayResult result = optimiser->search(coverage::SearchMethod::Automatic, &m_threads);
    finish(result, plotOf(*optimiser, result));
    if (!m_result->best) {
        refusal = nothingProposed();
        warn(refusal);
        return ActionResult::refused(refusal);
    }
    return pressApply();
}

coverage::LevelPlot AutoSplaySession::plot() const
{
    coverage::LevelPlot shown = m_plot;
    shown.unit = m_principal.spl().lengthUnit();
    return shown;
}

// Takes every outcome: proposal, nothing found or cancelled. The proposal's texts are cleared
// first so that none from an earlier search remain, and the comparison is handed on even when the
// plot is empty.
void AutoSplaySession::finish(const coverage::AutoSplayResult& result, coverage::LevelPlot plot)
{
    m_result = result;
    m_plot = std::move(plot);
    ++m_plotVersion;
    m_principal.coverage().showComparison(m_plot);
    const QLocale& locale = m_principal.locale();
    m_controls.before = figuresText(result.before, locale);
    m_controls.geometric = result.geometric ? figuresText(result.geometric->figures, locale) : QString();
    m_controls.proposed.clear();
    m_controls.after.clear();
    m_controls.gains.clear();
    if (result.best && !result.gains.empty())
        m_controls.gains = QStringLiteral("Gains: %1 dB").arg(gainsText(result.gains, locale));
    if (result.best) {
        m_controls.after = figuresText(result.best->figures, locale);
        // With the tilt kept, box 1 shows the design's own text, matching pressApply, which then
        // passes no tilt.
        m_controls.proposed << (m_searched.keepTilt ? m_principal.design().angles(1).text()
                                                    : model::angleText(result.best->angles.tilt, locale));
        for (const double s : result.best->angles.splays)
            m_controls.proposed << model::angleText(s, locale);
    } else if (result.cancelled) {
        m_controls.after = QStringLiteral("Cancelled: nothing proposed");
    }
    m_controls.Apply.enabled = result.best.has_value();
    showCurrent();
}

// During a search a press only asks it to stop and leaves the window open; closing takes a press
// when nothing runs.
void AutoSplaySession::pressCancel()
{
    if (m_search.running()) {
        m_search.cancel();
        return;
    }
    emit closeRequested();
}

ActionResult AutoSplaySession::pressApply()
{
    if (!m_result || !m_result->best || m_search.running())
        return ActionResult::refused(QStringLiteral("There is no proposal to apply"));
    const coverage::SplayAngles& angles = m_result->best->angles;
    m_principal.applyAngles(m_searched.keepTilt ? std::nullopt : std::optional<double>(angles.tilt),
                            angles.splays);
    // Gain k belongs to box k + 1. The drive is read, changed and set back so that its other
    // values stay; without gains the loop does nothing and the boxes keep theirs. A refusal
    // returns at once, with the angles and earlier gains already applied.
    for (std::size_t k = 0; k < m_result->gains.size(); ++k) {
        const int box = static_cast<int>(k) + 1;
        model::BoxDrive drive = m_principal.design().drives(box);
        drive.gain = m_result->gains[k];
        if (const ActionResult set = m_principal.setBoxDrive(box, drive); !set)
            return set;
    }
    // Only the button goes off; m_result stays, so summary can still describe the proposal after
    // it is applied.
    m_controls.Apply.enabled = false;
    showCurrent();
    emit changed();
    emit closeRequested();
    return ActionResult::done();
}

QString AutoSplaySession::summary() const
{
    if (!m_result || !m_result->best)
        return {};
    QStringList bands;
    for (const int hz : m_searched.bands)
        bands << QLocale::c().toString(hz);
    const coverage::SplayFigures& after = m_result->best->figures;
    // The text carries its own unit so that a missing figure reads "none" without one: "spread
    // none -> 9.1 dB".
    const QString before = m_result->before ? QStringLiteral("%1 dB").arg(m_result->before->spread, 0, 'f', 1)
                                            : QStringLiteral("none");
    const QString meanBefore = m_result->before
                                   ? QStringLiteral("%1 dB").arg(m_result->before->mean, 0, 'f', 1)
                                   : QStringLiteral("none");
    // Numbers are written in the C locale, so the line reads the same whatever the user's locale.
    // The places fill from the lowest number up, so the order of the arg calls must follow the
    // text.
    return QStringLiteral(
               "Auto splay over %1 Hz by the box-by-box model: spread %2 -> %3 dB, mean %4 -> %5 dB; "
               "%6, target %7 dB/doubling, Q90-Q10 %8 dB, %9 of %10 boxes on the audience")
               .arg(bands.join(QStringLiteral(", ")), before)
               .arg(after.spread, 0, 'f', 1)
               .arg(meanBefore)
               .arg(after.mean, 0, 'f', 1)
               .arg(anglesText(m_result->best->angles), QLocale::c().toString(m_searched.target))
               .arg(after.q90q10, 0, 'f', 1)
               .arg(after.landed)
               .arg(after.boxes) +
           (m_result->gains.empty()
                ? QString()
                : QStringLiteral(", gains %1 dB").arg(gainsText(m_result->gains, QLocale::c())));
}

void AutoSplaySession::warn(const QString& text)
{
    m_messages.show({warningTitle(), text, MessageIcon::Critical});
}

} // namespace session
