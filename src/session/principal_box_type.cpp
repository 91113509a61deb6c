// "Box type:": the loudspeaker type the design hangs, and the angle lists that follow from it.
#include "session/principal_session.h"

namespace session {

// Rebuilds both kinds of angle list and the type list from m_design.box and m_boxTypes, so it has
// to run after either changes. It emits nothing, leaving changed() to the caller.
void PrincipalSession::offerTypeAngles()
{
    const QStringList splays = model::angleTexts(m_design.box.splays, m_locale);
    m_controls.Combo3[0].items = model::angleTexts(m_design.box.tilts, m_locale);
    for (std::size_t i = 1; i < m_controls.Combo3.size(); ++i)
        m_controls.Combo3[i].items = splays;
    QStringList names;
    for (const model::BoxType& type : m_boxTypes)
        names << type.name;
    // A type the library lacks goes last, so each library type keeps the same index here as in
    // m_boxTypes. With four library types, the design's own gets index 4.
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
    // This also catches the design's own appended type, whose index is past the end of m_boxTypes
    // and would make at() below throw.
    if (index == boxTypeIndex())
        return ActionResult::done();
    const model::BoxType type = m_boxTypes.at(static_cast<std::size_t>(index));
    // Before the distance to floor is given there is no clearance to check; its own check comes then.
    const bool distanceGiven = m_controls.Combo2.enabled;
    const document::EditOutcome edit = m_document.setBoxType(type, distanceGiven);
    offerTypeAngles();
    // Boxes count from 1 and control names from 0: box 3 is Combo3(2). Forgetting its remembered
    // text stops leaveList() from restoring an angle the new type has moved.
    for (const model::AngleChange& change : edit.movedAngles)
        m_listTextBeforeTyping.remove(QStringLiteral("Combo3(%1)").arg(change.box - 1));
    DibuixarGeneral();
    if (!edit.movedAngles.empty())
        m_messages.show({applicationTitle(), model::angleChangesText(edit.movedAngles, type, m_locale),
                         MessageIcon::None});
    ActionResult result = ActionResult::done();
    if (distanceGiven)
        result = followClearance(edit);
    emit changed();
    return result;
}

void PrincipalSession::chooseDadesBoxType(int index)
{
    if (index >= 0 && index < m_controls.boxType.items.size())
        m_dades.boxType = index;
}

} // namespace session
