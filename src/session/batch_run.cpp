/*
 * Drives the main window's session from a list of parsed actions, stopping at the first one that
 * fails. Each action goes through apply, which checks that the matching control is enabled, then
 * calls the session as the window would. Since the session reports some failures only as message
 * boxes, the runner compares the sink's count before and after such calls. The flag m_mapped links
 * the actions: map sets it, changes to the design or calculator clear it, and the exports need it.
 */
#include "session/batch_run.h"

#include "session/batch_export.h"
#include "session/picture_area.h"
#include "session/principal_session.h"

#include <QImageWriter>

namespace session {

// Returns at once, which stands for the user's OK. The count only grows, so a caller detects new
// boxes by comparing two readings.
void StreamMessageSink::show(const Message& message)
{
    m_err << message.title << ": " << message.text << Qt::endl;
    ++m_count;
}

// The arguments are kept by reference and must outlive the runner. The sink has to be the one the
// session shows its messages in, or the counts compared in fileCommand and map would not move.
BatchRunner::BatchRunner(PrincipalSession& principal, const StreamMessageSink& messages, QTextStream& out,
                         QTextStream& err)
    : m_principal(principal)
    , m_messages(messages)
    , m_out(out)
    , m_err(err)
{
}

// Nothing is undone on a stop: files written and values typed by earlier actions stay.
int BatchRunner::run(const std::vector<BatchAction>& actions)
{
    for (const BatchAction& action : actions)
        if (!apply(action))
            return 1;
    return 0;
}

bool BatchRunner::available(bool enabled, const QString& control)
{
    if (!enabled)
        m_err << "splmap: " << control
              << " is not available yet (start a design with --new or --load, then give --distance)"
              << Qt::endl;
    return enabled;
}

// Follows the focus order of a form: type, check, then leave. A refused text keeps the focus, so
// leaveField is not called and the run ends; field 13 is typed as "Text13".
bool BatchRunner::typeAndLeave(int field, const QString& text)
{
    m_principal.typeText(QStringLiteral("Text%1").arg(field), text);
    if (!m_principal.validateField(field))
        return false;
    m_principal.leaveField(field);
    return true;
}

bool BatchRunner::fileCommand(const BatchAction& action)
{
    // The file commands report a failure only by their message box.
    const int before = m_messages.count();
    if (action.kind == BatchAction::Kind::Save)
        m_principal.menuSave(action.text);
    else
        m_principal.menuLoad(action.text);
    // Any box shown during the command counts as failure, whatever its text.
    return m_messages.count() == before;
}

bool BatchRunner::writePng(const QString& path)
{
    // The format is given outright, so the file is a PNG whatever the extension of its name.
    QImageWriter writer(path, "png");
    if (!writer.write(renderPictureArea(m_principal))) {
        m_err << "splmap: " << path << ": " << writer.errorString() << Qt::endl;
        return false;
    }
    return true;
}

bool BatchRunner::chooseBand(int hz)
{
    // The calculator picks by zero-based position: 1000 Hz is passed on as 10.
    const std::optional<int> index = bandIndexOf(hz);
    if (!index) {
        m_err << "splmap: there is no " << hz << " Hz band" << Qt::endl;
        return false;
    }
    m_principal.spl().chooseBand(*index);
    return true;
}

// True means that the run may go on, not that a map exists. If the calculator does not open or the
// computation shows a message, m_mapped stays false and only a later CSV export stops the run.
bool BatchRunner::map()
{
    if (!available(m_principal.controls().Command2.enabled, QStringLiteral("\"SPL CALCULATOR\"")))
        return false;
    m_principal.pressSplCalculator();
    SplSession& calculator = m_principal.spl();
    // Without an audience extent the calculator does not open: the user has read why and goes on.
    if (!calculator.shown())
        return true;
    if (!calculator.controls().Command1.enabled) {
        m_err << "splmap: \"START CALCULATOR\" is not available: the resolution was refused" << Qt::endl;
        return false;
    }
    const int before = m_messages.count();
    calculator.pressStart();
    // Both tests are needed: a message means that the start did not go through cleanly, and a
    // matrix without rows holds nothing to export.
    m_mapped = m_messages.count() == before && calculator.state().matriudB.rows() > 0;
    if (m_mapped)
        printSummary();
    return true;
}

// Prints one line for each area, with figures only if some of its points lie within the map. The
// numbers use a decimal point in any locale, because "%1" without an L formats in the C locale.
void BatchRunner::printSummary()
{
    const std::vector<coverage::AreaStatistics> figures =
        coverage::summarise(m_principal.spl().audienceLevels());
    const int hz = m_principal.spl().state().frequencia;
    bool any = false;
    for (const coverage::AreaStatistics& s : figures) {
        QString line = QStringLiteral("Area %1 at %2 Hz: ").arg(s.area).arg(hz);
        if (s.points > 0) {
            any = true;
            line += QStringLiteral("%1 points, min %2 dB, max %3 dB, mean %4 dB, spread %5 dB")
                        .arg(s.points)
                        .arg(s.minimum, 0, 'f', 1)
                        .arg(s.maximum, 0, 'f', 1)
                        .arg(s.mean, 0, 'f', 1)
                        .arg(s.spread(), 0, 'f', 1);
            if (s.beyond > 0)
                line += QStringLiteral(", %1 points beyond the map").arg(s.beyond);
        } else {
            line += QStringLiteral("all %1 points beyond the map").arg(s.beyond);
        }
        m_out << line << Qt::endl;
    }
    // Also printed when there are no areas at all.
    if (!any)
        m_out << "No audience area lies within the map." << Qt::endl;
}

bool BatchRunner::exportMap(const BatchAction& action)
{
    // Checked before the state is read, so that figures from before a later change are not
    // exported as current.
    if (!m_mapped) {
        m_err << "splmap: " << action.option << " needs a map: give --map first" << Qt::endl;
        return false;
    }
    const spl::CalculatorState& state = m_principal.spl().state();
    const std::optional<QString> failure =
        action.kind == BatchAction::Kind::Csv
            ? writeGridCsv(state, action.text)
            : writeAudienceCsv(m_principal.spl().audienceLevels(), action.text);
    if (failure)
        m_err << "splmap: " << *failure << Qt::endl;
    return !failure;
}

bool BatchRunner::apply(const BatchAction& action)
{
    using Kind = BatchAction::Kind;
    const PrincipalControls& controls = m_principal.controls();
    // The exports read the last map only while nothing has been changed and redrawn since.
    const bool keepsMap = action.kind == Kind::Save || action.kind == Kind::Png || action.kind == Kind::Csv ||
                          action.kind == Kind::AudienceCsv || action.kind == Kind::Project ||
                          action.kind == Kind::Customer;
    // "--map --band 500 --csv g.csv" therefore stops at --csv, while a --project in place of
    // --band lets the export through. A new kind of action clears the map unless it is added to
    // the list above.
    if (!keepsMap)
        m_mapped = false;
    switch (action.kind) {
    case Kind::New:
        m_principal.menuNew();
        m_principal.newDesignOk();
        return true;
    case Kind::Load:
    case Kind::Save:
        return fileCommand(action);
    case Kind::Distance:
        return available(controls.Text13.enabled, QStringLiteral("\"Distance to floor\"")) &&
               typeAndLeave(13, action.text);
    case Kind::Boxes:
        if (!available(controls.Combo2.enabled, QStringLiteral("\"Num. of Boxes\"")))
            return false;
        // The list is chosen by zero-based position: 8 boxes is item 7. The area count below works
        // the same way.
        m_principal.chooseBoxCount(action.number - 1);
        return true;
    case Kind::Angle: {
        const ListState& list = controls.Combo3[static_cast<std::size_t>(action.number - 1)];
        if (!available(list.enabled, QStringLiteral("The \"Angle\" list of box %1").arg(action.number)))
            return false;
        // The box keeps its number from 1, while the angle is found by its text among the list's
        // items, so the text must match an item exactly.
        m_principal.chooseAngle(action.number, static_cast<int>(list.items.indexOf(action.text)));
        return true;
    }
    case Kind::Areas:
        if (!available(controls.Combo1.enabled, QStringLiteral("\"Number of areas\"")))
            return false;
        m_principal.chooseAreaCount(action.number - 1);
        return true;
    case Kind::Area: {
        // The area's fields in the order of the option: distance, length, Z1, Z2.
        const int first = 4 * (action.number - 1);
        const int fields[] = {first + 1, first + 4, first + 2, first + 3};
        for (int i = 0; i < 4; ++i) {
            const int field = fields[i];
            // Tested before each field, so a stop midway leaves the earlier fields typed.
            if (!available(controls.text(field).enabled, QStringLiteral("Area %1").arg(action.number)))
                return false;
            if (!typeAndLeave(field, action.parts.at(i)))
                return false;
        }
        return true;
    }
    case Kind::Project:
    case Kind::Customer:
        // Free text: typed without the availability test and the check on leaving that the
        // distance goes through.
        m_principal.typeText(
            action.kind == Kind::Project ? QStringLiteral("Text15") : QStringLiteral("Text16"), action.text);
        return true;
    case Kind::Band:
        return chooseBand(action.number);
    case Kind::Resolution:
        // The field's check keeps the focus only for a text that is not a number; the other refusals let it
        // go and take "START CALCULATOR" away instead.
        m_principal.spl().typeResolution(action.text);
        return m_principal.spl().validateResolution();
    case Kind::Map:
        return map();
    case Kind::Png:
        return writePng(action.text);
    case Kind::Csv:
    case Kind::AudienceCsv:
        return exportMap(action);
    }
    // Every kind above returns by itself; a kind added without a case would end the run with
    // status 1.
    return false;
}

} // namespace session
