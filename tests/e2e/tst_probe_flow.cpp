#include "desktop_test.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QTest>

#include <cstdlib>

// Listener probes as a user places one, driven from outside with real input under a private X server: the
// club example mapped box by box, Tools > "Probes…", "Place probe" and a click over the audience in the side
// view; the probe's marker then shows there and its response curve in the probe window, and a splay picked
// in box 2's angle list changes the curve.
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

private:
    QImage central() const;
    QImage probeWindow() const;

    QString m_probes;
    QImage m_sideViewBefore;
    QImage m_curveBefore;
};

namespace {

// In the main window's central area: the text part of box 2's angle list, left of its arrow, and a place over the audience right of the hang.
const QPoint secondAngleText((1080 + 200) / 15, (120 + 2040 + 360 + 315 / 2) / 15);
const QPoint overTheAudience(485, 200);
// The side view (Picture1 at 128, 0 in the central area, 621 x 293).
const QRect sideViewRegion(130, 2, 617, 289);
// In the calculator window: the "Model" list.
const QPoint levelModelList = e2e::twipsCentre(960, 4080, 1815, 315);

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

QTEST_GUILESS_MAIN(TestProbeFlow)
#include "tst_probe_flow.moc"
