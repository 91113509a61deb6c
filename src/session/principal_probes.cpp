#include "session/principal_session.h"

namespace session {

ActionResult PrincipalSession::setProbes(const std::vector<model::Probe>& probes)
{
    const bool same = m_design.probes == probes;
    if (const document::EditOutcome outcome = m_document.setProbes(probes); outcome.isRefused()) {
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
