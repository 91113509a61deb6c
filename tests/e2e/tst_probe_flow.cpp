#include "desktop_test.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QLocale>
#include <QTest>

#include <cmath>
#include <cstdlib>

// Listener probes as a user places one, driven from outside with real input under a private X server: the
// club example mapped box by box, Tools > "Probes…", "Place probe" and a click over the audience in the side
// view; the probe's marker then shows there and its response curve in the probe window, and a splay picked
// in box 2's angle list changes the curve. Then View > Units "Feet": the table and the arrivals read feet, a
// place typed in feet is taken in feet, and a place at a box is refused in feet.
class TestProbeFlow : public DesktopTest
{
    Q_OBJECT

public:
    TestProbeFlow()
        : DesktopTest(QStringLiteral("probes"))
    {
    }

private slots:
    void initTestCase();

    void exampleOpens();
    void mapIsComputedBoxByBox();
    void probeWindowOpensFromTheToolsMenu();
    void clickInTheSideViewPlacesAMarkedProbe();
    void probeWindowShowsItsResponseCurve();
    void splayChangesTheCurve();
    void feetRewriteTheProbesPlace();
    void placeTypedInFeetIsHeardInFeet();
    void placeAtABoxIsRefusedInFeet();

private:
    QImage central() const;
    QImage probeWindow() const;
    // Clicks that point of the probe window, presses the keys there, then Ctrl+C: the text that reaches the
    // clipboard, once it is another than the last one read; empty when none came.
    QString copyFromProbeWindow(QPoint inWindow, const QString& keys);
    // Types the text into the probe table's cell (row 0, that column) and takes it with Enter.
    bool typeIntoTable(int column, const QString& text);

    QString m_probes;
    QImage m_sideViewBefore;
    QImage m_curveBefore;
    QString m_copied; // the clipboard's text last read
    QString m_xInMetres;
};

namespace {

// In the main window's central area: the text part of box 2's angle list, left of its arrow, and a place over
// the audience right of the hang.
const QPoint secondAngleText((1080 + 200) / 15, (120 + 2040 + 360 + 315 / 2) / 15);
const QPoint overTheAudience(485, 200);
// The side view (Picture1 at 128, 0 in the central area, 621 x 293).
const QRect sideViewRegion(130, 2, 617, 289);
// In the calculator window: the "Model" list.
const QPoint levelModelList = e2e::twipsCentre(960, 4080, 1815, 315);

// In the probe window: a place in the probe table, below its one row, and one in the arrivals table.
const QPoint inProbeTable(60, 44);
const QPoint inArrivalTable(100, 560);

// The keys from a table's first cell to its second column in row 0.
const QString toRow0Column1 = QStringLiteral("ctrl+Home Right");

// The club hangs its first box from 5 m, tilted 14 degrees: the box's acoustic centre lies half its front
// (0.32 m) down its face, at x -0.16 sin 14 = -0.0387 m (-0.127 ft), y 5 - 0.16 cos 14 = 4.8448 m
// (15.895 ft). A place 6 ft out and 8 ft down from it is 10 ft away; one at x 0 and the centre's height lies
// 0.127 ft (0.039 m) from it.
const QString sixFeetOut = QStringLiteral("5.87");
const QString eightFeetDown = QStringLiteral("7.89");
const QString besideBox1X = QStringLiteral("0");
const QString besideBox1Y = QStringLiteral("15.89");

// The first probe's colour, as its marker and its curve are drawn.
const QRgb firstProbe = qRgb(31, 119, 180);

// Pixels within a small distance of the colour: a curve drawn smooth has few of its exact colour.
int pixelsNear(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                         std::abs(qBlue(p) - qBlue(colour)) <
                     40;
        }
    return count;
}

int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
}

} // namespace

void TestProbeFlow::initTestCase()
{
    const QString failure = start(QStringLiteral("club.ini"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QImage TestProbeFlow::central() const
{
    const QImage window = m_display.windowImage(m_window);
    if (window.isNull())
        return {};
    return window.copy(sideViewRegion.translated(0, window.height() - centralHeight));
}

QImage TestProbeFlow::probeWindow() const
{
    return m_probes.isEmpty() ? QImage() : m_display.windowImage(m_probes);
}

void TestProbeFlow::exampleOpens()
{
    QVERIFY2(findMainWindow(), "no window \"club.ini \u2013 SPL MAPPING v.1.0\" appeared");
}

void TestProbeFlow::mapIsComputedBoxByBox()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.click(at(e2e::splButton)));
    const QString spl = waitForWindow(QStringLiteral("SPL Mapping"));
    QVERIFY2(!spl.isEmpty(), "no window \"SPL Mapping\" appeared");
    const std::optional<QRect> place = m_display.geometry(spl);
    QVERIFY(place);
    QVERIFY(m_display.focus(spl));
    QVERIFY(m_display.click(place->topLeft() + levelModelList));
    QTest::qWait(300);
    QVERIFY(m_display.key(QStringLiteral("Home Down Return")));
    QTest::qWait(300);
    QVERIFY(m_display.click(place->topLeft() + e2e::startButton));
    QVERIFY(m_display.waitForNoWindow(e2e::exactName(QStringLiteral("SPL Mapping")), 60000));
    m_sideViewBefore = central();
    QVERIFY(!m_sideViewBefore.isNull());
    QCOMPARE(pixelsNear(m_sideViewBefore, firstProbe), 0);
}

void TestProbeFlow::probeWindowOpensFromTheToolsMenu()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("alt+t")));
    QVERIFY(m_display.key(QStringLiteral("p")));
    m_probes = waitForWindow(QStringLiteral("Probes"));
    QVERIFY2(!m_probes.isEmpty(), "Tools > \"Probes…\" opened no window");
    // Aside, below the side view, which the click must reach: there is no window manager to place it.
    QVERIFY(m_display.move(m_probes, at(QPoint(0, sideViewRegion.bottom() + 20))));
    QTest::qWait(300);
    m_curveBefore = probeWindow();
    QVERIFY(!m_curveBefore.isNull());
    shoot(QStringLiteral("probe-window"));
}

void TestProbeFlow::clickInTheSideViewPlacesAMarkedProbe()
{
    QVERIFY(m_display.focus(m_probes));
    QVERIFY(m_display.key(QStringLiteral("alt+p")));
    QTest::qWait(300);
    QVERIFY(m_display.click(at(overTheAudience)));
    QImage now;
    for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(200)) {
        now = central();
        if (pixelsNear(now, firstProbe) > 10)
            break;
    }
    shoot(QStringLiteral("placed"));
    QVERIFY2(pixelsNear(now, firstProbe) > 10, "no probe marker appeared in the side view");
    QVERIFY(differingPixels(now, m_sideViewBefore) > 10);
}

void TestProbeFlow::probeWindowShowsItsResponseCurve()
{
    QImage now;
    for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(200)) {
        now = probeWindow();
        if (pixelsNear(now, firstProbe) > 300)
            break;
    }
    shoot(QStringLiteral("curve"));
    QVERIFY2(pixelsNear(now, firstProbe) > 300, qPrintable(QString::number(pixelsNear(now, firstProbe))));
    QVERIFY(pixelsNear(m_curveBefore, firstProbe) < 50);
    m_curveBefore = now;
}

void TestProbeFlow::splayChangesTheCurve()
{
    // Box 2's splay from the club's 3 degrees to 5, typed into its list and taken with Enter.
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.click(at(secondAngleText)));
    QVERIFY(m_display.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_display.type(QStringLiteral("5")));
    QVERIFY(m_display.key(QStringLiteral("Return")));
    QImage now;
    for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(200)) {
        now = probeWindow();
        if (differingPixels(now, m_curveBefore) > 200)
            break;
    }
    shoot(QStringLiteral("splay-changed"));
    QVERIFY2(differingPixels(now, m_curveBefore) > 200, "the probe's curve did not follow the splay");
    QVERIFY(pixelsNear(now, firstProbe) > 300);
}

QString TestProbeFlow::copyFromProbeWindow(QPoint inWindow, const QString& keys)
{
    const std::optional<QRect> place = m_display.geometry(m_probes);
    if (!place || !m_display.focus(m_probes) || !m_display.click(place->topLeft() + inWindow) ||
        !m_display.key(keys) || !m_display.key(QStringLiteral("ctrl+c")))
        return {};
    for (const QDeadlineTimer deadline(10000); !deadline.hasExpired(); QTest::qWait(100)) {
        const QString text = clipboardText();
        if (!text.isEmpty() && text != m_copied) {
            m_copied = text;
            return text;
        }
    }
    return {};
}

bool TestProbeFlow::typeIntoTable(int column, const QString& text)
{
    const std::optional<QRect> place = m_display.geometry(m_probes);
    return place && m_display.focus(m_probes) && m_display.click(place->topLeft() + inProbeTable) &&
           m_display.key(QStringLiteral("ctrl+Home") + QStringLiteral(" Right").repeated(column)) &&
           m_display.key(QStringLiteral("F2 ctrl+a")) && m_display.type(text) &&
           m_display.key(QStringLiteral("Return"));
}

void TestProbeFlow::feetRewriteTheProbesPlace()
{
    // Enter, which took the splay, also pressed "SPL CALCULATOR": its window, modal, is closed first.
    const QString calculator = waitForWindow(QStringLiteral("SPL Mapping"));
    QVERIFY2(!calculator.isEmpty(), "no window \"SPL Mapping\" appeared after Enter");
    QVERIFY(m_display.focus(calculator));
    QVERIFY(m_display.key(QStringLiteral("Escape")));
    QVERIFY(m_display.waitForNoWindow(e2e::exactName(QStringLiteral("SPL Mapping"))));
    // The side view is no longer clicked: the main window goes to the screen's top and the probe window
    // below its middle, where a message box opens over the main window, and with its arrivals in view.
    const std::optional<QRect> main = m_display.geometry(m_window);
    QVERIFY(main);
    QVERIFY(m_display.move(m_window, QPoint(0, 0)));
    QVERIFY(m_display.move(m_probes, QPoint(0, main->height() / 2 + 60)));
    QTest::qWait(300);
    // The clicked probe's x as the table reads it in metres, then in feet once View > Units is "Feet".
    m_xInMetres = copyFromProbeWindow(inProbeTable, toRow0Column1);
    bool number = false;
    const double metres = QLocale::c().toDouble(m_xInMetres, &number);
    QVERIFY2(number && metres > 1, qPrintable(QStringLiteral("x reads \"%1\"").arg(m_xInMetres)));
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("alt+w u f")));
    const QString inFeet = copyFromProbeWindow(inProbeTable, toRow0Column1);
    const double feet = QLocale::c().toDouble(inFeet, &number);
    QVERIFY2(number, qPrintable(QStringLiteral("x reads \"%1\" in feet").arg(inFeet)));
    // Two decimals of a foot, from a metres text to the centimetre.
    QVERIFY2(std::abs(feet * 0.3048 - metres) <= 0.005 * 0.3048 + 1e-9,
             qPrintable(QStringLiteral("%1 ft for %2 m").arg(inFeet, m_xInMetres)));
    QCOMPARE(inFeet.section(QLatin1Char('.'), 1).size(), 2);
    shoot(QStringLiteral("feet"));
}

void TestProbeFlow::placeTypedInFeetIsHeardInFeet()
{
    // The table reads the place as typed, and box 1's sound comes from ten feet away.
    QVERIFY(typeIntoTable(1, sixFeetOut));
    QVERIFY(typeIntoTable(2, eightFeetDown));
    QCOMPARE(copyFromProbeWindow(inProbeTable, toRow0Column1), sixFeetOut);
    QCOMPARE(copyFromProbeWindow(inProbeTable, QStringLiteral("ctrl+Home Right Right")), eightFeetDown);
    QCOMPARE(copyFromProbeWindow(inArrivalTable, toRow0Column1), QStringLiteral("10.00"));
    shoot(QStringLiteral("typed-in-feet"));
}

void TestProbeFlow::placeAtABoxIsRefusedInFeet()
{
    QVERIFY(typeIntoTable(1, besideBox1X));
    QCOMPARE(copyFromProbeWindow(inProbeTable, toRow0Column1), QStringLiteral("0.00"));
    QVERIFY(typeIntoTable(2, besideBox1Y));
    const QString warning = waitForWindow(QStringLiteral("Warning"));
    QVERIFY2(!warning.isEmpty(), "no window \"Warning\" appeared");
    shoot(QStringLiteral("refused-in-feet"));
    // The same refusal in metres must look different, or the comparison would prove nothing.
    const QString refusal = QStringLiteral(
        "Probe \"Probe 1\" lies within %1 of box 1's acoustic centre, where a level has no meaning: place it "
        "farther from the box");
    const QString shown = messageBoxShows(warning, refusal.arg(QStringLiteral("0.33 ft")),
                                          refusal.arg(QStringLiteral("0.1 m")));
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    // Enter presses the box's OK.
    QVERIFY(m_display.focus(warning));
    QVERIFY(m_display.key(QStringLiteral("Return")));
    QVERIFY(m_display.waitForNoWindow(e2e::exactName(QStringLiteral("Warning"))));
    // The probe stays where it was.
    QCOMPARE(copyFromProbeWindow(inProbeTable, QStringLiteral("ctrl+Home Right Right")), eightFeetDown);
}

QTEST_GUILESS_MAIN(TestProbeFlow)
#include "tst_probe_flow.moc"
