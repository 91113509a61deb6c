// "Box type:": the loudspeaker type the design hangs, and the angle lists that follow from it.
#include "session/principal_session.h"

namespace session {

void PrincipalSession::offerTypeAngles()
{
    const QStringList splays = model::angleTexts(m_design.box.splays, m_locale);
    m_controls.Combo3[0].items = model::angleTexts(m_design.box.tilts, m_locale);
    for (std::size_t i = 1; i < m_controls.Combo3.size(); ++i)
        m_controls.Combo3[i].items = splays;
    QStringList names;
    for (const model::BoxType& type : m_boxTypes)
        names << type.name;
    if (!names.contains(m_design.box.name))
        names << m_design.box.name;
    m_controls.boxType.items = names;
}

void PrincipalSession::offerBoxTypes(const std::vector<model::BoxType>& types)
{
    m_boxTypes = types;
    offerTypeAngles();
    emit changed();
}

int PrincipalSession::boxTypeIndex() const
{
    return static_cast<int>(m_controls.boxType.items.indexOf(m_design.box.name));
}

ActionResult PrincipalSession::chooseBoxType(int index)
{
    if (index < 0 || index >= m_controls.boxType.items.size())
        return ActionResult::refused(QStringLiteral("There is no such box type"));
    if (index == boxTypeIndex())
        return ActionResult::done();
    const model::BoxType type = m_boxTypes.at(static_cast<std::size_t>(index));
    std::vector<double> angles;
    for (int k = 1; k <= model::mostBoxes; ++k)
        angles.push_back(m_design.angles(k).valueOr0());
    const std::vector<model::AngleChange> changes = model::fitAngles(angles, type);
    m_design.box = type;
    offerTypeAngles();
    // Each moved angle as if the user had picked it, so the inclinations below it follow; the user hears
    // only of the boxes in use.
    std::vector<model::AngleChange> shown;
    for (const model::AngleChange& change : changes) {
        m_listTextBeforeTyping.remove(QStringLiteral("Combo3(%1)").arg(change.box - 1));
        takeAngle(change.box, model::angleText(change.to, m_locale));
        if (change.box <= m_design.boxCount())
            shown.push_back(change);
    }
    DibuixarGeneral();
    if (!shown.empty())
        m_messages.show(
            {applicationTitle(), model::angleChangesText(shown, type, m_locale), MessageIcon::None});
    // Before the distance to floor is given there is no clearance to check; its own check comes then.
    ActionResult result = ActionResult::done();
    if (m_controls.Combo2.enabled)
        result = clearanceCheck();
    emit changed();
    return result;
}

void PrincipalSession::chooseDadesBoxType(int index)
{
    if (index >= 0 && index < m_controls.boxType.items.size())
        m_dades.boxType = index;
}

} // namespace session
