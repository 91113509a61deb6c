#include "draw/box_stack.h"
#include "draw/mechanical_view.h"
#include "model/hang_geometry.h"
#include "support/recording_surface.h"

#include <QTest>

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
    draw::DesignValues values;
    values.H = H;
    for (int k = 1; k <= 16; ++k)
        values.anglescaixes(k) = inclinations[static_cast<std::size_t>(k - 1)];
    RecordingSurface picture(500, 120, 7500, 1800);
    const draw::SideViewScale scale{30, 12, 500, 120, 110};
    draw::BoxStack stack;
    stack.PintarCaixa(15, values, scale, picture);

    const model::HangGeometry hang(model::classicBoxType(), H, inclinations, std::vector<double>(16, 0.0));
    QCOMPARE(hang.stackLength(), 16 * static_cast<double>(0.32f));
    // Box 1 hangs from the distance to floor as the stack reads it, in double precision.
    COMPARE_EXACTLY(hang.drawn(1).frontTop, QPointF(0, H));
    for (int k = 1; k <= 16; ++k) {
        if (k > 1)
            COMPARE_EXACTLY(hang.drawn(k).frontTop, stack.frontTop(k, 0));
        COMPARE_EXACTLY(hang.drawn(k).frontBottom, stack.frontBottom(k));
    }
}

void TestClassicPlacement::outlinesMatchTheMechanicalView()
{
    QFETCH(std::vector<double>, inclinations);
    model::Design design;
    for (int k = 1; k <= 16; ++k)
        design.anglescaixes(k) = inclinations[static_cast<std::size_t>(k - 1)];
    const std::array<draw::BoxProfile, 16> today = draw::mechanicalProfiles(design);
    const std::vector<model::BoxOutline> outlines = model::chainBoxOutlines(
        model::classicBoxType(), inclinations,
        {QPointF(model::toSingle(2.9), model::toSingle(0.5)), -1, draw::mechanicalPi});
    QCOMPARE(outlines.size(), today.size());
    for (std::size_t i = 0; i < today.size(); ++i) {
        COMPARE_EXACTLY(outlines[i].A, today[i].A);
        COMPARE_EXACTLY(outlines[i].B, today[i].B);
        COMPARE_EXACTLY(outlines[i].C, today[i].C);
        // GCC 12 at -O2 vectorises the mechanical view's last corner and leaves it unrounded; rounded, it is
        // the geometry's.
        COMPARE_EXACTLY(outlines[i].D,
                        QPointF(model::toSingle(today[i].D.x()), model::toSingle(today[i].D.y())));
    }
}

QTEST_GUILESS_MAIN(TestClassicPlacement)
#include "tst_classic_placement.moc"
