#include "desktop_test.h"

#include <QDeadlineTimer>
#include <QTest>

// The coverage figures as a user reaches them, driven from outside with real input under a private X
// server: a project named on the command line, its map computed from the calculator, the level read under
// the pointer, the coverage window opened from the Tools menu showing a curve for each area, and an area
// typed to no length named in its table as having no audience points.
class TestDesktopCoverage : public DesktopTest
{
    Q_OBJECT

public:
    TestDesktopCoverage()
        : DesktopTest(QStringLiteral("coverage"))
    {
    }

private slots:
    void initTestCase();

    void projectOpens();
    void calculatorComputesTheMap();
    void pointerReadsTheLevelOverTheMap();
    void coverageWindowShowsACurvePerArea();
    void coveragePlotFollowsTheUnit();
    void areaWithoutPointsIsNamedInTheTable();
};

namespace {

using e2e::splButton;
// The level's place below the coordinates frame, in the central area's pixels.
const QRect levelLabel(560, 409, 89, 15);
// Over the turned map, above the audience, right of the array.
const QPoint overTheMap(520, 200);
// Over the side view's left margin, where no map lies.
const QPoint besideTheMap(150, 400);
// The length of area 1 (Text4), in the central area.
const QPoint areaLength = e2e::twipsCentre(2040 + 1080, 5160 + 720, 615, 285);

// Pixels near an area's curve colour (the plot draws them smoothed, so the edges blend).
int pixelsNear(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) < 24 &&
                     std::abs(pixel.green() - colour.green()) < 24 &&
                     std::abs(pixel.blue() - colour.blue()) < 24;
        }
    return count;
}

} // namespace

void TestDesktopCoverage::initTestCase()
{
    const QString failure = start(QStringLiteral("arena.ini"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestDesktopCoverage::projectOpens()
{
    QVERIFY2(findMainWindow(), "the project's window did not appear");
}

void TestDesktopCoverage::calculatorComputesTheMap()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.click(at(splButton)));
    const QString spl = waitForWindow(QStringLiteral("SPL Mapping"));
    QVERIFY2(!spl.isEmpty(), "no window \"SPL Mapping\" appeared");
    QVERIFY(m_display.focus(spl));
    // "START CALCULATOR" is the default button.
    QVERIFY(m_display.key(QStringLiteral("Return")));
    // A sanitizer build takes its time.
    QVERIFY2(m_display.waitForNoWindow(e2e::exactName(QStringLiteral("SPL Mapping")), 60000),
             "the calculator did not close after its run");
}

void TestDesktopCoverage::pointerReadsTheLevelOverTheMap()
{
    // Beside the map the level reads "–"; over it, a level in dB: a wider text in the same place.
    const auto inkOf = [this] {
        const QImage label = centralArea().copy(levelLabel);
        int ink = 0;
        for (int y = 0; y < label.height(); ++y)
            for (int x = 0; x < label.width(); ++x)
                ink += qGray(label.pixel(x, y)) < 96;
        return ink;
    };
    const auto moveTo = [this](QPoint central) {
        const QPoint screen = at(central);
        return m_display
            .run(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y())})
            .has_value();
    };
    QVERIFY(moveTo(besideTheMap));
    QTRY_VERIFY_WITH_TIMEOUT(inkOf() > 0, 10000);
    const int dash = inkOf();
    QVERIFY(moveTo(overTheMap));
    QTRY_VERIFY2_WITH_TIMEOUT(inkOf() > 3 * dash,
                              qPrintable(QStringLiteral("ink %1 against %2").arg(inkOf()).arg(dash)), 10000);
}

void TestDesktopCoverage::coverageWindowShowsACurvePerArea()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("alt+t")));
    QVERIFY(m_display.key(QStringLiteral("c")));
    const QString coverage = waitForWindow(QStringLiteral("Coverage"));
    QVERIFY2(!coverage.isEmpty(), "no window \"Coverage\" appeared");
    // The arena's three areas, each in its own colour.
    const QColor colours[] = {QColor(0, 90, 200), QColor(200, 60, 0), QColor(0, 140, 60)};
    for (const QColor& colour : colours)
        QTRY_VERIFY2_WITH_TIMEOUT(pixelsNear(m_display.windowImage(coverage), colour) > 200,
                                  qPrintable(colour.name()), 10000);
    shoot(QStringLiteral("coverage"));
}

void TestDesktopCoverage::coveragePlotFollowsTheUnit()
{
    // The coverage window stays open while the main window's View > Units changes: its plot is marked in
    // feet at once, and in metres again as it was.
    const QString coverage = waitForWindow(QStringLiteral("Coverage"));
    QVERIFY(!coverage.isEmpty());
    QVERIFY(m_display.focus(m_window));
    const auto settled = [this, &coverage] {
        QImage last;
        for (int tries = 0; tries < 100; ++tries, QTest::qWait(100)) {
            const QImage now = m_display.windowImage(coverage);
            if (!now.isNull() && now == last)
                return now;
            last = now;
        }
        return QImage();
    };
    const QImage metres = settled();
    QVERIFY(!metres.isNull());
    QVERIFY(m_display.key(QStringLiteral("alt+w u f")));
    QTRY_VERIFY2_WITH_TIMEOUT(m_display.windowImage(coverage) != metres, "the plot stayed in metres", 10000);
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("alt+w u m")));
    QTRY_VERIFY2_WITH_TIMEOUT(m_display.windowImage(coverage) == metres,
                              "the plot is not as it was in metres", 10000);
}

void TestDesktopCoverage::areaWithoutPointsIsNamedInTheTable()
{
    // Area 1 typed to no length has no audience points; the map computed again, the coverage window (still
    // open, its table along its bottom) names that area with the words in place of its figures.
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.click(at(areaLength)));
    QVERIFY(m_display.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_display.type(QStringLiteral("0")));
    QVERIFY(m_display.key(QStringLiteral("Tab")));
    calculatorComputesTheMap();
    if (QTest::currentTestFailed())
        return;

    const QString coverage = waitForWindow(QStringLiteral("Coverage"));
    QVERIFY2(!coverage.isEmpty(), "the window \"Coverage\" is gone");
    const std::optional<QRect> place = m_display.geometry(coverage);
    QVERIFY(place);
    QVERIFY(m_display.focus(coverage));
    QVERIFY(m_display.click(place->topLeft() + QPoint(place->width() / 2, place->height() - 24)));
    // The current cell copied, as a user takes a figure into another program: the first row's area, then
    // its first figure's place, which spans the four figures.
    const auto copied = [this](const QString& keys, const QString& expected) {
        QString text;
        if (!m_display.key(keys) || !m_display.key(QStringLiteral("ctrl+c")))
            return QStringLiteral("the keys were not typed");
        for (const QDeadlineTimer deadline(10000); !deadline.hasExpired(); QTest::qWait(100)) {
            text = m_display.run(QStringLiteral(DESKTOP_PROBE_PATH), {QStringLiteral("--clipboard")})
                       .value_or(QString());
            if (text == expected)
                return QString();
        }
        return QStringLiteral("copied \"%1\", not \"%2\"").arg(text, expected);
    };
    const QString area = copied(QStringLiteral("ctrl+Home"), QStringLiteral("Area 1"));
    QVERIFY2(area.isEmpty(), qPrintable(area));
    const QString figures = copied(QStringLiteral("Right Right Right"), QStringLiteral("no audience points"));
    QVERIFY2(figures.isEmpty(), qPrintable(figures));
    shoot(QStringLiteral("no-audience-points"));
}

QTEST_GUILESS_MAIN(TestDesktopCoverage)
#include "tst_desktop_coverage.moc"
