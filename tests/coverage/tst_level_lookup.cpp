#include "coverage/grid_layout.h"
#include "coverage/level_lookup.h"
#include "coverage/map_frame.h"
#include "draw/image_surface.h"
#include "render/map_turn.h"
#include "spl/map_rotation.h"
#include "support/image_pictures.h"
#include "support/map_designs.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// A frame worked by hand: 1 m across is 1 pixel (offsetmax 100 over a width of 100), 1 m up is 10 pixels
// (a span of 10 m over a height of 100), the map's top edge 18 m up, the pivot 18 m out and 5 m up. The
// angle has cosine 0.8 and sine 0.6, so turning back is the exact matrix (0.8 0.6; -0.6 0.8).
coverage::MapFrame handFrame(double angle)
{
    coverage::MapFrame frame;
    frame.offsetmax = 100;
    frame.alturamax = 9;
    frame.W1 = 100;
    frame.H1 = 100;
    frame.H44 = 180;
    frame.pivot = {18, 130};
    frame.angle = angle;
    return frame;
}

const double handAngle = std::atan2(0.6, 0.8);

// 50 columns 2 m wide; 17 rows 1 m high centred from 17.5 m down to 1.5 m, so the lowest row's own span
// stops 1 m above the floor.
coverage::GridLayout handLayout()
{
    coverage::GridLayout layout;
    layout.resoluciox = 2;
    layout.resolucioy = 1;
    for (int c = 1; c <= 50; ++c)
        layout.columnX.push_back(2.0f * c - 1);
    for (int r = 1; r <= 17; ++r)
        layout.rowY.push_back(18.5f - r);
    return layout;
}

using Cell = std::optional<coverage::GridCell>;

} // namespace

Q_DECLARE_METATYPE(Cell)

// The one reading of the turned map at an audience point.
class TestLevelLookup : public QObject
{
    Q_OBJECT

private slots:
    void cellOfAPoint_data();
    void cellOfAPoint();
    void levelOfTheNamedCell();
    void unturningUndoesTheTurnOfTheShownMap();
    void frameOfARunTakesThePivotOfTheRotation();
};

void TestLevelLookup::cellOfAPoint_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("z");
    QTest::addColumn<Cell>("cell");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // (68, 1) is shown at pixel (68, 170), (50, 40) from the pivot; turned back it lies at pixel
    // (18 + 64, 130 + 2), which is 82 m out and 4.8 m up: column 42, and row 14 (4 to 5 m).
    QTest::newRow("far end of a flat area turned onto row 14") << handAngle << 68.0 << 1.0 << Cell({14, 42});
    QTest::newRow("angle 0 reads the point's own cell") << 0.0 << 68.0 << 1.0 << Cell({17, 35});
    QTest::newRow("height on a row's lower edge belongs to that row") << 0.0 << 3.0 << 5.0 << Cell({13, 2});
    QTest::newRow("lowest row reaches the floor") << 0.0 << 3.0 << 0.0 << Cell({17, 2});
    QTest::newRow("top row reaches the map's top edge") << 0.0 << 3.0 << 18.0 << Cell({1, 2});
    QTest::newRow("last column's right edge is beyond") << 0.0 << 100.0 << 3.0 << Cell();
    QTest::newRow("left of the array is beyond") << 0.0 << -0.01 << 3.0 << Cell();
    QTest::newRow("below the floor is beyond") << 0.0 << 3.0 << -0.01 << Cell();
    QTest::newRow("above the map's top edge is beyond") << 0.0 << 3.0 << 18.01 << Cell();
    // (98, 0): (80, 50) from the pivot, turned back to pixel (112, 122): 112 m out, past 50 columns.
    QTest::newRow("turned back past the last column") << handAngle << 98.0 << 0.0 << Cell();
    QTest::newRow("not a number is beyond") << handAngle << nan << 1.0 << Cell();
}

void TestLevelLookup::cellOfAPoint()
{
    QFETCH(double, angle);
    QFETCH(double, x);
    QFETCH(double, z);
    QFETCH(Cell, cell);
    const Cell found = coverage::cellAt(handFrame(angle), handLayout(), x, z);
    QCOMPARE(found.has_value(), cell.has_value());
    if (cell) {
        QCOMPARE(found->row, cell->row);
        QCOMPARE(found->column, cell->column);
    }
}

void TestLevelLookup::levelOfTheNamedCell()
{
    spl::Grid<float> levels;
    levels.resize(17, 50);
    for (int r = 1; r <= 17; ++r)
        for (int c = 1; c <= 50; ++c)
            levels(r, c) = static_cast<float>(r * 100 + c);
    const coverage::MapFrame frame = handFrame(handAngle);
    QCOMPARE(coverage::levelAt(frame, handLayout(), levels, 68, 1), std::optional<float>(1442));
    QCOMPARE(coverage::levelAt(frame, handLayout(), levels, 98, 0), std::optional<float>());
    // A grid that does not hold the named cell (a partial map sized short) gives no level, not a stray one.
    spl::Grid<float> short_;
    short_.resize(10, 50);
    QCOMPARE(coverage::levelAt(frame, handLayout(), short_, 68, 1), std::optional<float>());
}

void TestLevelLookup::unturningUndoesTheTurnOfTheShownMap()
{
    ImagePictures pictures;
    draw::ImageSurface& Picture33 = pictures.Picture33;
    draw::ImageSurface& Picture44 = pictures.Picture44;
    const spl::MapRequest request = mapRequest(straightArray(8, 10), 6, 6, 40);
    const double angle = 0.19;
    const coverage::MapFrame frame = render::mapFrameOf(request, pictures.map(), angle);
    for (const QPointF metres : {QPointF(2, 0), QPointF(20, 1.5), QPointF(38, 4)}) {
        const QPointF back = frame.unturn(metres.x(), metres.y());
        const QPointF unturnedPixel = Picture33.toPixels(frame.toMapUnits(back.x(), back.y()));
        // The rotation the shown map was copied with takes the turned-back pixel onto the point's own.
        QPoint turned(qRound(unturnedPixel.x()), qRound(unturnedPixel.y()));
        QVERIFY(spl::RotarPunt(frame.pivot.x(), frame.pivot.y(), turned, angle));
        const QPointF shownPixel = Picture44.toPixels(frame.toMapUnits(metres.x(), metres.y()));
        QVERIFY2(std::abs(turned.x() - shownPixel.x()) <= 1.5 && std::abs(turned.y() - shownPixel.y()) <= 1.5,
                 qPrintable(QStringLiteral("%1,%2 against %3,%4")
                                .arg(turned.x())
                                .arg(turned.y())
                                .arg(shownPixel.x())
                                .arg(shownPixel.y())));
    }
}

void TestLevelLookup::frameOfARunTakesThePivotOfTheRotation()
{
    ImagePictures pictures;
    // Text13 6 and alturamax 6: the top box's centre 5.84 m up, the pivot (18, 114).
    const spl::MapRequest request = mapRequest(straightArray(8, 10), 6, 6, 40);
    const coverage::MapFrame frame = render::mapFrameOf(request, pictures.map(), 0.38);
    QCOMPARE(frame.pivot, QPointF(18, 114));
    QCOMPARE(frame.angle, 0.38);
    QCOMPARE(frame.shown.perUnit, QPointF(786 / 178.0, 488 / 212.4));
    // The map's top edge is (6 + 1) x 1.8 m up.
    QVERIFY(std::abs(frame.toMetres({0, 0}).y() - 12.6) < 1e-4);
}

QTEST_GUILESS_MAIN(TestLevelLookup)
#include "tst_level_lookup.moc"
