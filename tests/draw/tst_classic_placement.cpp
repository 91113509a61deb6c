#include "draw/box_stack.h"
#include "draw/mechanical_view.h"
#include "model/hang_geometry.h"
#include "support/recording_surface.h"

#include <QTest>

#include <cmath>
#include <cstring>

Q_DECLARE_METATYPE(std::vector<double>)

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

// The bits of a coordinate: the placements must agree to the last one, which a fuzzy comparison would not
// show.
quint64 bits(double value)
{
    quint64 word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

#define COMPARE_EXACTLY(actual, expected)                                                                    \
    do {                                                                                                     \
        QCOMPARE(bits((actual).x()), bits((expected).x()));                                                  \
        QCOMPARE(bits((actual).y()), bits((expected).y()));                                                  \
    } while (false)

std::vector<double> sixteen(std::vector<double> inclinations)
{
    inclinations.resize(16, inclinations.empty() ? 0.0 : inclinations.back());
    return inclinations;
}

void placements()
{
    QTest::addColumn<double>("H");
    QTest::addColumn<std::vector<double>>("inclinations");
    QTest::newRow("straight") << 6.0 << sixteen({0});
    QTest::newRow("curved") << 7.3 << sixteen({2, 3, 5, 8, 12, 17, 23, 29, 34, 38, 41, 43, 44, 45, 45, 45});
    QTest::newRow("tilted and level") << 12.45 << sixteen({20, 20, 21, 21});
    QTest::newRow("fractions") << 9.87654321 << sixteen({0.5, 3.14, 7.25, 9.875, 12.0001});
    QTest::newRow("upward and steep") << 3.0 << sixteen({-15, -6, 0, 60, 89.5, 90});
    QTest::newRow("on the floor") << 0.0 << sixteen({1, 2, 3});
}

} // namespace

// With the classic box the hang's geometry places every box exactly where the side view's stack and the
// mechanical view always have.
class TestClassicPlacement : public QObject
{
    Q_OBJECT

private slots:
    void stackMatchesTheSideView();
    void stackMatchesTheSideView_data() { placements(); }
    void outlinesMatchTheMechanicalView();
    void outlinesMatchTheMechanicalView_data() { placements(); }
};

void TestClassicPlacement::stackMatchesTheSideView()
{
    QFETCH(double, H);
    QFETCH(std::vector<double>, inclinations);
    // The side view's stack as it always placed the classic box: double-precision expressions, each bottom
    // end rounded to single and the next box hung from it.
    std::vector<QPointF> bottoms;
    for (std::size_t k = 0; k < inclinations.size(); ++k) {
        const double theta = model::radians(inclinations[k]);
        const double topX = k == 0 ? 0.0 : bottoms.back().x();
        const double topY = k == 0 ? H : bottoms.back().y();
        bottoms.emplace_back(model::toSingle(topX - static_cast<double>(0.32f) * std::sin(theta)),
                             model::toSingle(topY - static_cast<double>(0.32f) * std::cos(theta)));
    }

    const model::HangGeometry hang(model::classicBoxType(), H, inclinations, std::vector<double>(16, 0.0));
    RecordingSurface picture(500, 120, 7500, 1800);
    const draw::SideViewScale scale{30, 12, 500, 120, 110};
    draw::BoxStack stack;
    stack.PintarCaixa(hang, scale, picture);

    QCOMPARE(hang.stackLength(), 16 * static_cast<double>(0.32f));
    // Box 1 hangs from the distance to floor as the stack reads it, in double precision.
    COMPARE_EXACTLY(hang.drawn(1).frontTop, QPointF(0, H));
    for (int k = 1; k <= 16; ++k) {
        const QPointF& today = bottoms[static_cast<std::size_t>(k - 1)];
        if (k > 1)
            COMPARE_EXACTLY(hang.drawn(k).frontTop, bottoms[static_cast<std::size_t>(k - 2)]);
        COMPARE_EXACTLY(hang.drawn(k).frontBottom, today);
        COMPARE_EXACTLY(stack.frontBottom(k), today);
    }
}

void TestClassicPlacement::outlinesMatchTheMechanicalView()
{
    QFETCH(std::vector<double>, inclinations);
    model::Design design;
    for (int k = 1; k <= 16; ++k)
        design.anglescaixes(k) = inclinations[static_cast<std::size_t>(k - 1)];
    // The mechanical view's outlines as it always drew the classic box, with its own pi and y downward.
    auto turn = [](double degrees) { return degrees * static_cast<double>(draw::mechanicalPi) / 180.0; };
    auto single = [](double x, double y) { return QPointF(model::toSingle(x), model::toSingle(y)); };
    std::vector<draw::BoxProfile> today;
    QPointF top = single(2.9, 0.5);
    for (const double inclination : inclinations) {
        const double theta = turn(inclination);
        const double panel = turn(inclination + 3);
        draw::BoxProfile box;
        box.A = top;
        box.B = single(box.A.x() - 0.32f * std::sin(theta), box.A.y() + 0.32f * std::cos(theta));
        box.C = single(box.B.x() - 0.475f * std::cos(panel), box.B.y() - 0.475f * std::sin(panel));
        box.D = single(box.C.x() + 0.275f * std::sin(theta), box.C.y() - 0.275f * std::cos(theta));
        today.push_back(box);
        top = box.B;
    }
    const std::array<draw::BoxProfile, 16> profiles = draw::mechanicalProfiles(design);
    const std::vector<model::BoxOutline> outlines = model::chainBoxOutlines(
        model::classicBoxType(), inclinations,
        {QPointF(model::toSingle(2.9), model::toSingle(0.5)), -1, draw::mechanicalPi});
    QCOMPARE(outlines.size(), today.size());
    for (std::size_t i = 0; i < today.size(); ++i) {
        for (const draw::BoxProfile& box : {outlines[i], profiles[i]}) {
            COMPARE_EXACTLY(box.A, today[i].A);
            COMPARE_EXACTLY(box.B, today[i].B);
            COMPARE_EXACTLY(box.C, today[i].C);
            COMPARE_EXACTLY(box.D, today[i].D);
        }
    }
}

QTEST_GUILESS_MAIN(TestClassicPlacement)
#include "tst_classic_placement.moc"
