#include "x_display.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The coverage figures as a user reaches them, driven from outside with real input under a private X
// server: a project named on the command line, its map computed from the calculator, the level read under
// the pointer, and the coverage window opened from the Tools menu showing a curve for each area.
//
// The slots are steps in order; after a failed step the rest are skipped and the screen is kept.
class TestDesktopCoverage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void projectOpens();
    void calculatorComputesTheMap();
    void pointerReadsTheLevelOverTheMap();
    void coverageWindowShowsACurvePerArea();

private:
    QString waitForWindow(const QString& name, int timeoutMs = 20000);
    QImage centralArea() const;
    void shoot(const QString& name);

    XDisplay m_display;
    QProcess m_program;
    QTemporaryDir m_folder;
    QString m_window;
    QPoint m_origin;
    QString m_shots;
    bool m_failed = false;
};

namespace {

constexpr int centralHeight = 539;
const QString caption = QStringLiteral("hall.ini \u2013 SPL MAPPING v.1.0");

QPoint twipsCentre(int left, int top, int width, int height)
{
    return {(left + width / 2) / 15, (top + height / 2) / 15};
}

const QPoint splButton = twipsCentre(8160 + 240, 7200 + 240, 1215, 495); // Command2
// The level's place below the coordinates frame, in the central area's pixels.
const QRect levelLabel(560, 409, 89, 15);
// Over the turned map, above the audience, right of the array.
const QPoint overTheMap(520, 200);
// Over the side view's left margin, where no map lies.
const QPoint besideTheMap(150, 400);

QString exactName(const QString& name)
{
    return QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$');
}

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
    m_shots = QStringLiteral(E2E_SHOTS_DIR) + QStringLiteral("/coverage");
    QDir(m_shots).removeRecursively();
    QDir().mkpath(m_shots);
    QVERIFY(m_folder.isValid());
    const QString project = m_folder.filePath(QStringLiteral("hall.ini"));
    QVERIFY(QFile::copy(QStringLiteral(EXAMPLES_DIR "/arena.ini"), project));
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
    const QString failure = m_display.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    endWithThisProcess(m_program);
    m_program.setProcessEnvironment(m_display.environment());
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.setWorkingDirectory(m_folder.path());
    m_program.start(QStringLiteral(SPLMAPPING_PATH), {QStringLiteral("hall.ini")});
    QVERIFY2(m_program.waitForStarted(10000), qPrintable(m_program.errorString()));
}

void TestDesktopCoverage::init()
{
    if (m_failed)
        QSKIP("an earlier step failed");
}

void TestDesktopCoverage::cleanup()
{
    if (QTest::currentTestFailed()) {
        m_failed = true;
        shoot(QStringLiteral("failure-") + QString::fromLatin1(QTest::currentTestFunction()));
    }
}

void TestDesktopCoverage::cleanupTestCase()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(3000);
    }
    if (!m_failed)
        QDir(m_shots).removeRecursively();
}

QString TestDesktopCoverage::waitForWindow(const QString& name, int timeoutMs)
{
    return m_display.waitForWindow(exactName(name), timeoutMs).value_or(QString());
}

QImage TestDesktopCoverage::centralArea() const
{
    const QImage window = m_display.windowImage(m_window);
    return window.copy(0, window.height() - centralHeight, window.width(), centralHeight);
}

void TestDesktopCoverage::shoot(const QString& name)
{
    m_display.screenshot().save(QStringLiteral("%1/%2.png").arg(m_shots, name));
}

void TestDesktopCoverage::projectOpens()
{
    m_window = waitForWindow(caption, 60000);
    QVERIFY2(!m_window.isEmpty(), "the project's window did not appear");
    const std::optional<QRect> place = m_display.geometry(m_window);
    QVERIFY(place);
    m_origin = QPoint(place->x(), place->y() + place->height() - centralHeight);
}

void TestDesktopCoverage::calculatorComputesTheMap()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.click(m_origin + splButton));
    const QString spl = waitForWindow(QStringLiteral("SPL Mapping"));
    QVERIFY2(!spl.isEmpty(), "no window \"SPL Mapping\" appeared");
    QVERIFY(m_display.focus(spl));
    // "START CALCULATOR" is the default button.
    QVERIFY(m_display.key(QStringLiteral("Return")));
    // A sanitizer build takes its time.
    QVERIFY2(m_display.waitForNoWindow(exactName(QStringLiteral("SPL Mapping")), 60000),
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
        const QPoint at = m_origin + central;
        return m_display
            .run(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())})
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

QTEST_GUILESS_MAIN(TestDesktopCoverage)
#include "tst_desktop_coverage.moc"
