#include "report/picture_area.h"

#include "io/output_file.h"
#include "report/map_legend.h"
#include "session/principal_session.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

namespace report {

namespace {

// Places in the window, in pixels (twips / 15): the side view at (1920, 0) twips with a two-pixel border,
// the map pictures at (3360, -3237) twips, reaching above the window's top edge.
constexpr QPoint picture1Place{128, 0};
constexpr int picture1Border = 2;
constexpr QPoint mapPlace{224, -216};
// The legend's strip right of the area, and the legend's margins inside it, in pixels.
constexpr int legendStrip = 140;
constexpr int legendMargin = 15;

} // namespace

QImage renderPictureArea(session::PrincipalSession& principal, PictureLegend legend)
{
    const QImage& side = principal.Picture1().image();
    const QSize outer(side.width() + 2 * picture1Border, side.height() + 2 * picture1Border);
    QImage area(legend == PictureLegend::Beside ? outer + QSize(legendStrip, 0) : outer,
                QImage::Format_RGB32);
    area.fill(qRgb(224, 224, 224));
    QPainter painter(&area);
    painter.drawImage(picture1Border, picture1Border, side);
    // The axis captions are labels on the side view, beneath the map picture, on the window's colour.
    const draw::AxisCaptions& c = principal.controls().captions;
    const struct
    {
        const QString* text;
        QPoint twips;
    } captions[] = {{&c.Label34, {1320, 4080}}, {&c.Label37, {3000, 4080}}, {&c.Label38, {4320, 4080}},
                    {&c.Label39, {6000, 4080}}, {&c.Label40, {7560, 4080}}, {&c.Label35, {8760, 4080}},
                    {&c.Label42, {120, 3000}},  {&c.Label41, {120, 2280}},  {&c.Label48, {120, 1560}},
                    {&c.Label49, {120, 720}},   {&c.Label36, {120, 0}}};
    QFont font = painter.font();
    font.setPointSize(7);
    painter.setFont(font);
    for (const auto& caption : captions) {
        const QPoint at = caption.twips / 15;
        const QRect box = painter.fontMetrics().boundingRect(*caption.text).translated(at);
        const QRect label(at, QSize(box.width() + 2, painter.fontMetrics().height()));
        painter.fillRect(label, qRgb(224, 224, 224));
        painter.setPen(Qt::black);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, *caption.text);
    }
    // Clipped to the area, so that the map reaching past the side view's right edge leaves the legend clear.
    painter.setClipRect(QRect(QPoint(0, 0), outer));
    painter.drawImage(mapPlace - picture1Place, principal.Picture44().image());
    painter.setClipping(false);
    if (legend == PictureLegend::Beside)
        drawMapLegend(painter,
                      QRect(outer.width() + legendMargin, legendMargin, legendStrip - 2 * legendMargin,
                            outer.height() - 2 * legendMargin),
                      principal.spl().mapLegend());
    return area;
}

PictureFormat pictureFormatFor(const QString& path)
{
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? PictureFormat::Svg
                                                                     : PictureFormat::Png;
}

io::Status writePictureArea(session::PrincipalSession& principal, const QString& path, PictureFormat format,
                            PictureLegend legend)
{
    const QImage picture = renderPictureArea(principal, legend);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    if (format == PictureFormat::Svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&bytes);
        generator.setSize(picture.size());
        generator.setViewBox(picture.rect());
        generator.setTitle(principal.design().projecte);
        QPainter painter(&generator);
        painter.drawImage(0, 0, picture);
    } else {
        QImageWriter writer(&bytes, "png");
        if (!writer.write(picture))
            return io::Status::failure(QStringLiteral("%1: %2").arg(path, writer.errorString()));
    }
    return io::writeOutputFile(path, bytes.data());
}

} // namespace report
