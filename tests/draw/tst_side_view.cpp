#include "draw/pointer_readout.h"
#include "draw/side_view.h"
#include "model/design.h"
#include "model/numeric.h"
#include "support/design_builders.h"
#include "support/recording_pictures.h"
#include "support/recording_surface.h"

#include <QLineF>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

// The side view's redraw, read from the operations it records on three pictures sized like the main window's.
class TestSideView : public QObject
{
    Q_OBJECT

private slots:
    void getMaximXTiesToTheEarliest_data();
    void getMaximXTiesToTheEarliest();
    void derivedValues_data();
    void derivedValues();
    void axisCaptions_data();
    void axisCaptions();
    void levelRayRedrawInOrder();
    void axesComeLastAtLineWidthOne();
    void descendingAreaWarnsOnceBeforeClearing_data();
    void descendingAreaWarnsOnceBeforeClearing();
    void areaLines_data();
    void areaLines();
    void areasDrawnFromTheLastAndUnshownAreasKept();
    void oneBox();
    void sixteenBoxesAlternateRedAndBlueInOneChain();
    void straightChain_data();
    void straightChain();
    void landingAtTheEdgeOfAnAreaCounts_data();
    void landingAtTheEdgeOfAnAreaCounts();
    void nearerAreaStandingHigherStopsTheRay_data();
    void nearerAreaStandingHigherStopsTheRay();
    void everyElevationZeroSkipsArea1_data();
    void everyElevationZeroSkipsArea1();
    void noExtentOfArea1DrawsRaysAtTheLeftEdge();
    void arrayAtFloorHeightKeepsTheLastEnd_data();
    void arrayAtFloorHeightKeepsTheLastEnd();
    void parallelMeetingPointOutlastsTheRedraw_data();
    void parallelMeetingPointOutlastsTheRedraw();
    void equalSlopesKeepTheMeetingPoint();
    void pointerReadout_data();
    void pointerReadout();
    void noVerticalScaleDrawsOnlyTheAxes_data();
    void noVerticalScaleDrawsOnlyTheAxes();
    void unreadableTextCountsAsZero_data();
    void unreadableTextCountsAsZero();
};

namespace {

constexpr double tolerance = 1e-3; // the recorder writes six significant digits
const QString red = QStringLiteral("#ff0000");
const QString blue = QStringLiteral("#0000ff");
const QString black = QStringLiteral("#000000");

// One recorded Line or PSet, read back from its text.
struct Drawn
{
    QString kind;
    QPointF a;
    QPointF b; // equal to a for a PSet
    QString colour;
    int width = 0;
};

QPointF pointOf(const QString& text)
{
    const QStringList xy = text.split(QLatin1Char(','));
    return {xy.at(0).toDouble(), xy.at(1).toDouble()};
}

QList<Drawn> drawnOn(const RecordingSurface& surface, const QString& colour = QString())
{
    QList<Drawn> drawn;
    for (const QString& op : surface.ops) {
        const QStringList parts = op.split(QLatin1Char(' '));
        Drawn d;
        d.kind = parts.at(0);
        if (d.kind == QLatin1String("Line")) {
            d.a = pointOf(parts.at(1));
            d.b = pointOf(parts.at(2));
            d.colour = parts.at(3);
            d.width = parts.at(4).mid(1).toInt();
        } else if (d.kind == QLatin1String("PSet")) {
            d.a = d.b = pointOf(parts.at(1));
            d.colour = parts.at(2);
            d.width = parts.at(3).mid(1).toInt();
        } else {
            continue;
        }
        if (colour.isEmpty() || d.colour == colour)
            drawn << d;
    }
    return drawn;
}

bool near(QPointF actual, QPointF expected, double within = tolerance)
{
    return std::abs(actual.x() - expected.x()) <= within && std::abs(actual.y() - expected.y()) <= within;
}

QString show(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 9).arg(p.y(), 0, 'g', 9);
}

#define COMPARE_POINT(actual, expected)                                                                      \
    QVERIFY2(near((actual), (expected)),                                                                     \
             qPrintable(QStringLiteral("%1, expected %2").arg(show(actual), show(expected))))

// The map frame of the pictures below: x'' = 118 x / offsetmax, y'' = 212.4 - 118 y / (alturamax + 1).
QPointF mapPoint(double x, double y, double offsetmax, double span)
{
    return {118 * x / offsetmax, 212.4 - 118 * y / span};
}

// The side view over recording pictures sized like the main window's, with its own design.
struct View : RecordingPictures
{
    model::Design design;
    model::DesignFigures figures;
    draw::AxisCaptions captions;
    draw::SideView sideView;
    QLocale locale{QLocale::English, QLocale::UnitedStates};
    QStringList warnings;
    int picture1OpsAtWarning = -1;

    // Each area as "D L Z1 Z2" (distance, length, elevations); `shown` of them in use (all by default).
    void setAreas(const QStringList& areas, int shown = -1)
    {
        for (int a = 1; a <= areas.size(); ++a) {
            const QStringList v = areas.at(a - 1).split(QLatin1Char(' '));
            model::AudienceArea& area = design.arees(a);
            area.distancia = entered(v.at(0), locale);
            area.llargada = entered(v.at(1), locale);
            area.elevacioz1 = entered(v.at(2), locale);
            area.elevacioz2 = entered(v.at(3), locale);
        }
        design.seleccio = static_cast<float>((shown < 0 ? areas.size() : shown) - 1);
    }

    // The boxes in use, by the angle chosen for each (box 1's tilt, then the splays), as the lists keep them.
    void setAngles(const QList<int>& angles)
    {
        design.numcaixes = static_cast<qint16>(angles.size() - 1);
        double sum = 0;
        for (int k = 1; k <= 16; ++k) {
            const int angle = k <= angles.size() ? angles.at(k - 1) : 0;
            sum += angle;
            design.angles(k) = entered(QString::number(angle), locale);
            design.anglescaixes(k) = sum;
            design.LastAngle(k) = static_cast<float>(angle);
        }
    }

    void redraw()
    {
        Picture1.ops.clear();
        Picture33.ops.clear();
        Picture44.ops.clear();
        figures = model::designFigures(design, locale);
        sideView.DibuixarGeneral(design, figures, map(), captions, locale, [this](const QString& text) {
            warnings << text;
            picture1OpsAtWarning = Picture1.ops.size();
        });
    }

    // The rays and their dots, as drawn on the map picture shown (Picture33 receives the same).
    QList<Drawn> rays() const { return drawnOn(Picture44, red); }
    QList<Drawn> dots() const
    {
        QList<Drawn> kept;
        for (const Drawn& d : rays())
            if (d.kind == QLatin1String("PSet"))
                kept << d;
        return kept;
    }
    QList<Drawn> rayLines() const
    {
        QList<Drawn> kept;
        for (const Drawn& d : rays())
            if (d.kind == QLatin1String("Line"))
                kept << d;
        return kept;
    }
};

} // namespace

void TestSideView::getMaximXTiesToTheEarliest_data()
{
    QTest::addColumn<float>("a");
    QTest::addColumn<float>("b");
    QTest::addColumn<float>("c");
    QTest::addColumn<float>("d");
    QTest::addColumn<float>("largest");
    QTest::addColumn<bool>("signBit");
    QTest::newRow("last is largest") << 1.0f << 2.0f << 3.0f << 4.0f << 4.0f << false;
    QTest::newRow("first is largest") << 9.0f << 2.0f << 3.0f << 4.0f << 9.0f << false;
    QTest::newRow("all negative") << -3.0f << -1.0f << -2.0f << -5.0f << -1.0f << true;
    // Zero and negative zero are equal, so only the sign shows which one was taken.
    QTest::newRow("tie: negative zero first") << -0.0f << 0.0f << 0.0f << 0.0f << 0.0f << true;
    QTest::newRow("tie: negative zero second") << 0.0f << -0.0f << -1.0f << -1.0f << 0.0f << false;
}

void TestSideView::getMaximXTiesToTheEarliest()
{
    QFETCH(float, a);
    QFETCH(float, b);
    QFETCH(float, c);
    QFETCH(float, d);
    QFETCH(float, largest);
    QFETCH(bool, signBit);
    const float result = draw::GetMaximX(a, b, c, d);
    QCOMPARE(result, largest);
    QCOMPARE(std::signbit(result), signBit);
}

void TestSideView::derivedValues_data()
{
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<int>("shown");
    QTest::addColumn<float>("alturamax");
    QTest::addColumn<float>("offsetmax");
    QTest::addColumn<QString>("tilt");
    QTest::newRow("worked example") << "10" << QStringList{"5 20 0 2"} << 1 << 10.0f << 25.0f << "21";
    // t is exactly 1; the angle comes out a hair above 45 because pi is 3.1415167.
    QTest::newRow("tilt of 45 degrees") << "5.16" << QStringList{"0 5 0 0"} << 1 << 5.16f << 5.0f << "45";
    QTest::newRow("hanging lower than half a box")
        << "0.1" << QStringList{"5 20 0 2"} << 1 << 2.0f << 25.0f << "0";
    QTest::newRow("hanging below the floor") << "-3" << QStringList{"5 20 0 2"} << 1 << 2.0f << 25.0f << "0";
    QTest::newRow("no audience extent") << "10" << QStringList{"0 0 0 0"} << 1 << 10.0f << 0.001f << "89";
    QTest::newRow("far end behind the array")
        << "10" << QStringList{"-5 2 0 0"} << 1 << 10.0f << 0.001f << "89";
    QTest::newRow("far end under a millimetre used as it is")
        << "10" << QStringList{"0 0.0005 0 0"} << 1 << 10.0f << 0.0005f << "89";
    QTest::newRow("two areas") << "10" << QStringList{"2 10 0 1", "10 20 0 1"} << 2 << 10.0f << 30.0f << "18";
    QTest::newRow("the same with one area shown")
        << "10" << QStringList{"2 10 0 1", "10 20 0 1"} << 1 << 10.0f << 12.0f << "39";
    QTest::newRow("area not shown still raises the height")
        << "10" << QStringList{"5 20 0 2", "0 0 0 0", "100 50 0 25"} << 1 << 25.0f << 25.0f << "21";
}

void TestSideView::derivedValues()
{
    QFETCH(QString, distance);
    QFETCH(QStringList, areas);
    QFETCH(int, shown);
    QFETCH(float, alturamax);
    QFETCH(float, offsetmax);
    QFETCH(QString, tilt);
    View v;
    v.design.distanciaterra = entered(distance, v.locale);
    v.setAreas(areas, shown);
    v.redraw();
    QCOMPARE(v.figures.alturamax, alturamax);
    QCOMPARE(v.figures.offsetmax, offsetmax);
    QCOMPARE(v.figures.inclinaciomax, tilt);
}

void TestSideView::axisCaptions_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<int>("shown");
    // Label35, Label37, Label38, Label39, Label40, then Label36, Label42, Label41, Label48, Label49.
    QTest::addColumn<QStringList>("captions");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QStringList upTo11{"11.00", "2.20", "4.40", "6.60", "8.80"};
    QTest::newRow("worked example") << english << "10" << QStringList{"5 20 0 2"} << 1
                                    << (QStringList{"25", "5.00", "10.00", "15.00", "20.00"} + upTo11);
    // Multiples of the first step as shown: 1.41 x 2, 3, 4, not of 1.406.
    QTest::newRow("offsetmax 7.03") << english << "10" << QStringList{"0 7.03 0 0"} << 1
                                    << (QStringList{"7.03", "1.41", "2.82", "4.23", "5.64"} + upTo11);
    QTest::newRow("area not shown at 25 m")
        << english << "10" << QStringList{"5 20 0 2", "0 0 0 0", "0 0 0 25"} << 1
        << QStringList{"25", "5.00", "10.00", "15.00", "20.00", "26.00", "5.20", "10.40", "15.60", "20.80"};
    QTest::newRow("thousands read back")
        << english << "10" << QStringList{"0 12345 0 0"} << 1
        << (QStringList{"12345", "2,469.00", "4,938.00", "7,407.00", "9,876.00"} + upTo11);
    QTest::newRow("no audience extent") << english << "10" << QStringList{"0 0 0 0"} << 1
                                        << (QStringList{"0.001", "0.00", "0.00", "0.00", "0.00"} + upTo11);
    QTest::newRow("decimal comma") << german << "10" << QStringList{"5 20,5 0 2"} << 1
                                   << QStringList{"25,5",  "5,10", "10,20", "15,30", "20,40",
                                                  "11,00", "2,20", "4,40",  "6,60",  "8,80"};
}

void TestSideView::axisCaptions()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, distance);
    QFETCH(QStringList, areas);
    QFETCH(int, shown);
    QFETCH(QStringList, captions);
    View v;
    v.locale = locale;
    v.design.distanciaterra = entered(distance, v.locale);
    v.setAreas(areas, shown);
    v.redraw();
    const draw::AxisCaptions& c = v.captions;
    QCOMPARE(QStringList({c.Label35, c.Label37, c.Label38, c.Label39, c.Label40, c.Label36, c.Label42,
                          c.Label41, c.Label48, c.Label49}),
             captions);
    QCOMPARE(c.Label34, QStringLiteral("(0,0)"));
}

// The worked example with one level box: the map pictures get the clear, the area line, then the ray, which
// ends at the far edge without a dot.
void TestSideView::levelRayRedrawInOrder()
{
    View v;
    v.design.distanciaterra = entered(QStringLiteral("10"), v.locale);
    v.setAreas({"5 20 0 2"});
    v.redraw();
    const QStringList expected{
        "Cls",         "DrawWidth 2", "Line 23.6,212.4 118,190.945 #000000 w2", "DrawWidth 1",
        "DrawWidth 5", "DrawWidth 1", "Line 0,106.844 118,106.844 #ff0000 w1"};
    QCOMPARE(v.Picture33.ops, expected);
    QCOMPARE(v.Picture44.ops, expected);
    QVERIFY(v.warnings.isEmpty());
}

void TestSideView::axesComeLastAtLineWidthOne()
{
    View v;
    v.design.distanciaterra = entered(QStringLiteral("10"), v.locale);
    v.setAreas({"5 20 0 2"});
    v.setAngles({3, 2, 2});
    v.redraw();
    const QStringList axes{
        "Line 38,109 38,111 #000000 w1", "Line 58,109 58,111 #000000 w1",   "Line 78,109 78,111 #000000 w1",
        "Line 98,109 98,111 #000000 w1", "Line 118,109 118,111 #000000 w1", "Line 17,88 19,88 #000000 w1",
        "Line 17,66 19,66 #000000 w1",   "Line 17,44 19,44 #000000 w1",     "Line 17,22 19,22 #000000 w1",
        "Line 17,0 19,0 #000000 w1",     "Line 18,0 18,118 #000000 w1",     "Line 0,110 118,110 #000000 w1"};
    const QStringList& ops = v.Picture1.ops;
    QCOMPARE(ops.first(), QStringLiteral("Cls"));
    QCOMPARE(ops.mid(ops.size() - axes.size()), axes);
    // Nothing but the boxes and the axes is drawn into the side view itself.
    QCOMPARE(drawnOn(v.Picture1).size(), 3 + axes.size());
}

void TestSideView::descendingAreaWarnsOnceBeforeClearing_data()
{
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("named"); // empty: no warning
    QTest::newRow("rising area") << QStringList{"5 20 0 2"} << 1 << QString();
    QTest::newRow("flat area") << QStringList{"5 20 1 1"} << 1 << QString();
    QTest::newRow("area 1 descends") << QStringList{"5 20 2 1"} << 1 << "in area 1.";
    QTest::newRow("floor at the far end") << QStringList{"5 20 3 0"} << 1 << "in area 1.";
    QTest::newRow("only area 2 of two descends") << QStringList{"5 20 0 2", "30 10 3 1"} << 2 << "in area 2.";
    QTest::newRow("areas 1 and 3 descend")
        << QStringList{"5 20 2 1", "30 10 0 1", "45 5 4 0"} << 3 << "in areas 1 and 3.";
    QTest::newRow("descending area not shown") << QStringList{"5 20 0 2", "30 10 3 1"} << 1 << QString();
}

void TestSideView::descendingAreaWarnsOnceBeforeClearing()
{
    QFETCH(QStringList, areas);
    QFETCH(int, shown);
    QFETCH(QString, named);
    View v;
    v.design.distanciaterra = entered(QStringLiteral("10"), v.locale);
    v.setAreas(areas, shown);
    v.redraw();
    if (named.isEmpty()) {
        QVERIFY(v.warnings.isEmpty());
        return;
    }
    QCOMPARE(v.warnings.size(), 1);
    QVERIFY2(v.warnings.first().contains(named), qPrintable(v.warnings.first()));
    QCOMPARE(v.picture1OpsAtWarning, 0);
    // The redraw goes on: the areas are drawn as entered and the axes come last.
    QCOMPARE(drawnOn(v.Picture33, black).size(), shown);
    QCOMPARE(v.Picture1.ops.last(), QStringLiteral("Line 0,110 118,110 #000000 w1"));
}

void TestSideView::areaLines_data()
{
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<float>("first");  // x of a vertical line, y of a horizontal one, slope of a sloped one
    QTest::addColumn<float>("second"); // height at x = 0 of a sloped line
    QTest::addColumn<QLineF>("ends");  // X11, Y11 to X12, Y12
    QTest::newRow("new design, all 0") << "0"
                                       << "0 0 0 0"
                                       << "vertical" << 0.0f << 0.0f << QLineF(0, 211.4, 0, 211.4);
    QTest::newRow("zero length between 2 and 3 m")
        << "10"
        << "10 0 2 3"
        << "vertical" << 10.0f << 0.0f << QLineF(118, 190.945, 118, 180.218);
    QTest::newRow("flat at 1.5 m") << "10"
                                   << "5 20 1.5 1.5"
                                   << "horizontal" << 1.5f << 0.0f << QLineF(23.6, 196.309, 118, 196.309);
    QTest::newRow("rising from the floor") << "10"
                                           << "5 20 0 2"
                                           << "sloped" << 0.1f << -0.5f << QLineF(23.6, 212.4, 118, 190.945);
    QTest::newRow("descending to the floor")
        << "10"
        << "5 20 3 0"
        << "sloped" << -0.15f << 3.75f << QLineF(23.6, 211.4, 118, 211.4);
}

void TestSideView::areaLines()
{
    QFETCH(QString, distance);
    QFETCH(QString, area);
    QFETCH(QString, kind);
    QFETCH(float, first);
    QFETCH(float, second);
    QFETCH(QLineF, ends);
    View v;
    v.design.distanciaterra = entered(distance, v.locale);
    v.setAreas({area});
    v.redraw();
    const draw::AreaLine& line = v.sideView.areaGeometry().line(1);
    QCOMPARE(line.areavertical, kind == QLatin1String("vertical"));
    QCOMPARE(line.areahoritzontal, kind == QLatin1String("horizontal"));
    if (kind == QLatin1String("vertical")) {
        QCOMPARE(line.xareavertical, first);
    } else if (kind == QLatin1String("horizontal")) {
        QCOMPARE(line.yareahoritzontal, first);
    } else {
        QVERIFY(std::abs(line.pendentarea - first) < 1e-6f);
        QVERIFY(std::abs(line.ordenadaarea - second) < 1e-6f);
    }
    const draw::AreaLineEnds& e = v.sideView.areaLineEnds();
    COMPARE_POINT(QPointF(e.X11, e.Y11), ends.p1());
    COMPARE_POINT(QPointF(e.X12, e.Y12), ends.p2());
    for (const RecordingSurface* picture : {&v.Picture33, &v.Picture44}) {
        const QList<Drawn> lines = drawnOn(*picture, black);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().width, 2);
        COMPARE_POINT(lines.first().a, ends.p1());
        COMPARE_POINT(lines.first().b, ends.p2());
    }
}

void TestSideView::areasDrawnFromTheLastAndUnshownAreasKept()
{
    View v;
    v.design.distanciaterra = entered(QStringLiteral("10"), v.locale);
    v.setAreas({"2 4 0 1", "8 6 1 2", "16 4 2 3"});
    v.redraw();
    QCOMPARE(v.figures.offsetmax, 20.0f);
    const QList<Drawn> lines = drawnOn(v.Picture33, black);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0).a.x(), 94.4); // area 3
    QCOMPARE(lines.at(1).a.x(), 47.2); // area 2
    QCOMPARE(lines.at(2).a.x(), 11.8); // area 1
    QCOMPARE(v.Picture44.ops, v.Picture33.ops);

    v.design.seleccio = 0;
    v.redraw();
    const draw::AreaLineEnds& e = v.sideView.areaLineEnds();
    QCOMPARE(e.X12, 118.0f); // area 1 alone now reaches the far edge
    QVERIFY(std::abs(e.X21 - 47.2f) < 1e-4f);
    QVERIFY(std::abs(e.X22 - 82.6f) < 1e-4f);
    QVERIFY(std::abs(e.X31 - 94.4f) < 1e-4f);
    QCOMPARE(e.X32, 118.0f);
    QCOMPARE(drawnOn(v.Picture33, black).size(), 1);
}

void TestSideView::oneBox()
{
    View v;
    v.design.distanciaterra = entered(QStringLiteral("10"), v.locale);
    v.setAreas({"5 20 0 2"});
    v.setAngles({10});
    v.redraw();
    // Top at (0, 10 m); bottom at (-0.32 sin 10, 10 - 0.32 cos 10) = (-0.05557, 9.68486) m.
    const QList<Drawn> boxes = drawnOn(v.Picture1, red);
    QCOMPARE(boxes.size(), 1);
    COMPARE_POINT(boxes.first().a, QPointF(18, 10));
    COMPARE_POINT(boxes.first().b, QPointF(17.7777, 13.1514));
    QCOMPARE(boxes.first().width, 2);
    QVERIFY(drawnOn(v.Picture1, blue).isEmpty());
    const int at = v.Picture1.ops.indexOf(QRegularExpression(QStringLiteral("Line .* #ff0000 w\\d+")));
    QCOMPARE(v.Picture1.ops.mid(at - 2, 2), QStringList({"DrawWidth 1", "DrawWidth 2"}));
}

void TestSideView::sixteenBoxesAlternateRedAndBlueInOneChain()
{
    View v;
    v.design.distanciaterra = entered(QStringLiteral("10"), v.locale);
    v.setAreas({"5 20 0 2"});
    v.setAngles({5, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    v.redraw();
    const QStringList& ops = v.Picture1.ops;
    QStringList boxOps;
    for (const QString& op : ops)
        if (op.contains(red) || op.contains(blue))
            boxOps << op;
    QCOMPARE(boxOps.size(), 16);
    for (int i = 0; i < 16; ++i) {
        QVERIFY(boxOps.at(i).contains(i < 8 ? red : blue));
        QCOMPARE(ops.at(ops.indexOf(boxOps.at(i)) - 1), QStringLiteral("DrawWidth 2"));
    }
    // Odd boxes come first, then even ones: put them back in box order and follow the chain.
    QStringList starts(16), ends(16);
    for (int i = 0; i < 16; ++i) {
        const int box = i < 8 ? 2 * i + 1 : 2 * (i - 8) + 2;
        const QStringList parts = boxOps.at(i).split(QLatin1Char(' '));
        starts[box - 1] = parts.at(1);
        ends[box - 1] = parts.at(2);
    }
    QCOMPARE(starts.first(), QStringLiteral("18,10"));
    for (int box = 2; box <= 16; ++box)
        QCOMPARE(starts.at(box - 1), ends.at(box - 2));
}

void TestSideView::straightChain_data()
{
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("inclination");
    QTest::addColumn<double>("top");  // side-view y of the hanging point
    QTest::addColumn<double>("step"); // side-view height of each box
    QTest::newRow("all inclinations 0") << 16 << "10"
                                        << "5 20 0 2" << 0 << 10.0 << 3.2;
    // Below 1 mm of audience the chain hangs on the axis, shortened by cos 60.
    QTest::newRow("no audience extent at 60 degrees") << 3 << "10"
                                                      << "0 0 0 0" << 60 << 10.0 << 1.6;
    // 16 boxes of 0.32 m under a distance of 1 m run on below the floor line (y' 110); nothing clips them.
    QTest::newRow("stack longer than the distance to floor")
        << 16 << "1"
        << "5 20 0 2" << 0 << 110 - 110 / 3.0 << 110 * 0.32 / 3;
}

void TestSideView::straightChain()
{
    QFETCH(int, boxes);
    QFETCH(QString, distance);
    QFETCH(QString, area);
    QFETCH(int, inclination);
    QFETCH(double, top);
    QFETCH(double, step);
    View v;
    v.design.distanciaterra = entered(distance, v.locale);
    v.setAreas({area});
    QList<int> angles(boxes, 0);
    angles[0] = inclination;
    v.setAngles(angles);
    v.redraw();
    QList<Drawn> chain = drawnOn(v.Picture1, red) + drawnOn(v.Picture1, blue);
    QCOMPARE(chain.size(), boxes);
    std::sort(chain.begin(), chain.end(), [](const Drawn& a, const Drawn& b) { return a.a.y() < b.a.y(); });
    for (int k = 1; k <= boxes; ++k) {
        const Drawn& box = chain.at(k - 1);
        QCOMPARE(box.colour, k % 2 == 1 ? red : blue);
        COMPARE_POINT(box.a, QPointF(18, top + (k - 1) * step));
        COMPARE_POINT(box.b, QPointF(18, top + k * step));
    }
}

void TestSideView::landingAtTheEdgeOfAnAreaCounts_data()
{
    // A level ray from box 1 at 2 m (distance 2.16 less half a box) or at 1 m (1.16), against area 1. Area 2
    // lies far off at 5 m, so that offsetmax is 30 and a landing on area 1 never reaches the far edge.
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("area1");
    QTest::addColumn<bool>("lands");
    QTest::addColumn<QPointF>("at"); // metres
    QTest::newRow("far end at its highest point") << "2.16"
                                                  << "4 4 1 2" << true << QPointF(8, 2);
    QTest::newRow("near end at its lowest point") << "1.16"
                                                  << "4 4 1 2" << true << QPointF(4, 1);
    QTest::newRow("top of a wall") << "2.16"
                                   << "6 0 0 2" << true << QPointF(6, 2);
    QTest::newRow("foot of a wall") << "2.16"
                                    << "6 0 2 3" << true << QPointF(6, 2);
    QTest::newRow("just over a wall") << "2.16"
                                      << "6 0 0 1.99" << false << QPointF(30, 2);
    QTest::newRow("area above the ray") << "2.16"
                                        << "4 4 2.5 3.5" << false << QPointF(30, 2);
}

void TestSideView::landingAtTheEdgeOfAnAreaCounts()
{
    QFETCH(QString, distance);
    QFETCH(QString, area1);
    QFETCH(bool, lands);
    QFETCH(QPointF, at);
    View v;
    v.design.distanciaterra = entered(distance, v.locale);
    v.setAreas({area1, "20 10 5 5"});
    v.redraw();
    QCOMPARE(v.figures.offsetmax, 30.0f);
    const double span = 6; // alturamax 5
    const QPointF end = mapPoint(at.x(), at.y(), 30, span);
    const QList<Drawn> lines = v.rayLines();
    QCOMPARE(lines.size(), 1);
    COMPARE_POINT(lines.first().a, QPointF(0, end.y()));
    COMPARE_POINT(lines.first().b, end);
    QCOMPARE(v.dots().size(), lands ? 1 : 0);
    if (lands) {
        COMPARE_POINT(v.dots().first().a, end);
        QCOMPARE(v.dots().first().width, 5);
    }
}

void TestSideView::nearerAreaStandingHigherStopsTheRay_data()
{
    // A level ray at 2 m. The farthest area rises from 0 at 10 m to 4 m at 18 m and meets the ray at 14 m.
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<double>("endsAt"); // metres from the array, at 2 m high
    const QString far = QStringLiteral("10 8 0 4");
    QTest::newRow("wall in front stops the ray") << QStringList{"4 0 0 3", far} << 4.0;
    QTest::newRow("ray grazing the wall's top goes on") << QStringList{"4 0 0 2", far} << 14.0;
    QTest::newRow("ray over a low wall") << QStringList{"4 0 0 1", far} << 14.0;
    QTest::newRow("area 2 wall in front of area 3") << QStringList{"4 0 0 1", "8 0 0 3", far} << 8.0;
    QTest::newRow("area 1 wall, area 2 passed over") << QStringList{"4 0 0 3", "8 0 0 1", far} << 4.0;
}

void TestSideView::nearerAreaStandingHigherStopsTheRay()
{
    QFETCH(QStringList, areas);
    QFETCH(double, endsAt);
    View v;
    v.design.distanciaterra = entered(QStringLiteral("2.16"), v.locale);
    v.setAreas(areas);
    v.redraw();
    const QPointF end = mapPoint(endsAt, 2, 18, 5); // offsetmax 18, alturamax 4
    const QList<Drawn> lines = v.rayLines();
    QCOMPARE(lines.size(), 1);
    COMPARE_POINT(lines.first().b, end);
    QCOMPARE(v.dots().size(), 1);
    COMPARE_POINT(v.dots().first().a, end);
}

void TestSideView::everyElevationZeroSkipsArea1_data()
{
    // Two level boxes hung so that box 2's centre lies exactly on the floor (three half faces of 0.16 m held
    // as singles): its ray runs along the floor to the far edge. Area 1 would take it at (0, 0), where a
    // ray's meeting point starts; with every elevation 0 area 1 takes no part in the landing.
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<bool>("landsOnArea2");
    QTest::newRow("one area shown: no landing test") << QStringList{"0 20 0 0"} << false;
    QTest::newRow("area 2 shown: it alone is tested") << QStringList{"0 20 0 0", "0 20 0 0"} << true;
}

void TestSideView::everyElevationZeroSkipsArea1()
{
    QFETCH(QStringList, areas);
    QFETCH(bool, landsOnArea2);
    View v;
    v.design.distanciaterra = entered(QStringLiteral("0.4799999892711639404296875"), v.locale);
    v.setAreas(areas);
    v.setAngles({0, 0});
    v.redraw();
    // Box 1's ray is drawn at once, before any dot, at line width 1.
    const QStringList& ops = v.Picture44.ops;
    const int first = ops.indexOf(QRegularExpression(QStringLiteral("Line .* #ff0000 w\\d+")));
    QCOMPARE(ops.at(first - 1), QStringLiteral("DrawWidth 1"));
    QCOMPARE(ops.at(first + 1), QStringLiteral("DrawWidth 5"));
    const QList<Drawn> lines = v.rayLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).b.x(), 118.0);
    QCOMPARE(lines.at(1).a, QPointF(0, 212.4));
    if (landsOnArea2) {
        QCOMPARE(lines.at(1).b, QPointF(0, 212.4));
        QCOMPARE(v.dots().size(), 1);
    } else {
        QCOMPARE(lines.at(1).b, QPointF(118, 212.4));
        QVERIFY(v.dots().isEmpty());
    }
}

void TestSideView::noExtentOfArea1DrawsRaysAtTheLeftEdge()
{
    View v;
    v.design.distanciaterra = entered(QStringLiteral("10"), v.locale);
    v.setAreas({"0 0 0 0", "30 10 0 0.5"});
    v.setAngles({20});
    v.redraw();
    // The ray meets the floor at about 27 m, short of area 2, and is drawn at the left edge instead.
    const QList<Drawn> lines = v.rayLines();
    QCOMPARE(lines.size(), 1);
    COMPARE_POINT(lines.first().a, QPointF(0, 106.954));
    COMPARE_POINT(lines.first().b, QPointF(0, 212.4));
    QCOMPARE(v.dots().size(), 1);
    COMPARE_POINT(v.dots().first().a, QPointF(0, 212.4));
}

void TestSideView::arrayAtFloorHeightKeepsTheLastEnd_data()
{
    QTest::addColumn<bool>("drawnBefore");
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<int>("dots");
    QTest::newRow("first redraw") << false << QPointF(0, 0) << 1;
    // The ray of the redraw at 10 m ended at the far edge, 9.84 m high in a view 11 m high.
    QTest::newRow("after a redraw at 10 m") << true << QPointF(118, 106.844) << 0;
}

void TestSideView::arrayAtFloorHeightKeepsTheLastEnd()
{
    QFETCH(bool, drawnBefore);
    QFETCH(QPointF, end);
    QFETCH(int, dots);
    View v;
    v.setAreas({"5 20 1 2"});
    if (drawnBefore) {
        v.design.distanciaterra = entered(QStringLiteral("10"), v.locale);
        v.redraw();
    }
    v.design.distanciaterra = entered(QStringLiteral("0"), v.locale);
    v.redraw();
    const QList<Drawn> lines = v.rayLines();
    QCOMPARE(lines.size(), 1);
    COMPARE_POINT(lines.first().a, QPointF(0, 218.693)); // 0.16 m below the floor, in a view 3 m high
    COMPARE_POINT(lines.first().b, end);
    QCOMPARE(v.dots().size(), dots);
}

void TestSideView::parallelMeetingPointOutlastsTheRedraw_data()
{
    QTest::addColumn<bool>("landedBefore");
    QTest::addColumn<double>("endsAt");
    QTest::newRow("fresh view: no meeting point yet") << false << 30.0;
    QTest::newRow("after landing at (8, 2)") << true << 8.0;
}

// A level ray at 2 m and a flat area at 2 m are parallel: the meeting point is the one the ray last had.
void TestSideView::parallelMeetingPointOutlastsTheRedraw()
{
    QFETCH(bool, landedBefore);
    QFETCH(double, endsAt);
    View v;
    v.design.distanciaterra = entered(QStringLiteral("2.16"), v.locale);
    if (landedBefore) {
        v.setAreas({"4 4 1 2", "20 10 5 5"});
        v.redraw();
        QCOMPARE(v.dots().size(), 1);
    }
    v.setAreas({"0 10 2 2", "20 10 5 5"});
    v.redraw();
    const QPointF end = mapPoint(endsAt, 2, 30, 6);
    QCOMPARE(v.rayLines().size(), 1);
    COMPARE_POINT(v.rayLines().first().b, end);
    QCOMPARE(v.dots().size(), landedBefore ? 1 : 0);
}

// A ray turned past the vertical rises toward the far edge. After it lands on a wall at 0.5 m, an area of
// exactly its slope takes the wall's place: no meeting point exists, so the last one stands and the ray
// lands there again, inside the new area's bounds.
void TestSideView::equalSlopesKeepTheMeetingPoint()
{
    View v;
    v.design.distanciaterra = entered(QStringLiteral("1"), v.locale);
    v.design.angles(1) =
        entered(QStringLiteral("100"), v.locale); // typed into box 1's list; the rays sum the lists' texts
    v.setAreas({"0.5 0 0 10"});
    v.redraw();
    QCOMPARE(v.rayLines().size(), 1);
    const double wallHit = v.rayLines().first().b.y();

    // The ray's slope as the redraw works it out for offsetmax 16, in the same precisions.
    using model::toSingle;
    const double theta = model::radians(100);
    const double halfFace = static_cast<double>(v.design.box.alturacaixa) / 2;
    const double Sx = toSingle(halfFace * std::sin(theta));
    const double Sy = toSingle(halfFace * std::cos(theta));
    const double offsetmax = 16;
    const float drop = toSingle((Sx + offsetmax) * std::tan(theta));
    const float farY = toSingle(1 - Sy - static_cast<double>(drop));
    const float startY = toSingle(1 - Sy - Sx * std::tan(theta));
    const float slope = toSingle((static_cast<double>(farY) - startY) / offsetmax);
    QVERIFY(slope > 0);
    const float rise = slope * 16; // exact: a power of two
    v.setAreas({QStringLiteral("0 16 0 %1").arg(static_cast<double>(rise), 0, 'g', 9)});
    v.redraw();
    QCOMPARE(v.sideView.areaGeometry().line(1).pendentarea, slope);
    QCOMPARE(v.rayLines().size(), 1);
    QCOMPARE(v.dots().size(), 1);
    const double span = static_cast<double>(v.figures.alturamax) + 1;
    const double wallHeight = (212.4 - wallHit) * 11 / 118; // metres, from the first redraw's view 11 m high
    COMPARE_POINT(v.rayLines().first().b, mapPoint(0.5, wallHeight, 16, span));
}

void TestSideView::pointerReadout_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // After the worked example: offsetmax 25, alturamax 10.
    QTest::newRow("side view, axis origin") << english << 1 << QPointF(18, 110) << "0.00"
                                            << "0.00";
    QTest::newRow("side view, top left corner") << english << 1 << QPointF(0, 0) << "-4.50"
                                                << "11.00";
    QTest::newRow("side view, below the floor") << english << 1 << QPointF(118, 118) << "25.00"
                                                << "-0.80";
    QTest::newRow("decimal comma") << QLocale(QLocale::German, QLocale::Germany) << 1 << QPointF(0, 0)
                                   << "-4,50"
                                   << "11,00";
    QTest::newRow("map picture, top left corner") << english << 44 << QPointF(0, 0) << "0.00"
                                                  << "19.80";
    QTest::newRow("map picture, bottom edge") << english << 44 << QPointF(0, 212.4) << "0.00"
                                              << "0.00";
    QTest::newRow("map picture, right edge") << english << 44 << QPointF(178, 100) << "37.71"
                                             << "10.48";
}

void TestSideView::pointerReadout()
{
    QFETCH(QLocale, locale);
    QFETCH(int, picture);
    QFETCH(QPointF, point);
    QFETCH(QString, x);
    QFETCH(QString, y);
    View v;
    v.design.distanciaterra = entered(QStringLiteral("10"), v.locale);
    v.setAreas({"5 20 0 2"});
    v.redraw();
    const draw::PointerReadout readout =
        picture == 1 ? draw::readPointerOverPicture1(point, v.figures, v.Picture1, locale)
                     : draw::readPointerOverPicture44(point, v.figures, v.Picture1, locale);
    QCOMPARE(readout.Label46, x);
    QCOMPARE(readout.Label47, y);
}

void TestSideView::noVerticalScaleDrawsOnlyTheAxes_data()
{
    // The highest point at -1 m or lower leaves no height for the view: no division by zero, nothing drawn
    // upside down.
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("top"); // Label36
    QTest::newRow("highest point at -1 m") << "-1"
                                           << "5 20 -2 -1"
                                           << "0.00";
    QTest::newRow("highest point at -3 m") << "-5"
                                           << "5 20 -4 -3"
                                           << "-2.00";
}

void TestSideView::noVerticalScaleDrawsOnlyTheAxes()
{
    QFETCH(QString, distance);
    QFETCH(QString, area);
    QFETCH(QString, top);
    View v;
    v.setAreas({area, area, area}, 1);
    v.setAngles({5, 2, 2});
    // A redraw with a proper scale first, so that anything left over would show.
    v.design.distanciaterra = entered(QStringLiteral("10"), v.locale);
    v.redraw();
    v.design.distanciaterra = entered(distance, v.locale);
    v.redraw();
    QCOMPARE(v.Picture33.ops, QStringList({"Cls", "DrawWidth 2", "DrawWidth 1"}));
    QCOMPARE(v.Picture44.ops, v.Picture33.ops);
    const QList<Drawn> drawn = drawnOn(v.Picture1);
    QCOMPARE(drawn.size(), 12);
    for (const Drawn& d : drawn)
        QVERIFY(d.colour == black && d.width == 1);
    QCOMPARE(v.Picture1.ops.mid(0, 3), QStringList({"Cls", "DrawWidth 2", "DrawWidth 1"}));
    QCOMPARE(v.captions.Label35, QStringLiteral("25"));
    QCOMPARE(v.captions.Label36, top);
    QCOMPARE(v.figures.inclinaciomax, QStringLiteral("0"));
    const draw::AreaLineEnds& e = v.sideView.areaLineEnds();
    for (float value : {e.X11, e.Y11, e.X12, e.Y12})
        QVERIFY(std::isfinite(value));
    QCOMPARE(e.Y11, model::toSingle(211.4));
    // The readout still reads the frame.
    const draw::PointerReadout readout =
        draw::readPointerOverPicture1({18, 0}, v.figures, v.Picture1, v.locale);
    QCOMPARE(readout.Label47, top);
}

void TestSideView::unreadableTextCountsAsZero_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("distance to floor") << "Text13"
                                       << "abc";
    QTest::newRow("length of area 1") << "Text4"
                                      << "";
    QTest::newRow("elevation Z2 of area 3, not shown") << "Text11"
                                                       << "1..2";
    QTest::newRow("angle list of box 2") << "Combo3(1)"
                                         << "x";
    QTest::newRow("inclination of box 2 from a damaged file") << "anglescaixes(2)"
                                                              << "zz";
}

// A text that is not a number draws as 0 would: the fields refuse such texts, but a damaged project file or
// a press of Enter in a field not yet checked can still bring one to the redraw.
void TestSideView::unreadableTextCountsAsZero()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    View bad;
    View zero;
    for (View* v : {&bad, &zero}) {
        v->design.distanciaterra = entered(QStringLiteral("10"), v->locale);
        v->setAreas({"5 20 1 2", "30 10 2 3", "45 5 3 4"}, 2);
        v->setAngles({6, 3, 3});
        const QString value = v == &bad ? text : QStringLiteral("0");
        if (field.startsWith(QLatin1String("Text")))
            setFieldText(v->design, v->figures, field.mid(4).toInt(), value, v->locale);
        else if (field == QLatin1String("Combo3(1)"))
            v->design.angles(2) = entered(value, v->locale);
        else
            v->design.anglescaixes(2) = model::NumberOrText(value, v->locale);
        v->redraw();
    }
    QCOMPARE(bad.Picture1.ops, zero.Picture1.ops);
    QCOMPARE(bad.Picture33.ops, zero.Picture33.ops);
    QCOMPARE(bad.Picture44.ops, zero.Picture44.ops);
    QCOMPARE(bad.figures.inclinaciomax, zero.figures.inclinaciomax);
    QCOMPARE(bad.captions.Label36, zero.captions.Label36);
    QCOMPARE(bad.captions.Label35, zero.captions.Label35);
}

QTEST_GUILESS_MAIN(TestSideView)
#include "tst_side_view.moc"
