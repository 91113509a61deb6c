/*
 * Checks the turning of the map picture in the order a run performs it: the tilt in a request
 * becomes an angle, the angle moves three corners about a pivot, and those corners steer a
 * parallelogram copy from one picture to the other. The first tests take the steps singly with
 * worked numbers; the later ones drive the copy directly, with corners written out in the test. A
 * slow reference copy in the anonymous namespace supplies the expected pixels for the broadest
 * comparison. Destinations usually start in one plain colour, so a pixel the copy should have left
 * alone shows up as clearly as a wrong one.
 */
#include "draw/image_surface.h"
#include "render/map_turn.h"
#include "spl/map_rotation.h"
#include "support/design_builders.h"
#include "support/image_pictures.h"
#include "support/map_designs.h"

#include <QTest>
#include <QThreadPool>

#include <algorithm>

namespace {

// Both constants carry alpha 0xff because QImage::pixel returns an opaque value for Format_RGB32;
// with another alpha the comparisons would fail on equal colours.
constexpr QRgb white = 0xffffffff;
constexpr QRgb green = 0xff00c000;

// The main window's pictures, the unturned map filled with a pattern to turn.
struct SourcePictures : ImagePictures
{
    SourcePictures()
    {
        // Auto-redraw is on before retainedImage() is dereferenced, here for Picture33 and in
        // turnedCopyLeavesOutsidePixels for Picture44.
        Picture33.setAutoRedraw(true);
        Picture44.setAutoRedraw(true);
        // A source whose every pixel tells where it came from.
        QImage& source = *Picture33.retainedImage();
        // Red and green hold the low eight bits of x and y, blue the two remainders. Pixel (785,
        // 487) gives red 17, green 231 and blue 3 * 16 + 1 = 49.
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    }
};

QImage filled(QSize size, QRgb colour)
{
    // A QImage made from a size has undefined pixels, so the fill is what makes two such images
    // comparable.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A source whose every pixel tells where it came from.
QImage patterned(QSize size)
{
    // The encoding of SourcePictures for a size of the caller's choice. Colours stay distinct
    // while both coordinates are below 4096, since x / 256 and y / 256 then fit in four bits each.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    return image;
}

// The parallelogram copy the plain way, one destination pixel after the other: its centre taken back through
// the inverse of the corners' map, and the source pixel under it copied when there is one.
void copyPixelByPixel(QImage& destination, const std::array<QPoint, 3>& points, const QImage& source,
                      int width, int height)
{
    // The points are the destinations of the source's upper left, upper right and lower left
    // corners, in that order. With a and b the edges from the first point, a source position (u,
    // v) lands on o + a * u / width + b * v / height; the code below solves this for u and v.
    const double ox = points[0].x();
    const double oy = points[0].y();
    const double ax = points[1].x() - ox;
    const double ay = points[1].y() - oy;
    const double bx = points[2].x() - ox;
    const double by = points[2].y() - oy;
    // The signed area of the parallelogram: negative when the picture is mirrored, and 0 when the
    // corners lie on one line, where no inverse exists. Callers here pass corners with an area.
    const double det = ax * by - ay * bx;
    // How far the source position moves for one destination pixel to the right. For a span of 393
    // by 244 drawn on 786 by 488 upright, uStep is 0.5 and vStep 0.
    const double uStep = by * width / det;
    const double vStep = -ay * height / det;
    for (int y = 0; y < destination.height(); ++y) {
        // The half moves from the pixel's corner to its centre, the point that decides whether the
        // pixel is covered.
        const double dy = y + 0.5 - oy;
        const double dx0 = 0.5 - ox;
        const double u0 = (dx0 * by - dy * bx) * width / det;
        const double v0 = (ax * dy - ay * dx0) * height / det;
        for (int x = 0; x < destination.width(); ++x) {
            // Multiplied out for each x instead of adding uStep repeatedly, so rounding errors do
            // not build up along a row. The results are compared bit for bit, and a tiny drift
            // could tip a centre across a pixel border.
            const double u = u0 + x * uStep;
            const double v = v0 + x * vStep;
            // Tested before the conversion to int, which cuts toward zero: u = -0.5 would
            // otherwise pass as column 0. The range is half-open, so a centre exactly on the far
            // edge is outside, and the negated form also rejects a NaN.
            if (!(u >= 0 && u < width && v >= 0 && v < height))
                continue;
            const int sx = static_cast<int>(u);
            const int sy = static_cast<int>(v);
            // The span and the source may differ in size, so a position inside the span can still
            // have no source pixel; the destination keeps its colour there.
            if (sx < std::min(width, source.width()) && sy < std::min(height, source.height()))
                destination.setPixel(x, y, source.pixel(sx, sy));
        }
    }
}

} // namespace

using Points = std::array<QPoint, 3>;
// Lets QTest::addColumn and QFETCH carry the corners. The alias is needed because the comma in
// std::array<QPoint, 3> would split the macro's argument, and the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Points)

// The map turned to the array's tilt: the angle, the corners' destinations and the parallelogram copy.
class TestMapRotation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data, and runs the test once
    // for each row that one adds.
    void angleOfTheTilt_data();
    void angleOfTheTilt();
    void turnsAPointAboutThePivot_data();
    void turnsAPointAboutThePivot();
    void cornersOfTheTurnedMap_data();
    void cornersOfTheTurnedMap();
    void angleZeroCopiesUnchanged();
    void unturnedCopyKeepsToTheSmallerPicture_data();
    void unturnedCopyKeepsToTheSmallerPicture();
    void turnedCopyLeavesOutsidePixels();
    void halfTurnMirrorsEveryPixel();
    void flatParallelogramCopiesNothing();
    void threadsGiveTheSameTurn();
    void copyIsThePixelByPixelCopy_data();
    void copyIsThePixelByPixelCopy();
};

void TestMapRotation::angleOfTheTilt_data()
{
    QTest::addColumn<QString>("tilt");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<double>("angle");
    QTest::newRow("aimed at the far end") << "13"
                                          << "13" << 0.38;
    // The angle grows in proportion to the tilt, with 0.38 rad at the maximum: 10 / 20 * 0.38 =
    // 0.19.
    QTest::newRow("10 of 20") << "10"
                              << "20" << 0.19;
    QTest::newRow("not tilted") << "0"
                                << "21" << 0.0;
    QTest::newRow("a maximum tilt of 0 turns nothing") << "10"
                                                       << "0" << 0.0;
}

void TestMapRotation::angleOfTheTilt()
{
    QFETCH(QString, tilt);
    QFETCH(QString, maximum);
    QFETCH(double, angle);
    spl::MapRequest request = mapRequest(straightArray(1), 6, 6, 25);
    request.design.angles(1) = entered(tilt);
    // The maximum stands in the request both as a number and as text, so both are set to keep the
    // two in agreement.
    request.figures.maximumTilt = maximum.toLongLong();
    request.figures.inclinaciomax = maximum;
    // QCOMPARE on doubles allows a tiny relative error, but where 0 is expected nothing except 0
    // passes.
    QCOMPARE(spl::rotationAngle(request), angle);
}

void TestMapRotation::turnsAPointAboutThePivot_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QPoint>("turned");
    // Offset (-18, -114) from the pivot, with cosine 0.9287 and sine 0.3709: x = 18 - 16.72 +
    // 42.28 = 43.57 and y = 114 - 6.68 - 105.87 = 1.46, rounded to (44, 1).
    QTest::newRow("upper left") << QPoint(0, 0) << 0.38 << QPoint(44, 1);
    QTest::newRow("upper right") << QPoint(786, 0) << 0.38 << QPoint(773, 293);
    QTest::newRow("lower left") << QPoint(0, 488) << 0.38 << QPoint(-137, 455);
    QTest::newRow("angle 0") << QPoint(786, 488) << 0.0 << QPoint(786, 488);
    // Clockwise on the screen, where y grows downward.
    QTest::newRow("quarter turn") << QPoint(19, 114) << 1.5707963267948966 << QPoint(18, 115);
}

void TestMapRotation::turnsAPointAboutThePivot()
{
    QFETCH(QPoint, point);
    QFETCH(double, angle);
    QFETCH(QPoint, turned);
    // RotarPunt also writes the turned point back into its argument, so it gets a copy and both
    // results are checked.
    QPoint c = point;
    const std::optional<QPoint> result = spl::RotarPunt(18, 114, c, angle);
    // QVERIFY leaves the function on failure, so an empty result is not dereferenced below.
    QVERIFY(result);
    QCOMPARE(*result, turned);
    QCOMPARE(c, turned);
}

void TestMapRotation::cornersOfTheTurnedMap_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<Points>("points");
    // Three corners fix the parallelogram; the fourth follows as (773 - 137 - 44, 293 + 455 - 1) =
    // (592, 747).
    QTest::newRow("0.38 rad") << 0.38 << Points{QPoint(44, 1), QPoint(773, 293), QPoint(-137, 455)};
    QTest::newRow("not turned") << 0.0 << Points{QPoint(0, 0), QPoint(786, 0), QPoint(0, 488)};
}

void TestMapRotation::cornersOfTheTurnedMap()
{
    QFETCH(double, angle);
    QFETCH(Points, points);
    // Distance to floor 6 and alturamax 6: the top box's centre 5.84 m up, the pivot at (18, 114).
    spl::CalculatorState state;
    SourcePictures pictures;
    render::Rotate(state, mapRequest(straightArray(1), 6, 6, 25), pictures.Picture1, pictures.Picture44,
                   pictures.Picture33, angle);
    QCOMPARE(state.puntsdesti, points);
}

void TestMapRotation::angleZeroCopiesUnchanged()
{
    spl::CalculatorState state;
    SourcePictures pictures;
    // A red line in the destination beforehand, so that equality at the end also proves old
    // content was replaced.
    pictures.Picture44.Line({0, 0}, {178, 212.4}, qRgb(255, 0, 0));
    render::Rotate(state, mapRequest(straightArray(1), 6, 6, 25), pictures.Picture1, pictures.Picture44,
                   pictures.Picture33, 0);
    QCOMPARE(pictures.Picture44.image(), pictures.Picture33.image());
}

void TestMapRotation::unturnedCopyKeepsToTheSmallerPicture_data()
{
    QTest::addColumn<QSize>("sourceSize");
    QTest::addColumn<QSize>("destinationSize");
    QTest::addColumn<QSize>("copied"); // width and height the source spans
    QTest::newRow("same size") << QSize(40, 30) << QSize(40, 30) << QSize(40, 30);
    QTest::newRow("a smaller source") << QSize(25, 12) << QSize(40, 30) << QSize(25, 12);
    QTest::newRow("a larger source") << QSize(60, 50) << QSize(40, 30) << QSize(40, 30);
    // The smallest of the three sizes wins in each direction: min(17, 60, 40) = 17 columns and
    // min(9, 50, 30) = 9 rows.
    QTest::newRow("a span short of the source") << QSize(60, 50) << QSize(40, 30) << QSize(17, 9);
}

// Unturned, a pixel goes to the same pixel as long as it lies in the span, the source and the destination;
// every other pixel is left as it was.
void TestMapRotation::unturnedCopyKeepsToTheSmallerPicture()
{
    QFETCH(QSize, sourceSize);
    QFETCH(QSize, destinationSize);
    QFETCH(QSize, copied);
    QImage source(sourceSize, QImage::Format_RGB32);
    // Sizes stay below 256, so x and y fit in a channel directly. Blue 7 keeps each source pixel
    // different from green, whose blue is 0.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb(x, y, 7));
    QImage destination = filled(destinationSize, green);
    // Corners exactly as far apart as the span make the map the identity, with neither turn nor
    // scale.
    const Points points{QPoint(0, 0), QPoint(copied.width(), 0), QPoint(0, copied.height())};
    QVERIFY(render::copyParallelogram(destination, points, source, copied.width(), copied.height()));
    const int columns = std::min({copied.width(), sourceSize.width(), destinationSize.width()});
    const int rows = std::min({copied.height(), sourceSize.height(), destinationSize.height()});
    for (int y = 0; y < destination.height(); ++y)
        for (int x = 0; x < destination.width(); ++x)
            QCOMPARE(destination.pixel(x, y), x < columns && y < rows ? qRgb(x, y, 7) : green);
}

void TestMapRotation::turnedCopyLeavesOutsidePixels()
{
    const QImage source = filled(QSize(786, 488), qRgb(255, 0, 0));
    QImage destination = filled(QSize(786, 488), green);
    const Points points{QPoint(44, 1), QPoint(773, 293), QPoint(-137, 455)};
    QVERIFY(render::copyParallelogram(destination, points, source, 786, 488));
    // Beyond the turned upper edge, and left of the turned left edge: left as they were.
    QCOMPARE(destination.pixel(700, 5), green);
    // The left edge runs from (44, 1) to (-137, 455) and crosses the centre of row 100 at x = 4.3,
    // so column 1 lies outside and column 8 inside.
    QCOMPARE(destination.pixel(1, 100), green);
    QCOMPARE(destination.pixel(8, 100), qRgb(255, 0, 0));
    QCOMPARE(destination.pixel(400, 250), qRgb(255, 0, 0));
    // Just inside and just outside the upper edge from (44, 1) to (773, 293).
    QCOMPARE(destination.pixel(400, 148), qRgb(255, 0, 0));
    // At the centre of column 400 the upper edge lies at y = 1 + 292 * 356.5 / 729 = 143.8,
    // between the two rows probed.
    QCOMPARE(destination.pixel(400, 139), green);

    // Through Rotate the map picture is cleared first.
    spl::CalculatorState state;
    SourcePictures pictures;
    pictures.Picture44.retainedImage()->fill(green);
    render::Rotate(state, mapRequest(straightArray(1), 6, 6, 25), pictures.Picture1, pictures.Picture44,
                   pictures.Picture33, 0.38);
    // The turned map does not reach this pixel, so white instead of green can only come from the
    // clearing.
    QCOMPARE(pictures.Picture44.image().pixel(700, 5), white);
}

void TestMapRotation::halfTurnMirrorsEveryPixel()
{
    SourcePictures pictures;
    const QImage& source = pictures.Picture33.image();
    QImage destination = filled(source.size(), green);
    // Both edges point backwards. The centre of pixel 0 lies at 0.5, which maps to u = 786 - 0.5 =
    // 785.5 and so to source column 785; rows behave alike, 0 going to 487.
    const Points points{QPoint(786, 488), QPoint(0, 488), QPoint(786, 0)};
    QVERIFY(render::copyParallelogram(destination, points, source, 786, 488));
    for (int y = 0; y < 488; y += 7)
        for (int x = 0; x < 786; x += 5)
            QCOMPARE(destination.pixel(x, y), source.pixel(785 - x, 487 - y));
    // Twice as large: each source pixel covers two by two.
    QImage large = filled(QSize(786, 488), green);
    QVERIFY(
        render::copyParallelogram(large, {QPoint(0, 0), QPoint(786, 0), QPoint(0, 488)}, source, 393, 244));
    // Centre (101.5, 51.5) halves to (50.75, 25.75) and centre (100.5, 50.5) to (50.25, 25.25);
    // both cut down to (50, 25).
    QCOMPARE(large.pixel(101, 51), source.pixel(50, 25));
    QCOMPARE(large.pixel(100, 50), source.pixel(50, 25));
}

void TestMapRotation::flatParallelogramCopiesNothing()
{
    const QImage source = filled(QSize(786, 488), qRgb(255, 0, 0));
    QImage destination = filled(QSize(786, 488), green);
    // The edges (10, 10) and (20, 20) are parallel, so the area is 10 * 20 - 10 * 20 = 0. The copy
    // must report false and leave the destination as it was.
    QVERIFY(!render::copyParallelogram(destination, {QPoint(0, 0), QPoint(10, 10), QPoint(20, 20)}, source,
                                       786, 488));
    QCOMPARE(destination, filled(QSize(786, 488), green));
}

void TestMapRotation::threadsGiveTheSameTurn()
{
    SourcePictures pictures;
    const QImage& source = pictures.Picture33.image();
    const Points points{QPoint(44, 1), QPoint(773, 293), QPoint(-137, 455)};
    QImage alone = filled(source.size(), green);
    QVERIFY(render::copyParallelogram(alone, points, source, 786, 488));
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    QImage shared = filled(source.size(), green);
    // A copy still sharing its pixels with another image: the rows write into its own.
    const QImage other = shared;
    // QImage shares its pixels until one holder detaches. Rows written by the pool without that
    // detachment would also appear in the other image, which must still be plain green at the end.
    QVERIFY(render::copyParallelogram(shared, points, source, 786, 488, &pool));
    QCOMPARE(shared, alone);
    QCOMPARE(other, filled(source.size(), green));
}

void TestMapRotation::copyIsThePixelByPixelCopy_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<QSize>("sourceSize");
    QTest::addColumn<QSize>("destinationSize");
    QTest::addColumn<QSize>("copied"); // width and height the source spans
    const QSize map(786, 488);
    QTest::newRow("the tilt's 0.38 rad")
        << Points{QPoint(44, 1), QPoint(773, 293), QPoint(-137, 455)} << map << map << map;
    // Box 1's 5 and 6 degrees of 13 (0.146 and 0.175 rad) about the pivot (18, 114).
    QTest::newRow("0.146 rad") << Points{QPoint(34, -1), QPoint(811, 113), QPoint(-37, 482)} << map << map
                               << map;
    QTest::newRow("0.175 rad") << Points{QPoint(37, -2), QPoint(813, 134), QPoint(-48, 479)} << map << map
                               << map;
    QTest::newRow("turned the other way")
        << Points{QPoint(-25, 20), QPoint(739, -267), QPoint(162, 474)} << map << map << map;
    // The upper edge points straight down, so uStep is 0 and vStep -1: a destination row walks up
    // a single source column.
    QTest::newRow("a quarter turn") << Points{QPoint(600, 10), QPoint(600, 796), QPoint(112, 10)} << map
                                    << map << map;
    QTest::newRow("a half turn") << Points{QPoint(786, 488), QPoint(0, 488), QPoint(786, 0)} << map << map
                                 << map;
    // The area is negative here, so the signs of the steps depend on keeping the sign of the
    // determinant.
    QTest::newRow("mirrored") << Points{QPoint(786, 0), QPoint(0, 0), QPoint(786, 488)} << map << map << map;
    QTest::newRow("sheared") << Points{QPoint(100, 50), QPoint(700, 80), QPoint(300, 450)} << map << map
                             << map;
    QTest::newRow("twice as large, turned")
        << Points{QPoint(10, 5), QPoint(770, 200), QPoint(-90, 400)} << map << map << QSize(393, 244);
    // uStep is about 4, so neighbouring destination pixels skip source columns; nothing is
    // averaged.
    QTest::newRow("a quarter of its size, turned")
        << Points{QPoint(200, 100), QPoint(380, 160), QPoint(170, 210)} << map << map << map;
    // The span is larger than the source, so the part of the parallelogram past column 300 or row
    // 200 stays green.
    QTest::newRow("a smaller source")
        << Points{QPoint(44, 1), QPoint(773, 293), QPoint(-137, 455)} << QSize(300, 200) << map << map;
    // The reverse case: source pixels past the 500 by 300 span exist but must not be copied.
    QTest::newRow("a larger source than the span")
        << Points{QPoint(44, 1), QPoint(773, 293), QPoint(-137, 455)} << QSize(900, 600) << map
        << QSize(500, 300);
    QTest::newRow("a smaller destination")
        << Points{QPoint(44, 1), QPoint(773, 293), QPoint(-137, 455)} << map << QSize(333, 97) << map;
    // The leftmost corner is at x = 800, beyond the width of 786, so the expected image stays
    // wholly green.
    QTest::newRow("wholly beside the destination")
        << Points{QPoint(900, 600), QPoint(1700, 700), QPoint(800, 1100)} << map << map << map;
    // One pixel high and sinking by 3 over 786 columns: each column holds one covered centre, and
    // a row holds a run of at most about 262, which tests where runs begin and end.
    QTest::newRow("a sliver") << Points{QPoint(0, 240), QPoint(786, 243), QPoint(0, 241)} << map << map
                              << map;
    QTest::newRow("one pixel") << Points{QPoint(5, 5), QPoint(6, 5), QPoint(5, 6)} << QSize(1, 1)
                               << QSize(9, 9) << QSize(1, 1);
}

// The turned copy gives every destination pixel what the plain copy gives it, bit for bit.
void TestMapRotation::copyIsThePixelByPixelCopy()
{
    QFETCH(Points, points);
    QFETCH(QSize, sourceSize);
    QFETCH(QSize, destinationSize);
    QFETCH(QSize, copied);
    const QImage source = patterned(sourceSize);
    QImage expected = filled(destinationSize, green);
    copyPixelByPixel(expected, points, source, copied.width(), copied.height());
    QImage destination = filled(destinationSize, green);
    QVERIFY(render::copyParallelogram(destination, points, source, copied.width(), copied.height()));
    // Whole images are compared, so pixels that should have stayed green count as much as copied
    // ones.
    QCOMPARE(destination, expected);
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    QImage shared = filled(destinationSize, green);
    QVERIFY(render::copyParallelogram(shared, points, source, copied.width(), copied.height(), &pool));
    QCOMPARE(shared, expected);
}

// Runs on a QCoreApplication without a window system, which is enough for drawing into QImage. The
// moc file is included after it because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestMapRotation)
#include "tst_map_rotation.moc"
