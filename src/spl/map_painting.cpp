#include "spl/map_painting.h"

#include "draw/drawing_surface.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace spl {

namespace {

// The user heights the painting sets before every box: the side view's 118 units and the map pictures'
// 1.8 x 118, the map's full height of (alturamax + 1) x 1.8 metres.
constexpr double sideViewScaleHeight = 118;
constexpr double mapScaleHeight = 212.4;
constexpr int gradientSteps = 256;

// The settings the painting makes before each box, on all three pictures.
void applyBoxSettings(MapPictures pictures)
{
    for (draw::DrawingSurface* surface : {&pictures.Picture1, &pictures.Picture33, &pictures.Picture44}) {
        surface->setDrawStyle(draw::drawStyleInsideSolid);
        surface->setDrawMode(draw::drawModeCopyPen);
        surface->setDrawWidth(4);
        surface->setScaleHeight(surface == &pictures.Picture1 ? sideViewScaleHeight : mapScaleHeight);
    }
}

// One box of a band, in the map pictures' user units: from (x, top) to (x + width, bottom).
struct Box
{
    double x;
    int width;
    float top;
    float bottom;
    QRgb colour;
};

// Receives the boxes of the painting in the order they are painted.
class BoxSink
{
public:
    virtual ~BoxSink() = default;
    virtual void box(const Box& box) = 0;
    virtual void endRow() {}
};

// Works out every box of rows 1..rows, in painting order. The sink is told of each box before the
// next band's rows are worked out, since the first band reads the pictures' heights as they were before
// any box was painted.
void generateBoxes(const CalculatorState& state, const MapRequest& request, MapPictures pictures, int rows,
                   float resolucioy, BoxSink& sink)
{
    const double heightAbove = static_cast<double>(request.design.alturamax) + 1;
    const double offsetmax = request.design.offsetmax;
    const double halfRow = resolucioy / 2.0;
    for (int r = 1; r <= rows; ++r) {
        double xm = 0; // metres from the array
        double xp = 0; // picture units
        for (int k = 1; k <= 6; ++k) {
            const float n = state.matriugradient(r, k);
            if (n == 0)
                continue;
            const double h44 = pictures.Picture44.ScaleHeight();
            const double h1 = pictures.Picture1.ScaleHeight();
            const double w1 = pictures.Picture1.ScaleWidth();
            const double w44 = pictures.Picture44.ScaleWidth();
            const double y = state.matriuY(r, 1);
            float top = model::toSingle(h44 - (y + halfRow) * h1 / heightAbove);
            float bottom = model::toSingle(h44 - (y - halfRow) * h1 / heightAbove);
            // The top row reaches the picture's top edge, the last row its bottom edge.
            if (r == 1)
                top = 0;
            if (r == rows || bottom >= h44)
                bottom = model::toSingle(h44);
            const double length = static_cast<double>(n) * state.resoluciox;
            double xEnd = (length + xm) * w1 / offsetmax;
            const double nextXm = xm + length;
            // The band stops at the right edge; the row's later bands then lie beyond it.
            if (xEnd >= w44)
                xEnd = w44;
            const double step = (xEnd - xp) / gradientSteps;
            // Each box starts one step further right and is i units wide, so it covers the right-hand part
            // of the boxes before it: a point shows the colour of the last box that starts at or left of it.
            for (int i = 0; i < gradientSteps; ++i) {
                sink.box({xp, i, top, bottom, classColour(k, i)});
                xp = xp + step;
            }
            xp = xEnd;
            xm = nextXm;
        }
        sink.endRow();
    }
}

// Paints each box through the surfaces, with the settings before each.
class SurfaceSink final : public BoxSink
{
public:
    explicit SurfaceSink(MapPictures pictures)
        : m_pictures(pictures)
    {
    }

    void box(const Box& box) override
    {
        applyBoxSettings(m_pictures);
        const QPointF a(box.x, box.top);
        const QPointF b(box.x + box.width, box.bottom);
        m_pictures.Picture33.Line(a, b, box.colour, draw::LineForm::Box);
        m_pictures.Picture44.Line(a, b, box.colour, draw::LineForm::Box);
    }

private:
    MapPictures m_pictures;
};

// Puts the boxes straight into one picture's image, by the image surface's own rule for an inside-solid
// box: every pixel from the one holding the left corner to the one holding the right corner, both included,
// and likewise down. A box's pixels are those of the last box of the row that covers them, so each row's
// boxes are laid onto one line of pixels from the last to the first, each pixel set once, and the line is
// then copied onto the row's pixel rows; pixels no box covers keep what was there.
class ImagePainter
{
public:
    ImagePainter(draw::DrawingSurface& surface, QImage& image)
        : m_surface(surface)
        , m_image(image)
        , m_width(image.width())
        , m_height(image.height())
        , m_line(static_cast<std::size_t>(m_width))
        , m_next(static_cast<std::size_t>(m_width) + 1)
    {
    }

    void add(const Box& box)
    {
        // The same arithmetic as the image surface's mapping from user units to pixels.
        const double left = m_surface.ScaleLeft();
        const double top = m_surface.ScaleTop();
        const double scaleWidth = m_surface.ScaleWidth();
        const double scaleHeight = m_surface.ScaleHeight();
        const double xa = (box.x - left) * m_width / scaleWidth;
        const double xb = (box.x + box.width - left) * m_width / scaleWidth;
        const double ya = (static_cast<double>(box.top) - top) * m_height / scaleHeight;
        const double yb = (static_cast<double>(box.bottom) - top) * m_height / scaleHeight;
        if (!std::isfinite(xa) || !std::isfinite(xb) || !std::isfinite(ya) || !std::isfinite(yb))
            return;
        const double maxX = m_width - 1;
        const double maxY = m_height - 1;
        const int x0 = static_cast<int>(std::clamp(std::floor(std::min(xa, xb)), 0.0, maxX + 1));
        const int x1 = static_cast<int>(std::clamp(std::floor(std::max(xa, xb)), -1.0, maxX));
        const int y0 = static_cast<int>(std::clamp(std::floor(std::min(ya, yb)), 0.0, maxY + 1));
        const int y1 = static_cast<int>(std::clamp(std::floor(std::max(ya, yb)), -1.0, maxY));
        if (x0 > x1 || y0 > y1)
            return;
        // Boxes of one row share their pixel rows, except where the first band of the map was worked out
        // on the pictures' earlier heights: a change of rows paints what came before first.
        if (!m_spans.empty() && (y0 != m_y0 || y1 != m_y1))
            flush();
        m_y0 = y0;
        m_y1 = y1;
        m_spans.push_back({x0, x1, box.colour});
    }

    void flush()
    {
        if (m_spans.empty())
            return;
        std::iota(m_next.begin(), m_next.end(), 0);
        int first = m_width;
        int last = -1;
        for (auto span = m_spans.rbegin(); span != m_spans.rend(); ++span) {
            for (int x = find(span->x0); x <= span->x1; x = find(x + 1)) {
                m_line[static_cast<std::size_t>(x)] = span->colour;
                m_next[static_cast<std::size_t>(x)] = x + 1;
            }
            first = std::min(first, span->x0);
            last = std::max(last, span->x1);
        }
        for (int y = m_y0; y <= m_y1; ++y) {
            QRgb* pixels = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            for (int x = first; x <= last; ++x)
                if (m_next[static_cast<std::size_t>(x)] != x)
                    pixels[x] = m_line[static_cast<std::size_t>(x)];
        }
        m_spans.clear();
    }

private:
    struct Span
    {
        int x0;
        int x1;
        QRgb colour;
    };

    // The first pixel at or right of x that no later box has covered yet.
    int find(int x)
    {
        std::size_t i = static_cast<std::size_t>(x);
        while (m_next[i] != static_cast<int>(i)) {
            const std::size_t parent = static_cast<std::size_t>(m_next[i]);
            m_next[i] = m_next[parent];
            i = parent;
        }
        return static_cast<int>(i);
    }

    draw::DrawingSurface& m_surface;
    QImage& m_image;
    int m_width;
    int m_height;
    std::vector<QRgb> m_line;
    std::vector<int> m_next;
    std::vector<Span> m_spans;
    int m_y0 = 0;
    int m_y1 = -1;
};

// Gathers the boxes row by row for the two map pictures' images.
class ImageSink final : public BoxSink
{
public:
    ImageSink(MapPictures pictures, QImage& image33, QImage& image44)
        : m_pictures(pictures)
        , m_painter33(pictures.Picture33, image33)
        , m_painter44(pictures.Picture44, image44)
    {
    }

    void box(const Box& box) override
    {
        // The settings are the same before every box; making them before the first is enough.
        if (!m_settingsMade) {
            applyBoxSettings(m_pictures);
            m_settingsMade = true;
        }
        m_painter33.add(box);
        m_painter44.add(box);
    }

    void endRow() override
    {
        m_painter33.flush();
        m_painter44.flush();
    }

private:
    MapPictures m_pictures;
    ImagePainter m_painter33;
    ImagePainter m_painter44;
    bool m_settingsMade = false;
};

// The image a surface paints on, when the fast painter can write into it.
QImage* paintableImage(draw::DrawingSurface& surface)
{
    QImage* image = surface.retainedImage();
    if (!image || image->isNull() || image->depth() != 32)
        return nullptr;
    return image;
}

} // namespace

int levelClass(float level)
{
    if (level < 95)
        return 6;
    if (!(level > 100))
        return 5;
    if (!(level > 105))
        return 4;
    if (!(level > 110))
        return 3;
    if (!(level > 120))
        return 2;
    return 1;
}

QRgb classColour(int k, int i)
{
    switch (k) {
    case 1:
        return qRgb(255, 0, 255 - i);
    case 2:
        return qRgb(255, i, 0);
    case 3:
        return qRgb(255 - i, 255, 0);
    case 4:
        return qRgb(0, 255, i);
    case 5:
        return qRgb(0, 255 - i, 255);
    default:
        return qRgb(0, 0, 255 - i);
    }
}

void OmplirMatriusGradient(CalculatorState& state)
{
    const int centreRow = state.filesamunt + 1;
    for (int c = 1; c <= state.numcolumnes; ++c) {
        for (int r = 1; r <= state.numfiles; ++r) {
            // The centre row takes the levels of the row under it; when it is the last row there is none
            // to take, and it keeps its own.
            if (r == centreRow && r < state.numfiles)
                state.matriudB(r, c) = state.matriudB(r + 1, c);
            state.matriugradient(r, levelClass(state.matriudB(r, c))) += 1;
        }
    }
}

void FerDistribucionsSPL(const CalculatorState& state, const MapRequest& request, MapPictures pictures,
                         int PartYFarField, float /*longmetres*/, float resolucioy, Painter painter)
{
    QImage* image33 = paintableImage(pictures.Picture33);
    QImage* image44 = paintableImage(pictures.Picture44);
    if (painter == Painter::Fast && image33 && image44 && image33 != image44) {
        ImageSink sink(pictures, *image33, *image44);
        generateBoxes(state, request, pictures, PartYFarField, resolucioy, sink);
    } else {
        SurfaceSink sink(pictures);
        generateBoxes(state, request, pictures, PartYFarField, resolucioy, sink);
    }
    pictures.Picture1.setScaleHeight(sideViewScaleHeight);
    pictures.Picture33.setScaleHeight(mapScaleHeight);
    pictures.Picture44.setScaleHeight(mapScaleHeight);
}

void RepintarAreas(const MapRequest& request, MapPictures pictures)
{
    pictures.Picture1.setDrawWidth(2);
    pictures.Picture33.setDrawWidth(2);
    pictures.Picture44.setDrawWidth(2);
    const AreaLines& e = request.areaLines;
    const QRgb black = qRgb(0, 0, 0);
    auto drawArea = [&](int area) {
        QPointF a;
        QPointF b;
        switch (area) {
        case 1:
            a = {e.X11, e.Y11};
            b = {e.X12, e.Y12};
            break;
        case 2:
            a = {e.X21, e.Y21};
            b = {e.X22, e.Y22};
            break;
        default:
            a = {e.X31, e.Y31};
            b = {e.X32, e.Y32};
            break;
        }
        pictures.Picture33.Line(a, b, black);
        pictures.Picture44.Line(a, b, black);
    };
    const float seleccio = request.design.seleccio;
    if (seleccio == 0) {
        drawArea(1);
    } else if (seleccio == 1) {
        drawArea(2);
        drawArea(1);
    } else if (seleccio == 2) {
        drawArea(3);
        drawArea(2);
        drawArea(1);
    }
}

} // namespace spl
