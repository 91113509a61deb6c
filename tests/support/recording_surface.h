/*
 * Calls end up as text in one shared list, ops, in the order they arrive, so a test can check the
 * order of drawing as well as its content. Setters pass their value to the base class before they
 * record it, and Line and PSet then read the pen colour and width back from the base. Nothing here
 * empties the list: Cls is an entry like the others, and lines recorded before it stay.
 */
#pragma once

#include "draw/drawing_surface.h"

#include <QString>
#include <QStringList>

// A drawing surface that writes each call as one line of text, in user units, for tests to compare.
struct RecordingSurface final : draw::DrawingSurface
{
    RecordingSurface(double scaleWidth, double scaleHeight, double outerWidth, double outerHeight)
        : draw::DrawingSurface(scaleWidth, scaleHeight, outerWidth, outerHeight)
    {
    }

    static QString colourText(QRgb colour)
    {
        // The mask drops the alpha byte and the padding keeps six digits: 0xff0000ff becomes 0xff
        // and is written as #0000ff.
        return QStringLiteral("#%1").arg(colour & 0xffffff, 6, 16, QLatin1Char('0'));
    }

    void Cls() override { ops << QStringLiteral("Cls"); }
    void Line(QPointF a, QPointF b, std::optional<QRgb> colour = std::nullopt,
              draw::LineForm form = draw::LineForm::Segment) override
    {
        // A red box of width 1 from 0,0 to 2,1.5 reads "Box 0,0 2,1.5 #ff0000 w1". Without a
        // colour the entry takes the ForeColor of that moment, not of a later one.
        ops << QStringLiteral("%1 %2,%3 %4,%5 %6 w%7")
                   .arg(form == draw::LineForm::Box ? QStringLiteral("Box") : QStringLiteral("Line"))
                   .arg(a.x())
                   .arg(a.y())
                   .arg(b.x())
                   .arg(b.y())
                   .arg(colourText(colour.value_or(ForeColor())))
                   .arg(DrawWidth());
    }
    void PSet(QPointF p, std::optional<QRgb> colour = std::nullopt) override
    {
        ops << QStringLiteral("PSet %1,%2 %3 w%4")
                   .arg(p.x())
                   .arg(p.y())
                   .arg(colourText(colour.value_or(ForeColor())))
                   .arg(DrawWidth());
    }
    void setDrawWidth(int pixels) override
    {
        draw::DrawingSurface::setDrawWidth(pixels);
        ops << QStringLiteral("DrawWidth %1").arg(pixels);
    }
    void setScaleHeight(double height) override
    {
        draw::DrawingSurface::setScaleHeight(height);
        ops << QStringLiteral("ScaleHeight %1").arg(height);
    }
    void setAutoRedraw(bool on) override
    {
        draw::DrawingSurface::setAutoRedraw(on);
        ops << QStringLiteral("AutoRedraw %1").arg(on ? 1 : 0);
    }

    // The recorded lines that start with the given word.
    QStringList only(const QString& word) const
    {
        QStringList kept;
        for (const QString& op : ops)
            if (op.startsWith(word))
                kept << op;
        return kept;
    }

    QStringList ops;
};
