#include "desktop_test.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// Auto Splay as a user runs it, driven from outside with real input under a private X server: the club
// example opened from the command line, Tools > "Auto Splay…", a target of -3 dB per doubling, "shade the
// gains", "Optimise", then "Apply" once the proposal is there; the angle lists then show the proposed angles,
// the side view hangs the boxes anew and the report of a map of them lands every box's ray on the audience.
class TestAutoSplayFlow : public DesktopTest
{
    Q_OBJECT

public:
    TestAutoSplayFlow()
        : DesktopTest(QStringLiteral("auto-splay"))
    {
    }

private slots:
    void initTestCase();

    void exampleOpens();
    void anglesBeforeAreTheExamples();
    void autoSplayOpensFromTheToolsMenu();
    void optimiseThenApplyChangesTheAngles();
    void everyRayLandsOnTheAudience();

private:
    // What box k's angle list shows, read as a user reads it: the list's text selected and copied.
    QString angleText(int box) const;
    QImage sideView() const;

    QStringList m_before;
    QImage m_sideViewBefore;
};

namespace {

// The club example: four boxes, box 1 tilted 14 degrees, then splays of 3, 4 and 5.
const QStringList exampleAngles = {"14", "3", "4", "5"};

// The text part of box k's angle list, left of its arrow, in the central area's pixels ("Line Array
// Settings" stands at y 120; the rows start 2040 twips into it, 360 apart).
QPoint angleListText(int box)
{
    return {(1080 + 200) / 15, (120 + 2040 + 360 * (box - 1) + 315 / 2) / 15};
}

// The side view (Picture1 at 128, 0 in the central area, 621 x 293).
const QRect sideViewRegion(130, 2, 617, 289);

} // namespace

void TestAutoSplayFlow::initTestCase()
{
    const QString failure = start(QStringLiteral("club.ini"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QString TestAutoSplayFlow::angleText(int box) const
{
    if (!m_display.focus(m_window) || !m_display.click(at(angleListText(box))) ||
        !m_display.key(QStringLiteral("ctrl+a ctrl+c")))
        return {};
    // The copy reaches the clipboard a moment later; a stale text of another list may show until then.
    QString copied;
    QTest::qWait(200);
    for (const QDeadlineTimer deadline(5000); !deadline.hasExpired(); QTest::qWait(100)) {
        copied = m_display.run(QStringLiteral(DESKTOP_PROBE_PATH), {QStringLiteral("--clipboard")})
                     .value_or(QString());
        if (!copied.isEmpty())
            break;
    }
    return copied;
}

QImage TestAutoSplayFlow::sideView() const
{
    const QImage window = m_display.windowImage(m_window);
    if (window.isNull())
        return {};
    return window.copy(sideViewRegion.translated(0, window.height() - centralHeight));
}

void TestAutoSplayFlow::exampleOpens()
{
    QVERIFY2(findMainWindow(), "no window \"club.ini – SPL MAPPING v.1.0\" appeared");
}

void TestAutoSplayFlow::anglesBeforeAreTheExamples()
{
    for (int box = 1; box <= 4; ++box)
        m_before << angleText(box);
    QCOMPARE(m_before, exampleAngles);
    m_sideViewBefore = sideView();
    QVERIFY(!m_sideViewBefore.isNull());
}

void TestAutoSplayFlow::autoSplayOpensFromTheToolsMenu()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("alt+t")));
    QVERIFY(m_display.key(QStringLiteral("s")));
    const QString window = waitForWindow(QStringLiteral("Auto Splay"));
    QVERIFY2(!window.isEmpty(), "Tools > \"Auto Splay…\" opened no window");
    shoot(QStringLiteral("auto-splay-window"));
}

void TestAutoSplayFlow::optimiseThenApplyChangesTheAngles()
{
    const QString window = waitForWindow(QStringLiteral("Auto Splay"));
    QVERIFY(m_display.focus(window));
    // "-3 dB per doubling", two below "Even".
    QVERIFY(m_display.key(QStringLiteral("alt+t Down Down")));
    QTest::qWait(300);
    shoot(QStringLiteral("target"));
    // "shade the gains" checked: the proposal's gains come with its angles.
    QVERIFY(m_display.key(QStringLiteral("alt+g")));
    QTest::qWait(300);
    QVERIFY(m_display.key(QStringLiteral("alt+o")));
    // "Apply" takes its key only once a proposal is there; the window then closes.
    bool applied = false;
    for (const QDeadlineTimer deadline(60000); !applied && !deadline.hasExpired();) {
        QVERIFY(m_display.focus(window));
        QVERIFY(m_display.key(QStringLiteral("alt+a")));
        applied = m_display.waitForNoWindow(e2e::exactName(QStringLiteral("Auto Splay")), 1000);
    }
    QVERIFY2(applied, "\"Apply\" never closed the window: no proposal came");
    QStringList after;
    for (int box = 1; box <= 4; ++box)
        after << angleText(box);
    shoot(QStringLiteral("applied"));
    QVERIFY2(after != m_before, qPrintable(after.join(QLatin1Char(' '))));
    for (const QString& angle : after.mid(1)) {
        bool whole = false;
        const int splay = angle.toInt(&whole);
        QVERIFY2(whole && splay >= 0 && splay <= 6, qPrintable(angle));
    }
    // The boxes hang at the new angles.
    const QImage now = sideView();
    QVERIFY(!now.isNull());
    QVERIFY(now != m_sideViewBefore);
}

void TestAutoSplayFlow::everyRayLandsOnTheAudience()
{
    // A map of the applied angles, then File > Export Report..., whose box table says where each ray lands.
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.click(at(e2e::splButton)));
    const QString spl = waitForWindow(QStringLiteral("SPL Mapping"));
    QVERIFY2(!spl.isEmpty(), "no window \"SPL Mapping\" appeared");
    const std::optional<QRect> place = m_display.geometry(spl);
    QVERIFY(place);
    QVERIFY(m_display.focus(spl));
    QVERIFY(m_display.click(place->topLeft() + e2e::startButton));
    QVERIFY(m_display.waitForNoWindow(e2e::exactName(QStringLiteral("SPL Mapping")), 60000));
    const QString report = m_folder.filePath(QStringLiteral("club.pdf"));
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("alt+f p")));
    const QString dialog = waitForWindow(QStringLiteral("Save As"));
    QVERIFY2(!dialog.isEmpty(), "Export Report asked for no file");
    QVERIFY(m_display.focus(dialog));
    QVERIFY(m_display.type(report));
    QVERIFY(m_display.key(QStringLiteral("Return")));
    QVERIFY(m_display.waitForNoWindow(e2e::exactName(QStringLiteral("Save As"))));
    QVERIFY2(e2e::waitForFile(report).startsWith("%PDF"), "no report was written");
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), report, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(!text.contains(QStringLiteral("misses the audience")), qPrintable(text));
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("area \\d at "))), 4);
}

QTEST_GUILESS_MAIN(TestAutoSplayFlow)
#include "tst_auto_splay_flow.moc"
