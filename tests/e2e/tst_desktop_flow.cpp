#include "x_display.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The whole program under a real X server, driven only by real input events from outside: what a user does
// with the keyboard and the mouse, checked by what a user would see (windows and screen colours).
class TestDesktopFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void wholeFlow();

private:
    // A point of the main window's central area, in pixels from its top-left corner, on the screen.
    QPoint at(int x, int y) const { return m_origin + QPoint(x, y); }
    void clickAt(int x, int y);
    void shoot(const QString& name);
    // Counts screen pixels of that colour within the rectangle (window-central coordinates).
    int countColour(const QImage& screen, const QRect& area, QRgb colour, int tolerance = 40) const;
    void waitForColour(const QRect& area, QRgb colour, int atLeast, const QString& what);

    XDisplay m_display;
    QProcess m_program;
    QString m_window;
    QPoint m_origin;
    QString m_shots;
    int m_shotNumber = 0;
    bool m_failed = false;
};

namespace {

// The layout is fixed in twips; 15 make a pixel. Centres of the controls the flow uses, in the central area.
QPoint twipsCentre(int left, int top, int width, int height)
{
    return {(left + width / 2) / 15, (top + height / 2) / 15};
}

const QPoint distanceField = twipsCentre(1080, 960, 735, 285);   // Text13 in its frame at y 120
const QPoint boxCountList = twipsCentre(1080, 480, 735, 315);    // Combo2
const QPoint firstAngleList = twipsCentre(1080, 2160, 735, 315); // Combo3(0)
const QPoint areaDistance = twipsCentre(2040 + 1080, 5160 + 360, 615, 285);
const QPoint splButton = twipsCentre(8160 + 240, 7200 + 240, 1215, 495);
const QPoint viewButton = twipsCentre(8160 + 240, 6360 + 300, 1215, 435);
// The side view's plotting region, where the map picture lies, and the strip left of its vertical axis.
const QRect mapRegion(240, 10, 500, 250);
const QRect boxStrip(128, 0, 96, 293);

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

void TestDesktopFlow::initTestCase()
{
    m_shots = QStringLiteral(E2E_SHOTS_DIR);
    QDir(m_shots).removeRecursively();
    QDir().mkpath(m_shots);
    const QString failure = m_display.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_program.setProcessEnvironment(m_display.environment());
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(QStringLiteral(SPLMAPPING_PATH), {});
    QVERIFY2(m_program.waitForStarted(10000), qPrintable(m_program.errorString()));
    const std::optional<QString> window =
        m_display.waitForWindow(QStringLiteral("^SPL MAPPING v\\.1\\.0$"), 60000);
    QVERIFY2(window, "the main window did not appear");
    m_window = *window;
    const std::optional<QRect> place = m_display.geometry(m_window);
    QVERIFY(place);
    // Below the menu bar the central area is exactly 539 pixels high.
    m_origin = QPoint(place->x(), place->y() + place->height() - 539);
}

void TestDesktopFlow::cleanup()
{
    if (QTest::currentTestFailed()) {
        m_failed = true;
        shoot(QStringLiteral("failure"));
    }
}

void TestDesktopFlow::cleanupTestCase()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(3000);
    }
    // Screenshots stay only when something failed, to be looked at.
    if (!m_failed)
        QDir(m_shots).removeRecursively();
}

void TestDesktopFlow::clickAt(int x, int y)
{
    QVERIFY(m_display.click(at(x, y)));
}

void TestDesktopFlow::shoot(const QString& name)
{
    m_display.screenshot().save(
        QStringLiteral("%1/%2-%3.png").arg(m_shots).arg(++m_shotNumber, 2, 10, QLatin1Char('0')).arg(name));
}

int TestDesktopFlow::countColour(const QImage& screen, const QRect& area, QRgb colour, int tolerance) const
{
    int count = 0;
    const QRect onScreen = area.translated(m_origin).intersected(screen.rect());
    for (int y = onScreen.top(); y <= onScreen.bottom(); ++y)
        for (int x = onScreen.left(); x <= onScreen.right(); ++x)
            if (near(screen.pixel(x, y), colour, tolerance))
                ++count;
    return count;
}

void TestDesktopFlow::waitForColour(const QRect& area, QRgb colour, int atLeast, const QString& what)
{
    int found = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        found = countColour(m_display.screenshot(), area, colour);
        if (found >= atLeast)
            return;
        QTest::qWait(100);
    }
    shoot(what);
    QFAIL(qPrintable(QStringLiteral("%1: %2 pixels of #%3, wanted %4")
                         .arg(what)
                         .arg(found)
                         .arg(colour & 0xffffff, 6, 16, QLatin1Char('0'))
                         .arg(atLeast)));
}

void TestDesktopFlow::wholeFlow()
{
    shoot(QStringLiteral("start"));
    // The side view's plotting region is white at start.
    waitForColour(mapRegion, qRgb(255, 255, 255), mapRegion.width() * mapRegion.height() * 9 / 10,
                  QStringLiteral("white pictures at start"));

    // "&Exit" ends the process with status 0.
    QVERIFY(m_display.focus(m_window));
    // The window handles its key events in order, so the menu is open by the time its letter arrives.
    QVERIFY(m_display.key(QStringLiteral("alt+f e")));
    QVERIFY2(m_program.waitForFinished(20000), "the program did not end on Exit");
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestDesktopFlow)
#include "tst_desktop_flow.moc"
