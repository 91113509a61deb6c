#include "render/map_painting.h"

#include "draw/drawing_surface.h"
#include "render/point_painting.h"
#include "spl/map_grid.h"
#include "spl/parallel_rows.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace render {

namespace {

constexpr int gradientSteps = 256;

// The settings the painting makes before each box, on all three pictures.
void applyBoxSettings(draw::Pictures pictures)
{
    for (draw::DrawingSurface* surface : {&pictures.Picture1, &pictures.Picture33, &pictures.Picture44}) {
        surface->setDrawStyle(draw::drawStyleInsideSolid);
        surface->setDrawMode(draw::drawModeCopyPen);
        surface->setDrawWidth(4);
        surface->setScaleHeight(surface == &pictures.Picture1 ? sideViewScaleHeight : mapScaleHeight);
    }
}

// Every class's gradient, class 1 first.
std::array<std::array<QRgb, gradientSteps>, 6> classColours()
{
    std::array<std::array<QRgb, gradientSteps>, 6> colours{};
    for (int k = 1; k <= 6; ++k)
        for (int i = 0; i < gradientSteps; ++i)
            colours[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(i)] = classColour(k, i);
    return colours;
}

// One band of a row: 256 boxes of class k's colours, box i from (x[i], top) to (x[i] + i, bottom) in the map
// pictures' user units.
struct Band
{
    int k;
    float top;
    float bottom;
    // Whether each box starts at or right of the one before: x[i + 1] = x[i] + step with step >= 0 never
    // rounds below x[i].
    bool rightward;
    std::array<double, gradientSteps> x;
};

// Receives the bands of the painting in the order they are painted.
class BandSink
{
public:
    virtual ~BandSink() = default;
    virtual void band(const Band& band) = 0;
    virtual void endRow() {}
};

// Works out the bands of row r of rows, in painting order, into `band` one after the other. The sink paints
// each band before the next one is worked out, since the map's first band reads the pictures' heights as
// they were before any box was painted.
void bandsOfRow(const spl::CalculatorState& state, const spl::MapRequest& request, draw::Pictures pictures,
                int r, int rows, float resolucioy, Band& band, BandSink& sink)
{
    const double heightAbove = static_cast<double>(request.figures.alturamax) + 1;
    const double offsetmax = request.figures.offsetmax;
    const double halfRow = resolucioy / 2.0;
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
        band.k = k;
        band.top = model::toSingle(h44 - (y + halfRow) * h1 / heightAbove);
        band.bottom = model::toSingle(h44 - (y - halfRow) * h1 / heightAbove);
        // The top row reaches the picture's top edge, the last row its bottom edge.
        if (r == 1)
            band.top = 0;
        if (r == rows || band.bottom >= h44)
            band.bottom = model::toSingle(h44);
        const double length = static_cast<double>(n) * state.resoluciox;
        double xEnd = (length + xm) * w1 / offsetmax;
        const double nextXm = xm + length;
        // The band stops at the right edge; the row's later bands then lie beyond it.
        if (xEnd >= w44)
            xEnd = w44;
        const double step = (xEnd - xp) / gradientSteps;
        band.rightward = step >= 0;
        // Each box starts one step further right and is i units wide, so it covers the right-hand part
        // of the boxes before it: a point shows the colour of the last box that starts at or left of it.
        for (int i = 0; i < gradientSteps; ++i) {
            band.x[static_cast<std::size_t>(i)] = xp;
            xp = xp + step;
        }
        sink.band(band);
        xp = xEnd;
        xm = nextXm;
    }
    sink.endRow();
}

// Works out every band of rows 1..rows, in painting order.
void generateBands(const spl::CalculatorState& state, const spl::MapRequest& request, draw::Pictures pictures,
                   int rows, float resolucioy, BandSink& sink)
{
    Band band{};
    for (int r = 1; r <= rows; ++r)
        bandsOfRow(state, request, pictures, r, rows, resolucioy, band, sink);
}

// Paints each box through the surfaces, with the settings before each.
class SurfaceSink final : public BandSink
{
public:
    SurfaceSink(draw::Pictures pictures, BandPictures which)
        : m_pictures(pictures)
        , m_turnedToo(which == BandPictures::Both)
    {
    }

    void band(const Band& band) override
    {
        for (int i = 0; i < gradientSteps; ++i) {
            applyBoxSettings(m_pictures);
            const double x = band.x[static_cast<std::size_t>(i)];
            const QPointF a(x, band.top);
            const QPointF b(x + i, band.bottom);
            const QRgb colour = classColour(band.k, i);
            m_pictures.Picture33.Line(a, b, colour, draw::LineForm::Box);
            if (m_turnedToo)
                m_pictures.Picture44.Line(a, b, colour, draw::LineForm::Box);
        }
    }

private:
    draw::Pictures m_pictures;
    bool m_turnedToo;
};

// One picture's mapping from user units to pixels, as the image surface forms it: (u - left) x pixels /
// scale. floor() of it is taken with a multiplication where that is sure to give the same whole number as
// the division, and with the division itself where the quotient lies within a hair of a whole number.
class PixelMapping
{
public:
    PixelMapping(double left, double scale, int pixels)
        : m_left(left)
        , m_scale(scale)
        , m_pixels(pixels)
        , m_inverse(1 / scale)
    {
    }

    // Whether pixel coordinates grow with user coordinates.
    bool increasing() const { return m_scale > 0 && m_pixels > 0; }

    // floor of the pixel coordinate of u; empty when it is not finite.
    std::optional<double> floorOf(double u) const
    {
        const double product = (u - m_left) * m_pixels;
        const double estimate = product * m_inverse;
        // The estimate lies within a few units in the last place of the quotient.
        if (estimate >= 0 && estimate < 1e9) {
            const double whole = static_cast<double>(static_cast<int>(estimate));
            if (estimate - whole > 1e-6 && whole + 1 - estimate > 1e-6)
                return whole;
        }
        const double quotient = product / m_scale;
        if (!std::isfinite(quotient))
            return std::nullopt;
        return std::floor(quotient);
    }

    friend bool operator==(const PixelMapping& a, const PixelMapping& b)
    {
        return a.m_left == b.m_left && a.m_scale == b.m_scale && a.m_pixels == b.m_pixels;
    }

private:
    double m_left;
    double m_scale;
    int m_pixels;
    double m_inverse;
};

// What a row's bands leave on one line of pixels: the runs of pixels some box covers, which go onto pixel
// rows y0..y1 of the pictures.
struct PaintedLine
{
    int y0 = 0;
    int y1 = -1;
    std::vector<QRgb> line;
    std::vector<std::pair<int, int>> runs; // pixels begin..end - 1
};

// Every class's gradient, class 1 first, made once.
const std::array<std::array<QRgb, gradientSteps>, 6>& sharedClassColours()
{
    static const std::array<std::array<QRgb, gradientSteps>, 6> colours = classColours();
    return colours;
}

// Puts the boxes straight into the pictures' images, by the image surface's own rule for an inside-solid
// box: every pixel from the one holding the left corner to the one holding the right corner, both included,
// and likewise down. Each pixel shows the last box that covers it. A row's bands share their pixel rows, so
// the row is worked out on one line of pixels, which is then copied onto those rows; pixels no box covers
// keep what was there. Pictures with the same frame and size share one line.
// The painter itself holds only the pictures' mapping, so that rows may be worked out on several threads at
// once, each on a line of its own.
class ImagePainter
{
public:
    // One row's line as it is worked out.
    struct Line
    {
        std::vector<QRgb> line;
        std::vector<unsigned char> covered;
        std::array<int, gradientSteps> x0{};
        std::array<int, gradientSteps> x1{};
        bool painted = false;
        int y0 = 0;
        int y1 = -1;
    };

    ImagePainter(const draw::DrawingSurface& surface, const QImage& image)
        : m_columns(surface.ScaleLeft(), surface.ScaleWidth(), image.width())
        , m_rows(surface.ScaleTop(), surface.ScaleHeight(), image.height())
        , m_width(image.width())
        , m_height(image.height())
    {
    }

    bool paintsLike(const ImagePainter& other) const
    {
        return m_columns == other.m_columns && m_rows == other.m_rows && m_width == other.m_width &&
               m_height == other.m_height;
    }

    void addImage(QImage& image) { m_images.push_back(&image); }

    Line freshLine() const
    {
        Line line;
        line.line.resize(static_cast<std::size_t>(m_width));
        line.covered.resize(static_cast<std::size_t>(m_width));
        return line;
    }

    void add(Line& line, const Band& band, std::vector<PaintedLine>& painted) const
    {
        const std::optional<double> top = m_rows.floorOf(band.top);
        const std::optional<double> bottom = m_rows.floorOf(band.bottom);
        if (!top || !bottom)
            return;
        const double maxY = m_height - 1;
        const int y0 = static_cast<int>(std::clamp(std::min(*top, *bottom), 0.0, maxY + 1));
        const int y1 = static_cast<int>(std::clamp(std::max(*top, *bottom), -1.0, maxY));
        if (y0 > y1)
            return;
        // Only the map's first band may have been worked out on the pictures' earlier heights: a change of
        // pixel rows paints what came before first.
        if (line.painted && (y0 != line.y0 || y1 != line.y1))
            flush(line, painted);
        line.y0 = y0;
        line.y1 = y1;

        const std::array<QRgb, gradientSteps>& colours =
            sharedClassColours()[static_cast<std::size_t>(band.k - 1)];
        // Boxes that start ever further right on a picture whose pixels grow left to right, all of them at
        // finite pixels (the first and the last box bound the others).
        const bool ordered = m_columns.increasing() && band.rightward && m_columns.floorOf(band.x.front()) &&
                             m_columns.floorOf(band.x.back() + (gradientSteps - 1));
        if (ordered)
            paintOrdered(line, band, colours);
        else
            paintInOrder(line, band, colours);
        line.painted = true;
    }

    // The line's runs of covered pixels taken for its pixel rows, and the line cleared for the next row.
    void flush(Line& line, std::vector<PaintedLine>& painted) const
    {
        if (!line.painted)
            return;
        PaintedLine done;
        done.y0 = line.y0;
        done.y1 = line.y1;
        for (int x = 0; x < m_width;) {
            if (!line.covered[static_cast<std::size_t>(x)]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m_width && line.covered[static_cast<std::size_t>(x)])
                ++x;
            done.runs.emplace_back(start, x);
        }
        done.line = line.line;
        painted.push_back(std::move(done));
        std::fill(line.covered.begin(), line.covered.end(), 0);
        line.painted = false;
    }

    // Pixel row y of every image, if the line goes onto it.
    void put(const PaintedLine& painted, int y) const
    {
        if (y < painted.y0 || y > painted.y1)
            return;
        for (QImage* image : m_images)
            for (const auto& [begin, end] : painted.runs)
                std::copy(painted.line.begin() + begin, painted.line.begin() + end,
                          reinterpret_cast<QRgb*>(image->scanLine(y)) + begin);
    }

    // Every pixel row of the line, in every image.
    void put(const PaintedLine& painted) const
    {
        for (int y = painted.y0; y <= painted.y1; ++y)
            put(painted, y);
    }

    int height() const { return m_height; }

private:
    // Pixels x0..x1 of the line take the colour.
    static void paintSpan(Line& line, int x0, int x1, QRgb colour)
    {
        for (std::size_t x = static_cast<std::size_t>(x0); static_cast<int>(x) <= x1; ++x) {
            line.line[x] = colour;
            line.covered[x] = 1;
        }
    }

    // Boxes that start ever further right (or where the last one started): their left and right pixels never
    // move left, so a pixel shows the last box starting at or left of it, if that box reaches it; every box
    // before it ends no further right. Box i thus shows from its first pixel up to the next box's first
    // pixel, or its own last pixel if that comes sooner. Once the boxes start beyond the right edge they
    // paint nothing, and once they end beyond it they all end on the last pixel.
    void paintOrdered(Line& line, const Band& band, const std::array<QRgb, gradientSteps>& colours) const
    {
        const int beyond = m_width;
        const int last = m_width - 1;
        bool startsBeyond = false;
        bool endsBeyond = false;
        for (std::size_t i = 0; i < gradientSteps; ++i) {
            if (!startsBeyond) {
                line.x0[i] = static_cast<int>(std::clamp(*m_columns.floorOf(band.x[i]), 0.0, double(beyond)));
                startsBeyond = line.x0[i] == beyond;
            } else {
                line.x0[i] = beyond;
            }
            if (!endsBeyond) {
                const double right = *m_columns.floorOf(band.x[i] + static_cast<double>(i));
                line.x1[i] = static_cast<int>(std::clamp(right, -1.0, double(last)));
                endsBeyond = right >= last;
            } else {
                line.x1[i] = last;
            }
        }
        for (std::size_t i = 0; i + 1 < gradientSteps; ++i)
            paintSpan(line, line.x0[i], std::min(line.x1[i], line.x0[i + 1] - 1), colours[i]);
        paintSpan(line, line.x0[gradientSteps - 1], line.x1[gradientSteps - 1], colours[gradientSteps - 1]);
    }

    // Any other boxes, one after the other as the surface would paint them.
    void paintInOrder(Line& line, const Band& band, const std::array<QRgb, gradientSteps>& colours) const
    {
        const double last = m_width - 1;
        for (std::size_t i = 0; i < gradientSteps; ++i) {
            const std::optional<double> a = m_columns.floorOf(band.x[i]);
            const std::optional<double> b = m_columns.floorOf(band.x[i] + static_cast<double>(i));
            if (!a || !b)
                continue; // a box the surface would not paint
            paintSpan(line, static_cast<int>(std::clamp(std::min(*a, *b), 0.0, last + 1)),
                      static_cast<int>(std::clamp(std::max(*a, *b), -1.0, last)), colours[i]);
        }
    }

    PixelMapping m_columns;
    PixelMapping m_rows;
    int m_width;
    int m_height;
    std::vector<QImage*> m_images;
};

// Works the bands of each row out into lines of pixels, row by row, for the images of each painter; what
// the lines leave is put onto the images afterwards, in painting order.
class ImageSink final : public BandSink
{
public:
    ImageSink(draw::Pictures pictures, QImage& image33, QImage* image44, int rows)
        : m_pictures(pictures)
        , m_image33(image33)
        , m_image44(image44)
        , m_rows(static_cast<std::size_t>(rows) + 1)
    {
    }

    // Whether the first band has been painted, the pictures' settings made and the painters set up.
    bool started() const { return !m_painters.empty(); }

    // The row whose bands come next.
    void beginRow(int r) { m_row = r; }

    void band(const Band& band) override
    {
        // The settings are the same before every box; making them before the first is enough. The pixel
        // mapping is read once they are made.
        if (m_painters.empty()) {
            applyBoxSettings(m_pictures);
            m_painters.emplace_back(m_pictures.Picture33, m_image33);
            m_painters.back().addImage(m_image33);
            if (m_image44) {
                ImagePainter painter44(m_pictures.Picture44, *m_image44);
                if (!m_painters.back().paintsLike(painter44))
                    m_painters.push_back(std::move(painter44));
                m_painters.back().addImage(*m_image44);
            }
            for (const ImagePainter& painter : m_painters)
                m_lines.push_back(painter.freshLine());
            for (std::vector<std::vector<PaintedLine>>& row : m_rows)
                row.resize(m_painters.size());
        }
        for (std::size_t p = 0; p < m_painters.size(); ++p)
            m_painters[p].add(m_lines[p], band, lineOf(p));
    }

    void endRow() override
    {
        for (std::size_t p = 0; p < m_painters.size(); ++p)
            m_painters[p].flush(m_lines[p], lineOf(p));
    }

    // Rows first..rows worked out side by side on the row threads, once the painters are set up (the
    // pictures are only read from then on). Each row works on lines of its own.
    template <typename Bands> void paintRows(int first, int rows, QThreadPool* rowThreads, Bands bandsOf)
    {
        spl::forEachRow(rows - first + 1, rowThreads, [&](int i) {
            const int r = first + i - 1;
            RowSink sink(*this, r);
            bandsOf(r, sink);
        });
    }

    // What every row left, onto the images: each pixel row takes the rows' lines in painting order, so a
    // pixel row two rows share ends as the later one leaves it.
    void put(QThreadPool* rowThreads) const
    {
        for (std::size_t p = 0; p < m_painters.size(); ++p) {
            const ImagePainter& painter = m_painters[p];
            constexpr int blockRows = 16;
            const int height = painter.height();
            spl::forEachRow((height + blockRows - 1) / blockRows, rowThreads, [&](int block) {
                for (int y = (block - 1) * blockRows; y < std::min(height, block * blockRows); ++y)
                    for (const std::vector<std::vector<PaintedLine>>& row : m_rows)
                        for (const PaintedLine& line : row[p])
                            painter.put(line, y);
            });
        }
    }

private:
    // One row's lines, on whichever thread works the row out.
    class RowSink final : public BandSink
    {
    public:
        RowSink(ImageSink& sink, int row)
            : m_sink(sink)
            , m_row(row)
        {
            for (const ImagePainter& painter : sink.m_painters)
                m_lines.push_back(painter.freshLine());
        }

        void band(const Band& band) override
        {
            for (std::size_t p = 0; p < m_sink.m_painters.size(); ++p)
                m_sink.m_painters[p].add(m_lines[p], band, m_sink.lineOf(p, m_row));
        }

        void endRow() override
        {
            for (std::size_t p = 0; p < m_sink.m_painters.size(); ++p)
                m_sink.m_painters[p].flush(m_lines[p], m_sink.lineOf(p, m_row));
        }

    private:
        ImageSink& m_sink;
        int m_row;
        std::vector<ImagePainter::Line> m_lines;
    };

    std::vector<PaintedLine>& lineOf(std::size_t painter) { return lineOf(painter, m_row); }

    std::vector<PaintedLine>& lineOf(std::size_t painter, int row)
    {
        return m_rows[static_cast<std::size_t>(row)][painter];
    }

    draw::Pictures m_pictures;
    QImage& m_image33;
    QImage* m_image44;
    std::vector<ImagePainter> m_painters;
    std::vector<ImagePainter::Line> m_lines;
    // Each row's lines for each painter, row 0 unused.
    std::vector<std::vector<std::vector<PaintedLine>>> m_rows;
    int m_row = 1;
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

spl::MapProblem CalcularNearField(spl::CalculatorState& state, const spl::MapRequest& request,
                                  draw::Pictures pictures)
{
    const spl::MapProblem problem = spl::CalcularNearField(state, request);
    if (problem == spl::MapProblem::None)
        draw::setDrawWidth(pictures, 1);
    return problem;
}

void setMapScaleHeights(draw::Pictures pictures)
{
    pictures.Picture1.setScaleHeight(sideViewScaleHeight);
    pictures.Picture33.setScaleHeight(mapScaleHeight);
    pictures.Picture44.setScaleHeight(mapScaleHeight);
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

void FerDistribucionsSPL(const spl::CalculatorState& state, const spl::MapRequest& request,
                         draw::Pictures pictures, int PartYFarField, float /*longmetres*/, float resolucioy,
                         Painter painter, BandPictures which)
{
    QImage* image33 = paintableImage(pictures.Picture33);
    QImage* image44 = which == BandPictures::Both ? paintableImage(pictures.Picture44) : nullptr;
    if (painter == Painter::Fast && image33 && image44 != image33 &&
        (image44 || which != BandPictures::Both)) {
        ImageSink sink(pictures, *image33, image44, PartYFarField);
        Band band{};
        // The rows up to the first band one by one: its settings change the heights the bands read. From
        // then on the pictures are only read, and the rows are worked out side by side.
        int r = 1;
        for (; r <= PartYFarField && !sink.started(); ++r) {
            sink.beginRow(r);
            bandsOfRow(state, request, pictures, r, PartYFarField, resolucioy, band, sink);
        }
        sink.paintRows(r, PartYFarField, request.rowThreads, [&](int row, BandSink& rowSink) {
            Band rowBand{};
            bandsOfRow(state, request, pictures, row, PartYFarField, resolucioy, rowBand, rowSink);
        });
        sink.put(request.rowThreads);
    } else {
        SurfaceSink sink(pictures, which);
        generateBands(state, request, pictures, PartYFarField, resolucioy, sink);
    }
    setMapScaleHeights(pictures);
}

void RepintarAreas(const spl::MapRequest& request, const draw::AreaLineEnds& areaLineEnds,
                   draw::Pictures pictures)
{
    draw::setDrawWidth(pictures, 2);
    const QRgb black = qRgb(0, 0, 0);
    auto drawArea = [&](int area) {
        const QLineF line = areaLineEnds.line(area);
        pictures.Picture33.Line(line.p1(), line.p2(), black);
        pictures.Picture44.Line(line.p1(), line.p2(), black);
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
    const float earHeight = request.design.options.earHeight;
    drawListeningLines(areaLineEnds, request.design, request.figures, earHeight, pictures.Picture33);
    drawListeningLines(areaLineEnds, request.design, request.figures, earHeight, pictures.Picture44);
}

} // namespace render
