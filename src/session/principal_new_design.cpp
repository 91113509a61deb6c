// "&New" and the DATA window: the reset that starts a design.
#include "session/principal_session.h"

namespace session {

void PrincipalSession::menuNew()
{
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
    // 1
    for (int n = 1; n <= 13; ++n) {
        m_design.text(n) = QStringLiteral("0");
        m_controls.text(n).enabled = false;
    }
    // 2
    m_design.inclinaciomax = QStringLiteral("0");
    // 3
    m_controls.Command2.enabled = false;
    // 4
    m_design.numcaixes = 0;
    // 5
    m_controls.Combo1.enabled = false;
    // 6
    for (int i = 0; i < 16; ++i) {
        m_controls.Combo3[static_cast<std::size_t>(i)].enabled = false;
        m_design.angleTexts(i + 1) = QStringLiteral("0");
    }
    if (m_mecanic)
        m_mecanic->showZeros();
    // 7
    for (int k = 1; k <= 16; ++k) {
        m_module1.anglescaixes(k) = 0.0;
        m_module1.LastAngle(k) = 0;
    }
    // 8
    m_design.areaCountText = QStringLiteral("1");
    m_controls.Combo2.enabled = false;
    m_design.boxCountText = QStringLiteral("1");
    // The list now says one area: the design and the area groups follow it, so that the next redraw draws
    // what the list shows instead of the areas of the design before.
    m_design.seleccio = 0;
    Area2EnabledFalse();
    Area3EnabledFalse();
    // 9: cleared only; the side view is not redrawn.
    m_picture33.Cls();
    m_picture44.Cls();
    m_picture1.Cls();
    // 10
    emit dadesHideRequested();
    // 11
    m_controls.Text13.enabled = true;
    m_controls.Text14.enabled = true;
    m_design.projecte = m_dades.Text1;
    m_design.client = m_dades.Text2;
    // 12
    m_controls.Combo3[0].enabled = true;
    m_controls.Save.enabled = true;
    m_projectPath.clear();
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
