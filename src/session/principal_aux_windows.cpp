// The mechanical view's and the version window's handlers.
#include "session/principal_session.h"

namespace session {

void PrincipalSession::createMecanic()
{
    m_mecanic.emplace();
    m_mecanic->PintarMecanic(m_design, m_locale);
}

void PrincipalSession::mecanicRefresh()
{
    if (!m_mecanic)
        return;
    m_mecanic->PintarMecanic(m_design, m_locale);
    emit changed();
}

void PrincipalSession::mecanicClose()
{
    if (!m_mecanic)
        return;
    m_mecanic.reset();
    emit mecanicDestroyRequested();
    DibuixarGeneral();
    emit changed();
}

void PrincipalSession::inforClose()
{
    emit inforHideRequested();
    DibuixarGeneral();
    emit changed();
}

} // namespace session
