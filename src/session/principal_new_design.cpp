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
    for (int n = 1; n <= 13; ++n) {
        m_design.numberField(n) = model::EnteredNumber(QStringLiteral("0"), m_locale);
        m_controls.text(n).enabled = false;
    }
    m_figures.maximumTilt = 0;
    m_figures.inclinaciomax = QStringLiteral("0");
    m_controls.Command2.enabled = false;
    m_design.numcaixes = 0;
    m_controls.Combo1.enabled = false;
    for (int i = 0; i < model::mostBoxes; ++i) {
        m_controls.Combo3[static_cast<std::size_t>(i)].enabled = false;
        m_design.angles(i + 1) = model::EnteredNumber(QStringLiteral("0"), m_locale);
    }
    // An open mechanical view shows the zeros at once; its drawing waits for its "Refresh".
    if (m_mecanic)
        m_mecanic->showZeros();
    for (int k = 1; k <= model::mostBoxes; ++k) {
        m_design.anglescaixes(k) = 0.0;
        m_design.LastAngle(k) = 0;
    }
    // The lists show one area and one box without running their handlers.
    m_design.areaCountText = QStringLiteral("1");
    m_controls.Combo2.enabled = false;
    m_design.boxCountText = QStringLiteral("1");
    // The list now says one area: the design and the area groups follow it, so that the next redraw draws
    // what the list shows instead of the areas of the design before.
    m_design.seleccio = 0;
    Area2EnabledFalse();
    Area3EnabledFalse();
    // Cleared only: the side view is not redrawn, so it shows only its background until the next redraw.
    m_picture33.Cls();
    m_picture44.Cls();
    m_picture1.Cls();
    emit dadesHideRequested();
    m_controls.Text13.enabled = true;
    m_controls.Text14.enabled = true;
    m_design.projecte = m_dades.Text1;
    m_design.client = m_dades.Text2;
    m_controls.Combo3[0].enabled = true;
    // The design's own type (brought by a project, and past the library's) stays as it is.
    if (m_dades.boxType < static_cast<int>(m_boxTypes.size()))
        m_design.box = m_boxTypes.at(static_cast<std::size_t>(m_dades.boxType));
    offerTypeAngles();
    m_controls.boxType.enabled = true;
    m_controls.Save.enabled = true;
    m_projectPath.clear();
    m_projectStamp.reset();
    markUnmodified();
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
