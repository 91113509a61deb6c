/*
 * Times one complete redraw of the side view, so that the cost of its calculations can be told
 * from the cost of recording or painting the result. Each benchmark builds its own design and
 * three pictures before the measured loop, and the loop then redraws all three through the same
 * helper. That helper derives the design's figures afresh on each pass, so their cost is part of
 * every timing.
 */
#include "draw/drawing_surface.h"
#include "draw/image_surface.h"
#include "draw/side_view.h"
#include "model/design.h"
#include "support/design_builders.h"
#include "support/recording_surface.h"

#include <QTest>

// The side-view redraw with sixteen boxes and three areas: its own work (on surfaces that draw nothing), on
// the recording surfaces of the tests, and on the image surfaces the main window shows.
class BenchSideView : public QObject
{
    Q_OBJECT

private slots:
    void computationAlone();
    void recordingSurfaces();
    void imageSurfaces_data();
    void imageSurfaces();
};

namespace {

// A surface that keeps its settings and draws nothing.
struct NullSurface final : draw::DrawingSurface
{
    using draw::DrawingSurface::DrawingSurface;
    void Cls() override {}
    void Line(QPointF, QPointF, std::optional<QRgb>, draw::LineForm) override {}
    void PSet(QPointF, std::optional<QRgb>) override {}
};

// Sixteen boxes splayed down from a tilt of 4 degrees, over three rising areas, ten metres up.
struct Design
{
    model::Design design;
    draw::AxisCaptions captions;
    draw::SideView sideView;
    // The numbers are entered and read back under this one locale, so a text such as "1.5" keeps
    // its decimal point in both directions.
    QLocale locale{QLocale::English, QLocale::UnitedStates};

    Design()
    {
        design.distanciaterra = entered(QStringLiteral("10"), locale);
        design.arees(1) = audienceArea(QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("0"),
                                       QStringLiteral("1.5"), locale);
        design.arees(2) = audienceArea(QStringLiteral("16"), QStringLiteral("10"), QStringLiteral("2"),
                                       QStringLiteral("4"), locale);
        design.arees(3) = audienceArea(QStringLiteral("28"), QStringLiteral("8"), QStringLiteral("5"),
                                       QStringLiteral("7"), locale);
        design.seleccio = 2;
        // Holds one less than the number of boxes: 15 stands for the sixteen that the loop below
        // fills, counted from 1.
        design.numcaixes = 15;
        double sum = 0;
        for (int k = 1; k <= 16; ++k) {
            // Box 1 takes the tilt of 4, boxes 2 to 7 add 1 degree each and boxes 8 to 16 add 3.
            // The running sum stored for each box is thus 4 at box 1, 10 at box 7 and 37 at box
            // 16.
            const int angle = k == 1 ? 4 : (k < 8 ? 1 : 3);
            sum += angle;
            design.angles(k) = entered(QString::number(angle), locale);
            design.anglescaixes(k) = sum;
            design.LastAngle(k) = static_cast<float>(angle);
        }
    }

    void redraw(draw::Pictures pictures)
    {
        const model::DesignFigures figures = model::designFigures(design, locale);
        sideView.DibuixarGeneral(design, figures, pictures, captions, locale, {});
    }
};

} // namespace

void BenchSideView::computationAlone()
{
    Design d;
    NullSurface Picture1(118, 118, 621, 293);
    NullSurface Picture33(178, 212.4, 786, 487.8);
    NullSurface Picture44(178, 212.4, 786, 487.8);
    QBENCHMARK {
        d.redraw({Picture1, Picture33, Picture44});
    }
}

void BenchSideView::recordingSurfaces()
{
    Design d;
    RecordingSurface Picture1(118, 118, 621, 293);
    RecordingSurface Picture33(178, 212.4, 786, 487.8);
    RecordingSurface Picture44(178, 212.4, 786, 487.8);
    // The recorded operations are emptied on each pass, inside the timing, or the lists would grow
    // with the number of iterations.
    QBENCHMARK {
        Picture1.ops.clear();
        Picture33.ops.clear();
        Picture44.ops.clear();
        d.redraw({Picture1, Picture33, Picture44});
    }
}

void BenchSideView::imageSurfaces_data()
{
    QTest::addColumn<bool>("retained");
    QTest::newRow("retained drawing off (until SPL CALCULATOR)") << false;
    QTest::newRow("retained drawing on (from then on)") << true;
}

void BenchSideView::imageSurfaces()
{
    QFETCH(bool, retained);
    Design d;
    // As the main window makes them, with the start-up axes drawn while retained.
    draw::ImageSurface Picture1(QSize(617, 289), QSizeF(118, 118), QSizeF(621, 293));
    draw::ImageSurface Picture33(QSize(786, 488), QSizeF(178, 212.4), QSizeF(786, 487.8));
    draw::ImageSurface Picture44(QSize(786, 488), QSizeF(178, 212.4), QSizeF(786, 487.8));
    // Retained drawing is on only while the axes go into the first picture, outside the timing;
    // the loop below then gives all three pictures the row's setting.
    Picture1.setAutoRedraw(true);
    d.sideView.Pintareixos(Picture1);
    Picture1.setAutoRedraw(false);
    for (draw::ImageSurface* picture : {&Picture1, &Picture33, &Picture44})
        picture->setAutoRedraw(retained);
    QBENCHMARK {
        d.redraw({Picture1, Picture33, Picture44});
    }
}

// This starts a core application without a GUI, so nothing timed here may come to need windows or
// fonts.
QTEST_GUILESS_MAIN(BenchSideView)
#include "bench_side_view.moc"
