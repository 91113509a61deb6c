#include "desktop_test.h"

#include <QDeadlineTimer>
#include <QTest>

// The calculator's "Map" list as a user works it, driven from outside with real input under a private X
// server: the club example opened from the command line, its map computed in "Class bands", then again
// after picking "Level at each point"; the shown map changes, and back in "Class bands" it is the first one
// again. Then "Box by box" picked in the "Model" list gives a map of its own, and after box 1's angle is
// picked in its list the next box-by-box map follows the new tilt.
class TestMapStyleFlow : public DesktopTest
{
    Q_OBJECT

public:
    TestMapStyleFlow()
        : DesktopTest(QStringLiteral("map-style"))
    {
    }

private slots:
    void initTestCase();

    void exampleOpens();
    void bandsMapIsShown();
    void levelAtEachPointChangesTheMap();
    void classBandsAgainGiveTheFirstMap();
    void boxByBoxGivesAnotherMap();
    void boxByBoxFollowsTheTilt();

private:
    // "SPL CALCULATOR", then in the calculator the entry (0 or 1) of the list at that point of the window
    // picked with the keys, then "START CALCULATOR"; the map region once the run has painted it, null when
    // it never was.
    QImage mapWith(QPoint list, int entry);
    QImage mapRegion() const;

    QImage m_bands;
    QImage m_boxByBox;
};

namespace {

// In the main window's central area: "SPL CALCULATOR" in its frame, and box 1's angle list.
using e2e::splButton;
const QPoint firstAngleArrow = e2e::twipsArrow(1080, 120 + 2040, 735, 315);
// In the calculator window: the "Map" and "Model" lists and "START CALCULATOR".
const QPoint mapStyleList = e2e::twipsCentre(960, 2160, 1815, 315);
const QPoint levelModelList = e2e::twipsCentre(960, 4080, 1815, 315);
using e2e::startButton;
// The shown map right of the side view's vertical axis and above its floor line, in the central area.
const QRect mapRegionInCentral(240, 10, 490, 250);

// How many pixels differ between two pictures of one size.
int differingPixels(const QImage& a, const QImage& b)
{
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
}

bool isWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0xffffff)
                return false;
    return true;
}

} // namespace

void TestMapStyleFlow::initTestCase()
{
    const QString failure = start(QStringLiteral("club.ini"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QImage TestMapStyleFlow::mapRegion() const
{
    const QImage window = m_display.windowImage(m_window);
    if (window.isNull())
        return {};
    return window.copy(mapRegionInCentral.translated(0, window.height() - centralHeight));
}

QImage TestMapStyleFlow::mapWith(QPoint list, int entry)
{
    const XDisplay& display = m_display;
    if (!display.focus(m_window) || !display.click(at(splButton)))
        return {};
    const QString spl = waitForWindow(QStringLiteral("SPL Mapping"));
    if (spl.isEmpty())
        return {};
    const std::optional<QRect> place = display.geometry(spl);
    // No window manager: no frame, the window's place is its client area's.
    if (!place || !display.focus(spl) || !display.click(place->topLeft() + list))
        return {};
    // The list's popup opens on the click and takes the keys: the first entry, then as many down.
    QTest::qWait(300);
    if (!display.key(entry == 0 ? QStringLiteral("Home Return") : QStringLiteral("Home Down Return")))
        return {};
    QTest::qWait(300);
    shoot(QStringLiteral("calculator-%1-%2").arg(list == mapStyleList ? "map" : "model").arg(entry));
    if (!display.click(place->topLeft() + startButton))
        return {};
    // The run hides the window first and paints the map when it is done; a sanitizer build takes its time.
    if (!display.waitForNoWindow(e2e::exactName(QStringLiteral("SPL Mapping")), 60000))
        return {};
    // The map is there once the picture stops changing.
    QImage last;
    for (const QDeadlineTimer deadline(30000); !deadline.hasExpired(); QTest::qWait(300)) {
        const QImage now = mapRegion();
        if (!now.isNull() && !isWhite(now) && now == last)
            return now;
        last = now;
    }
    return {};
}

void TestMapStyleFlow::exampleOpens()
{
    QVERIFY2(findMainWindow(), "no window \"club.ini \u2013 SPL MAPPING v.1.0\" appeared");
}

void TestMapStyleFlow::bandsMapIsShown()
{
    m_bands = mapWith(mapStyleList, 0);
    QVERIFY2(!m_bands.isNull(), "no map was painted in \"Class bands\"");
}

void TestMapStyleFlow::levelAtEachPointChangesTheMap()
{
    const QImage points = mapWith(mapStyleList, 1);
    QVERIFY2(!points.isNull(), "no map was painted in \"Level at each point\"");
    // Much of the picture changes: the bands' runs of each class give way to the cells' own colours.
    const int differ = differingPixels(m_bands, points);
    QVERIFY2(differ > points.width() * points.height() / 10, qPrintable(QString::number(differ)));
}

void TestMapStyleFlow::classBandsAgainGiveTheFirstMap()
{
    const QImage again = mapWith(mapStyleList, 0);
    QVERIFY2(!again.isNull(), "no map was painted in \"Class bands\" again");
    QCOMPARE(differingPixels(again, m_bands), 0);
}

void TestMapStyleFlow::boxByBoxGivesAnotherMap()
{
    m_boxByBox = mapWith(levelModelList, 1);
    QVERIFY2(!m_boxByBox.isNull(), "no map was painted box by box");
    shoot(QStringLiteral("box-by-box"));
    // The lobes and the unturned grid change much of the picture.
    const int differ = differingPixels(m_bands, m_boxByBox);
    QVERIFY2(differ > m_boxByBox.width() * m_boxByBox.height() / 10, qPrintable(QString::number(differ)));
}

void TestMapStyleFlow::boxByBoxFollowsTheTilt()
{
    const QString failure = m_display.pickFromList(m_window, at(firstAngleArrow), 4);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QTest::qWait(300);
    // The calculator keeps its model between openings; picked again, it stays.
    const QImage tilted = mapWith(levelModelList, 1);
    QVERIFY2(!tilted.isNull(), "no map was painted box by box after the tilt changed");
    shoot(QStringLiteral("box-by-box-tilted"));
    const int differ = differingPixels(m_boxByBox, tilted);
    QVERIFY2(differ > tilted.width() * tilted.height() / 20, qPrintable(QString::number(differ)));
}

QTEST_GUILESS_MAIN(TestMapStyleFlow)
#include "tst_map_style_flow.moc"
