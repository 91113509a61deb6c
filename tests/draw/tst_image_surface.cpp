#include "draw/image_surface.h"

#include <QTest>

// The image surface on real pixels: the retained-image rule and the box form the map painting relies on.
class TestImageSurface : public QObject
{
    Q_OBJECT

private slots:
    void keepsWhatWasDrawnWhileRetainedAsBackground();
    void clearWhileRetainedErasesEverything();
    void clearRestoresTheBackgroundAfterAnyDrawing_data();
    void clearRestoresTheBackgroundAfterAnyDrawing();
    void paintingWhenReadShowsWhatPaintingAtOnceShows_data();
    void paintingWhenReadShowsWhatPaintingAtOnceShows();
    void keptSwitchesOfRetainedDrawingPaintAsAtOnce_data();
    void keptSwitchesOfRetainedDrawingPaintAsAtOnce();
    void unpaintedSurfaceShowsTheColourItWasMadeIn();
    void boxFillsBothCornerPixels_data();
    void boxFillsBothCornerPixels();
    void lineHonoursWidthAndColour();
    void userScaleMapsToPixels();
};

namespace {

constexpr QRgb white = 0xffffffff;
constexpr QRgb red = 0xffff0000;
constexpr QRgb blue = 0xff0000ff;

// 100 x 50 pixels over a user frame of 10 x 5 units: ten pixels a unit.
draw::ImageSurface makeSurface()
{
    return draw::ImageSurface(QSize(100, 50), QSizeF(10, 5), QSizeF(100, 50));
}

} // namespace

void TestImageSurface::keepsWhatWasDrawnWhileRetainedAsBackground()
{
    draw::ImageSurface surface = makeSurface();
    surface.setAutoRedraw(true);
    surface.Line({0, 1}, {10, 1}, red); // the start-up axes, drawn while retained
    surface.setAutoRedraw(false);
    surface.Line({0, 3}, {10, 3}, blue);
    QCOMPARE(surface.image().pixel(50, 30), blue);
    surface.Cls();
    QCOMPARE(surface.image().pixel(50, 10), red);
    QCOMPARE(surface.image().pixel(50, 30), white);
}

void TestImageSurface::clearWhileRetainedErasesEverything()
{
    draw::ImageSurface surface = makeSurface();
    surface.setAutoRedraw(true);
    surface.Line({0, 1}, {10, 1}, red);
    surface.setAutoRedraw(false);
    surface.setAutoRedraw(true);
    surface.Line({0, 3}, {10, 3}, blue);
    surface.Cls();
    QCOMPARE(surface.image().pixel(50, 10), white);
    QCOMPARE(surface.image().pixel(50, 30), white);
}

namespace {

// What a redraw may draw on a picture between two clears.
enum class Drawing {
    WideLine,
    SteepLine,
    ManyLines,
    LineBeyondTheEdges,
    Box,
    WideDot,
    Dot,
    ThroughTheImage,
    TwoRedraws
};

void drawOnto(draw::ImageSurface& surface, Drawing drawing)
{
    switch (drawing) {
    case Drawing::WideLine:
        surface.setDrawWidth(5);
        surface.Line({1, 0.5}, {9, 4.5}, blue);
        break;
    case Drawing::SteepLine:
        surface.setDrawWidth(2);
        surface.Line({4, 0}, {4.3, 5}, blue);
        break;
    case Drawing::ManyLines:
        surface.setDrawWidth(4);
        for (int k = 0; k < 60; ++k)
            surface.Line({0, k / 12.0}, {10, 5 - k / 12.0}, blue);
        break;
    case Drawing::LineBeyondTheEdges:
        surface.setDrawWidth(3);
        surface.Line({-5, -2}, {15, 7}, blue);
        break;
    case Drawing::Box:
        surface.Line({2, 3}, {4, 4.9}, blue, draw::LineForm::Box);
        break;
    case Drawing::WideDot:
        surface.setDrawWidth(7);
        surface.PSet({5, 4.95}, blue);
        break;
    case Drawing::Dot:
        surface.PSet({9.95, 0}, blue);
        break;
    case Drawing::ThroughTheImage:
        surface.retainedImage()->setPixel(99, 49, blue);
        break;
    case Drawing::TwoRedraws:
        surface.Line({0, 4.8}, {10, 4.8}, blue);
        surface.Cls();
        surface.Line({0, 0.2}, {10, 0.2}, blue);
        break;
    }
}

} // namespace

void TestImageSurface::clearRestoresTheBackgroundAfterAnyDrawing_data()
{
    QTest::addColumn<Drawing>("drawing");
    QTest::newRow("wide line") << Drawing::WideLine;
    QTest::newRow("steep line") << Drawing::SteepLine;
    QTest::newRow("more lines than pay to restore one by one") << Drawing::ManyLines;
    QTest::newRow("line beyond the edges") << Drawing::LineBeyondTheEdges;
    QTest::newRow("box down to the last row") << Drawing::Box;
    QTest::newRow("wide dot on the last row") << Drawing::WideDot;
    QTest::newRow("dot in the top corner") << Drawing::Dot;
    QTest::newRow("pixel written through the image") << Drawing::ThroughTheImage;
    QTest::newRow("two redraws, far apart") << Drawing::TwoRedraws;
}

// A clear after a redraw restores only what the redraw may have touched: whatever was drawn, and however,
// the picture is the background again, pixel for pixel.
void TestImageSurface::clearRestoresTheBackgroundAfterAnyDrawing()
{
    QFETCH(Drawing, drawing);
    draw::ImageSurface surface = makeSurface();
    surface.setAutoRedraw(true);
    for (int y = 0; y < 5; ++y)
        surface.Line({0, y + 0.5}, {10, y + 0.5}, red);
    surface.setAutoRedraw(false);
    surface.Cls();
    const QImage background = surface.image().copy();
    surface.Line({0, 2.5}, {10, 2.5}, blue);
    surface.Cls();
    QCOMPARE(surface.image(), background);
    drawOnto(surface, drawing);
    QVERIFY(surface.image() != background);
    surface.Cls();
    QCOMPARE(surface.image(), background);
}

void TestImageSurface::paintingWhenReadShowsWhatPaintingAtOnceShows_data()
{
    clearRestoresTheBackgroundAfterAnyDrawing_data();
}

// Calls kept until the image is read give the image they would have painted at once: each with the settings
// of its moment, in order with the calls made once keeping stopped, over the background kept before.
void TestImageSurface::paintingWhenReadShowsWhatPaintingAtOnceShows()
{
    QFETCH(Drawing, drawing);
    draw::ImageSurface atOnce = makeSurface();
    draw::ImageSurface whenRead = makeSurface();
    whenRead.setPaintsWhenRead(true);
    for (draw::ImageSurface* surface : {&atOnce, &whenRead}) {
        surface->setAutoRedraw(true);
        surface->Line({0, 1.5}, {10, 1.5}, red);
        surface->setAutoRedraw(false);
        surface->Line({5, 0}, {5, 5}, blue);
        surface->Cls();
        surface->Line({0, 4}, {10, 0}, red);
        drawOnto(*surface, drawing);
        surface->setScaleHeight(10);
        surface->setDrawWidth(1);
        surface->PSet({1, 1}, red);
        surface->Line({1, 8}, {9, 8}, red, draw::LineForm::Box);
    }
    whenRead.setPaintsWhenRead(false);
    for (draw::ImageSurface* surface : {&atOnce, &whenRead})
        surface->Line({0, 0}, {10, 10});
    QCOMPARE(whenRead.image(), atOnce.image());
    QCOMPARE(whenRead.ScaleHeight(), atOnce.ScaleHeight());
    QCOMPARE(whenRead.DrawWidth(), atOnce.DrawWidth());
    // A clear after the read starts from the same background.
    atOnce.Cls();
    whenRead.Cls();
    QCOMPARE(whenRead.image(), atOnce.image());
}

namespace {

// How a picture's retained drawing is switched around its clears, as the main window's pictures go through
// it: the axes kept at start-up, the redraws over them, the map's own retained drawing.
enum class Retained { AxesThenRedraws, OnBeforeAMap, OffAgain, OnAndOffWithoutAClear, NothingDrawn };

void switchRetained(draw::ImageSurface& surface, Retained sequence)
{
    const auto redraw = [&surface](double y) {
        surface.Cls();
        surface.setDrawWidth(3);
        surface.Line({0, y}, {10, 5 - y}, blue);
    };
    switch (sequence) {
    case Retained::AxesThenRedraws:
        surface.setAutoRedraw(true);
        surface.Line({0, 1.5}, {10, 1.5}, red);
        surface.setAutoRedraw(false);
        redraw(1);
        redraw(4);
        break;
    case Retained::OnBeforeAMap:
        switchRetained(surface, Retained::AxesThenRedraws);
        surface.setAutoRedraw(true);
        redraw(2);
        surface.Line({2, 3}, {4, 4.9}, red, draw::LineForm::Box);
        break;
    case Retained::OffAgain:
        switchRetained(surface, Retained::OnBeforeAMap);
        surface.setAutoRedraw(false);
        redraw(3);
        break;
    case Retained::OnAndOffWithoutAClear:
        surface.setAutoRedraw(true);
        surface.Line({0, 0.5}, {10, 0.5}, red);
        surface.setAutoRedraw(false);
        surface.Line({0, 2.5}, {10, 2.5}, blue);
        surface.setAutoRedraw(true);
        surface.Line({0, 4.5}, {10, 4.5}, red);
        surface.setAutoRedraw(false);
        redraw(1);
        break;
    case Retained::NothingDrawn:
        break;
    }
}

} // namespace

void TestImageSurface::keptSwitchesOfRetainedDrawingPaintAsAtOnce_data()
{
    QTest::addColumn<Retained>("sequence");
    QTest::newRow("axes kept, redraws over them") << Retained::AxesThenRedraws;
    QTest::newRow("retained again before a map") << Retained::OnBeforeAMap;
    QTest::newRow("retained off again") << Retained::OffAgain;
    QTest::newRow("on and off with no clear between") << Retained::OnAndOffWithoutAClear;
    QTest::newRow("nothing drawn") << Retained::NothingDrawn;
}

// A surface that keeps every call from the start, retained drawing's switches among them, shows what one
// that paints at once shows, when first read and after a later clear.
void TestImageSurface::keptSwitchesOfRetainedDrawingPaintAsAtOnce()
{
    QFETCH(Retained, sequence);
    draw::ImageSurface atOnce = makeSurface();
    draw::ImageSurface whenRead = makeSurface();
    whenRead.setPaintsWhenRead(true);
    for (draw::ImageSurface* surface : {&atOnce, &whenRead})
        switchRetained(*surface, sequence);
    QCOMPARE(whenRead.AutoRedraw(), atOnce.AutoRedraw());
    QCOMPARE(whenRead.image(), atOnce.image());
    for (draw::ImageSurface* surface : {&atOnce, &whenRead})
        surface->Cls();
    QCOMPARE(whenRead.image(), atOnce.image());
    // Kept through a clear after the read as well.
    for (draw::ImageSurface* surface : {&atOnce, &whenRead}) {
        surface->Line({0, 3}, {10, 3}, red);
        surface->Cls();
    }
    QCOMPARE(whenRead.image(), atOnce.image());
}

// Before anything is painted a surface shows the colour it was made in, and a clear without retained
// drawing goes back to it, whatever the background colour has become since.
void TestImageSurface::unpaintedSurfaceShowsTheColourItWasMadeIn()
{
    draw::ImageSurface surface = makeSurface();
    QImage fresh(QSize(100, 50), QImage::Format_RGB32);
    fresh.fill(white);
    QCOMPARE(surface.image(), fresh);
    draw::ImageSurface recoloured = makeSurface();
    recoloured.setBackColor(blue);
    recoloured.Cls();
    QCOMPARE(recoloured.image(), fresh);
    recoloured.setAutoRedraw(true);
    recoloured.Cls();
    QCOMPARE(recoloured.image().pixel(50, 25), blue);
}

void TestImageSurface::boxFillsBothCornerPixels_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("lastColumn");
    // A box from x 2.05 to 2.55 units: pixels 20.5 to 25.5.
    QTest::newRow("inside solid stays within") << draw::drawStyleInsideSolid << 4 << 20 << 25;
    QTest::newRow("solid reaches half the width beyond") << draw::drawStyleSolid << 4 << 18 << 27;
    // Half of an odd width is taken in whole pixels: 2 of a width of 5, not 2.5 (which would reach pixel 28).
    QTest::newRow("solid, odd width, whole half") << draw::drawStyleSolid << 5 << 18 << 27;
    QTest::newRow("inside solid, odd width, stays within") << draw::drawStyleInsideSolid << 5 << 20 << 25;
}

void TestImageSurface::boxFillsBothCornerPixels()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(int, firstColumn);
    QFETCH(int, lastColumn);
    draw::ImageSurface surface = makeSurface();
    surface.setDrawWidth(width);
    surface.setDrawStyle(style);
    surface.Line({2.05, 1.0}, {2.55, 2.0}, red, draw::LineForm::Box);
    for (int x = 0; x < 100; ++x) {
        const bool inside = x >= firstColumn && x <= lastColumn;
        QCOMPARE(surface.image().pixel(x, 15) == red, inside);
    }
}

void TestImageSurface::lineHonoursWidthAndColour()
{
    draw::ImageSurface surface = makeSurface();
    surface.setDrawWidth(5);
    surface.Line({1, 2.5}, {9, 2.5}, blue);
    QCOMPARE(surface.image().pixel(50, 25), blue);
    QCOMPARE(surface.image().pixel(50, 23), blue);
    QCOMPARE(surface.image().pixel(50, 27), blue);
    QCOMPARE(surface.image().pixel(50, 20), white);
    surface.setDrawWidth(1);
    surface.Line({1, 4}, {9, 4});
    QCOMPARE(surface.image().pixel(50, 40), 0xff000000);
}

void TestImageSurface::userScaleMapsToPixels()
{
    draw::ImageSurface surface = makeSurface();
    QCOMPARE(surface.toPixels({5, 2.5}), QPointF(50, 25));
    surface.setScaleHeight(10);
    QCOMPARE(surface.ScaleWidth(), 10.0);
    QCOMPARE(surface.toPixels({5, 2.5}), QPointF(50, 12.5));
    QCOMPARE(surface.toUser({50, 25}), QPointF(5, 5));
}

QTEST_GUILESS_MAIN(TestImageSurface)
#include "tst_image_surface.moc"
