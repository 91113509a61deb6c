#include "desktop_test.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

// "Box type:" as a user works it, with real input under a private X server: the club example opened from
// the command line, a half-degree type picked in the list below the window's controls, then 2.5 degrees
// in the angle list of a fifth box; the side view changes each time, and the saved project holds the type and
// the half degree.
class TestBoxTypeFlow : public DesktopTest
{
    Q_OBJECT

public:
    TestBoxTypeFlow()
        : DesktopTest(QStringLiteral("box-type"))
    {
    }

private slots:
    void initTestCase();

    void exampleOpens();
    void halfDegreeTypeRedrawsTheStack();
    void halfDegreeSplayTurnsTheBoxes();
    void saveHoldsTheTypeAndTheHalfDegree();
    void newDesignTakesTheDataWindowsType();

private:
    QImage sideView() const;
    // Waits until the side view differs from the one before; false when it never does.
    bool sideViewChanges(const QImage& before) const;

    QImage m_before;
};

namespace {

// In the main window's central area: the arrow of "Box type:" in its row below the "Line Array Settings"
// frame, and that of box 5's angle list inside the frame (which stands at y 120).
const QPoint boxTypeArrow(72 + 240 - 8, 539 + 3 + 10);
const QPoint boxCountArrow = e2e::twipsArrow(1080, 120 + 360, 735, 315);
const QPoint box5AngleArrow = e2e::twipsArrow(1080, 120 + 2040 + 4 * 360, 615, 315);
// The DATA window's "Box type:" arrow, in that window.
const QPoint dataBoxTypeArrow(96 + 240 - 8, 97 + 3 + 10);
// The main window's "Box type:" row, in the central area.
const QRect boxTypeRow(0, 539, 400, 28);
// The side view, in the central area.
const QRect sideViewRegion(130, 2, 617, 289);

} // namespace

void TestBoxTypeFlow::initTestCase()
{
    const QString failure = start(QStringLiteral("club.ini"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QImage TestBoxTypeFlow::sideView() const
{
    const QImage central = centralArea();
    return central.isNull() ? QImage() : central.copy(sideViewRegion);
}

bool TestBoxTypeFlow::sideViewChanges(const QImage& before) const
{
    for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(100)) {
        const QImage now = sideView();
        if (!now.isNull() && now != before)
            return true;
    }
    return false;
}

void TestBoxTypeFlow::exampleOpens()
{
    QVERIFY2(findMainWindow(), "no window \"club.ini – SPL MAPPING v.1.0\" appeared");
    m_before = sideView();
    QVERIFY(!m_before.isNull());
}

void TestBoxTypeFlow::halfDegreeTypeRedrawsTheStack()
{
    // Classic, Compact, Medium: two down.
    const QString failure = m_display.pickFromList(m_window, at(boxTypeArrow), 2);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(sideViewChanges(m_before), "the side view still shows the classic boxes");
    shoot(QStringLiteral("medium-boxes"));
    m_before = sideView();
}

void TestBoxTypeFlow::halfDegreeSplayTurnsTheBoxes()
{
    // The example hangs four boxes; a fifth, straight below the fourth, then 0, 0.5, ... 2.5: five down.
    const QString added = m_display.pickFromList(m_window, at(boxCountArrow), 1);
    QVERIFY2(added.isEmpty(), qPrintable(added));
    QVERIFY2(sideViewChanges(m_before), "no fifth box");
    m_before = sideView();
    const QString failure = m_display.pickFromList(m_window, at(box5AngleArrow), 5);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(sideViewChanges(m_before), "box 5 did not turn");
    shoot(QStringLiteral("box-5-at-2.5"));
}

void TestBoxTypeFlow::saveHoldsTheTypeAndTheHalfDegree()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("ctrl+s")));
    QByteArray saved;
    for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(100)) {
        QFile file(projectPath());
        if (file.open(QIODevice::ReadOnly))
            saved = file.readAll();
        if (saved.contains("\r\nBoxType="))
            break;
    }
    QVERIFY2(saved.contains("\r\nBoxType={\"") && saved.contains("Medium 10-inch line box"),
             saved.constData());
    QVERIFY2(saved.contains("\r\nangle5=2.5\r\n"), saved.constData());
    QVERIFY2(saved.contains("\r\nLastAngle5=2.5\r\n"), saved.constData());
}

// File > New: the DATA window offers the design's type; one down is the large box, and "Ok" (Enter) starts
// the new design with it, which the main window's row then names.
void TestBoxTypeFlow::newDesignTakesTheDataWindowsType()
{
    const QImage rowBefore = centralArea().copy(boxTypeRow);
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("alt+f n")));
    const QString data = waitForWindow(QStringLiteral("DATA"));
    QVERIFY2(!data.isEmpty(), "no window \"DATA\" appeared");
    const std::optional<QRect> place = m_display.geometry(data);
    QVERIFY(place);
    const QString failure = m_display.pickFromList(data, place->topLeft() + dataBoxTypeArrow, 1);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    shoot(QStringLiteral("data-large-box"));
    QVERIFY(m_display.focus(data));
    QVERIFY(m_display.key(QStringLiteral("Return")));
    QVERIFY(m_display.waitForNoWindow(e2e::exactName(QStringLiteral("DATA"))));
    bool changed = false;
    for (const QDeadlineTimer deadline(20000); !changed && !deadline.hasExpired(); QTest::qWait(100))
        changed = centralArea().copy(boxTypeRow) != rowBefore;
    shoot(QStringLiteral("new-large-design"));
    QVERIFY2(changed, "the main window's \"Box type:\" still names the medium box");
}

QTEST_GUILESS_MAIN(TestBoxTypeFlow)
#include "tst_box_type_flow.moc"
