#include "model/hang_geometry.h"

#include <QTest>

#include <cmath>

namespace {

// Single-precision corners of a few metres, and the program's pi (3.1415167) against the true one in the
// hand-worked figures: a few hundredths of a millimetre.
constexpr double tolerance = 5e-5;

QString text(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 9).arg(p.y(), 0, 'g', 9);
}

bool near(QPointF a, QPointF b, double within = tolerance)
{
    return std::abs(a.x() - b.x()) < within && std::abs(a.y() - b.y()) < within;
}

#define COMPARE_POINT(actual, expected)                                                                      \
    QVERIFY2(near(actual, expected), qPrintable(text(actual) + QStringLiteral(" != ") + text(expected)))

double rad(double degrees)
{
    return degrees * M_PI / 180;
}

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// A box unlike the classic one, its dimensions exact in binary: 0.25 m front, 0.5 m deep, 0.125 m rear, a
// 4 degree wedge.
model::BoxType quarterBox()
{
    model::BoxType type;
    type.name = QStringLiteral("Quarter");
    type.alturacaixa = 0.25f;
    type.fonscaixa = 0.5f;
    type.alturaposterior = 0.125f;
    type.anglefalca = 4;
    type.splays = {0, 0.5, 10};
    type.tilts = {0, 0.5, 20};
    type.levelAbove100 = 30;
    type.radiatingHeight = 0.24;
    return type;
}

} // namespace

class TestHangGeometry : public QObject
{
    Q_OBJECT

private slots:
    void handWorkedStoredChain();
    void handWorkedAimedChain();
    void chainsFollowTheirOwnAccount();
    void facesKeepTheirShape_data();
    void facesKeepTheirShape();
    void equalSplaysLieOnACircle();
    void windowFrameMirrorsTheSideView();
};

// Box 1 straight down from 10 m, box 2 at 30 degrees.
void TestHangGeometry::handWorkedStoredChain()
{
    const model::HangGeometry hang(quarterBox(), 10, {0, 30}, {0, 30});
    QCOMPARE(hang.boxCount(), 2);
    QCOMPARE(hang.stackLength(), 0.5);
    QCOMPARE(hang.hangingHeight(), 10.0);

    const model::BoxPlacement& one = hang.drawn(1);
    COMPARE_POINT(one.frontTop, QPointF(0, 10));
    COMPARE_POINT(one.frontBottom, QPointF(0, 9.75));
    COMPARE_POINT(one.frontMiddle, QPointF(0, 9.875));
    COMPARE_POINT(one.axis, QPointF(1, 0));
    // The bottom panel runs back 0.5 m rising at 4 degrees; the rear face stands 0.125 m above its end.
    COMPARE_POINT(one.rearBottom, QPointF(-0.5 * std::cos(rad(4)), 9.75 + 0.5 * std::sin(rad(4))));
    COMPARE_POINT(one.rearTop, QPointF(-0.5 * std::cos(rad(4)), 9.875 + 0.5 * std::sin(rad(4))));

    const model::BoxPlacement& two = hang.drawn(2);
    QCOMPARE(two.inclination, 30.0);
    COMPARE_POINT(two.frontTop, QPointF(0, 9.75));
    COMPARE_POINT(two.frontBottom, QPointF(-0.125, 9.75 - 0.125 * std::sqrt(3.0)));
    COMPARE_POINT(two.axis, QPointF(std::sqrt(3.0) / 2, -0.5));
    COMPARE_POINT(two.rearBottom,
                  two.frontBottom + QPointF(-0.5 * std::cos(rad(34)), 0.5 * std::sin(rad(34))));
    COMPARE_POINT(two.rearTop, two.rearBottom + QPointF(0.0625, 0.0625 * std::sqrt(3.0)));
}

// A tilt of 5 degrees and a splay of 2.5: the second box points 7.5 degrees down.
void TestHangGeometry::handWorkedAimedChain()
{
    const model::HangGeometry hang(quarterBox(), 6, {5, 7.5}, {5, 2.5});
    const model::BoxPlacement& one = hang.aimed(1);
    const model::BoxPlacement& two = hang.aimed(2);
    QCOMPARE(one.inclination, 5.0);
    QCOMPARE(two.inclination, 7.5);
    const QPointF bottomOne(-0.25 * std::sin(rad(5)), 6 - 0.25 * std::cos(rad(5)));
    COMPARE_POINT(one.frontTop, QPointF(0, 6));
    COMPARE_POINT(one.frontMiddle, bottomOne / 2 + QPointF(0, 3));
    COMPARE_POINT(one.frontBottom, bottomOne);
    COMPARE_POINT(two.frontTop, bottomOne);
    COMPARE_POINT(two.frontMiddle,
                  bottomOne + QPointF(-0.125 * std::sin(rad(7.5)), -0.125 * std::cos(rad(7.5))));
    COMPARE_POINT(two.axis, QPointF(std::cos(rad(7.5)), -std::sin(rad(7.5))));
    COMPARE_POINT(two.rearBottom,
                  two.frontBottom + QPointF(-0.5 * std::cos(rad(11.5)), 0.5 * std::sin(rad(11.5))));
}

// A file whose stored inclinations say 14 degrees while the angle choices add up to 1.
void TestHangGeometry::chainsFollowTheirOwnAccount()
{
    const model::HangGeometry hang(quarterBox(), 8, {0, 14, 14}, {0, 1, 0});
    QCOMPARE(hang.drawn(2).inclination, 14.0);
    QCOMPARE(hang.drawn(3).inclination, 14.0);
    QCOMPARE(hang.aimed(2).inclination, 1.0);
    QCOMPARE(hang.aimed(3).inclination, 1.0);
    QVERIFY(hang.drawn(3).frontBottom.x() < hang.aimed(3).frontBottom.x() - 0.05);

    // Where the accounts agree, the chains place the boxes alike to single precision.
    const model::HangGeometry agreed(quarterBox(), 8, {0, 1, 1}, {0, 1, 0});
    for (int k = 1; k <= 3; ++k) {
        COMPARE_POINT(agreed.drawn(k).frontBottom, agreed.aimed(k).frontBottom);
        COMPARE_POINT(agreed.drawn(k).frontMiddle, agreed.aimed(k).frontMiddle);
        COMPARE_POINT(agreed.drawn(k).rearTop, agreed.aimed(k).rearTop);
    }
}

void TestHangGeometry::facesKeepTheirShape_data()
{
    QTest::addColumn<std::vector<double>>("inclinations");
    QTest::newRow("straight") << std::vector<double>{0, 0, 0, 0};
    QTest::newRow("curved") << std::vector<double>{3, 5.5, 9, 14.5, 22};
    QTest::newRow("turned up") << std::vector<double>{-10, -4, 0};
    QTest::newRow("steep") << std::vector<double>{45, 80, 90};
}

// Whatever the angles: every front face is as long as the box is high, ends where the next one starts, its
// axis is a unit normal to it, and the rear face is parallel to the front and as high as the rear.
void TestHangGeometry::facesKeepTheirShape()
{
    QFETCH(std::vector<double>, inclinations);
    std::vector<double> choices = inclinations;
    for (std::size_t i = choices.size() - 1; i > 0; --i)
        choices[i] -= choices[i - 1];
    const model::HangGeometry hang(quarterBox(), 12, inclinations, choices);
    for (int k = 1; k <= hang.boxCount(); ++k) {
        for (const model::BoxPlacement* box : {&hang.drawn(k), &hang.aimed(k)}) {
            const QPointF face = box->frontBottom - box->frontTop;
            QVERIFY(std::abs(length(face) - 0.25) < tolerance);
            QVERIFY(std::abs(length(box->axis) - 1) < 1e-12);
            QVERIFY(std::abs(dot(face, box->axis)) < tolerance);
            QVERIFY(std::abs(length(box->rearTop - box->rearBottom) - 0.125) < tolerance);
            QVERIFY(std::abs(dot(box->rearTop - box->rearBottom, box->axis)) < tolerance);
            COMPARE_POINT(box->frontMiddle, (box->frontTop + box->frontBottom) / 2);
            if (k > 1) {
                const model::BoxPlacement& above =
                    box == &hang.drawn(k) ? hang.drawn(k - 1) : hang.aimed(k - 1);
                QCOMPARE(box->frontTop, above.frontBottom);
            }
        }
    }
}

// The front faces of a hang with one splay throughout are chords of a circle of radius h / (2 sin(s / 2)).
void TestHangGeometry::equalSplaysLieOnACircle()
{
    const double splay = 4;
    const std::vector<double> inclinations{2, 6, 10, 14, 18, 22, 26, 30};
    const std::vector<double> choices{2, 4, 4, 4, 4, 4, 4, 4};
    const model::HangGeometry hang(quarterBox(), 9, inclinations, choices);
    const double radius = 0.25 / (2 * std::sin(rad(splay / 2)));
    // The centre lies on the normal to box 1's face through its middle, behind the array: the faces turn
    // away from the audience.
    const model::BoxPlacement& first = hang.aimed(1);
    const double toChord = std::sqrt(radius * radius - 0.125 * 0.125);
    const QPointF centre = first.frontMiddle - first.axis * toChord;
    for (int k = 1; k <= hang.boxCount(); ++k) {
        QVERIFY2(std::abs(length(hang.aimed(k).frontBottom - centre) - radius) < 1e-3,
                 qPrintable(QString::number(k)));
        QVERIFY2(std::abs(length(hang.drawn(k).frontBottom - centre) - radius) < 1e-3,
                 qPrintable(QString::number(k)));
    }
}

// The same chain in a window's frame (y downward from a hanging point) is the side view's mirrored.
void TestHangGeometry::windowFrameMirrorsTheSideView()
{
    const std::vector<double> inclinations{0, 5, 12};
    const std::vector<model::BoxOutline> up =
        model::chainBoxOutlines(quarterBox(), inclinations, {QPointF(0, 0), 1, model::pi});
    const std::vector<model::BoxOutline> down =
        model::chainBoxOutlines(quarterBox(), inclinations, {QPointF(0, 0), -1, model::pi});
    QCOMPARE(down.size(), up.size());
    for (std::size_t i = 0; i < up.size(); ++i) {
        QCOMPARE(down[i].B, QPointF(up[i].B.x(), -up[i].B.y()));
        QCOMPARE(down[i].C, QPointF(up[i].C.x(), -up[i].C.y()));
        QCOMPARE(down[i].D, QPointF(up[i].D.x(), -up[i].D.y()));
    }
}

QTEST_GUILESS_MAIN(TestHangGeometry)
#include "tst_hang_geometry.moc"
