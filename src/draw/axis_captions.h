#pragma once

#include "model/length_unit.h"

#include <QLocale>
#include <QString>

namespace draw {

// The eleven axis captions of the side view, with the texts they show before the first redraw.
struct AxisCaptions
{
    QString Label34 = QStringLiteral("(0,0)");
    QString Label37 = QStringLiteral("2");
    QString Label38 = QStringLiteral("4");
    QString Label39 = QStringLiteral("6");
    QString Label40 = QStringLiteral("8");
    QString Label35 = QStringLiteral("10");
    QString Label42 = QStringLiteral("1");
    QString Label41 = QStringLiteral("2");
    QString Label48 = QStringLiteral("3");
    QString Label49 = QStringLiteral("4");
    QString Label36 = QStringLiteral("5");
};

// Rewrites the ten captions that follow the scale (Label34 keeps "(0,0)"). offsetmax and alturamax in metres;
// the captions in the unit, feet with two decimals.
void updateAxisCaptions(AxisCaptions& captions, float offsetmax, float alturamax, const QLocale& locale,
                        model::LengthUnit unit = model::LengthUnit::Metres);

} // namespace draw
