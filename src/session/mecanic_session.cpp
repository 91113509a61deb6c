/*
 * Keeps the mechanical view's columns, its rigging panel and its picture in step with one another.
 * A drawing takes two calls in order: PintarMecanic paints the boxes and fills the columns, then
 * showRigging takes the mechanics and paints the rigging over them. Later choices in the panel
 * change m_choice and end in showChoice, which repaints the rigging and rewrites the panel from
 * it. While m_mechanics is empty there is no rigging to choose for, and those handlers return at
 * once.
 */
#include "session/mecanic_session.h"

#include "draw/mechanical_view.h"
#include "draw/rigging_view.h"
#include "model/locale_number.h"

namespace session {

namespace {

constexpr QSize clientPixels{294, 576}; // 4410 x 8640 twips
// Over 294 x 576 pixels this gives 98 pixels a metre across and 96 down.
constexpr QSizeF scaleMetres{3, 6};
constexpr QRgb windowGrey = qRgb(224, 224, 224);
constexpr double mostSafetyFactor = 100;

} // namespace

MecanicSession::MecanicSession()
    : m_surface(clientPixels, scaleMetres, QSizeF(clientPixels))
{
    // The window's drawing is retained across repaints, on its own grey background.
    m_surface.setBackColor(windowGrey);
    m_surface.setAutoRedraw(true);
    m_surface.Cls();
}

void MecanicSession::PintarMecanic(const model::Design& design, const model::HangGeometry& hang,
                                   const QLocale& locale)
{
    // The rigging drawn over the last boxes goes with them.
    if (!m_surface.AutoRedraw())
        m_surface.setAutoRedraw(true);
    draw::PintarMecanic(m_surface, hang);
    for (int i = 0; i < model::mostBoxes; ++i) {
        MecanicField& angle = m_controls.Text1[static_cast<std::size_t>(i)];
        MecanicField& inclination = m_controls.Text2[static_cast<std::size_t>(i)];
        // numcaixes counts from 0 here: with 3, rows 0 to 3 are in use and show boxes 1 to 4.
        const bool inUse = i <= design.numcaixes;
        angle.enabled = inUse;
        inclination.enabled = inUse;
        if (inUse) {
            angle.text = design.angles(i + 1).text();
            inclination.text = design.anglescaixes(i + 1).text(locale);
        }
    }
}

// Leaves the enabled flags alone; the next PintarMecanic overwrites only the rows in use, so the
// others go on showing "0".
void MecanicSession::showZeros()
{
    for (MecanicField& field : m_controls.Text1)
        field.text = QStringLiteral("0");
    for (MecanicField& field : m_controls.Text2)
        field.text = QStringLiteral("0");
}

void MecanicSession::showRigging(const std::optional<model::Rigging>& rigging, const QLocale& locale)
{
    // Kept because the later choices come without a locale of their own.
    m_locale = locale;
    // Compared before the next line replaces the old mechanics; false on the first drawing and
    // after one without rigging, so the choice then starts from the default.
    const bool sameFrame = m_mechanics && rigging && m_mechanics->frame() == rigging->frame();
    m_mechanics = rigging;
    if (!rigging) {
        // Clears the previous box type's lists and figures too. m_choice keeps its old values,
        // which choice() does not give out while m_mechanics is empty.
        m_rigging = RiggingControls();
        m_rigging.message = QString::fromLatin1(model::noRiggingData);
        return;
    }
    model::RiggingChoice choice = model::defaultRiggingChoice(*rigging);
    if (sameFrame) {
        choice.mode = m_choice.mode;
        choice.front = m_choice.front;
        choice.rear = m_choice.rear;
        choice.minimumSafetyFactor = m_choice.minimumSafetyFactor;
    }
    m_choice = choice;
    m_rigging.shown = true;
    m_rigging.message.clear();
    showPickPoints();
    m_rigging.minimumSafetyFactor = model::formatGeneral(m_choice.minimumSafetyFactor, locale);
    // The boxes become the background, so that each choice redraws only the rigging over them.
    m_surface.setAutoRedraw(false);
    showChoice();
}

void MecanicSession::setLengthUnit(model::LengthUnit unit)
{
    // Stored even without mechanics, so a unit set before the first drawing holds for it.
    m_lengthUnit = unit;
    if (!m_mechanics)
        return;
    showPickPoints();
    showChoice();
}

// Needs m_mechanics to be set. The number of items made here is also the range choosePick accepts.
void MecanicSession::showPickPoints()
{
    m_rigging.pickPoints.clear();
    const std::vector<model::PickPoint>& points = m_mechanics->frame().pickPoints;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double position = points[i].position;
        m_rigging.pickPoints << QStringLiteral("%1: %2 %3")
                                    .arg(model::formatWhole(static_cast<qint64>(i) + 1, m_locale),
                                         m_lengthUnit == model::LengthUnit::Metres
                                             ? m_locale.toString(position, 'f', 3)
                                             : model::formatFeet(position, m_locale),
                                         model::lengthUnitSymbol(m_lengthUnit));
    }
}

void MecanicSession::chooseRiggingMode(model::PickMode mode)
{
    if (!m_mechanics)
        return;
    m_choice.mode = mode;
    showChoice();
}

void MecanicSession::choosePick(PickList list, int index)
{
    if (!m_mechanics || index < 0 || index >= m_rigging.pickPoints.size())
        return;
    // A reference, so that the one assignment below reaches the field of the list used: index 2 in
    // the front list makes front 3, as pick points count from 1.
    int& pick = list == PickList::OnePoint ? m_choice.pick
                : list == PickList::Front  ? m_choice.front
                                           : m_choice.rear;
    pick = index + 1;
    showChoice();
}

std::optional<QString> MecanicSession::leaveMinimumSafetyFactor(const QString& text)
{
    if (!m_mechanics)
        return std::nullopt;
    const double least = m_mechanics->frame().minimumSafetyFactor;
    const std::optional<double> factor = model::parseNumber(text, m_locale);
    // The empty test comes first, since the others read the number. Both ends are accepted: with a
    // least of 5, 5 and 100 pass while 4.9 and 101 are refused.
    if (!factor || *factor < least || *factor > mostSafetyFactor) {
        // m_choice is still untouched here, so the field returns to the factor in force.
        m_rigging.minimumSafetyFactor = model::formatGeneral(m_choice.minimumSafetyFactor, m_locale);
        return QStringLiteral(
                   "The minimum safety factor must be a number from %1 (the box type's own) to %2.")
            .arg(model::formatGeneral(least, m_locale), model::formatGeneral(mostSafetyFactor, m_locale));
    }
    m_choice.minimumSafetyFactor = *factor;
    showChoice();
    return std::nullopt;
}

// Needs m_mechanics to be set, as it is dereferenced unchecked; each caller sees to that first.
void MecanicSession::showChoice()
{
    m_surface.Cls();
    // The choice holds only pick points the lists offer: a front pick behind the rear one draws both chains
    // and its figures say what is wrong.
    draw::drawRigging(m_surface, *m_mechanics, m_choice);
    m_rigging.mode = m_choice.mode;
    m_rigging.pick = m_choice.pick - 1;
    m_rigging.front = m_choice.front - 1;
    m_rigging.rear = m_choice.rear - 1;
    m_rigging.minimumSafetyFactor = model::formatGeneral(m_choice.minimumSafetyFactor, m_locale);
    m_rigging.figures = model::chosenFigures(*m_mechanics, m_choice, m_locale, m_lengthUnit);
}

} // namespace session
