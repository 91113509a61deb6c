// The mechanical view's and the version window's handlers.
#include "model/hang_geometry.h"
#include "model/rigging.h"
#include "session/principal_session.h"

namespace session {

void PrincipalSession::createMecanic()
{
    // Replaces a view already there, and the rigging choices made in it go too.
    m_mecanic.emplace();
    // Set before drawing, so the first list and figures are already in this unit.
    m_mecanic->setLengthUnit(m_lengthUnit);
    drawMecanic();
}

std::optional<model::Rigging> PrincipalSession::hangMechanics() const
{
    return model::Rigging::of(m_document.hang(), m_design.box);
}

std::optional<model::RiggingChoice> PrincipalSession::riggingChoice() const
{
    // Worked out anew from the present design, so a box type without rigging data gives none,
    // whatever an open view last drew.
    const std::optional<model::Rigging> rigging = hangMechanics();
    if (!rigging)
        return std::nullopt;
    // The user's choice in an open view goes before the default one.
    if (m_mecanic && m_mecanic->choice())
        return m_mecanic->choice();
    return model::defaultRiggingChoice(*rigging);
}

void PrincipalSession::drawMecanic()
{
    // One hang for the boxes and the rigging drawn over them.
    const model::HangGeometry& hang = m_document.hang();
    // Must come first: it restores the retained drawing and paints the boxes, which showRigging
    // then turns into the background for the rigging.
    m_mecanic->PintarMecanic(m_design, hang, m_locale);
    m_mecanic->showRigging(model::Rigging::of(hang, m_design.box), m_locale);
}

void PrincipalSession::mecanicRefresh()
{
    if (!m_mecanic)
        return;
    drawMecanic();
    emit changed();
}

void PrincipalSession::mecanicChooseRiggingMode(model::PickMode mode)
{
    if (!m_mecanic)
        return;
    m_mecanic->chooseRiggingMode(mode);
    emit changed();
}

void PrincipalSession::mecanicChoosePick(PickList list, int index)
{
    if (!m_mecanic)
        return;
    m_mecanic->choosePick(list, index);
    emit changed();
}

void PrincipalSession::mecanicLeaveMinimumSafetyFactor(const QString& text)
{
    if (!m_mecanic)
        return;
    if (const std::optional<QString> refusal = m_mecanic->leaveMinimumSafetyFactor(text))
        m_messages.show({warningTitle(), *refusal, MessageIcon::Critical});
    // Sent after a refusal as well, because the field's text has then been put back.
    emit changed();
}

void PrincipalSession::mecanicClose()
{
    if (!m_mecanic)
        return;
    // Gone before the signals, so a handler calling back into the functions above finds no view
    // and returns. The choices go with it, and riggingChoice falls back to the default.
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
