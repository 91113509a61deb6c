/*
 * Carries out a list of command-line actions in order on one design session, much as a user would
 * work the window. run hands each action to apply, which first drops the flags for a map or probe
 * table the action may outdate, then calls the helper for its kind. The helpers test that the
 * matching control is enabled, put numbers into the form the session takes, and pass its result
 * back. Figures go to one stream and warnings to the other, and the first refusal ends the run.
 * Order counts: a design comes before its fields, a map before its exports, and settings kept in
 * members before the action that reads them.
 */
#include "batch/batch_run.h"

#include "coverage/probe_figures.h"
#include "coverage/response_plot.h"
#include "io/output_file.h"
#include "model/locale_number.h"
#include "model/rigging_text.h"
#include "report/design_report.h"
#include "report/picture_area.h"
#include "session/band_list.h"
#include "session/box_type_library.h"
#include "session/coverage_session.h"
#include "session/csv_export.h"
#include "session/principal_session.h"

#include <QBuffer>
#include <QDate>
#include <QImageWriter>

namespace batch {

namespace {

// Named as the first step when an area, box count or angle control is still closed; actions that
// need no distance give a shorter hint of their own.
const QString designFirst = QStringLiteral("start a design with --new or --load, then give --distance");

} // namespace

// Qt::endl flushes as well as ending the line, so a warning is out before the next action starts.
void StreamMessageSink::show(const session::Message& message)
{
    m_err << "Warning: " << message.text << Qt::endl;
}

// Nobody is there to answer, so the question is printed as a warning and the answer is no:
// whatever the session asks leave for is declined.
bool StreamMessageSink::confirm(const session::Message& question, const QString&)
{
    show(question);
    return false;
}

BatchRunner::BatchRunner(session::PrincipalSession& principal, session::BoxTypeLibrary& boxTypes,
                         QTextStream& out, QTextStream& err)
    : m_principal(principal)
    , m_boxTypes(boxTypes)
    , m_out(out)
    , m_err(err)
{
    // Set before an action can run, so that it holds for the whole list.
    m_principal.setPicturesPaintWhenRead(true);
}

// Gives the exit code: 0 when each action went through, also for an empty list, and 1 at the first
// refusal. The actions after a refusal are not run, while what the earlier ones changed or wrote
// stays.
int BatchRunner::run(const std::vector<BatchAction>& actions)
{
    // The first map's grids are made ready while the design's own actions run, unless the session was
    // handed grids made ready before it.
    if (computesMap(actions))
        m_principal.spl().prepareFirstMap();
    for (const BatchAction& action : actions)
        if (!apply(action))
            return 1;
    return 0;
}

// Prints the reason and also returns it, so a caller only has to pass the result on. Refusals that
// the session itself returns do not come through here and are not printed by this class.
session::ActionResult BatchRunner::refuse(const QString& reason)
{
    m_err << "Warning: " << reason << Qt::endl;
    return session::ActionResult::refused(reason);
}

// A failed write becomes a refusal and ends the run. A write that succeeded with a warning prints
// it and still counts as done, so the next action follows.
session::ActionResult BatchRunner::outcomeOf(const io::Status& written)
{
    if (!written)
        return refuse(written.description());
    if (!written.warning().isEmpty())
        m_err << "Warning: " << written.warning() << Qt::endl;
    return session::ActionResult::done();
}

// Both texts go into one arg call, which fills %1 and %2 in a single pass, so a percent sign
// inside the control's name is not taken for a place mark. For area 2 the line starts "Area 2 is
// not available yet".
session::ActionResult BatchRunner::available(bool enabled, const QString& control, const QString& firstStep)
{
    if (!enabled)
        return refuse(QStringLiteral("%1 is not available yet (%2)").arg(control, firstStep));
    return session::ActionResult::done();
}

// Distance is a single text, while an area brings four parts that are entered one by one. A
// refusal part way leaves the fields before it entered.
session::ActionResult BatchRunner::enterFields(const BatchAction& action)
{
    if (action.kind == BatchAction::Kind::Distance) {
        if (const session::ActionResult open =
                available(m_principal.controls().Text13.enabled, QStringLiteral("\"Distance to floor\""),
                          QStringLiteral("start a design with --new or --load"));
            !open)
            return open;
        return m_principal.setDistance(action.text);
    }
    // An area's fields in the order of the option: distance, length, Z1, Z2.
    using Field = model::AreaField;
    const Field fields[] = {Field::Distance, Field::Length, Field::ElevationZ1, Field::ElevationZ2};
    // The parts must hold four texts in the order of the fields array. The enabled state is read
    // afresh in each round, because entering one field may change what is open for the next.
    for (int i = 0; i < 4; ++i) {
        const Field field = fields[i];
        if (const session::ActionResult open = available(
                m_principal.controls().text(model::Design::numberFieldOf(action.number, field)).enabled,
                QStringLiteral("Area %1").arg(action.number), designFirst);
            !open)
            return open;
        if (const session::ActionResult entered =
                m_principal.setAreaField(action.number, field, action.parts.at(i));
            !entered)
            return entered;
    }
    return session::ActionResult::done();
}

// Options count from 1 and the lists from 0, so a box count of 4 picks entry 3. Whatever is
// neither boxes nor areas is taken as an angle, which fits the three kinds apply sends here.
session::ActionResult BatchRunner::chooseFromList(const BatchAction& action)
{
    using Kind = BatchAction::Kind;
    const session::PrincipalControls& controls = m_principal.controls();
    if (action.kind == Kind::Boxes) {
        if (const session::ActionResult open =
                available(controls.Combo2.enabled, QStringLiteral("\"Num. of Boxes\""), designFirst);
            !open)
            return open;
        return m_principal.chooseBoxCount(action.number - 1);
    }
    if (action.kind == Kind::Areas) {
        if (const session::ActionResult open =
                available(controls.Combo1.enabled, QStringLiteral("\"Number of areas\""), designFirst);
            !open)
            return open;
        m_principal.chooseAreaCount(action.number - 1);
        return session::ActionResult::done();
    }
    return chooseAngle(action);
}

// The box number counts from 1 and must lie within Combo3, since it becomes the index before
// anything else is tested.
session::ActionResult BatchRunner::chooseAngle(const BatchAction& action)
{
    const session::ListState& list =
        m_principal.controls().Combo3[static_cast<std::size_t>(action.number - 1)];
    if (const session::ActionResult open = available(
            list.enabled, QStringLiteral("The \"Angle\" list of box %1").arg(action.number), designFirst);
        !open)
        return open;
    // The C form the command line gives, in the list's own form.
    const double degrees = model::parseNumber(action.text, QLocale::c()).value_or(-1);
    // The list is searched by text, so the number is written out again in the session's locale: a
    // spelling such as 2.50 need not match an entry for the same angle.
    const QString text = model::angleText(degrees, m_principal.locale());
    if (!list.items.contains(text)) {
        const model::BoxType& type = m_principal.design().box;
        // Box 1 takes a tilt and the others a splay. The range only words the refusal; what is
        // accepted is decided by the list above.
        const model::AngleRange& range = action.number == 1 ? type.tilts : type.splays;
        // The first arg call fills %1 to %5 together, then the next two fill the lowest marks
        // left: %6 with the box and %7 with the angle as it was given.
        return refuse(
            QStringLiteral("--angle: \"%1\" takes %2 of %3 to %4 degrees in steps of %5 for box %6, "
                           "not %7")
                .arg(type.name, action.number == 1 ? QStringLiteral("a tilt") : QStringLiteral("a splay"),
                     model::angleText(range.start, QLocale::c()), model::angleText(range.end, QLocale::c()),
                     model::angleText(range.step, QLocale::c()))
                .arg(action.number)
                .arg(action.text));
    }
    return m_principal.pickAngle(action.number, text);
}

// A name or path that cannot be resolved is refused before the offered list or the design is
// touched.
session::ActionResult BatchRunner::chooseBoxType(const QString& nameOrPath)
{
    if (const session::ActionResult open =
            available(m_principal.controls().boxType.enabled, QStringLiteral("\"Box type:\""),
                      QStringLiteral("start a design with --new or --load"));
        !open)
        return open;
    const io::Result<model::BoxType> type = m_boxTypes.resolve(nameOrPath);
    if (!type)
        return refuse(type.description());
    // Offered again after resolve and before the index is looked up, so that a type the library
    // has gained since the last offer is found by its name.
    m_principal.offerBoxTypes(m_boxTypes.types());
    return m_principal.chooseBoxType(
        static_cast<int>(m_principal.controls().boxType.items.indexOf(type.value().name)));
}

// setNames takes both names at once, so the one this action does not give is passed back as the
// design holds it.
session::ActionResult BatchRunner::typeText(const BatchAction& action)
{
    const model::Design& design = m_principal.design();
    if (action.kind == BatchAction::Kind::Project)
        m_principal.setNames(action.text, design.client);
    else
        m_principal.setNames(design.projecte, action.text);
    return session::ActionResult::done();
}

// The menu entry's state stands for there being a design to save; the path goes to menuSave only
// once that holds.
session::ActionResult BatchRunner::save(const QString& path)
{
    if (const session::ActionResult open =
            available(m_principal.controls().Save.enabled, QStringLiteral("File > Save"),
                      QStringLiteral("start a design with --new or --load"));
        !open)
        return open;
    return m_principal.menuSave(path);
}

// Unlike the exports in exportMap, this asks for no map. The legend is drawn only if its action
// came earlier in the list, because m_legend is read at this moment.
session::ActionResult BatchRunner::writePng(const QString& path)
{
    return outcomeOf(
        report::writePictureArea(m_principal, path, report::PictureFormat::Png,
                                 m_legend ? report::PictureLegend::Beside : report::PictureLegend::None));
}

// Turns a frequency into the index the calculator works with. A frequency outside the band list is
// refused with the chosen band left as it was; sweep relies on this for each of its bands.
session::ActionResult BatchRunner::chooseBand(int hz)
{
    const std::optional<int> index = session::bandIndexOf(hz);
    if (!index)
        return refuse(QStringLiteral("There is no %1 Hz band").arg(hz));
    m_principal.spl().chooseBand(*index);
    return session::ActionResult::done();
}

// Follows the window's own order: open the calculator, see that its start button is enabled, then
// press it. Each step is tried only if the one before went through, and m_mapped is set only at
// the end.
session::ActionResult BatchRunner::map()
{
    if (const session::ActionResult open = available(m_principal.controls().Command2.enabled,
                                                     QStringLiteral("\"SPL CALCULATOR\""), designFirst);
        !open)
        return open;
    if (const session::ActionResult opened = m_principal.pressSplCalculator(); !opened)
        return opened;
    session::SplSession& calculator = m_principal.spl();
    // A refused resolution shows as a disabled start button, so it is tested here to give that
    // reason in place of pressing.
    if (!calculator.controls().Command1.enabled)
        return refuse(QStringLiteral("\"START CALCULATOR\" is not available: the resolution was refused"));
    if (const session::ActionResult computed = calculator.pressStart(); !computed)
        return computed;
    // The run can come back as done and still leave no levels. The row count tells the two apart:
    // with no rows there is no summary, and later exports are refused although this action
    // succeeded.
    m_mapped = calculator.state().matriudB.rows() > 0;
    if (m_mapped)
        printSummary();
    return session::ActionResult::done();
}

// Both the mechanics and the choice are needed; if either is absent, the same refusal is given and
// nothing is printed.
session::ActionResult BatchRunner::printRigging()
{
    const std::optional<model::Rigging> rigging = m_principal.hangMechanics();
    const std::optional<model::RiggingChoice> choice = m_principal.riggingChoice();
    if (!rigging || !choice)
        return refuse(QString::fromLatin1(model::noRiggingData));
    // In the C form, as the tool's other figures, so that a script reads them alike on every machine.
    for (const QString& line :
         model::riggingFigures(*rigging, *choice, QLocale::c(), QStringLiteral(" deg"), m_lengthUnit))
        m_out << line << '\n';
    // The lines end in plain newlines, so one flush here brings out the whole table before the
    // next action can write a warning.
    m_out.flush();
    return session::ActionResult::done();
}

// For the map just computed: the levels are read from the calculator.
void BatchRunner::printSummary()
{
    printSummary(m_principal.spl().audienceLevels());
}

// Takes levels already read, so that sweep need not ask for them twice. The frequency printed is
// the calculator's present one, so the levels must belong to the band chosen now.
void BatchRunner::printSummary(const std::vector<coverage::AudienceLevel>& levels)
{
    const session::SplSession& calculator = m_principal.spl();
    // arg fills only the lowest mark, %1, and leaves %2 for the area. At 1000 Hz the lead becomes
    // "Area %2 at 1000 Hz: ", and area 3 then gives "Area 3 at 1000 Hz: ".
    printFigures(QStringLiteral("Area %2 at %1 Hz: ").arg(calculator.state().frequencia),
                 coverage::summarise(levels, calculator.audienceAreas()));
}

// The lead must still hold one place mark, which is filled with the area's number on each line. An
// area gets one line in any case: its figures, a note that its points lie beyond the map, or a
// note that it has none.
void BatchRunner::printFigures(const QString& lead, const std::vector<coverage::AreaStatistics>& figures)
{
    bool any = false;
    for (const coverage::AreaStatistics& s : figures) {
        QString line = QString(lead).arg(s.area);
        if (s.points > 0) {
            any = true;
            line += QStringLiteral("%1 points, min %2 dB, max %3 dB, mean %4 dB, spread %5 dB")
                        .arg(s.points)
                        .arg(s.minimum, 0, 'f', 1)
                        .arg(s.maximum, 0, 'f', 1)
                        .arg(s.mean, 0, 'f', 1)
                        .arg(s.spread(), 0, 'f', 1);
            // Points beyond the map are counted apart from those with a level: 40 and 3 print as
            // "40 points, ..." followed by "3 points beyond the map".
            if (s.beyond > 0)
                line += QStringLiteral(", %1 points beyond the map").arg(s.beyond);
        } else if (s.hasPoints()) {
            // The area has points but none with a level, so there is no minimum or mean to print.
            line += QStringLiteral("all %1 points beyond the map").arg(s.beyond);
        } else {
            line += session::noAudiencePoints();
        }
        m_out << line << Qt::endl;
    }
    // Also reached with an empty list of figures, where this is the only line printed.
    if (!any)
        m_out << "No audience area lies within the map." << Qt::endl;
}

// Collects one entry for each band in the order given. A refusal at one band returns at once, so
// the coverage session is handed a complete sweep or nothing.
session::ActionResult BatchRunner::sweep(const std::vector<int>& bands)
{
    // Each band as the user would run it: chosen in the calculator, then the run with its summary. Only the
    // last band's map is shown at the end, so the bands between the first and the last are computed and
    // read without painting them; the first is painted, which sets the pictures up as every run leaves them.
    std::vector<coverage::BandLevels> swept;
    session::SplSession& calculator = m_principal.spl();
    for (std::size_t k = 0; k < bands.size(); ++k) {
        const int hz = bands[k];
        if (const session::ActionResult chosen = chooseBand(hz); !chosen)
            return chosen;
        // With four bands, k of 0 and 3 go through map() and 1 and 2 are computed unshown. A
        // single band is both first and last, and is run once.
        if (k == 0 || k + 1 == bands.size()) {
            if (const session::ActionResult mapped = map(); !mapped)
                return mapped;
            // map() can succeed without leaving levels. The sweep then ends as done, with no
            // average.
            if (!m_mapped)
                return session::ActionResult::done();
            // map() has already printed this band's summary, so the levels are only stored.
            swept.push_back({hz, calculator.audienceLevels()});
            continue;
        }
        if (const session::ActionResult computed = calculator.computeUnshown(); !computed)
            return computed;
        swept.push_back({hz, calculator.audienceLevels()});
        // Nothing has printed this band yet, so it is done here, from the entry just stored.
        printSummary(swept.back().levels);
    }
    session::CoverageSession& coverage = m_principal.coverage();
    // The levels are moved away here, so the lines below take the count and range from bands. The
    // average is asked for only afterwards, when the coverage session holds this sweep.
    coverage.showSweep(std::move(swept));
    // The third arg puts a fresh %1 where %3 stood, which leaves a mark for printFigures. Three
    // bands give "Average over 3 bands (", the range, then "): Area %1: ", and each area fills in
    // its own number.
    printFigures(QStringLiteral("Average over %1 bands (%2): Area %3: ")
                     .arg(bands.size())
                     .arg(session::bandRange(bands))
                     .arg(QStringLiteral("%1")),
                 coverage::summarise(coverage.average(), m_principal.spl().audienceAreas()));
    return session::ActionResult::done();
}

// Relies on m_mapped, which apply clears for an action that may change the map, so an export
// cannot pair new settings with old levels. The last branch is the plot, the only kind left of the
// four sent here.
session::ActionResult BatchRunner::exportMap(const BatchAction& action)
{
    if (!m_mapped)
        return refuse(QStringLiteral("%1 needs a map: give --map first").arg(action.option));
    const session::CoverageSession& coverage = m_principal.coverage();
    io::Status written = io::Status::success();
    if (action.kind == BatchAction::Kind::Csv)
        written = session::writeGridCsv(m_principal.spl().state(), action.text);
    else if (action.kind == BatchAction::Kind::AudienceCsv)
        written = coverage.writeLevels(action.text);
    else if (action.kind == BatchAction::Kind::Report)
        written = report::writeDesignReport(m_principal, action.text, QDate::currentDate());
    else
        written = coverage.writePlot(action.text);
    return outcomeOf(written);
}

// The box's whole drive is read, one value is changed and the whole is set again. Gain, delay and
// polarity given as three actions for one box therefore add up.
session::ActionResult BatchRunner::boxDrive(const BatchAction& action)
{
    using Kind = BatchAction::Kind;
    if (const session::ActionResult open =
            available(m_principal.controls().Combo2.enabled, QStringLiteral("The boxes' drive"),
                      QStringLiteral("start a design with --new or --load, then give --distance"));
        !open)
        return open;
    const int box = action.number;
    // A box beyond the present count has no drive to read, so it starts from a default one; the
    // number still goes to setBoxDrive, whose answer is returned.
    model::BoxDrive drive =
        box <= m_principal.design().boxCount() ? m_principal.design().drives(box) : model::BoxDrive();
    // The gain and delay results are used without a test, so the text must be one their parsers
    // accept. Polarity is set, not toggled: "-" inverts and other text puts it back to normal.
    if (action.kind == Kind::Gain)
        drive.gain = *model::parseGain(action.text, QLocale::c());
    else if (action.kind == Kind::Delay)
        drive.delay = *model::parseDelay(action.text, QLocale::c());
    else
        drive.inverted = action.text == QLatin1String("-");
    return m_principal.setBoxDrive(box, drive);
}

session::ActionResult BatchRunner::addProbe(const BatchAction& action)
{
    if (const session::ActionResult open =
            available(m_principal.controls().Save.enabled, QStringLiteral("\"Probes\u2026\""),
                      QStringLiteral("start a design with --new or --load"));
        !open)
        return open;
    // A place given in feet is taken on as its metres, as a length typed in the window in feet is.
    const auto metres = [this](const QString& text) {
        // Converted to the stored length first and only then read as a number; text that gives no
        // number counts as 0.
        return model::parseNumber(model::storedLengthText(text, m_lengthUnit, QLocale::c()), QLocale::c())
            .value_or(0);
    };
    // setProbes takes the full list, so the present one is copied and the new probe put at its
    // end. The parts are name, X and Y, in that order.
    std::vector<model::Probe> probes = m_principal.design().probes;
    probes.push_back({action.parts.at(0), metres(action.parts.at(1)), metres(action.parts.at(2))});
    return m_principal.setProbes(probes, QLocale::c());
}

// Needs no map, only a probe, the box-by-box model and a design that probeProblem finds nothing
// against. The tests run in that order and the first to fail gives the refusal.
session::ActionResult BatchRunner::exportProbes(const BatchAction& action)
{
    const model::Design& design = m_principal.design();
    if (design.probes.empty())
        return refuse(QStringLiteral("%1 needs a probe: give --probe NAME=X:Y first").arg(action.option));
    if (design.options.levelModel != model::MapModel::BoxByBox)
        return refuse(QStringLiteral("%1: single-frequency response and arrivals need the box-by-box model: "
                                     "give --model box first")
                          .arg(action.option));
    const model::HangGeometry& hang = m_principal.document().hang();
    if (const QString problem = coverage::probeProblem(design, hang, m_lengthUnit); !problem.isEmpty())
        return refuse(problem);
    // Worked out afresh for each export, at the frequency the calculator has now.
    const coverage::ProbeFigures figures =
        coverage::computeProbes(design, hang, m_principal.spl().state().frequencia);
    // Several probe exports in a row share one printed table. The flag is set before the file is
    // written, so a failed write has still shown the figures; apply clears it once the map or the
    // probes may have changed.
    if (!m_probeTablePrinted) {
        for (const QString& line : coverage::probeTable(figures, m_lengthUnit))
            m_out << line << '\n';
        m_out.flush();
        m_probeTablePrinted = true;
    }
    if (action.kind == BatchAction::Kind::ProbeCsv)
        return outcomeOf(session::writeProbeCsv(figures, action.text));
    if (action.kind == BatchAction::Kind::ArrivalsCsv)
        return outcomeOf(session::writeArrivalsCsv(figures, action.text));
    // The drawing function holds the plot by reference, so it has to stay alive until
    // writePlotFile returns.
    const coverage::ResponsePlot plot = coverage::responsePlot(figures, false);
    return outcomeOf(
        session::writePlotFile(action.text, QStringLiteral("Probes' frequency response"),
                               [&plot](QPaintDevice& device) { coverage::drawResponsePlot(device, plot); }));
}

// Style, model and palette are picked by number and count as done once picked. Numeric fields go
// through enter, where the session can refuse them.
session::ActionResult BatchRunner::mapOption(const BatchAction& action)
{
    using Kind = BatchAction::Kind;
    session::SplSession& calculator = m_principal.spl();
    const session::MapOptionControls& controls = calculator.controls().options;
    // Numbers given in the C form, typed in the window's own.
    auto typed = [this](const QString& number) {
        return model::formatGeneral(model::parseSingle(number, QLocale::c()).value_or(0),
                                    m_principal.locale());
    };
    // Typed one after the other, each left in turn; all are typed before the first is left, so that what a
    // field held before does not stand in the way of the new pair.
    auto enter = [&](const std::vector<std::pair<session::OptionField, QString>>& fields) {
        // With 70 to 90 in the fields and 95 to 110 asked for, leaving the lowest at 95 while the
        // highest still read 90 would present a reversed range.
        for (const auto& [field, number] : fields)
            calculator.typeOption(field, typed(number));
        // The first refusal ends the pair: fields before it stay entered, and those after it hold
        // only typed text.
        for (const auto& [field, number] : fields)
            if (const session::ActionResult entered = calculator.enterOption(field, typed(number)); !entered)
                return entered;
        return session::ActionResult::done();
    };
    if (action.kind == Kind::MapStyle) {
        calculator.chooseMapStyle(action.number);
        return session::ActionResult::done();
    }
    if (action.kind == Kind::Model) {
        calculator.chooseLevelModel(action.number);
        return session::ActionResult::done();
    }
    if (action.kind == Kind::Frequencies) {
        if (!controls.frequencies.enabled)
            return refuse(QStringLiteral("\"Frequencies per band\" belongs to the box-by-box model: give "
                                         "--model box first"));
        return enter({{session::OptionField::Frequencies, action.text}});
    }
    if (action.kind == Kind::Palette) {
        // The number is an index from 0, so one equal to the size is already outside: a list of
        // one entry takes only 0.
        if (action.number >= controls.palette.items.size())
            return refuse(QStringLiteral("The \"Palette\" list offers only \"Classes\" with \"Class bands\": "
                                         "give --map-style points first"));
        calculator.choosePalette(action.number);
        return session::ActionResult::done();
    }
    if (action.kind == Kind::Levels) {
        // The lowest level's state stands for both ends of the range.
        if (!controls.lowestLevel.enabled)
            return refuse(
                QStringLiteral("A level range needs a continuous palette: give --palette inferno or "
                               "cividis first"));
        return enter({{session::OptionField::LowestLevel, action.parts.at(0)},
                      {session::OptionField::HighestLevel, action.parts.at(1)}});
    }
    if (action.kind == Kind::Air) {
        // Empty parts switch the absorption off. Otherwise it is switched on before temperature
        // and humidity are entered, and it stays on if one of them is refused.
        calculator.checkAirAbsorption(!action.parts.isEmpty());
        if (action.parts.isEmpty())
            return session::ActionResult::done();
        return enter({{session::OptionField::Temperature, action.parts.at(0)},
                      {session::OptionField::Humidity, action.parts.at(1)}});
    }
    // Ear height is the only kind left of those apply sends here.
    return enter({{session::OptionField::EarHeight, action.text}});
}

session::ActionResult BatchRunner::apply(const BatchAction& action)
{
    using Kind = BatchAction::Kind;
    // The exports read the last map only while nothing has been changed and redrawn since.
    const bool keepsMap =
        action.kind == Kind::KeepTilt || action.kind == Kind::MaxSplay || action.kind == Kind::Target ||
        action.kind == Kind::AllowMisses || action.kind == Kind::ShadeGains || action.kind == Kind::Save ||
        action.kind == Kind::Png || action.kind == Kind::Csv || action.kind == Kind::AudienceCsv ||
        action.kind == Kind::Plot || action.kind == Kind::Report || action.kind == Kind::Project ||
        action.kind == Kind::Customer || action.kind == Kind::Rigging || action.kind == Kind::Legend ||
        action.kind == Kind::Probe || action.kind == Kind::ProbeCsv || action.kind == Kind::ArrivalsCsv ||
        action.kind == Kind::ProbePlot;
    // A new probe leaves the map as it is but outdates the printed probe table, so it is the one
    // action that keeps the first and not the second.
    const bool keepsProbes = keepsMap && action.kind != Kind::Probe;
    // The map on show is already the one asked for, and its figures are printed: after a sweep, its last
    // band's (with the sweep's average still there for the exports).
    if (action.kind == Kind::Map && m_mapped)
        return session::ActionResult::done();
    // Cleared before the action runs, so even a refused one costs the map. A map or sweep clears
    // it too, and map() sets it again once there are levels.
    if (!keepsMap)
        m_mapped = false;
    if (!keepsProbes)
        m_probeTablePrinted = false;
    if (!action.warning.isEmpty())
        m_err << "Warning: " << action.warning << Qt::endl;
    switch (action.kind) {
    case Kind::New:
        // Two steps, as in the window: the menu entry, then the OK of its dialog.
        m_principal.menuNew();
        m_principal.newDesignOk();
        return session::ActionResult::done();
    case Kind::Load:
        return m_principal.menuLoad(action.text);
    case Kind::Save:
        return save(action.text);
    case Kind::Distance:
    case Kind::Area:
        return enterFields(action);
    case Kind::Boxes:
    case Kind::Angle:
    case Kind::Areas:
        return chooseFromList(action);
    case Kind::Project:
    case Kind::Customer:
        return typeText(action);
    case Kind::Band:
        return chooseBand(action.number);
    case Kind::Resolution:
        return m_principal.spl().enterResolution(
            model::storedLengthText(action.text, m_lengthUnit, m_principal.locale()));
    case Kind::Map:
        return map();
    case Kind::Png:
        return writePng(action.text);
    case Kind::Csv:
    case Kind::AudienceCsv:
    case Kind::Plot:
    case Kind::Report:
        return exportMap(action);
    case Kind::Bands:
        return sweep(action.bands);
    case Kind::KeepTilt:
        // This and the other splay settings are only remembered; autoSplay reads them, so they
        // must come before it in the list.
        m_keepTilt = true;
        return session::ActionResult::done();
    case Kind::Legend:
        m_legend = true;
        return session::ActionResult::done();
    case Kind::MaxSplay:
        m_maxSplay = action.text;
        return session::ActionResult::done();
    case Kind::Target:
        m_target = model::parseNumber(action.text, QLocale::c()).value_or(0);
        return session::ActionResult::done();
    case Kind::AllowMisses:
        m_allowMisses = true;
        return session::ActionResult::done();
    case Kind::ShadeGains:
        m_shadeGains = true;
        return session::ActionResult::done();
    case Kind::AutoSplay:
        return autoSplay(action.bands);
    case Kind::MapStyle:
    case Kind::Palette:
    case Kind::Levels:
    case Kind::Air:
    case Kind::Ear:
    case Kind::Model:
    case Kind::Frequencies:
        return mapOption(action);
    case Kind::BoxType:
        return chooseBoxType(action.text);
    case Kind::Rigging:
        return printRigging();
    case Kind::Gain:
    case Kind::Delay:
    case Kind::Polarity:
        return boxDrive(action);
    case Kind::Probe:
        return addProbe(action);
    case Kind::ProbeCsv:
    case Kind::ArrivalsCsv:
    case Kind::ProbePlot:
        return exportProbes(action);
    }
    // Reached only by a kind the switch does not list. With no default branch, a compiler can warn
    // when a new kind is left out.
    return refuse(QStringLiteral("%1 is not an action").arg(action.option));
}

// Kept here as well as in the session, because option texts are converted and tables printed in
// this class. Lengths handled before the call keep the earlier unit.
void BatchRunner::setLengthUnit(model::LengthUnit unit)
{
    m_lengthUnit = unit;
    m_principal.setLengthUnit(unit);
}

// Reads the settings gathered by earlier actions and runs the optimiser on the given bands.
// Nothing is changed if the largest splay is refused.
session::ActionResult BatchRunner::autoSplay(const std::vector<int>& bands)
{
    if (const session::ActionResult open =
            available(m_principal.controls().Combo2.enabled, QStringLiteral("\"Auto Splay\""),
                      QStringLiteral("start a design with --new or --load, then give --distance"));
        !open)
        return open;
    const model::BoxType& type = m_principal.design().box;
    // With no largest splay given, the box type's own end of range is the limit.
    double largest = type.splays.end;
    if (!m_maxSplay.isEmpty()) {
        largest = model::parseNumber(m_maxSplay, QLocale::c()).value_or(0);
        // Text that is not a number has become 0 and is refused here, as is a real 0, even where
        // the range allows it. Written as a negation, the test also catches a NaN.
        if (!(largest > 0) || !type.splays.allows(largest)) {
            // Names the smallest value that would be accepted: a range from 0 in steps of 1 gives
            // 1, one that starts at 2 gives 2.
            const double smallest =
                type.splays.start > 0 ? type.splays.start : type.splays.start + type.splays.step;
            return refuse(
                QStringLiteral("--max-splay: \"%1\" takes a largest splay of %2 to %3 degrees in steps "
                               "of %4, not %5")
                    .arg(type.name, model::angleText(smallest, QLocale::c()),
                         model::angleText(type.splays.end, QLocale::c()),
                         model::angleText(type.splays.step, QLocale::c()), m_maxSplay));
        }
    }
    session::AutoSplaySession& optimiser = m_principal.autoSplay();
    // The values are matched by position, so they must keep the order of the options' members.
    // Misses are passed the other way round from how they are stored: allowing them turns that
    // option off.
    const session::ActionResult applied =
        optimiser.optimiseNow({bands, m_keepTilt, largest, m_target, !m_allowMisses, m_shadeGains});
    // The summary describes a finished run, so it is printed only on success. apply has already
    // cleared m_mapped, so exports of the new splay need another map first.
    if (applied)
        m_out << optimiser.summary() << Qt::endl;
    return applied;
}

} // namespace batch
