#include "session/mecanic_session.h"

#include "draw/mechanical_view.h"

namespace session {

namespace {

constexpr QSize clientPixels{294, 576}; // 4410 x 8640 twips
constexpr QSizeF scaleMetres{3, 6};
constexpr QRgb windowGrey = qRgb(224, 224, 224);

} // namespace

MecanicSession::MecanicSession()
    : m_surface(clientPixels, scaleMetres, QSizeF(clientPixels))
{
    // The window's drawing is retained across repaints, on its own grey background.
    m_surface.setBackColor(windowGrey);
    m_surface.setAutoRedraw(true);
    m_surface.Cls();
}

void MecanicSession::PintarMecanic(const model::Design& design, const QLocale& locale)
{
    draw::PintarMecanic(m_surface, design);
    for (int i = 0; i < model::mostBoxes; ++i) {
        MecanicField& angle = m_controls.Text1[static_cast<std::size_t>(i)];
        MecanicField& inclination = m_controls.Text2[static_cast<std::size_t>(i)];
        const bool inUse = i <= design.numcaixes;
        angle.enabled = inUse;
        inclination.enabled = inUse;
        if (inUse) {
            angle.text = design.angles(i + 1).text();
            inclination.text = design.anglescaixes(i + 1).text(locale);
        }
    }
}

void MecanicSession::showZeros()
{
    for (MecanicField& field : m_controls.Text1)
        field.text = QStringLiteral("0");
    for (MecanicField& field : m_controls.Text2)
        field.text = QStringLiteral("0");
}

} // namespace session
