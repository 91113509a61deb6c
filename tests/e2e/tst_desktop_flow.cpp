#include "desktop_test.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <functional>

// The whole program under a real X server, driven only by real input events from outside: what a user does
// with the keyboard and the mouse, checked by what a user would see (windows and screen colours).
//
// The slots are the steps of one session with the program, in the order a user takes them; each needs the
// state the one before left. After a failed step the rest are skipped, and the screen is kept as a picture.
class TestDesktopFlow : public DesktopTest
{
    Q_OBJECT

public:
    TestDesktopFlow()
        : DesktopTest(QStringLiteral("flow"))
    {
    }

private slots:
    void initTestCase();

    void startsWithWhitePictures();
    void newDesignOpensTheDistanceField();
    void distanceToFloorOpensTheDesign();
    void eightBoxesHangLeftOfTheAxis();
    void firstBoxAngleTurnsTheArray();
    void undoAndRedoTakeThePickBackAndForth();
    void areaValuesDrawTheAudience();
    void textThatIsNotANumberKeepsTheFocus();
    void calculatorPaintsTheMap();
    void raysOverTheMapComeAndGo();
    void saveWritesTheProject();
    void loadBringsTheProjectBack();
    void feetRewriteTheAxesAndTheFields();
    void mechanicalViewShowsTheBoxes();
    void versionWindowOpensAndCloses();
    void newDesignClearsThePictures();
    void exitEndsTheProgram();

private:
    // Checks a picture; empty when it shows what it should, else what it shows instead.
    using ScreenCheck = std::function<QString(const QImage&)>;

    void clickAt(QPoint central);
    void clickInWindow(const QString& window, QPoint inside);
    void focusMain();
    // Waits until the central area passes the check; a failure says what it showed instead.
    void waitForCentral(const ScreenCheck& check, const QString& what, int timeoutMs = 20000);
    void waitForNoWindow(const QString& name, int timeoutMs = 20000);
    // Opens a window's list with a click on its arrow (a point on the screen) and picks the item that many
    // steps below the one it shows.
    void pickFromList(const QString& window, QPoint arrow, int steps);
    QPoint inWindow(const QString& window, QPoint inside) const;

    // Kept between the steps.
    int m_oneBoxRows = 0;
    QImage m_before;
    QImage m_beforePick;
};

namespace {

using e2e::exactName;
using e2e::twipsArrow;
using e2e::twipsCentre;

// Centres of the controls the flow uses, in the central area (or, for the small windows, in their client
// area).

// "Line Array Settings" stands at y 120; the controls' places inside it are shifted by that.
const QPoint distanceField = twipsCentre(1080, 120 + 840, 735, 285);        // Text13
const QPoint boxCountArrow = twipsArrow(1080, 120 + 360, 735, 315);         // Combo2
const QPoint firstAngleArrow = twipsArrow(1080, 120 + 2040, 735, 315);      // Combo3(0)
const QPoint areaDistance = twipsCentre(2040 + 1080, 5160 + 360, 615, 285); // Text1 in "Area 1"
using e2e::splButton;                                                       // Command2
const QPoint viewButton = twipsCentre(8160 + 240, 6360 + 300, 1215, 435);   // Command1
// In the calculator window.
const QPoint bandArrow = twipsArrow(3360, 240, 1095, 315); // Combo4
using e2e::startButton;                                    // Command1
// In the mechanical view and the version window.
const QPoint mecanicClose = twipsCentre(120, 8100, 1215, 375);
const QPoint inforClose = twipsCentre(4200, 1200, 1095, 375);
// The mechanical view's outlines hang from 0.5 m down, at 96 pixels a metre, near its right edge.
const QRect outlineRegion(150, 20, 144, 430);

// The side view (Picture1 at 128, 0 in the central area, 621 x 293 with a 2-pixel border, 118 x 118 user
// units): its vertical axis at user x 18 and its floor line at user y 110 fall on these pixels.
constexpr int verticalAxisX = 128 + 2 + 18 * 617 / 118;
constexpr int floorLineY = 2 + 110 * 289 / 118;
// Where the map and the audience are drawn, right of the axis and above the floor line (clear of the lines'
// width); and the strip left of the axis, where the boxes hang.
const QRect plotRegion(verticalAxisX + 2, 2, 745 - verticalAxisX - 2, floorLineY - 3 - 2);
const QRect boxStrip(128 + 2, 2, verticalAxisX - 128 - 2, 289);
// The axes' captions in the side view: the distances below the floor line, the heights left of the axis.
const QRect distanceCaptions(128, floorLineY + 1, 745 - 128, 293 - floorLineY - 1);
const QRect heightCaptions(128, 0, verticalAxisX - 128, floorLineY);
// The side view whole, its border, boxes and captions with it.
const QRect sideView(128, 0, 621, 293);

const QRgb white = qRgb(255, 255, 255);
const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb magenta = qRgb(255, 0, 255);
const QRgb yellow = qRgb(255, 255, 0);

const QString projectName = QStringLiteral("Arena");
const QString customerName = QStringLiteral("Acme");

bool near(QRgb a, QRgb b)
{
    constexpr int tolerance = 40;
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

int countColour(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (near(image.pixel(x, y), colour))
                ++count;
    return count;
}

// How many pixel rows of the area hold the colour: the height of what is drawn in it.
int rowsWithColour(const QImage& image, const QRect& area, QRgb colour)
{
    int rows = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (near(image.pixel(x, y), colour)) {
                ++rows;
                break;
            }
    return rows;
}

// The boxes left of the axis, odd ones red and even ones blue, over at least that many rows in all.
QString boxesDrawn(const QImage& image, int boxes, int atLeastRows)
{
    const int redRows = rowsWithColour(image, boxStrip, red);
    const int blueRows = rowsWithColour(image, boxStrip, blue);
    if (redRows > 0 && (blueRows > 0) == (boxes > 1) && redRows + blueRows >= atLeastRows)
        return {};
    return QStringLiteral(
               "box segments left of the axis over %1 red and %2 blue rows, wanted %3 rows in all%4")
        .arg(redRows)
        .arg(blueRows)
        .arg(atLeastRows)
        .arg(boxes > 1 ? QStringLiteral(" in both colours") : QStringLiteral(" in red only"));
}

QString noBoxes(const QImage& image)
{
    const int redCount = countColour(image, boxStrip, red);
    const int blueCount = countColour(image, boxStrip, blue);
    if (redCount == 0 && blueCount == 0)
        return {};
    return QStringLiteral("%1 red and %2 blue pixels left of the axis, wanted none")
        .arg(redCount)
        .arg(blueCount);
}

QString plotMostlyWhite(const QImage& image)
{
    const int whiteCount = countColour(image, plotRegion, white);
    const int all = plotRegion.width() * plotRegion.height();
    if (whiteCount >= all * 99 / 100)
        return {};
    return QStringLiteral("%1 of %2 pixels of the side view white, wanted 99%").arg(whiteCount).arg(all);
}

QString hex(QRgb colour)
{
    return QStringLiteral("#%1").arg(colour & 0xffffff, 6, 16, QLatin1Char('0'));
}

// The map is painted in gradients between the legend's colours; a pixel counts for the legend colour nearest
// to it (white for what is not painted).
QRgb nearestLegendColour(QRgb pixel)
{
    static constexpr QRgb legend[] = {qRgb(255, 0, 255), qRgb(255, 0, 0),    qRgb(255, 255, 0),
                                      qRgb(0, 255, 0),   qRgb(0, 255, 255),  qRgb(0, 0, 192),
                                      qRgb(0, 0, 0),     qRgb(255, 255, 255)};
    auto distance = [pixel](QRgb colour) {
        const int r = qRed(pixel) - qRed(colour), g = qGreen(pixel) - qGreen(colour),
                  b = qBlue(pixel) - qBlue(colour);
        return r * r + g * g + b * b;
    };
    QRgb nearest = legend[0];
    for (const QRgb colour : legend)
        if (distance(colour) < distance(nearest))
            nearest = colour;
    return nearest;
}

int countNearest(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (nearestLegendColour(image.pixel(x, y)) == colour)
                ++count;
    return count;
}

// The mean height (pixel row) of the loudest class's band and the next one's red half, in a strip of the map
// that many pixels right of the axis.
double loudRow(const QImage& image, int fromAxis)
{
    double rows = 0;
    int count = 0;
    for (int x = verticalAxisX + fromAxis; x < verticalAxisX + fromAxis + 8; ++x)
        for (int y = plotRegion.top(); y <= plotRegion.bottom(); ++y)
            if (const QRgb colour = nearestLegendColour(image.pixel(x, y));
                colour == magenta || colour == red) {
                rows += y;
                ++count;
            }
    return count > 0 ? rows / count : -1;
}

// The bands of the three loudest classes (magenta to red, red to yellow, yellow to green) each cover a part
// of the side view.
QString mapDrawn(const QImage& image)
{
    const int atLeast = plotRegion.width() * plotRegion.height() / 100;
    QStringList missing;
    for (const QRgb colour : {magenta, red, yellow})
        if (const int count = countNearest(image, plotRegion, colour); count < atLeast)
            missing << QStringLiteral("%1 pixels near %2").arg(count).arg(hex(colour));
    if (missing.isEmpty())
        return {};
    return QStringLiteral("map bands over the side view: %1, wanted %2 of each")
        .arg(missing.join(QStringLiteral(", ")))
        .arg(atLeast);
}

// The map is turned to the array's tilt: its loud band falls away from the array, where an unturned map lies
// level (or, cut by the picture's edges, rises a little).
QString mapTurnedDown(const QImage& image)
{
    const double nearArray = loudRow(image, 40);
    const double farOut = loudRow(image, 400);
    if (nearArray >= 0 && farOut >= nearArray + 20)
        return {};
    return QStringLiteral("the loud band lies at row %1 near the array and at row %2 further out, wanted 20 "
                          "rows lower further out")
        .arg(nearArray)
        .arg(farOut);
}

QString noMap(const QImage& image)
{
    const int count = countNearest(image, plotRegion, magenta) + countNearest(image, plotRegion, yellow);
    if (count == 0)
        return {};
    return QStringLiteral("%1 pixels near magenta or yellow over the side view, wanted none").arg(count);
}

// The audience line is black; above the floor line it shows only where the area rises.
QString audienceLineRises(const QImage& image)
{
    const int count = countColour(image, plotRegion, qRgb(0, 0, 0));
    if (count >= 300)
        return {};
    return QStringLiteral("%1 pixels of the audience line above the floor, wanted 300").arg(count);
}

QString sameAs(const QImage& image, const QImage& before)
{
    if (image.copy(plotRegion) == before.copy(plotRegion))
        return {};
    return QStringLiteral("the side view changed");
}

QString changedFrom(const QImage& image, const QImage& before)
{
    if (image.copy(plotRegion) != before.copy(plotRegion))
        return {};
    return QStringLiteral("the side view did not change");
}

// The key=value lines of the one section of an INI file.
QMap<QString, QString> readProject(const QString& path, QString& section)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.startsWith('['))
            section = QString::fromLatin1(line);
        else if (const int equals = line.indexOf('='); equals > 0)
            keys.insert(QString::fromLatin1(line.left(equals)), QString::fromLatin1(line.mid(equals + 1)));
    }
    return keys;
}

} // namespace

void TestDesktopFlow::initTestCase()
{
    const QString failure = start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(findMainWindow(), "the main window did not appear");
}

void TestDesktopFlow::clickAt(QPoint central)
{
    QVERIFY(m_display.click(at(central)));
}

QPoint TestDesktopFlow::inWindow(const QString& window, QPoint inside) const
{
    // No window manager: no frame, the window's place is its client area's.
    const std::optional<QRect> place = m_display.geometry(window);
    return place ? place->topLeft() + inside : QPoint(-1, -1);
}

void TestDesktopFlow::clickInWindow(const QString& window, QPoint inside)
{
    const QPoint point = inWindow(window, inside);
    QVERIFY(point != QPoint(-1, -1));
    QVERIFY(m_display.click(point));
}

void TestDesktopFlow::focusMain()
{
    // Without a window manager nobody hands the focus back when a dialog goes.
    QVERIFY(m_display.focus(m_window));
}

void TestDesktopFlow::waitForCentral(const ScreenCheck& check, const QString& what, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QString problem;
    do {
        problem = check(centralArea());
        if (problem.isEmpty())
            return;
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    QFAIL(qPrintable(QStringLiteral("%1: %2").arg(what, problem)));
}

void TestDesktopFlow::waitForNoWindow(const QString& name, int timeoutMs)
{
    QVERIFY2(m_display.waitForNoWindow(exactName(name), timeoutMs),
             qPrintable(QStringLiteral("the window \"%1\" stayed").arg(name)));
}

void TestDesktopFlow::pickFromList(const QString& window, QPoint arrow, int steps)
{
    const QString failure = m_display.pickFromList(window, arrow, steps);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestDesktopFlow::startsWithWhitePictures()
{
    waitForCentral(plotMostlyWhite, QStringLiteral("side view at start"));
    QCOMPARE(noBoxes(centralArea()), QString());
}

void TestDesktopFlow::newDesignOpensTheDistanceField()
{
    focusMain();
    // The window handles its key events in order, so the menu is open by the time its letter arrives.
    QVERIFY(m_display.key(QStringLiteral("alt+f n")));
    const QString data = waitForWindow(QStringLiteral("DATA"));
    QVERIFY2(!data.isEmpty(), "no window \"DATA\" appeared");
    QVERIFY(m_display.focus(data));
    QVERIFY(m_display.type(projectName));
    QVERIFY(m_display.key(QStringLiteral("Tab")));
    QVERIFY(m_display.type(customerName));
    // "Ok" is the default button.
    QVERIFY(m_display.key(QStringLiteral("Return")));
    waitForNoWindow(QStringLiteral("DATA"));
    waitForCentral(plotMostlyWhite, QStringLiteral("side view after New"));
    QCOMPARE(noBoxes(centralArea()), QString());
    QVERIFY2(!waitForWindow(QStringLiteral("Untitled \u2013 SPL MAPPING v.1.0")).isEmpty(),
             "the new design is not titled \"Untitled\"");
}

void TestDesktopFlow::distanceToFloorOpensTheDesign()
{
    // "Ok" of the new design put the focus into "Distance to floor", its "0" selected: typing replaces it.
    focusMain();
    QVERIFY(m_display.type(QStringLiteral("6")));
    QVERIFY(m_display.key(QStringLiteral("Tab")));
    // One box hangs from 6 m.
    waitForCentral([](const QImage& image) { return boxesDrawn(image, 1, 2); }, QStringLiteral("one box"));
    const QImage image = centralArea();
    m_oneBoxRows = rowsWithColour(image, boxStrip, red) + rowsWithColour(image, boxStrip, blue);
    // Changed and never saved: marked, as a design with a file is.
    QVERIFY2(!waitForWindow(QStringLiteral("*Untitled \u2013 SPL MAPPING v.1.0")).isEmpty(),
             "the title did not mark the change");
}

void TestDesktopFlow::eightBoxesHangLeftOfTheAxis()
{
    pickFromList(m_window, at(boxCountArrow), 7);
    if (QTest::currentTestFailed())
        return;
    const int rows = 6 * m_oneBoxRows;
    waitForCentral([rows](const QImage& image) { return boxesDrawn(image, 8, rows); },
                   QStringLiteral("eight boxes"));
    m_before = centralArea();
}

void TestDesktopFlow::firstBoxAngleTurnsTheArray()
{
    pickFromList(m_window, at(firstAngleArrow), 5);
    if (QTest::currentTestFailed())
        return;
    const QImage before = m_before;
    waitForCentral([before](const QImage& image) { return changedFrom(image, before); },
                   QStringLiteral("box 1 at 5 degrees"));
    m_beforePick = before;
    m_before = centralArea();
}

void TestDesktopFlow::undoAndRedoTakeThePickBackAndForth()
{
    // The focus stays in the list just picked: Ctrl+Z there takes the pick back, as Edit > Undo does, and
    // Ctrl+Shift+Z makes it again.
    const auto sideViewAs = [](const QImage& wanted) {
        return [wanted](const QImage& image) {
            const int differ = e2e::differingPixels(image.copy(sideView), wanted.copy(sideView));
            return differ == 0 ? QString() : QStringLiteral("%1 pixels of the side view differ").arg(differ);
        };
    };
    focusMain();
    QVERIFY(m_display.key(QStringLiteral("ctrl+z")));
    waitForCentral(sideViewAs(m_beforePick), QStringLiteral("the side view before the pick"));
    QVERIFY(m_display.key(QStringLiteral("ctrl+shift+z")));
    waitForCentral(sideViewAs(m_before), QStringLiteral("the side view after the pick"));
}

void TestDesktopFlow::areaValuesDrawTheAudience()
{
    focusMain();
    clickAt(areaDistance);
    // The fields of "Area 1" follow each other with Tab: distance, length, Z1, Z2.
    for (const char* value : {"5", "25", "0", "2"}) {
        QVERIFY(m_display.type(QString::fromLatin1(value)));
        QVERIFY(m_display.key(QStringLiteral("Tab")));
    }
    // Only the last value, Z2, lifts the audience line off the floor: once it is there, all four are drawn.
    waitForCentral(audienceLineRises, QStringLiteral("area 1"));
    waitForCentral([](const QImage& image) { return boxesDrawn(image, 8, 2); },
                   QStringLiteral("boxes with area 1"));
    m_before = centralArea();
}

void TestDesktopFlow::textThatIsNotANumberKeepsTheFocus()
{
    focusMain();
    clickAt(areaDistance);
    QVERIFY(m_display.type(QStringLiteral("abc")));
    QVERIFY(m_display.key(QStringLiteral("Tab")));
    const QString warning = waitForWindow(QStringLiteral("Warning"));
    QVERIFY2(!warning.isEmpty(), "no window \"Warning\" appeared");

    // The one without the leading blank must look different, or the comparison would prove nothing.
    const QString shown = messageBoxShows(warning, QStringLiteral(" The value must be a number"),
                                          QStringLiteral("The value must be a number"));
    QVERIFY2(shown.isEmpty(), qPrintable(shown));

    // Enter presses the box's OK.
    QVERIFY(m_display.focus(warning));
    QVERIFY(m_display.key(QStringLiteral("Return")));
    waitForNoWindow(QStringLiteral("Warning"));
    // A refused text draws nothing: once the place of the box is drawn again, the side view is as it was.
    const QImage before = m_before;
    waitForCentral([before](const QImage& image) { return sameAs(image, before); },
                   QStringLiteral("the side view after the refusal"));

    // The focus is back in the field with abc in it: what the user selects and copies now is abc.
    focusMain();
    QVERIFY(m_display.key(QStringLiteral("ctrl+a ctrl+c")));
    QString copied;
    for (const QDeadlineTimer deadline(20000); copied != QLatin1String("abc") && !deadline.hasExpired();
         QTest::qWait(100))
        copied = clipboardText();
    QVERIFY2(copied == QLatin1String("abc"),
             qPrintable(QStringLiteral("the focused field holds \"%1\", not abc").arg(copied)));
    // Typing replaces it; leaving the field then draws the audience from the new distance (the saved
    // project shows where it went).
    QVERIFY(m_display.type(QStringLiteral("8")));
    QVERIFY(m_display.key(QStringLiteral("Tab")));
    waitForCentral([before](const QImage& image) { return changedFrom(image, before); },
                   QStringLiteral("area 1 from 8 m"));
}

void TestDesktopFlow::calculatorPaintsTheMap()
{
    // The refused text switched the calculator off; leaving the distance field with its passing height
    // switches it on again.
    focusMain();
    clickAt(distanceField);
    QVERIFY(m_display.key(QStringLiteral("Tab")));
    clickAt(splButton);
    const QString spl = waitForWindow(QStringLiteral("SPL Mapping"));
    QVERIFY2(!spl.isEmpty(), "no window \"SPL Mapping\" appeared");
    // "1000 Hz", eight entries below "100 Hz".
    pickFromList(spl, inWindow(spl, bandArrow), 8);
    if (QTest::currentTestFailed())
        return;
    clickInWindow(spl, startButton);
    // The run hides the window first and paints the map when it is done; a sanitizer build takes its time.
    waitForNoWindow(QStringLiteral("SPL Mapping"), 60000);
    waitForCentral(mapDrawn, QStringLiteral("the map after the run"), 60000);
    // Box 1 at 5 degrees, half the greatest tilt for a flat audience: the map turns by 0.19 rad.
    QCOMPARE(mapTurnedDown(centralArea()), QString());
}

void TestDesktopFlow::raysOverTheMapComeAndGo()
{
    // View > "Rays over the map" draws the rays over the map; once more, the map alone is back.
    const QImage before = centralArea();
    focusMain();
    QVERIFY(m_display.key(QStringLiteral("alt+w r")));
    waitForCentral([before](const QImage& image) { return changedFrom(image, before); },
                   QStringLiteral("rays over the map"));
    const QImage rays = centralArea();
    if (countColour(rays, plotRegion, red) <= countColour(before, plotRegion, red))
        QFAIL("no more red over the map");
    QVERIFY(m_display.key(QStringLiteral("alt+w r")));
    waitForCentral([before](const QImage& image) { return sameAs(image, before); },
                   QStringLiteral("the map alone again"));
}

void TestDesktopFlow::saveWritesTheProject()
{
    const QString path = m_folder.filePath(QStringLiteral("design.ini"));
    focusMain();
    QVERIFY(m_display.key(QStringLiteral("alt+f s")));
    const QString dialog = waitForWindow(QStringLiteral("Save As"));
    QVERIFY2(!dialog.isEmpty(), "no window \"Save As\" appeared");
    QVERIFY(m_display.focus(dialog));
    // The file name field has the focus; a full path there chooses the folder too.
    QVERIFY(m_display.type(path));
    QVERIFY(m_display.key(QStringLiteral("Return")));
    waitForNoWindow(QStringLiteral("Save As"));

    QString section;
    QMap<QString, QString> keys;
    for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(100)) {
        keys = readProject(path, section);
        if (keys.size() >= 66)
            break;
    }
    QVERIFY2(QFile::exists(path), "Save wrote no file");
    QCOMPARE(section, QStringLiteral("[Default]"));
    QCOMPARE(keys.size(), 66);
    const QMap<QString, QString> expected{
        {QStringLiteral("Text1"), QStringLiteral("8")},
        {QStringLiteral("Text4"), QStringLiteral("25")},
        {QStringLiteral("Text2"), QStringLiteral("0")},
        {QStringLiteral("Text3"), QStringLiteral("2")},
        {QStringLiteral("Text13"), QStringLiteral("6")},
        {QStringLiteral("Text15"), projectName},
        {QStringLiteral("Text16"), customerName},
        {QStringLiteral("numcaixes"), QStringLiteral("8")},
        {QStringLiteral("numzones"), QStringLiteral("1")},
        {QStringLiteral("angle1"), QStringLiteral("5")},
        {QStringLiteral("angle2"), QStringLiteral("0")},
        {QStringLiteral("box1"), QStringLiteral("5")},
        {QStringLiteral("box8"), QStringLiteral("5")},
        {QStringLiteral("LastAngle1"), QStringLiteral("5")},
        {QStringLiteral("LastAngle2"), QStringLiteral("0")},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(keys.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1=%2 in the file, wanted %3")
                                .arg(it.key(), keys.value(it.key()), it.value())));
    // Saving draws nothing: the map is still there.
    waitForCentral(mapDrawn, QStringLiteral("the map after Save"));
}

void TestDesktopFlow::loadBringsTheProjectBack()
{
    focusMain();
    QVERIFY(m_display.key(QStringLiteral("alt+f l")));
    const QString dialog = waitForWindow(QStringLiteral("Open"));
    QVERIFY2(!dialog.isEmpty(), "no window \"Open\" appeared");
    QVERIFY(m_display.focus(dialog));
    QVERIFY(m_display.type(m_folder.filePath(QStringLiteral("design.ini"))));
    QVERIFY(m_display.key(QStringLiteral("Return")));
    waitForNoWindow(QStringLiteral("Open"));
    // The loaded design is drawn anew: the map goes, the eight boxes hang there again.
    waitForCentral(noMap, QStringLiteral("the side view after Load"));
    const int rows = 6 * m_oneBoxRows;
    waitForCentral([rows](const QImage& image) { return boxesDrawn(image, 8, rows); },
                   QStringLiteral("eight boxes after Load"));
}

void TestDesktopFlow::feetRewriteTheAxesAndTheFields()
{
    // View > Units > Feet: both axes' captions are written anew, the drawing between them stays.
    const QImage metres = centralArea();
    focusMain();
    QVERIFY(m_display.key(QStringLiteral("alt+w u f")));
    waitForCentral(
        [metres](const QImage& image) {
            if (image.copy(distanceCaptions) == metres.copy(distanceCaptions) ||
                image.copy(heightCaptions) == metres.copy(heightCaptions))
                return QStringLiteral("the axes' captions as they were in metres");
            return sameAs(image, metres);
        },
        QStringLiteral("the axes in feet"));
    // The distance to floor, 6 m, reads in feet: what the user selects and copies is 19.69.
    clickAt(distanceField);
    QVERIFY(m_display.key(QStringLiteral("ctrl+a ctrl+c")));
    QString copied;
    for (const QDeadlineTimer deadline(20000); copied != QLatin1String("19.69") && !deadline.hasExpired();
         QTest::qWait(100))
        copied = clipboardText();
    QCOMPARE(copied, QStringLiteral("19.69"));
    // Back in metres, the window shows what it showed before.
    QVERIFY(m_display.key(QStringLiteral("alt+w u m")));
    waitForCentral(
        [metres](const QImage& image) {
            if (image.copy(distanceCaptions) != metres.copy(distanceCaptions) ||
                image.copy(heightCaptions) != metres.copy(heightCaptions))
                return QStringLiteral("the axes' captions not as they were in metres");
            return sameAs(image, metres);
        },
        QStringLiteral("the axes in metres again"));
    QVERIFY(m_display.key(QStringLiteral("ctrl+a ctrl+c")));
    for (const QDeadlineTimer deadline(20000); copied != QLatin1String("6") && !deadline.hasExpired();
         QTest::qWait(100))
        copied = clipboardText();
    QCOMPARE(copied, QStringLiteral("6"));
}

void TestDesktopFlow::mechanicalViewShowsTheBoxes()
{
    clickAt(viewButton);
    const QString view = waitForWindow(QStringLiteral("Mechanical View"));
    QVERIFY2(!view.isEmpty(), "no window \"Mechanical View\" appeared");
    // Eight outlines, 0.32 m each at 96 pixels a metre, hang from 0.5 m: the drawing reaches below 2.9 m.
    int rows = 0;
    for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(100)) {
        rows = rowsWithColour(m_display.windowImage(view), outlineRegion, qRgb(0, 0, 0));
        if (rows >= 230)
            break;
    }
    QVERIFY2(rows >= 230, qPrintable(QStringLiteral("outlines over %1 rows, wanted 230").arg(rows)));
    clickInWindow(view, mecanicClose);
    waitForNoWindow(QStringLiteral("Mechanical View"));
}

void TestDesktopFlow::versionWindowOpensAndCloses()
{
    focusMain();
    QVERIFY(m_display.key(QStringLiteral("alt+i")));
    const QString version = waitForWindow(QStringLiteral("Version"));
    QVERIFY2(!version.isEmpty(), "no window \"Version\" appeared");
    clickInWindow(version, inforClose);
    waitForNoWindow(QStringLiteral("Version"));
}

void TestDesktopFlow::newDesignClearsThePictures()
{
    focusMain();
    QVERIFY(m_display.key(QStringLiteral("alt+f n")));
    const QString data = waitForWindow(QStringLiteral("DATA"));
    QVERIFY2(!data.isEmpty(), "no window \"DATA\" appeared");
    // The window keeps the names typed last time; "Ok" takes them again.
    QVERIFY(m_display.focus(data));
    QVERIFY(m_display.key(QStringLiteral("Return")));
    waitForNoWindow(QStringLiteral("DATA"));
    // What the loaded design drew is gone, and nothing is drawn anew.
    waitForCentral(plotMostlyWhite, QStringLiteral("side view after a second New"));
    waitForCentral(noBoxes, QStringLiteral("boxes after a second New"));
}

void TestDesktopFlow::exitEndsTheProgram()
{
    focusMain();
    QVERIFY(m_display.key(QStringLiteral("alt+f e")));
    QVERIFY2(m_program.waitForFinished(20000), "the program did not end on Exit");
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestDesktopFlow)
#include "tst_desktop_flow.moc"
