#include "draw/drawing_surface.h"
#include "draw/rigging_view.h"
#include "support/rigged_box.h"

#include <QTest>

#include <cmath>

namespace {

// A surface that keeps every segment at full precision, with its colour and width.
struct Segment
{
    QPointF a;
    QPointF b;
    QRgb colour;
    int width;
};

struct SegmentSurface final : draw::DrawingSurface
{
    SegmentSurface()
        : draw::DrawingSurface(3, 6, 294, 576)
    {
    }
    void Cls() override { segments.clear(); }
    void Line(QPointF a, QPointF b, std::optional<QRgb> colour, draw::LineForm) override
    {
        segments.push_back({a, b, colour.value_or(ForeColor()), DrawWidth()});
    }
    void PSet(QPointF, std::optional<QRgb>) override {}

    std::vector<Segment> coloured(QRgb colour) const
    {
        std::vector<Segment> kept;
        for (const Segment& segment : segments)
            if (segment.colour == colour)
                kept.push_back(segment);
        return kept;
    }

    std::vector<Segment> segments;
};

// Single-precision corners and the program's pi against the true one in the figures: micrometres.
bool near(QPointF actual, QPointF expected)
{
    return std::abs(actual.x() - expected.x()) < 2e-5 && std::abs(actual.y() - expected.y()) < 2e-5;
}

QString text(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 9).arg(p.y(), 0, 'g', 9);
}

#define COMPARE_POINT(actual, expected)                                                                      \
    QVERIFY2(near(actual, expected), qPrintable(text(actual) + QStringLiteral(" != ") + text(expected)))

} // namespace

class TestRiggingView : public QObject
{
    Q_OBJECT

private slots:
    void drawsFramePicksChainsAndCentre_data();
    void drawsFramePicksChainsAndCentre();
};

void TestRiggingView::drawsFramePicksChainsAndCentre_data()
{
    QTest::addColumn<QList<double>>("inclinations");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QPointF>("frameRear"); // the frame's rear end in the window's metres
    QTest::addColumn<QList<double>>("chainsX");
    QTest::addColumn<QPointF>("centre");

    // Four boxes of the rigged type, their centre of gravity 0.2095238 m along the frame and 0.4785714 m
    // below its top (worked in tst_rigging). Box 1 hangs from (2.9, 0.5), y downward.
    // At tilt 0 the frame runs 1 m straight back; pick point 2 is proposed, 0.2 m back; the centre lies at
    // (2.9 - 0.2095238, 0.5 + 0.4785714).
    QTest::newRow("one point at tilt 0")
        << QList<double>{0, 0, 0, 0} << int(model::PickMode::OnePoint) << QPointF(1.9, 0.5)
        << QList<double>{2.7} << QPointF(2.6904762, 0.9785714);
    // At tilt 10 the rear end rises: (2.9 - cos 10, 0.5 - sin 10) = (1.9151922, 0.3263518); the picks at 0.1
    // and 0.9 m lie 0.1 cos 10 = 0.0984808 and 0.8863269 m back; the centre at (2.9 - 0.2894437, 0.5 + 10 -
    // 9.5650826).
    QTest::newRow("two points at tilt 10")
        << QList<double>{10, 10, 10, 10} << int(model::PickMode::TwoPoints) << QPointF(1.9151922, 0.3263518)
        << QList<double>{2.8015192, 2.0136731} << QPointF(2.6105563, 0.9349174);
}

void TestRiggingView::drawsFramePicksChainsAndCentre()
{
    QFETCH(QList<double>, inclinations);
    QFETCH(int, mode);
    QFETCH(QPointF, frameRear);
    QFETCH(QList<double>, chainsX);
    QFETCH(QPointF, centre);
    const model::Rigging rig = riggingOf(riggedBox(), inclinations);
    model::RiggingChoice choice = model::defaultRiggingChoice(rig);
    choice.mode = static_cast<model::PickMode>(mode);
    SegmentSurface surface;
    surface.setDrawWidth(1);
    draw::drawRigging(surface, rig, choice);

    const std::vector<Segment> black = surface.coloured(surface.ForeColor());
    QCOMPARE(black.size(), std::size_t(1 + 9)); // the frame and a tick for each pick point
    QCOMPARE(black[0].width, 3);
    COMPARE_POINT(black[0].a, QPointF(2.9, 0.5));
    COMPARE_POINT(black[0].b, frameRear);
    for (std::size_t i = 1; i < black.size(); ++i) {
        // Each tick starts on the frame and stands 0.04 m up from it, perpendicular.
        const QPointF along = black[0].b - black[0].a;
        const QPointF tick = black[i].b - black[i].a;
        QVERIFY(std::abs(tick.x() * along.x() + tick.y() * along.y()) < 1e-9);
        QVERIFY(std::abs(std::hypot(tick.x(), tick.y()) - 0.04) < 1e-9);
        QVERIFY(tick.y() < 0);
    }

    const std::vector<Segment> chains = surface.coloured(draw::riggingChainColour);
    QCOMPARE(static_cast<qsizetype>(chains.size()), chainsX.size());
    for (std::size_t i = 0; i < chains.size(); ++i) {
        // Plumb from the pick on the frame up to the window's top edge.
        QVERIFY2(std::abs(chains[i].a.x() - chainsX[static_cast<qsizetype>(i)]) < 2e-5,
                 qPrintable(QString::number(chains[i].a.x(), 'g', 9)));
        QCOMPARE(chains[i].b, QPointF(chains[i].a.x(), 0));
    }

    // The cross's two arms, then the plumb line from the centre up to the top edge.
    const std::vector<Segment> marks = surface.coloured(draw::riggingCentreColour);
    QCOMPARE(marks.size(), std::size_t(3));
    COMPARE_POINT((marks[0].a + marks[0].b) / 2, centre);
    COMPARE_POINT((marks[1].a + marks[1].b) / 2, centre);
    COMPARE_POINT(marks[2].a, centre);
    QCOMPARE(marks[2].b, QPointF(marks[2].a.x(), 0));
    QCOMPARE(surface.DrawWidth(), 1);
}

QTEST_GUILESS_MAIN(TestRiggingView)
#include "tst_rigging_view.moc"
