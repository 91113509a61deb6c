/*
 * Serves a table of each box's gain, delay and polarity on top of the main session, which holds
 * the design. Nothing is cached: rows are built from the design at each call, and edits go back
 * through setBoxDrive. The signal changed follows every edit, accepted or refused, so that a view
 * can read the rows again.
 */
#include "session/box_gains_session.h"

#include "model/box_drive.h"
#include "model/locale_number.h"
#include "session/message_sink.h"
#include "session/principal_session.h"

namespace session {

BoxGainsSession::BoxGainsSession(PrincipalSession& principal, MessageSink& messages)
    : m_principal(principal)
    , m_messages(messages)
{
}

// Boxes count from 1, and a design without boxes gives an empty table. Numbers are formatted in
// the session's locale, the one enterCell reads them in.
std::vector<BoxGainsRow> BoxGainsSession::rows() const
{
    const model::Design& design = m_principal.design();
    const QLocale& locale = m_principal.locale();
    std::vector<BoxGainsRow> rows;
    for (int k = 1; k <= design.boxCount(); ++k) {
        const model::BoxDrive& drive = design.drives(k);
        rows.push_back({k, model::formatGeneral(drive.gain, locale),
                        model::formatGeneral(drive.delay, locale), drive.inverted});
    }
    return rows;
}

QString BoxGainsSession::note() const
{
    if (m_principal.design().options.levelModel == model::MapModel::BoxByBox)
        return QString();
    return QStringLiteral("The classic model ignores the boxes' gains, delays and polarities: pick \"Box by "
                          "box\" in the calculator's \"Model\" list to hear them.");
}

// Follows the list of the number of boxes: the cells can be edited just when that list is enabled.
bool BoxGainsSession::editable() const
{
    return m_principal.controls().Combo2.enabled;
}

ActionResult BoxGainsSession::enterCell(int box, DriveField field, const QString& text)
{
    // Works on a copy of the whole drive, because setBoxDrive takes all three values: the two not
    // edited go back as they were.
    model::BoxDrive drive = driveOf(box);
    const QString number = model::formatWhole(box, m_principal.locale());
    if (field == DriveField::Gain) {
        const std::optional<double> gain = model::parseGain(text.trimmed(), m_principal.locale());
        // parseGain decides what is accepted; the limits in this text, like those for the delay
        // below, are written by hand and must be kept in step with it.
        if (!gain)
            return refuse(QStringLiteral("Box %1's gain must be a number from -40 to 10 dB").arg(number));
        drive.gain = *gain;
    } else {
        const std::optional<double> delay = model::parseDelay(text.trimmed(), m_principal.locale());
        if (!delay)
            return refuse(QStringLiteral("Box %1's delay must be a number from 0 to 100 ms").arg(number));
        drive.delay = *delay;
    }
    const ActionResult set = m_principal.setBoxDrive(box, drive);
    // Sent even if the session refused the drive, so the cell does not keep a value the design
    // lacks.
    emit changed();
    return set;
}

ActionResult BoxGainsSession::choosePolarity(int box, bool inverted)
{
    model::BoxDrive drive = driveOf(box);
    drive.inverted = inverted;
    const ActionResult set = m_principal.setBoxDrive(box, drive);
    emit changed();
    return set;
}

model::BoxDrive BoxGainsSession::driveOf(int box) const
{
    // A box not in use has none: the principal session refuses it.
    const model::Design& design = m_principal.design();
    // The range is tested before drives is called, so a box outside the design is never looked up.
    return box >= 1 && box <= design.boxCount() ? design.drives(box) : model::BoxDrive();
}

ActionResult BoxGainsSession::refuse(const QString& text)
{
    m_messages.show({warningTitle(), text, MessageIcon::Critical});
    // The cell shows the box's value again.
    emit changed();
    return ActionResult::refused(text);
}

} // namespace session
