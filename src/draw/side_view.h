#pragma once

#include "model/array_design.h"

#include <QLocale>
#include <QString>

#include <functional>

namespace draw {

class DrawingSurface;

// The three pictures of the main window that the side view draws into.
struct Pictures
{
    DrawingSurface& Picture1;  // the side view, 118 x 118 user units
    DrawingSurface& Picture33; // the unturned map picture
    DrawingSurface& Picture44; // the shown map picture, over the side view's plotting region
};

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

// End points of the three area lines in the map frame (map pictures' user units), kept for the level map.
struct AreaLineEnds
{
    float X11 = 0, Y11 = 0, X12 = 0, Y12 = 0;
    float X21 = 0, Y21 = 0, X22 = 0, Y22 = 0;
    float X31 = 0, Y31 = 0, X32 = 0, Y32 = 0;
};

// Called with the text of a design warning; returns when the user has closed it.
using WarningSink = std::function<void(const QString& text)>;

// The side view: its redraw and the working state that lasts from one redraw to the next. Owned by the main
// window's session.
class SideView
{
public:
    // The redraw every change ends in.
    void DibuixarGeneral(model::ArrayDesign& design, const model::Module1& module1, Pictures pictures,
                         AxisCaptions& captions, const QLocale& locale, const WarningSink& warn);

    // The divisions and the two axes of the side view.
    void Pintareixos(DrawingSurface& Picture1) const;

    const AreaLineEnds& areaLineEnds() const { return m_ends; }

private:
    AreaLineEnds m_ends;
};

} // namespace draw
