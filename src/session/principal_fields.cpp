// The number fields' editing rules: the check before the focus may leave a field, and what leaving it does.
#include "session/principal_session.h"

namespace session {

namespace {

bool isNumberField(int n)
{
    return n >= 1 && n <= 13;
}

// The fields of area 1, area 2's distance and the distance to floor hold what the calculator needs first, so
// a refusal there also takes the calculator away.
bool guardsCalculator(int n)
{
    return (n >= 1 && n <= 5) || n == 13;
}

} // namespace

bool PrincipalSession::fieldHoldsNumber(int n) const
{
    return isNumberField(n) && m_design.numberField(n).value().has_value();
}

bool PrincipalSession::validateField(int n)
{
    if (!isNumberField(n) || fieldHoldsNumber(n))
        return true;
    warn(document::notANumberMessage(n));
    if (guardsCalculator(n)) {
        m_calculatorTakenByRefusal = m_calculatorTakenByRefusal || m_controls.Command2.enabled;
        m_controls.Command2.enabled = false;
    }
    emit changed();
    return false;
}

ActionResult PrincipalSession::leaveField(int n)
{
    // Only a field that passed its check is left; a text that is not a number never reaches the redraw.
    const document::EditOutcome edit = m_document.acceptNumber(n);
    if (edit.isRefused())
        return ActionResult::refused(edit.refusal);
    // Accepted: from now on the field shows the design's length in the unit's own form.
    m_typedLengths.remove(n);
    if (n != 13) {
        DibuixarGeneral();
        if (guardsCalculator(n) && m_calculatorTakenByRefusal && stackClearance() > 0) {
            m_controls.Command2.enabled = true;
            m_calculatorTakenByRefusal = false;
        }
        emit changed();
        return ActionResult::done();
    }
    const ActionResult clearance = followClearance(edit);
    if (!clearance) {
        emit changed();
        return clearance;
    }
    for (int area1Field : {1, 4, 2, 3})
        m_controls.text(area1Field).enabled = true;
    m_controls.Combo1.enabled = true;
    m_controls.Combo2.enabled = true;
    DibuixarGeneral();
    for (int i = 0; i <= m_design.numcaixes && i < model::mostBoxes; ++i)
        m_controls.Combo3[static_cast<std::size_t>(i)].enabled = true;
    emit changed();
    return ActionResult::done();
}

ActionResult PrincipalSession::enterField(int n, const QString& text)
{
    m_document.typeNumber(n, acceptTypedLength(n, text));
    emit changed();
    if (!validateField(n))
        return ActionResult::refused(document::notANumberMessage(n));
    return leaveField(n);
}

ActionResult PrincipalSession::setDistance(const QString& text)
{
    return enterField(13, text);
}

ActionResult PrincipalSession::setAreaField(int area, model::AreaField field, const QString& text)
{
    if (area < 1 || area > model::mostAreas)
        return ActionResult::refused(QStringLiteral("There is no area %1").arg(area));
    return enterField(model::Design::numberFieldOf(area, field), text);
}

void PrincipalSession::setNames(const QString& project, const QString& client)
{
    m_document.setNames(project, client);
    emit changed();
}

} // namespace session
