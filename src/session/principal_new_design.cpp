// "&New" and the DATA window: the reset that starts a design.
#include "session/principal_session.h"

#include <algorithm>

namespace session {

void PrincipalSession::menuNew()
{
    // The DATA window offers the type the design is built of, unless the user picks another there.
    m_dades.boxType = std::max(0, boxTypeIndex());
    emit dadesRequested();
}

void PrincipalSession::typeDadesText(int n, const QString& text)
{
    if (n == 1)
        m_dades.Text1 = text;
    else if (n == 2)
        m_dades.Text2 = text;
}

void PrincipalSession::newDesignOk()
{
    // One box with every angle and every length at 0; of the design only the distance to floor and box 1's
    // angle open again below, so the entry starts over in its guided order.
    m_document.startNew();
    for (int n = 1; n <= 13; ++n)
        m_controls.text(n).enabled = false;
    m_controls.Command2.enabled = false;
    m_controls.Combo1.enabled = false;
    for (ListState& list : m_controls.Combo3)
        list.enabled = false;
    // An open mechanical view shows the zeros at once; its drawing waits for its "Refresh".
    if (m_mecanic)
        m_mecanic->showZeros();
    // The lists show one area and one box without running their handlers; the area groups follow the one
    // area, so that the next redraw draws what the list shows instead of the areas of the design before.
    m_controls.Combo2.enabled = false;
    Area2EnabledFalse();
    Area3EnabledFalse();
    // Cleared only: the side view is not redrawn, so it shows only its background until the next redraw.
    m_picture33.Cls();
    m_picture44.Cls();
    m_picture1.Cls();
    emit dadesHideRequested();
    m_controls.Text13.enabled = true;
    m_controls.Text14.enabled = true;
    m_controls.Combo3[0].enabled = true;
    // The design's own type (brought by a project, and past the library's) stays as it is.
    std::optional<model::BoxType> type;
    if (m_dades.boxType < static_cast<int>(m_boxTypes.size()))
        type = m_boxTypes.at(static_cast<std::size_t>(m_dades.boxType));
    m_document.started(m_dades.Text1, m_dades.Text2, type);
    offerTypeAngles();
    m_controls.boxType.enabled = true;
    m_controls.Save.enabled = true;
    m_projectStamp.reset();
    emit changed();
    emit designStarted();
}

void PrincipalSession::newDesignClose()
{
    emit dadesHideRequested();
    DibuixarGeneral();
    m_controls.Save.enabled = true;
    emit changed();
}

} // namespace session
