/*
 * Replaces the design's whole probe list, then redraws the markers and announces the change only
 * if the new list differs from the old.
 */
#include "session/principal_session.h"

namespace session {

ActionResult PrincipalSession::setProbes(const std::vector<model::Probe>& probes)
{
    return setProbes(probes, m_locale);
}

ActionResult PrincipalSession::setProbes(const std::vector<model::Probe>& probes, const QLocale& numbers)
{
    // Compared first, because afterwards m_design already holds the new list.
    const bool same = m_design.probes == probes;
    if (const document::EditOutcome outcome = m_document.setProbes(probes, m_lengthUnit, numbers);
        outcome.isRefused()) {
        warn(outcome.refusal);
        return ActionResult::refused(outcome.refusal);
    }
    if (same)
        return ActionResult::done();
    drawProbeMarkers();
    emit changed();
    emit documentChanged();
    return ActionResult::done();
}

} // namespace session
