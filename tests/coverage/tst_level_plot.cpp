#include "coverage/auto_splay.h"
#include "coverage/band_average.h"
#include "coverage/level_plot.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

#include <cmath>

namespace {

coverage::AudienceLevel at(int area, double x, std::optional<float> level)
{
    return {{area, x, 0}, level};
}

// Two areas, 5 to 25 m and 30 to 60 m, at each of the bands: each band falls off 1 dB per metre from
// start at the array, and every band ends on the same level, so the ends of their curves meet.
std::vector<coverage::BandLevels> meetingBands(const std::vector<int>& bands)
{
    std::vector<coverage::BandLevels> swept;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        coverage::BandLevels band{bands[b], {}};
        for (int area = 1; area <= 2; ++area) {
            const int from = area == 1 ? 5 : 30;
            const int to = area == 1 ? 25 : 60;
            for (int x = from; x <= to; ++x)
                band.levels.push_back(at(area, x, static_cast<float>(100 + 3 * b * (to - x) / (to - from))));
        }
        swept.push_back(std::move(band));
    }
    return swept;
}

QStringList labelTexts(const std::vector<coverage::CurveLabel>& labels)
{
    QStringList texts;
    for (const coverage::CurveLabel& label : labels)
        texts << QStringLiteral("%1 %2").arg(label.area).arg(label.text);
    texts.sort();
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(coverage::LevelPlot)

// The energy mean over a sweep's bands and the plot drawn from the levels.
class TestLevelPlot : public QObject
{
    Q_OBJECT

private slots:
    void energyMean_data();
    void energyMean();
    void pointBeyondTheMapBreaksTheCurve();
    void averageIsTheOnlyBoldCurve();
    void drawsCurvesInTheAreasColours();
    void thinCurvesAreLabelled_data();
    void thinCurvesAreLabelled();
    void labelsOfMeetingCurvesStayApartAndAreDrawn();
};

void TestLevelPlot::energyMean_data()
{
    QTest::addColumn<std::vector<float>>("levels");
    QTest::addColumn<double>("mean");
    QTest::newRow("equal bands keep their level") << std::vector<float>{100, 100, 100} << 100.0;
    // 10 log10((10^10 + 10^11) / 2) = 107.404 dB: the loud band dominates, unlike the plain mean 105.
    QTest::newRow("a loud band dominates") << std::vector<float>{100, 110} << 107.40363;
    // A deep null in one band out of two costs 3 dB, not 40: 10 log10((10^11 + 10^7) / 2) = 106.990 dB.
    QTest::newRow("a single-band null costs 3 dB") << std::vector<float>{110, 70} << 106.99013;
}

void TestLevelPlot::energyMean()
{
    QFETCH(std::vector<float>, levels);
    QFETCH(double, mean);
    std::vector<coverage::BandLevels> bands;
    for (const float level : levels)
        bands.push_back({1000, {at(1, 5, level)}});
    const std::vector<coverage::AudienceLevel> average = coverage::energyAverage(bands);
    QCOMPARE(average.size(), std::size_t(1));
    QVERIFY(average[0].level);
    QVERIFY2(std::abs(*average[0].level - mean) < 1e-4, qPrintable(QString::number(*average[0].level)));
}

void TestLevelPlot::pointBeyondTheMapBreaksTheCurve()
{
    // Point 2 is beyond the map at 500 Hz only: the average leaves it out, and the band's curve breaks there.
    const std::vector<coverage::BandLevels> bands = {
        {500, {at(1, 1, 100.0f), at(1, 2, std::nullopt), at(1, 3, 102.0f), at(2, 9, 90.0f)}},
        {1000, {at(1, 1, 100.0f), at(1, 2, 101.0f), at(1, 3, 102.0f), at(2, 9, 90.0f)}}};
    const std::vector<coverage::AudienceLevel> average = coverage::energyAverage(bands);
    QCOMPARE(average.size(), std::size_t(4));
    QVERIFY(!average[1].level);
    QCOMPARE(average[1].point.x, 2.0);
    const coverage::LevelPlot plot = coverage::levelPlot(bands, average);
    // Two areas times two bands, and the average of each area.
    QCOMPARE(plot.curves.size(), std::size_t(6));
    const coverage::PlotCurve& first = plot.curves.front();
    QCOMPARE(first.band, QStringLiteral("500 Hz"));
    QCOMPARE(first.runs.size(), std::size_t(2));
    QCOMPARE(first.runs[1].front(), QPointF(3, 102));
    QCOMPARE(plot.curves[1].area, 2);
    // Levels 90 to 102 dB sit inside the guide lines' span.
    QCOMPARE(plot.dbMin, 90.0);
    QCOMPARE(plot.dbMax, 125.0);
}

void TestLevelPlot::averageIsTheOnlyBoldCurve()
{
    const std::vector<coverage::BandLevels> bands = {{500, {at(1, 1, 80.0f), at(1, 2, 131.0f)}},
                                                     {1000, {at(1, 1, 100.0f), at(1, 2, 101.0f)}}};
    const coverage::LevelPlot sweep = coverage::levelPlot(bands, coverage::energyAverage(bands));
    int bold = 0;
    for (const coverage::PlotCurve& curve : sweep.curves)
        bold += curve.bold;
    QCOMPARE(bold, 1);
    QCOMPARE(sweep.curves.back().band, QStringLiteral("Average"));
    // The scale opens in whole 5 dB steps to take in 80 and 131 dB.
    QCOMPARE(sweep.dbMin, 80.0);
    QCOMPARE(sweep.dbMax, 135.0);
    // One map alone is drawn bold.
    const coverage::LevelPlot single = coverage::levelPlot({bands[1]}, {});
    QCOMPARE(single.curves.size(), std::size_t(1));
    QVERIFY(single.curves[0].bold);
}

void TestLevelPlot::drawsCurvesInTheAreasColours()
{
    std::vector<coverage::AudienceLevel> levels;
    for (int i = 0; i <= 40; ++i)
        levels.push_back(at(1, i, 110.0f));
    for (int i = 50; i <= 80; ++i)
        levels.push_back(at(2, i, 100.0f));
    const coverage::LevelPlot plot = coverage::levelPlot({{1000, levels}}, {});
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(Qt::black);
    coverage::drawLevelPlot(image, plot);
    const auto count = [&image](const QColor& colour, int fromX, int toX) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = fromX; x < toX; ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    };
    // Area 1's colour lies left of the middle (0 to 40 m of 80) and area 2's right of it, the legend's
    // samples aside at the top.
    QVERIFY(count(coverage::areaColour(1), 0, 300) > 100);
    QVERIFY(count(coverage::areaColour(2), 340, 640) > 100);
    QCOMPARE(count(coverage::areaColour(2), 0, 300), 0);
    // The plot fills the device: no corner is left unpainted.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(image.pixelColor(639, 399), QColor(Qt::white));
}

void TestLevelPlot::thinCurvesAreLabelled_data()
{
    QTest::addColumn<coverage::LevelPlot>("plot");
    QTest::addColumn<QStringList>("labels"); // "area band", sorted
    const std::vector<coverage::BandLevels> sweep = meetingBands({500, 1000});
    QTest::newRow("a sweep's bands, the average bold")
        << coverage::levelPlot(sweep, coverage::energyAverage(sweep))
        << QStringList{QStringLiteral("1 1000 Hz"), QStringLiteral("1 500 Hz"), QStringLiteral("2 1000 Hz"),
                       QStringLiteral("2 500 Hz")};
    QTest::newRow("one map, bold and named in the legend")
        << coverage::levelPlot({sweep[0]}, {}) << QStringList{};
    QTest::newRow("auto splay before, after bold")
        << coverage::beforeAfterPlot(sweep[0].levels, sweep[1].levels)
        << QStringList{QStringLiteral("1 Before"), QStringLiteral("2 Before")};
}

void TestLevelPlot::thinCurvesAreLabelled()
{
    QFETCH(coverage::LevelPlot, plot);
    QFETCH(QStringList, labels);
    const QRectF rect(0, 0, 640, 400);
    const QFontMetricsF metrics{QFont()};
    const std::vector<coverage::CurveLabel> placed = coverage::curveLabels(plot, rect, metrics);
    QCOMPARE(labelTexts(placed), labels);
    // Each label lies inside the picture, beside its own curve's last point rather than the other area's
    // (areas end at 25 and 60 m; the frame's margins aside, x runs over the picture's width).
    const auto endX = [&](int area) {
        const auto curve = std::find_if(plot.curves.begin(), plot.curves.end(),
                                        [area](const coverage::PlotCurve& c) { return c.area == area; });
        return rect.width() * (curve->runs.back().back().x() - plot.xMin) / (plot.xMax - plot.xMin);
    };
    for (const coverage::CurveLabel& label : placed) {
        QVERIFY(rect.contains(label.box));
        const double own = std::abs(label.box.center().x() - endX(label.area));
        const double other = std::abs(label.box.center().x() - endX(3 - label.area));
        QVERIFY2(own < other, qPrintable(QStringLiteral("%1 of area %2").arg(label.text).arg(label.area)));
    }
}

void TestLevelPlot::labelsOfMeetingCurvesStayApartAndAreDrawn()
{
    // Four bands ending on one level at each area's far end: four labels there, one below the other.
    const std::vector<coverage::BandLevels> sweep = meetingBands({500, 1000, 2000, 4000});
    const coverage::LevelPlot plot = coverage::levelPlot(sweep, coverage::energyAverage(sweep));
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(Qt::black);
    coverage::drawLevelPlot(image, plot);
    const std::vector<coverage::CurveLabel> labels =
        coverage::curveLabels(plot, QRectF(image.rect()), QFontMetricsF(QFont()));
    QCOMPARE(labels.size(), std::size_t(8));
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            QVERIFY2(!labels[i].box.intersects(labels[j].box),
                     qPrintable(labels[i].text + QStringLiteral(" over ") + labels[j].text));
    // Each is written in its area's colour, darkened to read on white.
    for (const coverage::CurveLabel& label : labels) {
        const QColor ink = coverage::areaColour(label.area).darker(120);
        int pixels = 0;
        const QRect box = label.box.toAlignedRect() & image.rect();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                pixels += std::abs(pixel.red() - ink.red()) + std::abs(pixel.green() - ink.green()) +
                              std::abs(pixel.blue() - ink.blue()) <
                          60;
            }
        QVERIFY2(pixels > 5, qPrintable(QStringLiteral("%1 of area %2").arg(label.text).arg(label.area)));
    }
}

// The plot writes its ticks and captions, and text needs a GUI application (offscreen here).
QTEST_MAIN(TestLevelPlot)
#include "tst_level_plot.moc"
