// The mechanical view's and the version window's handlers.
#include "model/hang_geometry.h"
#include "model/rigging.h"
#include "session/principal_session.h"

namespace session {

void PrincipalSession::createMecanic()
{
    m_mecanic.emplace();
    m_mecanic->setLengthUnit(m_lengthUnit);
    drawMecanic();
}

// The stored inclinations place the boxes, as the mechanical view draws them; the lists' angles are the
// choices. A text that is not a number counts as 0, as the drawing takes it.
std::optional<model::Rigging> PrincipalSession::hangMechanics() const
{
    const model::BoxType& type = m_design.box;
    std::vector<double> stored;
    std::vector<double> choices;
    for (int k = 1; k <= m_design.boxCount(); ++k) {
        stored.push_back(m_design.anglescaixes(k).number().value_or(0.0));
        choices.push_back(m_design.angles(k).valueOr0());
    }
    const double height = m_design.distanciaterra.valueOr0();
    return model::Rigging::of(model::HangGeometry(type, height, stored, choices), type);
}

std::optional<model::RiggingChoice> PrincipalSession::riggingChoice() const
{
    const std::optional<model::Rigging> rigging = hangMechanics();
    if (!rigging)
        return std::nullopt;
    if (m_mecanic && m_mecanic->choice())
        return m_mecanic->choice();
    return model::defaultRiggingChoice(*rigging);
}

void PrincipalSession::drawMecanic()
{
    m_mecanic->PintarMecanic(m_design, m_locale);
    m_mecanic->showRigging(hangMechanics(), m_locale);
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
