#pragma once

#include "draw/area_line_ends.h"
#include "draw/axis_captions.h"
#include "draw/design_values.h"
#include "draw/pictures.h"
#include "draw/side_view_scale.h"
#include "model/numeric.h"

#include <QLocale>
#include <QString>

#include <functional>

namespace draw {

// Called with the text of a design warning; returns when the user has closed it.
using WarningSink = std::function<void(const QString& text)>;

// The line of one area in metres, for the ray landing: vertical (x = xareavertical), horizontal
// (y = yareahoritzontal) or, with both flags off, sloped (y = pendentarea * x + ordenadaarea).
struct AreaLine
{
    bool areavertical = false;
    bool areahoritzontal = false;
    float xareavertical = 0;
    float yareahoritzontal = 0;
    float pendentarea = 0;
    float ordenadaarea = 0;
};

// The geometry of the side view's audience areas: the routines that begin every redraw (warn about
// descending areas, clear the pictures, draw the area lines into the map pictures, update the axis captions)
// and what they leave behind, the lines' map-frame ends for the level map and their equations in metres for
// the rays. Owned by the side view. A routine for N areas writes the ends and lines of areas 1..N only; the
// others keep their earlier values.
class AreaGeometry
{
public:
    // One, two or three areas, as the number of areas shown says.
    void PintarArea1(const AreaValues& area1, const SideViewScale& scale, Pictures pictures,
                     AxisCaptions& captions, const QLocale& locale, const WarningSink& warn);
    void PintarArea2i1(const AreaValues& area1, const AreaValues& area2, const SideViewScale& scale,
                       Pictures pictures, AxisCaptions& captions, const QLocale& locale,
                       const WarningSink& warn);
    void PintarArea3i2i1(const AreaValues& area1, const AreaValues& area2, const AreaValues& area3,
                         const SideViewScale& scale, Pictures pictures, AxisCaptions& captions,
                         const QLocale& locale, const WarningSink& warn);

    const AreaLineEnds& ends() const { return m_ends; }
    // Area a = 1..3.
    const AreaLine& line(int a) const { return m_lines(a); }

private:
    void paint(const model::IndexedFrom1<AreaValues, 3>& areas, int count, const SideViewScale& scale,
               Pictures pictures, AxisCaptions& captions, const QLocale& locale, const WarningSink& warn);

    AreaLineEnds m_ends;
    model::IndexedFrom1<AreaLine, 3> m_lines;
};

} // namespace draw
