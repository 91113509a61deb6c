/*
 * Checks the outlines of a hanging column of boxes, first as corner points and then as drawn
 * lines. The geometry tests set inclinations on a fresh design, pass it to mechanicalProfiles and
 * compare corners A to D in metres, with y growing downward. The drawing tests pass a design to
 * PintarMecanic and read the result back, either as recorded operations or as image pixels. Each
 * test builds its own design and surface, so none depends on another having run.
 */
#include "draw/image_surface.h"
#include "draw/mechanical_view.h"
#include "support/recording_surface.h"

#include <QTest>

#include <cmath>

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

// Single-precision corners: a few float steps of a metre.
constexpr double tolerance = 1e-5;

// Each axis is checked separately, and a NaN coordinate fails because comparisons with NaN are
// false.
bool near(QPointF actual, QPointF expected)
{
    return std::abs(actual.x() - expected.x()) < tolerance && std::abs(actual.y() - expected.y()) < tolerance;
}

// Nine significant digits keep neighbouring single-precision values apart in a failure message.
QString text(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 9).arg(p.y(), 0, 'g', 9);
}

// Stays a macro so that a failure reports the caller's line and leaves the test function.
// Arguments can be evaluated twice, so pass expressions without side effects.
#define COMPARE_POINT(actual, expected)                                                                      \
    QVERIFY2(near(actual, expected), qPrintable(text(actual) + QStringLiteral(" != ") + text(expected)))

// Design indexes run from 1 to 16, while the profile array starts at 0: box k is boxes[k - 1].
void setInclinations(model::Design& design, double degrees)
{
    for (int k = 1; k <= 16; ++k)
        design.anglescaixes(k) = degrees;
}

} // namespace

class TestMechanicalView : public QObject
{
    Q_OBJECT

private slots:
    void oneBoxUpright();
    void sixteenBoxesStackToTheirLength();
    void turnsWithItsOwnPi();
    void inclinationsCurveTheFrontBackward();
    void inclinationThatIsNotANumberIsDrawnUpright();
    void drawsOnlyTheBoxesInUse_data();
    void drawsOnlyTheBoxesInUse();
    void drawsBlackOnTheWindowGrey();
};

void TestMechanicalView::oneBoxUpright()
{
    model::Design design;
    const draw::BoxProfile box = draw::mechanicalProfiles(design)[0];
    // The lower edge runs 0.475 m back while climbing 3 degrees, which puts C near (2.4257,
    // 0.7951) and D, 0.275 m above it, near (2.4257, 0.5201).
    const double back = 2.9 - 0.475 * std::cos(3 * 3.1416 / 180);
    const double rise = 0.475 * std::sin(3 * 3.1416 / 180);
    COMPARE_POINT(box.A, QPointF(2.9, 0.5));
    COMPARE_POINT(box.B, QPointF(2.9, 0.82));
    COMPARE_POINT(box.C, QPointF(back, 0.82 - rise));
    COMPARE_POINT(box.D, QPointF(back, 0.82 - rise - 0.275));
}

void TestMechanicalView::sixteenBoxesStackToTheirLength()
{
    model::Design design;
    const std::array<draw::BoxProfile, 16> boxes = draw::mechanicalProfiles(design);
    for (std::size_t k = 1; k < 16; ++k) {
        QCOMPARE(boxes[k].A, boxes[k - 1].B);
        // Every box has the same shape, moved down by one front height.
        COMPARE_POINT(boxes[k].D - boxes[k].A, boxes[0].D - boxes[0].A);
        COMPARE_POINT(boxes[k].C - boxes[k].A, boxes[0].C - boxes[0].A);
        QVERIFY(std::abs(boxes[k].A.y() - (0.5 + 0.32 * static_cast<double>(k))) < tolerance);
    }
    // Sixteen fronts of 0.32 m make 5.12 m, added to the 0.5 m start.
    COMPARE_POINT(boxes[15].B, QPointF(2.9, 5.62));
}

// At 90 degrees the front face lies flat: its cosine tells which pi turned it.
void TestMechanicalView::turnsWithItsOwnPi()
{
    model::Design design;
    // The height to detect is only 0.32 x 3.62e-6 = 1.2e-6 m, which the shared tolerance would
    // hide; hence the tighter bounds below.
    design.anglescaixes(1) = 90.0;
    const draw::BoxProfile box = draw::mechanicalProfiles(design)[0];
    // With 3.1416 held as a single, cos(90 x pi / 180) = -3.62e-6; the side view's pi would give +3.80e-5.
    QVERIFY(std::abs(box.B.y() - (0.5 - 0.32 * 3.62e-6)) < 1e-7);
    QVERIFY(std::abs(box.B.x() - (2.9 - 0.32)) < 1e-6);
}

void TestMechanicalView::inclinationsCurveTheFrontBackward()
{
    model::Design design;
    for (int k = 1; k <= 16; ++k)
        design.anglescaixes(k) = 2.0 * k;
    const std::array<draw::BoxProfile, 16> boxes = draw::mechanicalProfiles(design);
    for (std::size_t k = 1; k < 16; ++k) {
        const QPointF step = boxes[k].B - boxes[k].A;
        const QPointF before = boxes[k - 1].B - boxes[k - 1].A;
        QVERIFY(step.x() < before.x()); // further back with every box
        // Turning a box must not stretch its front face.
        QVERIFY(std::abs(std::hypot(step.x(), step.y()) - 0.32) < tolerance);
    }
    // The rear face stays parallel to the front one.
    const QPointF front = boxes[9].B - boxes[9].A;
    // The cross product of parallel vectors is zero. Index 9 is box 10, inclined 20 degrees.
    const QPointF rear = boxes[9].C - boxes[9].D;
    QVERIFY(std::abs(front.x() * rear.y() - front.y() * rear.x()) < tolerance);
}

void TestMechanicalView::inclinationThatIsNotANumberIsDrawnUpright()
{
    model::Design upright;
    model::Design damaged;
    damaged.anglescaixes(3) = model::NumberOrText(QStringLiteral("abc"), english);
    const std::array<draw::BoxProfile, 16> expected = draw::mechanicalProfiles(upright);
    const std::array<draw::BoxProfile, 16> boxes = draw::mechanicalProfiles(damaged);
    // All sixteen boxes are compared because each hangs from the one before, so a wrong turn at
    // box 3 would also shift those below.
    for (std::size_t k = 0; k < 16; ++k) {
        QCOMPARE(boxes[k].B, expected[k].B);
        QCOMPARE(boxes[k].D, expected[k].D);
    }
}

// The column holds the number of boxes less one, so 4 means five boxes.
void TestMechanicalView::drawsOnlyTheBoxesInUse_data()
{
    QTest::addColumn<int>("numcaixes");
    QTest::newRow("one box") << 0;
    QTest::newRow("five boxes") << 4;
    QTest::newRow("sixteen boxes") << 15;
}

void TestMechanicalView::drawsOnlyTheBoxesInUse()
{
    QFETCH(int, numcaixes);
    model::Design design;
    design.numcaixes = static_cast<qint16>(numcaixes);
    setInclinations(design, 4);
    RecordingSurface surface(3, 6, 294, 576);
    draw::PintarMecanic(surface, design);
    QCOMPARE(surface.ops.first(), QStringLiteral("Cls"));
    const QStringList lines = surface.only(QStringLiteral("Line"));
    QCOMPARE(lines.size(), 4 * (numcaixes + 1));
    // Together with the count above, this proves that nothing but the clear and the outlines was
    // recorded: five boxes give 20 lines and 21 operations.
    QCOMPARE(surface.ops.size(), lines.size() + 1);
    for (const QString& line : lines)
        QVERIFY2(line.endsWith(QStringLiteral("#000000 w1")), qPrintable(line));
    // Each outline is closed: it ends where it began, and the next box starts at its lower front corner.
    const std::array<draw::BoxProfile, 16> boxes = draw::mechanicalProfiles(design);
    const draw::BoxProfile& last = boxes[static_cast<std::size_t>(numcaixes)];
    // The closing side runs from D back to A. The default number format of arg, six significant
    // digits, has to match the recorder's.
    QCOMPARE(lines.last(), QStringLiteral("Line %1,%2 %3,%4 #000000 w1")
                               .arg(last.D.x())
                               .arg(last.D.y())
                               .arg(last.A.x())
                               .arg(last.A.y()));
}

void TestMechanicalView::drawsBlackOnTheWindowGrey()
{
    model::Design design;
    draw::ImageSurface surface({294, 576}, {3, 6}, {294, 576});
    surface.setBackColor(qRgb(224, 224, 224));
    surface.setAutoRedraw(true);
    surface.Line({0.5, 0.5}, {1, 1}); // a stale line that the drawing must clear
    draw::PintarMecanic(surface, design);
    const QImage& image = surface.image();
    // This is the midpoint of the stale line, well away from box 1, so grey here means the line
    // was cleared. The mask drops the alpha byte.
    QCOMPARE(image.pixel(surface.toPixels({0.75, 0.75}).toPoint()) & 0xffffff, 0xe0e0e0u);
    // The front face of box 1: x = 2.9 m, from y = 0.5 to 0.82 m.
    QCOMPARE(image.pixel(surface.toPixels({2.9, 0.66}).toPoint()) & 0xffffff, 0x000000u);
}

QTEST_GUILESS_MAIN(TestMechanicalView)
#include "tst_mechanical_view.moc"
