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
    void mechanicalViewShowsTheRigging();
    void saveHoldsTheTypeAndTheHalfDegree();
    void newDesignTakesTheDataWindowsType();
    void boxTypesWindowAddsABoxFile();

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
// "VIEW" in the central area; in the mechanical view, its "Close", "Two points" in the rigging panel beside
// the 294-pixel drawing, the figures' box below it, and the drawing itself.
const QPoint viewButton = e2e::twipsCentre(8160 + 240, 6360 + 300, 1215, 435);
const QPoint mecanicClose = e2e::twipsCentre(120, 8100, 1215, 375);
const QPoint twoPoints = QPoint(294, 0) + e2e::twipsCentre(2040, 120, 1800, 300);
const QRect figuresBox(294 + 8, 152, 280, 413);
const QRect drawing(0, 0, 294, 576);
const QRgb chainColour = qRgb(192, 0, 0);  // the motors' chains from the chosen picks
const QRgb centreColour = qRgb(0, 0, 192); // the centre of gravity and its plumb line

// The vertical lines of the colour in the picture, a chain or a plumb line each: runs of neighbouring
// columns that hold at least 20 pixels of it.
int linesOfColour(const QImage& picture, QRgb colour)
{
    int lines = 0;
    bool inLine = false;
    for (int x = 0; x < picture.width(); ++x) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            count += (picture.pixel(x, y) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
        lines += count >= 20 && !inLine ? 1 : 0;
        inLine = count >= 20;
    }
    return lines;
}

// A box type of the user's own: 0.5 m at the front, half-degree splays to 10 degrees.
const char houseBoxFile[] = R"({
    "version": 1,
    "name": "House 0.5 m box",
    "frontHeight": 0.5,
    "depth": 0.6,
    "rearHeight": 0.3,
    "wedgeAngle": 5,
    "splays": { "start": 0, "step": 0.5, "end": 10 },
    "tilts": { "start": 0, "step": 0.5, "end": 20 },
    "levelAt1m": 130,
    "radiatingHeight": 0.45
}
)";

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

// "VIEW" with the medium box, which has rigging data: the panel beside the drawing with its figures; "Two
// points" hangs the array from two chains, with the centre of gravity's plumb line between them.
void TestBoxTypeFlow::mechanicalViewShowsTheRigging()
{
    QVERIFY(m_display.click(at(viewButton)));
    const QString view = waitForWindow(QStringLiteral("Mechanical View"));
    QVERIFY2(!view.isEmpty(), "no window \"Mechanical View\" appeared");
    const std::optional<QRect> place = m_display.geometry(view);
    QVERIFY(place);
    QImage onePoint;
    for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(100)) {
        onePoint = m_display.windowImage(view);
        if (onePoint.width() > drawing.width() && linesOfColour(onePoint.copy(drawing), centreColour) >= 1 &&
            linesOfColour(onePoint.copy(drawing), chainColour) >= 1)
            break;
    }
    shoot(QStringLiteral("rigging-one-point"));
    QVERIFY2(onePoint.width() > drawing.width(), "no rigging panel beside the drawing");
    QCOMPARE(linesOfColour(onePoint.copy(drawing), chainColour), 1);
    QVERIFY(linesOfColour(onePoint.copy(drawing), centreColour) >= 1);

    QVERIFY(m_display.click(place->topLeft() + twoPoints));
    QImage twoChains;
    for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(100)) {
        twoChains = m_display.windowImage(view);
        if (!twoChains.isNull() && linesOfColour(twoChains.copy(drawing), chainColour) == 2)
            break;
    }
    shoot(QStringLiteral("rigging-two-points"));
    QCOMPARE(linesOfColour(twoChains.copy(drawing), chainColour), 2);
    QVERIFY(linesOfColour(twoChains.copy(drawing), centreColour) >= 1);
    // The figures are those of two points now.
    QVERIFY(twoChains.copy(figuresBox) != onePoint.copy(figuresBox));

    QVERIFY(m_display.click(place->topLeft() + mecanicClose));
    QVERIFY(m_display.waitForNoWindow(e2e::exactName(QStringLiteral("Mechanical View"))));
    m_before = sideView();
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

// File > "Box Types…": "Add box file…" with a box file typed into its file dialog; the list of types grows
// by the file's line, Escape closes the window, and "Box type:", one down from the large box, offers the new
// type.
void TestBoxTypeFlow::boxTypesWindowAddsABoxFile()
{
    const QString path = m_folder.filePath(QStringLiteral("house.json"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(houseBoxFile) > 0);
    }
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("alt+f b")));
    const QString types = waitForWindow(QStringLiteral("Box Types"));
    QVERIFY2(!types.isEmpty(), "no window \"Box Types\" appeared");
    QTest::qWait(300);
    const QImage listBefore = m_display.windowImage(types);
    QVERIFY(m_display.focus(types));
    QVERIFY(m_display.key(QStringLiteral("alt+a")));
    const QString dialog = waitForWindow(QStringLiteral("Add Box File"));
    QVERIFY2(!dialog.isEmpty(), "no window \"Add Box File\" appeared");
    QVERIFY(m_display.focus(dialog));
    QVERIFY(m_display.type(path));
    QVERIFY(m_display.key(QStringLiteral("Return")));
    QVERIFY(m_display.waitForNoWindow(e2e::exactName(QStringLiteral("Add Box File"))));
    bool grew = false;
    for (const QDeadlineTimer deadline(20000); !grew && !deadline.hasExpired(); QTest::qWait(100)) {
        const QImage now = m_display.windowImage(types);
        grew = !now.isNull() && now != listBefore;
    }
    shoot(QStringLiteral("box-types-with-house-box"));
    QVERIFY2(grew, "the list of box types did not change");
    // Escape closes it, uncovering the main window's controls.
    QVERIFY(m_display.closeWithKeys(types, e2e::exactName(QStringLiteral("Box Types")),
                                    QStringLiteral("Escape")));

    const QImage rowBefore = centralArea().copy(boxTypeRow);
    const QString failure = m_display.pickFromList(m_window, at(boxTypeArrow), 1);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    bool changed = false;
    for (const QDeadlineTimer deadline(20000); !changed && !deadline.hasExpired(); QTest::qWait(100))
        changed = centralArea().copy(boxTypeRow) != rowBefore;
    shoot(QStringLiteral("house-box-chosen"));
    QVERIFY2(changed, "\"Box type:\" does not offer the added type");
}

QTEST_GUILESS_MAIN(TestBoxTypeFlow)
#include "tst_box_type_flow.moc"
