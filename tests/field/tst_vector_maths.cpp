#include "field/vector_maths.h"

#include <QTest>

#include <cmath>
#include <cstring>

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// The cells' own sine and cosine: against the C library's over the angles a map's phases reach, and odd and
// even to the last bit (but for the sign of a zero), which mirrored points rely on.
class TestVectorMaths : public QObject
{
    Q_OBJECT

private slots:
    void sineAndCosineMatchTheLibrarys_data();
    void sineAndCosineMatchTheLibrarys();
};

void TestVectorMaths::sineAndCosineMatchTheLibrarys_data()
{
    QTest::addColumn<double>("angle");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("a sinc's smallest argument") << 1e-9;
    QTest::newRow("just under a quarter turn") << 1.5707963;
    QTest::newRow("a quarter turn") << 1.5707963267948966;
    QTest::newRow("just over a quarter turn") << 1.5707964;
    QTest::newRow("a half turn") << 3.141592653589793;
    QTest::newRow("a sinc's argument at 16 kHz") << 51.3;
    QTest::newRow("1 kHz at 30 m") << 549.6;
    QTest::newRow("16 kHz at 400 m") << 117232.4;
    QTest::newRow("a second's delay at 20 kHz") << 125663.7;
}

void TestVectorMaths::sineAndCosineMatchTheLibrarys()
{
    QFETCH(double, angle);
    // Four lanes of four vectors: the angle and its negative, a little on and a little back.
    constexpr int count = 4;
    field::Doubles x[count];
    for (int k = 0; k < count; ++k)
        for (int l = 0; l < field::vectorLanes; ++l) {
            const double step = (k * field::vectorLanes + l) / 2 * 0.37;
            x[k][l] = (l % 2 == 0 ? 1 : -1) * (angle + step);
        }
    field::Doubles sine[count];
    field::Doubles cosine[count];
    field::sinesAndCosines(x, sine, cosine);
    for (int k = 0; k < count; ++k)
        for (int l = 0; l < field::vectorLanes; ++l) {
            const double a = x[k][l];
            // Well under the 1e-7 of a term that a level's 0.001 dB asks.
            QVERIFY2(std::fabs(sine[k][l] - std::sin(a)) < 2e-10, qPrintable(QString::number(a, 'g', 17)));
            QVERIFY2(std::fabs(cosine[k][l] - std::cos(a)) < 2e-10, qPrintable(QString::number(a, 'g', 17)));
            if (l % 2 == 1) {
                // Equal as numbers: the sine of -0 may come out +0.
                QVERIFY(sine[k][l] == -sine[k][l - 1]);
                QVERIFY(sameBits(cosine[k][l], cosine[k][l - 1]));
            }
        }
}

QTEST_GUILESS_MAIN(TestVectorMaths)
#include "tst_vector_maths.moc"
