#include "desktop_test.h"

#include <QTest>

// Tools > "Box Gains and Delays…" as a user works it, driven from outside with real input under a private X
// server: the club example opened from the command line and mapped box by box; the window opened from the
// Tools menu, box 1's gain typed into its cell; the next box-by-box map differs from the first, and with the
// gain typed back to 0 it is the first again.
class TestBoxGainsFlow : public DesktopTest
{
    Q_OBJECT

public:
    TestBoxGainsFlow()
        : DesktopTest(QStringLiteral("box-gains"))
    {
    }

private slots:
    void initTestCase();

    void exampleOpens();
    void boxByBoxMapIsShown();
    void windowOpensFromTheToolsMenu();
    void aLowerGainChangesTheMap();
    void theGainBackAtZeroGivesTheFirstMap();

private:
    // "SPL CALCULATOR", "Box by box" picked in the calculator's "Model" list, "START CALCULATOR"; the map
    // region once the run has painted it, null when it never was.
    QImage boxByBoxMap();
    // Box 1's gain typed into its cell of the window, and the cell left with Return.
    void typeFirstGain(const QString& text);

    QImage m_first;
};

namespace {

// In the calculator window: the "Model" list.
const QPoint levelModelList = e2e::twipsCentre(960, 4080, 1815, 315);
// The shown map right of the side view's vertical axis and above its floor line, in the central area.
const QRect mapRegionInCentral(240, 10, 490, 250);

const QString windowName = QStringLiteral("Box Gains and Delays");

} // namespace

using e2e::differingPixels;

void TestBoxGainsFlow::initTestCase()
{
    const QString failure = start(QStringLiteral("club.ini"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QImage TestBoxGainsFlow::boxByBoxMap()
{
    return mapAfterPicking(levelModelList, 1, mapRegionInCentral);
}

void TestBoxGainsFlow::typeFirstGain(const QString& text)
{
    const QString window = waitForWindow(windowName);
    QVERIFY2(!window.isEmpty(), "the window is not open");
    QVERIFY(m_display.focus(window));
    // The table has the focus on box 1's gain: typing replaces the cell's text, Return takes it.
    QVERIFY(m_display.key(QStringLiteral("ctrl+Home")));
    // xdotool would take a leading minus for an option of its own: that key is pressed by name.
    const bool negative = text.startsWith(QLatin1Char('-'));
    QVERIFY(!negative || m_display.key(QStringLiteral("minus")));
    QVERIFY(m_display.type(negative ? text.mid(1) : text));
    QVERIFY(m_display.key(QStringLiteral("Return")));
    QTest::qWait(300);
    shoot(QStringLiteral("gain-%1").arg(text));
    // "Close": the window stands over the map, which is read from the screen.
    QVERIFY(m_display.key(QStringLiteral("alt+c")));
    QVERIFY(m_display.waitForNoWindow(e2e::exactName(windowName)));
}

void TestBoxGainsFlow::exampleOpens()
{
    QVERIFY2(findMainWindow(), "no window \"club.ini \u2013 SPL MAPPING v.1.0\" appeared");
}

void TestBoxGainsFlow::boxByBoxMapIsShown()
{
    m_first = boxByBoxMap();
    QVERIFY2(!m_first.isNull(), "no map was painted box by box");
}

void TestBoxGainsFlow::windowOpensFromTheToolsMenu()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("alt+t")));
    QVERIFY(m_display.key(QStringLiteral("g")));
    const QString window = waitForWindow(windowName);
    QVERIFY2(!window.isEmpty(), "Tools > \"Box Gains and Delays…\" opened no window");
    shoot(QStringLiteral("box-gains-window"));
}

void TestBoxGainsFlow::aLowerGainChangesTheMap()
{
    typeFirstGain(QStringLiteral("-30"));
    if (QTest::currentTestFailed())
        return;
    const QImage lowered = boxByBoxMap();
    QVERIFY2(!lowered.isNull(), "no map was painted box by box after the gain was typed");
    shoot(QStringLiteral("lowered"));
    // Box 1 covers the back of the room: its seats fall by several classes.
    const int differ = differingPixels(m_first, lowered);
    QVERIFY2(differ > lowered.width() * lowered.height() / 50, qPrintable(QString::number(differ)));
}

void TestBoxGainsFlow::theGainBackAtZeroGivesTheFirstMap()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("alt+t")));
    QVERIFY(m_display.key(QStringLiteral("g")));
    typeFirstGain(QStringLiteral("0"));
    if (QTest::currentTestFailed())
        return;
    const QImage again = boxByBoxMap();
    QVERIFY2(!again.isNull(), "no map was painted box by box after the gain was put back");
    QCOMPARE(differingPixels(again, m_first), 0);
}

QTEST_GUILESS_MAIN(TestBoxGainsFlow)
#include "tst_box_gains_flow.moc"
