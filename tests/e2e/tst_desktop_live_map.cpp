#include "x_display.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace e2e;

// Live map, driven from outside with real input under a private X server: off at first, a change redraws
// the side view without a map; switched on in the View menu, a picked angle brings the map without any
// button pressed, and after a burst of picks the map shown is the one "START CALCULATOR" paints for the
// last design.
//
// The slots are steps in order; after a failed step the rest are skipped and the screen is kept.
class TestDesktopLiveMap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void theProjectOpens();
    void withoutLiveMapAChangeShowsNoMap();
    void liveMapIsSwitchedOnInTheViewMenu();
    void aPickedAngleBringsTheMap();
    void aBurstOfPicksEndsWithTheLastDesignsMap();

private:
    using ScreenCheck = std::function<QString(const QImage&)>;

    QImage centralArea() const;
    // Waits until the check on the central area passes (returns empty); fails with what it said last.
    void waitForCentral(const ScreenCheck& check, const QString& what, int timeoutMs = 30000);
    // Waits until the side view's plotting area stays the same for a second (a field's blinking caret may
    // change the rest); the central area as it settled.
    QImage settledCentral();
    // Opens the list whose arrow is at that point of the central area, steps down and picks.
    void pickFromList(QPoint arrow, int steps);

    XDisplay m_display;
    QProcess m_program;
    QTemporaryDir m_folder;
    QString m_window;
    QPoint m_origin;
    int m_centralTop = 0;
    DesktopSteps m_steps{m_display, QStringLiteral(E2E_SHOTS_DIR "/live-map")};
};

namespace {

constexpr int centralHeight = 539;
const QString caption = QStringLiteral("SPL MAPPING v.1.0");
const QString dash = QStringLiteral(" \u2013 ");

const QPoint firstAngleArrow = twipsArrow(1080, 120 + 2040, 735, 315);   // Combo3(0)
const QPoint splButton = twipsCentre(8160 + 240, 7200 + 240, 1215, 495); // Command2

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
    QVERIFY(m_folder.isValid());
    const QString project = m_folder.filePath(QStringLiteral("arena.ini"));
    QVERIFY(QFile::copy(QStringLiteral(EXAMPLES_DIR "/arena.ini"), project));
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
    const QString failure = m_display.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    endWithThisProcess(m_program);
    m_program.setProcessEnvironment(m_display.environment());
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.setWorkingDirectory(m_folder.path());
    m_program.start(QStringLiteral(SPLMAPPING_PATH), {QStringLiteral("arena.ini")});
    QVERIFY2(m_program.waitForStarted(10000), qPrintable(m_program.errorString()));
}

void TestDesktopLiveMap::init()
{
    m_steps.skipAfterFailure();
}

void TestDesktopLiveMap::cleanup()
{
    m_steps.recordFailure();
}

void TestDesktopLiveMap::cleanupTestCase()
{
    m_steps.finish(m_program);
}

QImage TestDesktopLiveMap::centralArea() const
{
    const QImage window = m_display.windowImage(m_window);
    if (window.isNull())
        return window;
    return window.copy(0, m_centralTop, window.width(), centralHeight);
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
    m_window = m_display.waitForWindow(exactName(QStringLiteral("arena.ini") + dash + caption), 60000)
                   .value_or(QString());
    QVERIFY2(!m_window.isEmpty(), "the main window did not appear");
    const std::optional<QRect> place = m_display.geometry(m_window);
    QVERIFY(place);
    m_centralTop = place->height() - centralHeight;
    m_origin = QPoint(place->x(), place->y() + m_centralTop);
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
    m_steps.shoot(QStringLiteral("live-map"));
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
        live.save(m_steps.shots() + QStringLiteral("/burst-live.png"));
        started.save(m_steps.shots() + QStringLiteral("/burst-started.png"));
        QFAIL("the live map after the burst is not the map \"START CALCULATOR\" paints for the last design");
    }
}

QTEST_GUILESS_MAIN(TestDesktopLiveMap)
#include "tst_desktop_live_map.moc"
