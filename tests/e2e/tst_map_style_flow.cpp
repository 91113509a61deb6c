#include "desktop_test.h"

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

    QImage m_bands;
    QImage m_boxByBox;
};

namespace {

// In the main window's central area: box 1's angle list.
const QPoint firstAngleArrow = e2e::twipsArrow(1080, 120 + 2040, 735, 315);
// In the calculator window: the "Map" and "Model" lists.
const QPoint mapStyleList = e2e::twipsCentre(960, 2160, 1815, 315);
const QPoint levelModelList = e2e::twipsCentre(960, 4080, 1815, 315);
// The shown map right of the side view's vertical axis and above its floor line, in the central area.
const QRect mapRegionInCentral(240, 10, 490, 250);

} // namespace

using e2e::differingPixels;

void TestMapStyleFlow::initTestCase()
{
    const QString failure = start(QStringLiteral("club.ini"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QImage TestMapStyleFlow::mapWith(QPoint list, int entry)
{
    return mapAfterPicking(
        list, entry, mapRegionInCentral,
        QStringLiteral("calculator-%1-%2").arg(list == mapStyleList ? "map" : "model").arg(entry));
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
