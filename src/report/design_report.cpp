/*
 * Builds the design report as an A4 PDF held in memory, and can write it to a file. designReport
 * refuses without a computed map; otherwise it opens one painter on the PDF writer and fills the
 * pages in turn: design, coverage and boxes, then rigging and probes where the design has them.
 * Each page gets its own PageWriter, which holds the height reached so far; pictures and plots are
 * drawn straight with the painter at that height, and the page function then skips past them. The
 * figures come from the session's design, map and coverage, so the report shows the state the
 * session holds when it is called.
 */
#include "report/design_report.h"

#include "coverage/level_plot.h"
#include "coverage/probe_figures.h"
#include "coverage/response_plot.h"
#include "draw/drawing_surface.h"
#include "draw/image_surface.h"
#include "draw/mechanical_view.h"
#include "draw/painter_surface.h"
#include "draw/rigging_view.h"
#include "draw/side_view.h"
#include "io/output_file.h"
#include "model/length_unit.h"
#include "model/locale_number.h"
#include "model/map_options.h"
#include "report/map_legend.h"
#include "report/picture_area.h"
#include "session/coverage_session.h"
#include "session/mecanic_session.h"
#include "session/principal_session.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

// The report is laid out in the writer's device pixels at this resolution: A4 is 2480 x 3508 of them.
constexpr int dotsPerInch = 300;
// The page layout is given no margins of its own, so this one is kept by hand on every side: 2480
// - 2 * 180 leaves 2120 pixels for text.
constexpr int margin = 180;

// Writes lines of text down a page, each at the given x, and keeps the place of the next line.
class PageWriter
{
public:
    // Holds the painter by reference, so the painter must outlive the writer. The width is that of
    // the text between the margins, not of the page.
    PageWriter(QPainter& painter, int width)
        : m_painter(painter)
        , m_width(width)
    {
    }

    // Read to place a picture or plot at the current height. Drawing with the painter directly
    // does not move this place, so the caller must skip the picture's height afterwards or the
    // next line lands on top of it.
    int y() const { return m_y; }
    void skip(int pixels) { m_y += pixels; }
    int width() const { return m_width; }

    void heading(const QString& text)
    {
        // The font is set before the line is written, as line() takes its height from the
        // painter's current font.
        setFont(16, true);
        line(text);
        skip(30);
    }
    void subheading(const QString& text)
    {
        skip(40);
        setFont(12, true);
        line(text);
        skip(10);
    }
    void text(const QString& text)
    {
        setFont(10, false);
        line(text);
    }
    // Text that may be wider than the page, broken between words onto as many lines as it takes.
    void paragraph(const QString& text)
    {
        setFont(10, false);
        const QRect place(margin, m_y, m_width, 0);
        // The place has no height, as only its left edge, top and width matter for the breaking;
        // the rectangle returned has the height the wrapped lines need. The same flags must go to
        // both calls, or the text drawn would not match the space measured and skipped.
        const QRect needed = m_painter.boundingRect(place, Qt::AlignLeft | Qt::TextWordWrap, text);
        m_painter.drawText(needed, Qt::AlignLeft | Qt::TextWordWrap, text);
        m_y += needed.height() + 8;
    }
    // One row of a table: each cell at its column's left edge, in pixels from the margin.
    void row(const QStringList& cells, const std::vector<int>& columns, bool bold = false)
    {
        setFont(9, bold);
        const int height = m_painter.fontMetrics().height();
        // Stops at the shorter of the two lists, so a cell without a column is not drawn. Each
        // rectangle is as wide as the whole text, not as its column, so a long cell runs on over
        // the empty cells to its right.
        for (qsizetype i = 0; i < cells.size() && i < qsizetype(columns.size()); ++i)
            m_painter.drawText(QRect(margin + columns[std::size_t(i)], m_y, m_width, height),
                               Qt::AlignLeft | Qt::AlignVCenter, cells[i]);
        m_y += height + 6;
    }

private:
    void setFont(int points, bool bold)
    {
        // Sizes are in points, which the painter scales to the writer's resolution: 10 points at
        // 300 dots per inch is about 42 pixels.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(points);
        font.setBold(bold);
        // No ligatures, so that "ff" and "fi" read back from the PDF as the letters they are.
        font.setStyleStrategy(QFont::PreferNoShaping);
        m_painter.setFont(font);
        // Set again with each font, since the plots and views drawn between the texts may leave
        // another pen behind.
        m_painter.setPen(Qt::black);
    }
    void line(const QString& text)
    {
        // Uses whatever font is current, so setFont must come first. Text is kept to one line and
        // is not broken; paragraph is the one for long text.
        const int height = m_painter.fontMetrics().height();
        m_painter.drawText(QRect(margin, m_y, m_width, height), Qt::AlignLeft | Qt::AlignVCenter, text);
        m_y += height + 8;
    }

    QPainter& m_painter;
    int m_width;
    // The writing starts at the top margin. There is no page break here: a new page needs newPage
    // on the PDF writer and a fresh PageWriter.
    int m_y = margin;
};

// A length in metres as the window reads it, with its unit's name.
QString length(double metres, const QLocale& locale, model::LengthUnit unit)
{
    return locale.toString(model::toShownLength(metres, unit), 'f', 2) + QLatin1Char(' ') +
           model::lengthUnitSymbol(unit);
}

QString decibels(double value, const QLocale& locale)
{
    return locale.toString(value, 'f', 1);
}

// The map's style and palette as the calculator window names them.
QString styleName(const model::MapOptions& options)
{
    const QString style = options.style == model::MapStyle::ClassBands
                              ? QStringLiteral("Class bands")
                              : QStringLiteral("Level at each point");
    // The last name stands for whatever is neither Classes nor Inferno, so a palette added to the
    // options needs its own case here. The style above is chosen in the same way.
    const QString palette = options.palette == model::MapPalette::Classes   ? QStringLiteral("Classes")
                            : options.palette == model::MapPalette::Inferno ? QStringLiteral("Inferno")
                                                                            : QStringLiteral("Cividis");
    return QStringLiteral("Map: %1, palette %2").arg(style, palette);
}

// The side view's lines (axes, audience, boxes, rays) redrawn as vectors over the picture area's image,
// which keeps the map and the captions. target: where the picture area's image lies on the page.
void drawSideViewLines(QPainter& painter, const QRectF& target, const QSize& areaPixels,
                       session::PrincipalSession& principal)
{
    // Places in the picture area's pixels: the side view inside its 2-pixel border, the map above it.
    const QPointF sideView(2, 2);
    // The map's left edge is at 96 and its top 216 pixels above the top of the area. These places
    // must agree with the ones the picture area's image was composed with, or the vector lines
    // drift off the lines in the image.
    const QPointF map(224 - 128, -216);
    // Page pixels for one pixel of the area, used both across and down, as designPage keeps the
    // image's proportions. With an area 850 pixels wide drawn 1700 wide the scale is 2, and the
    // 2-pixel border takes 4.
    const double scale = target.width() / areaPixels.width();
    // This outer save covers the clip and the antialiasing, which the last restore takes off
    // again, so that the legend and text drawn next are not cut to the side view.
    painter.save();
    painter.setClipRect(
        QRectF(target.topLeft() + sideView * scale, QSizeF(principal.Picture1().image().size()) * scale));
    draw::PainterSurface side(
        painter, principal.Picture1(),
        QRectF(target.topLeft() + sideView * scale, QSizeF(principal.Picture1().image().size()) * scale));
    draw::PainterSurface unturned(painter, principal.Picture33(), QRectF());
    draw::PainterSurface shown(
        painter, principal.Picture44(),
        QRectF(target.topLeft() + map * scale, QSizeF(principal.Picture44().image().size()) * scale));
    painter.setRenderHint(QPainter::Antialiasing);
    // A copy of the side view and the design, so that the report changes nothing the window holds.
    draw::SideView view = principal.sideView();
    const model::Design& design = principal.design();
    // Worked out afresh from the design and the shared hang, as the drawing needs them alongside
    // the copied view.
    const model::DesignFigures figures =
        model::designFigures(design, principal.document().sharedHang(), principal.locale());
    // The captions and the text handed to the callback are dropped, since the image underneath
    // already carries the captions.
    draw::AxisCaptions captions;
    // Picture33 is not shown; its calls are painted nowhere (its place is empty and clipped away).
    painter.save();
    view.DibuixarGeneral(design, figures, {side, unturned, shown}, captions, principal.locale(),
                         [](const QString&) {});
    painter.restore();
    painter.restore();
}

void designPage(QPainter& painter, PageWriter& page, session::PrincipalSession& principal, const QDate& date)
{
    const model::Design& design = principal.design();
    const QLocale& locale = principal.locale();
    const session::SplSession& spl = principal.spl();
    page.heading(QStringLiteral("SPL MAPPING \u2013 design report"));
    page.text(QStringLiteral("Project: %1").arg(design.projecte));
    page.text(QStringLiteral("Customer: %1").arg(design.client));
    const QString path = principal.projectPath();
    page.text(QStringLiteral("File: %1")
                  .arg(path.isEmpty() ? QStringLiteral("not saved") : QFileInfo(path).fileName()));
    page.text(QStringLiteral("Date: %1").arg(date.toString(Qt::ISODate)));

    page.subheading(QStringLiteral("Side view and level map"));
    // The picture area as the window shows it, the map over the side view, scaled to the page.
    const QImage picture = renderPictureArea(principal);
    const int legendWidth = 420;
    const int width = page.width() - legendWidth;
    // Multiplied before dividing, so that whole numbers lose less than a pixel: an image of 850 x
    // 600 at width 1700 gets 1700 * 600 / 850 = 1200. An image of no width gets height 0 instead
    // of a division by zero.
    const int height = picture.width() > 0 ? width * picture.height() / picture.width() : 0;
    const QRect target(margin, page.y(), width, height);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image goes first and the vector lines over it, so that the lines stay sharp at any zoom
    // while the map remains a scaled picture.
    painter.drawImage(target, picture);
    drawSideViewLines(painter, target, picture.size(), principal);
    // With a text width of 2120 the picture takes 1700, from 180 to 1879. The legend then starts
    // at 1939 and its 360 pixels end just within the right margin; it is set in by 40 pixels at
    // top and bottom.
    drawMapLegend(painter, QRect(target.right() + 60, target.top() + 40, legendWidth - 60, height - 80),
                  spl.mapLegend());
    page.skip(height + 20);

    page.subheading(QStringLiteral("Calculator settings"));
    const std::vector<coverage::BandLevels>& bands = principal.coverage().bands();
    QStringList bandNames;
    for (const coverage::BandLevels& band : bands)
        bandNames << QStringLiteral("%1 Hz").arg(band.hz);
    // The bands are listed by name when there are several; with one or none, the text of the band
    // control is printed instead.
    page.text(bands.size() > 1 ? QStringLiteral("Bands: %1 (and their average)").arg(bandNames.join(", "))
                               : QStringLiteral("Band: %1").arg(spl.controls().Combo4Text));
    const model::LengthUnit unit = spl.lengthUnit();
    page.text(
        QStringLiteral("Resolution: %1 %2").arg(spl.shownResolutionText(), model::lengthUnitSymbol(unit)));
    const model::MapOptions& options = spl.mapOptions();
    page.text(styleName(options));
    // The level range is left out with the Classes palette even when one is set, and with the
    // other palettes when none is set.
    if (options.levels && options.palette != model::MapPalette::Classes)
        page.text(QStringLiteral("Levels: %1 to %2 dB")
                      .arg(model::formatGeneral(options.levels->min, locale),
                           model::formatGeneral(options.levels->max, locale)));
    page.text(options.air ? QStringLiteral("Air absorption: %1 \u00b0C, %2 % relative humidity")
                                .arg(model::formatGeneral(options.celsius, locale),
                                     model::formatGeneral(options.humidity, locale))
                          : QStringLiteral("Air absorption: off"));
    // The number and its symbol both follow the same unit, so a change to one must be made to the
    // other.
    page.text(QStringLiteral("Ear height: %1 %2")
                  .arg(unit == model::LengthUnit::Metres ? model::formatGeneral(options.earHeight, locale)
                                                         : model::formatFeet(options.earHeight, locale),
                       model::lengthUnitSymbol(unit)));
    if (options.levelModel == model::MapModel::BoxByBox)
        page.text(QStringLiteral("Model: Box by box, %1 frequencies per band")
                      .arg(model::formatWhole(options.frequencies, locale)));
}

void coveragePage(QPainter& painter, PageWriter& page, session::PrincipalSession& principal)
{
    const QLocale& locale = principal.locale();
    page.heading(QStringLiteral("Coverage"));
    page.subheading(QStringLiteral("Levels along the audience (dB)"));
    // Eight left edges for the eight cells of each row: three to name it, four figures and the
    // count beyond.
    const std::vector<int> columns = {0, 260, 700, 930, 1160, 1390, 1620, 1850};
    page.row({QStringLiteral("Area"), QStringLiteral("Band"), QStringLiteral("Points"), QStringLiteral("Min"),
              QStringLiteral("Max"), QStringLiteral("Mean"), QStringLiteral("Spread"),
              QStringLiteral("Beyond")},
             columns, true);
    for (const session::CoverageRow& row : principal.coverage().table()) {
        const coverage::AreaStatistics& s = row.figures;
        // Two kinds of emptiness are told apart. With points at 0 but hasPoints() true, the four
        // figures are dashes; with hasPoints() false, the notice replaces them. The list holds
        // four entries either way, so that the count beyond stays in the last column.
        const bool any = s.points > 0;
        const auto figure = [&](double value) {
            return any ? decibels(value, locale) : QStringLiteral("\u2013");
        };
        // An area without a single point says so across its figures' columns, which it leaves empty.
        const QStringList figures = s.hasPoints() ? QStringList{figure(s.minimum), figure(s.maximum),
                                                                figure(s.mean), figure(s.spread())}
                                                  : QStringList{session::noAudiencePoints(), {}, {}, {}};
        page.row(QStringList{QString::number(row.area), row.band, QString::number(s.points)} + figures +
                     QStringList{QString::number(s.beyond)},
                 columns, row.hz == 0);
    }
    page.text(QStringLiteral("Beyond: points of the area the map does not reach, left out of the figures."));
    // The two grids end in different places, which the count of points beyond shows.
    if (principal.spl().mapOptions().levelModel == model::MapModel::BoxByBox)
        page.text(QStringLiteral("Box by box, the map ends at the picture's right and top edges; the classic "
                                 "map reaches on to 300 m from the array."));
    page.subheading(QStringLiteral("Level along the audience"));
    // Eight wide by five high: 2120 * 5 / 8 gives 1325 pixels. The height is skipped by hand once
    // the plot is drawn.
    const QRect plot(margin, page.y(), page.width(), page.width() * 5 / 8);
    coverage::drawLevelPlot(painter, plot, principal.coverage().plot());
    page.skip(plot.height());
}

void boxPage(PageWriter& page, const session::PrincipalSession& principal)
{
    const QLocale& locale = principal.locale();
    const model::LengthUnit unit = principal.lengthUnit();
    // Binds the locale and unit once, so that every length in the table reads alike. The values
    // passed in are metres.
    const auto metres = [&locale, unit](double value) { return length(value, locale, unit); };
    page.heading(QStringLiteral("Boxes"));
    page.text(QStringLiteral("Heights above the floor of each box's front corners; where its ray lands."));
    page.skip(20);
    const std::vector<int> columns = {0, 200, 520, 880, 1180, 1480};
    page.row({QStringLiteral("Box"), QStringLiteral("Angle (\u00b0)"), QStringLiteral("Inclination (\u00b0)"),
              QStringLiteral("Top"), QStringLiteral("Bottom"), QStringLiteral("Ray")},
             columns, true);
    // The splay and inclination are already text and go in unchanged. An area of 0 means the ray
    // lands on no audience area, so its landing distance is not shown.
    for (const ReportBox& box : reportBoxes(principal))
        page.row({QString::number(box.box), box.splay, box.inclination, metres(box.top), metres(box.bottom),
                  box.area == 0 ? QStringLiteral("misses the audience")
                                : QStringLiteral("area %1 at %2").arg(box.area).arg(metres(box.landing))},
                 columns);
}

// The hang's mechanics as the mechanical view shows them: the figures and warnings, then the view's picture
// with the frame, the chosen picks and the centre of gravity, drawn as vectors.
void riggingPage(QPainter& painter, PageWriter& page, const session::PrincipalSession& principal,
                 const model::Rigging& rigging, const model::RiggingChoice& choice)
{
    const QLocale& locale = principal.locale();
    page.heading(QStringLiteral("Rigging"));
    for (const QString& line :
         model::riggingFigures(rigging, choice, locale, QStringLiteral("\u00b0"), principal.lengthUnit()))
        page.paragraph(line);
    page.subheading(choice.mode == model::PickMode::OnePoint ? QStringLiteral("Hung from one point")
                                                             : QStringLiteral("Hung from two points"));
    // A fresh view lends its frame (3 x 6 m over its pixels) to the picture.
    session::MecanicSession view;
    const QSize pixels = view.surface().image().size();
    // Takes what the figures above leave of the page down to the bottom margin, at most 2000
    // pixels. On a page 3508 high the limit of 2000 holds until the writing passes 1328; from y =
    // 1600, 1728 are left. The width follows from the view's proportions.
    const int height = std::min(2000, painter.device()->height() - margin - page.y());
    const QRect target(margin, page.y(), height * pixels.width() / pixels.height(), height);
    painter.save();
    painter.setClipRect(target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(target, Qt::white);
    draw::PainterSurface surface(painter, view.surface(), QRectF(target));
    // The hang is drawn first and the rigging over it, both through the same surface so that they
    // share one scale.
    draw::PintarMecanic(surface, principal.document().hang());
    draw::drawRigging(surface, rigging, choice);
    painter.restore();
    // The border comes after the restore because a stroked rectangle reaches one pixel past its
    // right and bottom edges, where the clip would cut it off.
    painter.setPen(Qt::black);
    painter.drawRect(target);
    page.skip(height);
}

// The probes: where each stands and its arrivals' spread, the response plot, and each box's arrival time at
// each probe; with the classic model, where they stand and what their figures need.
void probePage(QPainter& painter, PageWriter& page, const session::PrincipalSession& principal)
{
    const model::Design& design = principal.design();
    const QLocale& locale = principal.locale();
    page.heading(QStringLiteral("Probes"));
    std::optional<coverage::ProbeFigures> figures;
    const model::HangGeometry& hang = principal.document().hang();
    const model::LengthUnit unit = principal.lengthUnit();
    // The model is tested before the problem found here, so under another model the classic notice
    // replaces whatever was found. The figures are computed only for a box by box design without a
    // problem; wherever they are missing, problem holds the text to print.
    QString problem = coverage::probeProblem(design, hang, unit, locale);
    if (design.options.levelModel != model::MapModel::BoxByBox)
        problem = session::classicProbeNotice();
    else if (problem.isEmpty())
        figures = coverage::computeProbes(design, hang, principal.spl().state().frequencia);
    const QString symbol = model::lengthUnitSymbol(unit);
    const std::vector<int> columns = {0, 600, 900, 1200};
    page.row({QStringLiteral("Probe"), QStringLiteral("x (%1)").arg(symbol),
              QStringLiteral("y (%1)").arg(symbol), QStringLiteral("Arrival spread (ms)")},
             columns, true);
    // The positions are listed with or without figures. The responses are read by the probe's own
    // index, so they must come in the order of the design's probes. Spreads are in seconds: 0.0125
    // is printed as 12.500 ms.
    for (std::size_t p = 0; p < design.probes.size(); ++p) {
        const model::Probe& probe = design.probes[p];
        page.row({probe.name, locale.toString(model::toShownLength(probe.x, unit), 'f', 2),
                  locale.toString(model::toShownLength(probe.y, unit), 'f', 2),
                  figures ? locale.toString(figures->responses[p].spread * 1000, 'f', 3)
                          : QStringLiteral("\u2013")},
                 columns);
    }
    if (!figures) {
        page.skip(20);
        page.paragraph(problem);
        return;
    }
    page.subheading(QStringLiteral("Frequency response"));
    const QRect plot(margin, page.y(), page.width(), page.width() / 2);
    coverage::drawResponsePlot(painter, plot, coverage::responsePlot(*figures, false));
    page.skip(plot.height());
    page.subheading(QStringLiteral("Arrival time of each box (ms)"));
    // The header and the column edges grow together, one entry per probe after the box number,
    // since row() pairs them by index: probes 0, 1 and 2 stand at 200, 440 and 680.
    std::vector<int> arrivalColumns = {0};
    QStringList header = {QStringLiteral("Box")};
    for (std::size_t p = 0; p < design.probes.size(); ++p) {
        arrivalColumns.push_back(200 + static_cast<int>(p) * 240);
        header << design.probes[p].name;
    }
    page.row(header, arrivalColumns, true);
    // The first response gives the number of boxes for the whole table, so each response must have
    // as many arrivals. There must be at least one probe, which designReport checks before calling
    // this page.
    const std::size_t boxes = figures->responses.front().arrivals.size();
    for (std::size_t k = 0; k < boxes; ++k) {
        QStringList cells = {QString::number(k + 1)};
        for (const field::ProbeResponse& response : figures->responses)
            cells << locale.toString(response.arrivals[k].time * 1000, 'f', 3);
        page.row(cells, arrivalColumns);
    }
}

} // namespace

std::vector<ReportBox> reportBoxes(const session::PrincipalSession& principal)
{
    const model::Design& design = principal.design();
    const QLocale& locale = principal.locale();
    const float hanging = design.distanciaterra.singleOr0();
    // Heights and landings are read from the side view's own stack and rays, so the table agrees
    // with the side view the session holds, not with a separate calculation.
    const draw::BoxStack& stack = principal.sideView().boxStack();
    std::vector<ReportBox> boxes;
    // Boxes are numbered from 1 here and in the calls below, and a count above model::mostBoxes is
    // cut to that many.
    for (int k = 1; k <= design.boxCount() && k <= model::mostBoxes; ++k) {
        const draw::CoverageRays::Landing& landing = principal.sideView().rays().landing(k);
        boxes.push_back({k, design.angles(k).text(), design.anglescaixes(k).text(locale),
                         stack.frontTop(k, hanging).y(), stack.frontBottom(k).y(), landing.area,
                         static_cast<double>(landing.x)});
    }
    return boxes;
}

io::Result<QByteArray> designReport(session::PrincipalSession& principal, const QDate& date)
{
    // Checked before anything is drawn, as the coverage page's table and plot have nothing to show
    // without a map.
    if (!principal.coverage().available())
        return io::Status::failure(QStringLiteral("The report needs a map: compute one first"));
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in this inner block so that both are gone before the bytes
        // are read. The painter, declared last, ends first; the PDF is complete only once the
        // painting has ended.
        QPdfWriter writer(&bytes);
        // Resolution and page layout must be set before the painter starts, as the layout below
        // counts in these pixels. Empty margins make writer.width() the full width of the page.
        writer.setResolution(dotsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(QStringLiteral("Design report: %1").arg(principal.design().projecte));
        writer.setCreator(QStringLiteral("SPL MAPPING"));
        QPainter painter(&writer);
        const int width = writer.width() - 2 * margin;
        PageWriter first(painter, width);
        designPage(painter, first, principal, date);
        // The writer opens on its first page, so newPage is called before the second and later
        // pages and not before the design page; otherwise the report would start with a blank one.
        writer.newPage();
        PageWriter second(painter, width);
        coveragePage(painter, second, principal);
        writer.newPage();
        PageWriter third(painter, width);
        boxPage(third, principal);
        // Only a box type with rigging data has a page for it; the classic box's report stays as it was.
        const std::optional<model::Rigging> rigging = principal.hangMechanics();
        const std::optional<model::RiggingChoice> choice = principal.riggingChoice();
        // Both are needed: the rigging data and a choice of picks to draw with it. Without either
        // the page is left out and no empty page is added.
        if (rigging && choice) {
            writer.newPage();
            PageWriter fourth(painter, width);
            riggingPage(painter, fourth, principal, *rigging, *choice);
        }
        // Only a design with probes has a page for them.
        if (!principal.design().probes.empty()) {
            writer.newPage();
            PageWriter probes(painter, width);
            probePage(painter, probes, principal);
        }
    }
    return bytes.data();
}

io::Status writeDesignReport(session::PrincipalSession& principal, const QString& path, const QDate& date)
{
    // The whole report is built in memory before the path is touched, so a design without a map
    // returns its failure and leaves an existing file as it was.
    const io::Result<QByteArray> report = designReport(principal, date);
    if (!report)
        return report.status();
    return io::writeOutputFile(path, report.value());
}

} // namespace report
