#include "model/array_design.h"

#include "model/locale_number.h"

namespace model {

std::optional<double> NumberOrText::number(const QLocale& locale) const
{
    if (const double* value = std::get_if<double>(&m_value))
        return *value;
    return parseNumber(std::get<QString>(m_value), locale);
}

QString NumberOrText::text(const QLocale& locale) const
{
    if (const double* value = std::get_if<double>(&m_value))
        return formatGeneral(*value, locale);
    return std::get<QString>(m_value);
}

ArrayDesign::ArrayDesign()
{
    angleTexts.fill(QStringLiteral("0"));
}

QString& ArrayDesign::text(int n)
{
    return const_cast<QString&>(static_cast<const ArrayDesign&>(*this).text(n));
}

const QString& ArrayDesign::text(int n) const
{
    if (n >= 1 && n <= 12) {
        // Each area's fields are numbered distancia, elevacioz1, elevacioz2, llargada.
        const AudienceArea& area = arees((n - 1) / 4 + 1);
        switch ((n - 1) % 4) {
        case 0:
            return area.distancia;
        case 1:
            return area.elevacioz1;
        case 2:
            return area.elevacioz2;
        default:
            return area.llargada;
        }
    }
    switch (n) {
    case 13:
        return distanciaterra;
    case 14:
        return inclinaciomax;
    case 15:
        return projecte;
    default:
        assert(n == 16);
        return client;
    }
}

int ArrayDesign::areaCount() const
{
    // seleccio is only ever set from the list's index or a checked project file; a damaged value still must
    // not reach an integer conversion that is undefined for it.
    const double areas = roundHalfEven(static_cast<double>(seleccio)) + 1;
    if (!(areas >= 1))
        return 1;
    return areas > 3 ? 3 : static_cast<int>(areas);
}

} // namespace model
