// Leaving a list the user typed into: the typed text is either one of its items, and so a pick of that item,
// or it is put back to what the list showed, so that the screen and a saved file never disagree.
#include "session/principal_session.h"

#include <QRegularExpression>

namespace session {

void PrincipalSession::rememberListText(const QString& control, const QString& shown)
{
    if (!m_listTextBeforeTyping.contains(control))
        m_listTextBeforeTyping.insert(control, shown);
}

void PrincipalSession::leaveList(const QString& control)
{
    const auto before = m_listTextBeforeTyping.find(control);
    if (before == m_listTextBeforeTyping.end())
        return;
    const QString shownBefore = before.value();
    m_listTextBeforeTyping.erase(before);

    static const QRegularExpression angleList(QStringLiteral("^Combo3\\((\\d+)\\)$"));
    const QRegularExpressionMatch angle = angleList.match(control);
    const int box = angle.hasMatch() ? angle.captured(1).toInt() + 1 : 0;
    const ListState* list = nullptr;
    QString typed;
    if (control == QLatin1String("Combo1")) {
        list = &m_controls.Combo1;
        typed = m_design.areaCountText;
    } else if (control == QLatin1String("Combo2")) {
        list = &m_controls.Combo2;
        typed = m_design.boxCountText;
    } else if (box >= 1 && box <= model::mostBoxes) {
        list = &m_controls.Combo3[static_cast<std::size_t>(box - 1)];
        typed = m_design.angles(box).text();
    } else {
        return;
    }

    const int index = list->items.indexOf(typed.trimmed());
    if (index < 0) {
        if (control == QLatin1String("Combo1"))
            m_document.typeAreaCountText(shownBefore);
        else if (control == QLatin1String("Combo2"))
            m_document.typeBoxCountText(shownBefore);
        else
            m_document.typeAngleText(box, shownBefore);
        emit changed();
    } else if (control == QLatin1String("Combo1")) {
        chooseAreaCount(index);
    } else if (control == QLatin1String("Combo2")) {
        chooseBoxCount(index);
    } else {
        chooseAngle(box, index);
    }
}

} // namespace session
