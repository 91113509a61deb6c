#include "desktop_test.h"

#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace e2e;

// Live map, driven from outside with real input under a private X server: off at first, a change redraws
// the side view without a map; switched on in the View menu, a picked angle brings the map without any
// button pressed, and after a burst of picks the map shown is the one "START CALCULATOR" paints for the
// last design.
class TestDesktopLiveMap : public DesktopTest
{
    Q_OBJECT

public:
    TestDesktopLiveMap()
        : DesktopTest(QStringLiteral("live-map"))
    {
    }

private slots:
    void initTestCase();

    void theProjectOpens();
    void withoutLiveMapAChangeShowsNoMap();
    void liveMapIsSwitchedOnInTheViewMenu();
    void aPickedAngleBringsTheMap();
    void aBurstOfPicksEndsWithTheLastDesignsMap();

private:
    using ScreenCheck = std::function<QString(const QImage&)>;

    // Waits until the check on the central area passes (returns empty); fails with what it said last.
    void waitForCentral(const ScreenCheck& check, const QString& what, int timeoutMs = 30000);
    // Waits until the side view's plotting area stays the same for a second (a field's blinking caret may
    // change the rest); the central area as it settled.
    QImage settledCentral();
    // Opens the list whose arrow is at that point of the central area, steps down and picks.
    void pickFromList(QPoint arrow, int steps);
};

namespace {

const QPoint firstAngleArrow = twipsArrow(1080, 120 + 2040, 735, 315); // Combo3(0)

// The side view's plotting area, right of its vertical axis and above its floor line, where the map shows.
constexpr int verticalAxisX = 128 + 2 + 18 * 617 / 118;
constexpr int floorLineY = 2 + 110 * 289 / 118;
const QRect plotRegion(verticalAxisX + 2, 2, 745 - verticalAxisX - 2, floorLineY - 3 - 2);

// Pixels of the plotting area in strong colours: the map's bands, and the side view's thin rays.
int colouredPixels(const QImage& image)
{
    int count = 0;
    const QRect inside = plotRegion.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
            const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
            count += high - low > 120;
        }
    return count;
}

// The map covers at least a third of the plotting area.
QString mapShown(const QImage& image)
{
    const int wanted = plotRegion.width() * plotRegion.height() / 3;
    const int count = colouredPixels(image);
    if (count >= wanted)
        return {};
    return QStringLiteral("%1 coloured pixels over the side view, wanted %2").arg(count).arg(wanted);
}

QString noMap(const QImage& image)
{
    // The rays alone colour a few hundredths of the area.
    const int limit = plotRegion.width() * plotRegion.height() / 10;
    const int count = colouredPixels(image);
    if (count < limit)
        return {};
    return QStringLiteral("%1 coloured pixels over the side view, wanted fewer than %2")
        .arg(count)
        .arg(limit);
}

} // namespace

void TestDesktopLiveMap::initTestCase()
{
    const QString failure = start(QStringLiteral("arena.ini"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestDesktopLiveMap::waitForCentral(const ScreenCheck& check, const QString& what, int timeoutMs)
{
    const QString problem = waitUntil([&] { return check(centralArea()); }, timeoutMs);
    if (!problem.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1: %2").arg(what, problem)));
}

QImage TestDesktopLiveMap::settledCentral()
{
    QImage last = centralArea();
    QDeadlineTimer still(1000);
    for (const QDeadlineTimer deadline(30000); !deadline.hasExpired(); QTest::qWait(100)) {
        const QImage now = centralArea();
        if (now.copy(plotRegion) != last.copy(plotRegion)) {
            last = now;
            still = QDeadlineTimer(1000);
        } else if (still.hasExpired()) {
            return now;
        }
    }
    return {};
}

void TestDesktopLiveMap::pickFromList(QPoint arrow, int steps)
{
    const QString failure = m_display.pickFromList(m_window, m_origin + arrow, steps);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestDesktopLiveMap::theProjectOpens()
{
    QVERIFY2(findMainWindow(), "the main window did not appear");
}

void TestDesktopLiveMap::withoutLiveMapAChangeShowsNoMap()
{
    const QImage before = settledCentral();
    pickFromList(firstAngleArrow, 2);
    if (QTest::currentTestFailed())
        return;
    waitForCentral(
        [before](const QImage& image) {
            return image.copy(plotRegion) != before.copy(plotRegion)
                       ? QString()
                       : QStringLiteral("the side view did not change");
        },
        QStringLiteral("box 1's angle picked"));
    const QImage after = settledCentral();
    QCOMPARE(noMap(after), QString());
}

void TestDesktopLiveMap::liveMapIsSwitchedOnInTheViewMenu()
{
    QVERIFY(m_display.focus(m_window));
    // The window handles its key events in order, so the menu is open by the time its letter arrives.
    QVERIFY(m_display.key(QStringLiteral("alt+w l")));
    QTest::qWait(300);
    // Switching on computes nothing yet: the next change does.
    QCOMPARE(noMap(settledCentral()), QString());
}

void TestDesktopLiveMap::aPickedAngleBringsTheMap()
{
    pickFromList(firstAngleArrow, 3);
    if (QTest::currentTestFailed())
        return;
    waitForCentral(mapShown, QStringLiteral("the live map after box 1's angle was picked"));
    // No calculator window came up for it.
    QVERIFY(m_display.windows(exactName(QStringLiteral("SPL Mapping"))).isEmpty());
    shoot(QStringLiteral("live-map"));
}

void TestDesktopLiveMap::aBurstOfPicksEndsWithTheLastDesignsMap()
{
    const QImage first = settledCentral();
    QVERIFY(!first.isNull());
    // The list keeps the focus after its pick: each arrow key picks the next angle, faster than a map.
    QVERIFY(m_display.key(QStringLiteral("Down Down Down Down Down")));
    const QImage live = settledCentral();
    QVERIFY2(!live.isNull(), "the window did not settle after the picks");
    QCOMPARE(mapShown(live), QString());
    QVERIFY2(live.copy(plotRegion) != first.copy(plotRegion), "the picks did not change the map");
    // The run of "START CALCULATOR" paints the map of the design as it stands: the live one, to the pixel.
    QVERIFY(m_display.click(m_origin + splButton));
    const QString calculator =
        m_display.waitForWindow(exactName(QStringLiteral("SPL Mapping"))).value_or(QString());
    QVERIFY2(!calculator.isEmpty(), "\"SPL CALCULATOR\" opened no window");
    QVERIFY(m_display.focus(calculator));
    QVERIFY(m_display.key(QStringLiteral("Return")));
    QVERIFY(m_display.waitForNoWindow(exactName(QStringLiteral("SPL Mapping"))));
    const QImage started = settledCentral();
    QVERIFY(!started.isNull());
    if (started.copy(plotRegion) != live.copy(plotRegion)) {
        live.save(shots() + QStringLiteral("/burst-live.png"));
        started.save(shots() + QStringLiteral("/burst-started.png"));
        QFAIL("the live map after the burst is not the map \"START CALCULATOR\" paints for the last design");
    }
}

QTEST_GUILESS_MAIN(TestDesktopLiveMap)
#include "tst_desktop_live_map.moc"
