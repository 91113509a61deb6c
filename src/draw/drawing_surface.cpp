/*
 * Stores the settings shared by drawing surfaces and paints nothing itself. An override of a
 * setter has to call the version here, as ImageSurface does for setAutoRedraw, or the getters keep
 * returning the old value.
 */
#include "draw/drawing_surface.h"

namespace draw {

DrawingSurface::DrawingSurface(double scaleWidth, double scaleHeight, double outerWidth, double outerHeight)
    : m_scaleWidth(scaleWidth)
    , m_scaleHeight(scaleHeight)
    , m_outerWidth(outerWidth)
    , m_outerHeight(outerHeight)
{
}

DrawingSurface::~DrawingSurface() = default;

void DrawingSurface::setScale(double left, double top, double width, double height)
{
    m_scaleLeft = left;
    m_scaleTop = top;
    m_scaleWidth = width;
    m_scaleHeight = height;
}

void DrawingSurface::setScaleHeight(double height)
{
    m_scaleHeight = height;
}

void DrawingSurface::setDrawWidth(int pixels)
{
    // Both 0 and -3 are stored as 1, so widths computed from DrawWidth() stay positive.
    m_drawWidth = pixels < 1 ? 1 : pixels;
}

void DrawingSurface::setDrawStyle(int style)
{
    m_drawStyle = style;
}

void DrawingSurface::setDrawMode(int mode)
{
    m_drawMode = mode;
}

void DrawingSurface::setAutoRedraw(bool on)
{
    m_autoRedraw = on;
}

void DrawingSurface::Refresh() {}

} // namespace draw
