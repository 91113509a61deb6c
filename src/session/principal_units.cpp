// The unit lengths are typed and read in: every length stays in metres in the design, and only the texts
// the window shows and accepts are in the chosen unit.
#include "draw/axis_captions.h"
#include "session/principal_session.h"

namespace session {

namespace {

// The side view's scale before the first redraw, which its first captions show: 10 m across, 5 m up.
constexpr float firstOffsetmax = 10;
constexpr float firstAlturamax = 4;

} // namespace

void PrincipalSession::setLengthUnit(model::LengthUnit unit)
{
    if (unit == m_lengthUnit)
        return;
    m_lengthUnit = unit;
    m_typedLengths.clear();
    m_controls.coordinatesTitle = QStringLiteral("Coordinates (%1)").arg(model::lengthUnitSymbol(unit));
    m_spl.setLengthUnit(unit);
    if (m_mecanic)
        m_mecanic->setLengthUnit(unit);
    showLengths();
    emit changed();
}

void PrincipalSession::showLengths()
{
    if (m_redrawCount == 0 && m_lengthUnit == model::LengthUnit::Metres)
        m_controls.captions = draw::AxisCaptions();
    else if (m_redrawCount == 0)
        draw::updateAxisCaptions(m_controls.captions, firstOffsetmax, firstAlturamax, m_locale, m_lengthUnit);
    else
        draw::updateAxisCaptions(m_controls.captions, m_figures.offsetmax, m_figures.alturamax, m_locale,
                                 m_lengthUnit);
    if (!m_lastPointer)
        return;
    const QPointF point = m_lastPointer->point;
    showReadout(m_lastPointer->overMap
                    ? draw::readPointerOverPicture44(point, m_figures, m_picture1, m_locale, m_lengthUnit)
                    : draw::readPointerOverPicture1(point, m_figures, m_picture1, m_locale, m_lengthUnit));
}

QString PrincipalSession::acceptTypedLength(int n, const QString& typed)
{
    if (m_lengthUnit == model::LengthUnit::Metres)
        return typed;
    const QString stored = model::storedLengthText(typed, m_lengthUnit, m_locale);
    m_typedLengths.insert(n, {typed, stored});
    return stored;
}

QString PrincipalSession::shownLength(int n) const
{
    const QString& stored = m_design.numberField(n).text();
    if (m_lengthUnit == model::LengthUnit::Metres)
        return stored;
    if (const auto typed = m_typedLengths.constFind(n);
        typed != m_typedLengths.constEnd() && typed->stored == stored)
        return typed->typed;
    return model::shownLengthText(stored, m_lengthUnit, m_locale);
}

} // namespace session
