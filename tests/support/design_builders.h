#pragma once

#include "model/design.h"

#include <QLocale>
#include <QString>

// A number field's text as the user would enter it, taken by the locale (the C locale by default).
inline model::EnteredNumber entered(const QString& text, const QLocale& locale = QLocale::c())
{
    return model::EnteredNumber(text, locale);
}

// The same for a value, written as the C locale writes it.
inline model::EnteredNumber entered(double value)
{
    return entered(QLocale::c().toString(value));
}

// The text the main window's field TextN shows for a design and the figures of its last redraw, N = 1..16.
inline QString fieldText(const model::Design& design, const model::DesignFigures& figures, int n)
{
    if (n <= 13)
        return design.numberField(n).text();
    if (n == 14)
        return figures.inclinaciomax;
    return n == 15 ? design.projecte : design.client;
}

// TextN given a text as typing it would (Text14 as a redraw would show it), numbers read by the locale.
inline void setFieldText(model::Design& design, model::DesignFigures& figures, int n, const QString& text,
                         const QLocale& locale = QLocale::c())
{
    if (n <= 13)
        design.numberField(n) = entered(text, locale);
    else if (n == 14)
        figures.inclinaciomax = text;
    else
        (n == 15 ? design.projecte : design.client) = text;
}

// A copy of the design with these map options.
inline model::Design designWithOptions(model::Design design, const model::MapOptions& options)
{
    design.options = options;
    return design;
}

// An audience area from the texts of its fields: distance, length, Z1, Z2.
inline model::AudienceArea audienceArea(const QString& distancia, const QString& llargada,
                                        const QString& elevacioz1, const QString& elevacioz2,
                                        const QLocale& locale = QLocale::c())
{
    model::AudienceArea area;
    area.distancia = entered(distancia, locale);
    area.llargada = entered(llargada, locale);
    area.elevacioz1 = entered(elevacioz1, locale);
    area.elevacioz2 = entered(elevacioz2, locale);
    return area;
}
