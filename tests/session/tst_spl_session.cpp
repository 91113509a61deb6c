/*
 * Drives the sound map calculator without its window and checks what a run leaves behind. A test
 * chooses a band, a resolution or a model, opens the session and presses start; the run reads the
 * design and its figures, fills the grids of the calculator state and paints pictures held in
 * memory. Picture33 receives the map as computed and Picture44 the map turned to the array's tilt.
 * Several tests run two sessions side by side and demand equal grids, so that first maps, grids
 * handed over, unpainted runs and work on another thread do not change a result.
 */
#include "coverage/model_cells.h"
#include "draw/image_surface.h"
#include "draw/side_view.h"
#include "model/design.h"
#include "session/busy_pointer.h"
#include "session/principal_session.h"
#include "session/spl_session.h"
#include "support/design_builders.h"
#include "support/map_designs.h"
#include "support/recording_message_sink.h"
#include "support/same_frame.h"
#include "support/spl_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <thread>

namespace {

// A fixed locale, so the session made from it reads and writes numbers alike on any machine.
const QLocale english(QLocale::English, QLocale::UnitedStates);
// Opaque white. QImage::pixel returns alpha too, so a transparent pixel would count as painted.
constexpr QRgb white = 0xffffffff;

// The share of a picture's pixels that are not white.
double paintedShare(const QImage& image)
{
    // Each comparison adds 0 or 1. The product of the sides is taken in double, so it cannot
    // overflow an int. An image without pixels gives 0 / 0, which is not a number and fails the
    // comparisons the tests make.
    qint64 painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += image.pixel(x, y) != white;
    return double(painted) / (double(image.width()) * image.height());
}

} // namespace

// The calculator window's rules: its bands, its resolution check, and the run it starts.
class TestSplSession : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void resolutionInTheLocalesForm_data();
    void resolutionInTheLocalesForm();
    void choosingABand_data();
    void choosingABand();
    void resolutionCheck_data();
    void resolutionCheck();
    void startPaintsTheMapAndHides();
    void startTurnsTheMapToTheTilt();
    void maximumTiltZeroLeavesTheMapUnturned();
    void refusedRunsComputeNothing_data();
    void refusedRunsComputeNothing();
    void theFirstMapIsALaterMapBitForBit_data();
    void theFirstMapIsALaterMapBitForBit();
    void gridsHandedToTheSessionServeItsFirstMap_data();
    void gridsHandedToTheSessionServeItsFirstMap();
    void anUnpaintedMapReadsAsAPaintedOne_data();
    void anUnpaintedMapReadsAsAPaintedOne();
    void disabledStartDoesNothing();
    void closingKeepsTheBand();
    void openedFromTheMainWindow();
    void aWorkerKeepsTheHangItWasHanded();
};

// What a fresh session shows and holds before anything is chosen. The state must already agree
// with the list's first entry, since a run may be started without a band ever being picked.
void TestSplSession::startState()
{
    SplFixture f;
    const session::SplControls& c = f.spl.controls();
    // 21 bands, so the valid indexes are 0 to 20; choosingABand uses 21 and -1 as the nearest ones
    // outside.
    QCOMPARE(c.Combo4.items,
             QStringList({"100 Hz",  "125 Hz",  "160 Hz",  "200 Hz",  "250 Hz",  "315 Hz",  "400 Hz",
                          "500 Hz",  "630 Hz",  "800 Hz",  "1000 Hz", "1250 Hz", "1600 Hz", "2000 Hz",
                          "2500 Hz", "3150 Hz", "4000 Hz", "5000 Hz", "6300 Hz", "8000 Hz", "10000 Hz"}));
    QCOMPARE(c.Combo4Text, QStringLiteral("100 Hz"));
    QCOMPARE(c.Text2, QStringLiteral("500 W"));
    QVERIFY(c.Command1.enabled);
    QVERIFY(!f.spl.shown());
    QCOMPARE(f.spl.state().frequencia, qint16(100));
    QCOMPARE(f.spl.state().velso, qint16(345));
    // landamig is velso / (2 x frequencia): 345 / (2 x 100) = 1.725, rounded to single precision
    // like the state's own value.
    QCOMPARE(f.spl.state().landamig, model::toSingle(345.0 / 200));
}

void TestSplSession::resolutionInTheLocalesForm_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("decimal point") << english << "0.3";
    QTest::newRow("Catalan decimal comma") << QLocale(QLocale::Catalan, QLocale::Spain) << "0,3";
    QTest::newRow("German decimal comma") << QLocale(QLocale::German, QLocale::Germany) << "0,3";
}

// The session writes its starting resolution in the locale's form and must be able to read its own
// text back: 0,3 under a decimal comma has to reach the run as 0.3, with no message on the way.
void TestSplSession::resolutionInTheLocalesForm()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    SplFixture f(locale);
    QCOMPARE(f.spl.resolutionText(), text);
    QVERIFY(f.spl.validateResolution());
    QVERIFY(f.messages.shown.isEmpty());
    f.spl.open();
    f.spl.pressStart();
    QVERIFY(f.messages.shown.isEmpty());
    QCOMPARE(f.spl.state().resolucioy, 0.3f);
    // The same 42 rows as in startPaintsTheMapAndHides, which runs at 1000 Hz and not at the
    // starting 100 Hz: the row count does not follow the band.
    QCOMPARE(f.spl.state().numfiles, qint16(42));
}

void TestSplSession::choosingABand_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("frequencia");
    QTest::newRow("10000 Hz") << 20 << "10000 Hz" << 10000;
    QTest::newRow("1000 Hz") << 10 << "1000 Hz" << 1000;
    QTest::newRow("100 Hz") << 0 << "100 Hz" << 100;
}

void TestSplSession::choosingABand()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(int, frequencia);
    SplFixture f;
    // Moves off the starting band first; otherwise the row for index 0 would pass even if choosing
    // did nothing.
    f.spl.chooseBand(5);
    f.spl.chooseBand(index);
    QCOMPARE(f.spl.controls().Combo4Text, text);
    QCOMPARE(f.spl.state().frequencia, qint16(frequencia));
    // Worked for 10000 Hz: 345 / 20000 = 0.01725.
    QCOMPARE(f.spl.state().landamig, model::toSingle(345.0 / (2.0 * frequencia)));
    // No item there: nothing changes.
    f.spl.chooseBand(21);
    f.spl.chooseBand(-1);
    QCOMPARE(f.spl.state().frequencia, qint16(frequencia));
}

void TestSplSession::resolutionCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusMayLeave");
    // Both bounds belong to the allowed range, 0.1 to 1. The rows 0.09 and 1.01 lie just outside
    // it.
    QTest::newRow("0.1 exactly") << "0.1" << QString() << true;
    QTest::newRow("1 exactly") << "1" << QString() << true;
    QTest::newRow("0.09") << "0.09"
                          << "Too much low value!" << true;
    QTest::newRow("1.01") << "1.01"
                          << "Too much high value!" << true;
    QTest::newRow("-1") << "-1"
                        << "Negative value!" << true;
    // Only text that is no number holds the focus in the field. A number out of range is reported
    // too, but the user may move on.
    QTest::newRow("abc") << "abc"
                         << "The value must be a number" << false;
    QTest::newRow("empty") << ""
                           << "The value must be a number" << false;
}

// Two results are checked apart: the return value says whether the focus may leave, the button
// whether a run may start. For 1.01 they differ, with the focus free and the button disabled.
void TestSplSession::resolutionCheck()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, focusMayLeave);
    SplFixture f;
    f.spl.typeResolution(text);
    QCOMPARE(f.spl.validateResolution(), focusMayLeave);
    QCOMPARE(f.spl.controls().Command1.enabled, message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(f.messages.shown.isEmpty());
    } else {
        // Exactly one message: -1 is also below 0.1 but is reported as negative and not as too low
        // as well.
        QCOMPARE(f.messages.texts(), QStringList{message});
        QCOMPARE(f.messages.shown.first().title, QStringLiteral("Warning"));
        QCOMPARE(f.messages.shown.first().icon, session::MessageIcon::Critical);
    }
    // A good value enables the button again.
    f.spl.typeResolution(QStringLiteral("0.3"));
    QVERIFY(f.spl.validateResolution());
    QVERIFY(f.spl.controls().Command1.enabled);
}

// A full run at 1000 Hz of the fixture's design, untilted: the window hides, the pointer goes busy
// and back, and both pictures are covered.
void TestSplSession::startPaintsTheMapAndHides()
{
    SplFixture f;
    f.spl.chooseBand(10);
    f.spl.open();
    QVERIFY(f.spl.shown());
    // Made after open, so the signals counted are those of the run and not the one that showed the
    // window.
    QSignalSpy changes(&f.spl, &session::SplSession::changed);
    f.spl.pressStart();
    QVERIFY(!f.spl.shown());
    QVERIFY(changes.count() >= 2);
    // The log keeps the order, so this also shows that the pointer was set back last.
    QCOMPARE(f.pointer.log, QStringList({"busy", "default"}));
    QVERIFY(f.messages.shown.isEmpty());
    const spl::CalculatorState& s = f.spl.state();
    QCOMPARE(s.distanciamax, qint16(200));
    QCOMPARE(s.tipusarray, qint16(1));
    QVERIFY(std::fabs(s.distanciaborder - 9.75) < 0.01);
    QCOMPARE(s.numfiles, qint16(42));
    QCOMPARE(s.numcolumnes, qint16(1611));
    // The map covers the picture, but for the few pixels between a band's first boxes.
    QVERIFY(paintedShare(f.Picture33.image()) > 0.99);
    QVERIFY(paintedShare(f.Picture44.image()) > 0.99);
    // On-axis cells near the array are louder than 120 dB: magenta to red at the array's height.
    const QRgb nearArray = f.Picture33.image().pixel(2, 488 - int(4.72 * 118 / 7 * 488 / 212.4));
    // The pixel read is (2, 306): 4.72 x 118 / 7 is 79.57 units up, times 488 / 212.4 gives 182.8
    // pixels, cut to 182, and image rows count down from the top of 488. Full red without green
    // holds for the whole span from magenta to red, so the blue part is left open.
    QCOMPARE(qRed(nearArray), 255);
    QCOMPARE(qGreen(nearArray), 0);
    QCOMPARE(f.Picture1.DrawWidth(), 2);
    QCOMPARE(f.Picture44.ScaleHeight(), 212.4);
}

// Box 1 at 13 degrees makes this a tilted array: tipusarray is 2 here and 1 in the untilted run
// above. Picture33 stays unturned, so the two pictures must differ.
void TestSplSession::startTurnsTheMapToTheTilt()
{
    SplFixture f;
    f.design.angles(1) = entered(QStringLiteral("13"));
    f.spl.open();
    f.spl.pressStart();
    QCOMPARE(f.spl.state().tipusarray, qint16(2));
    QVERIFY(f.Picture44.image() != f.Picture33.image());
    // Turned clockwise about the top box's centre: the upper-left corner moved right and down to (44, 1).
    QCOMPARE(f.spl.state().puntsdesti[0], QPoint(44, 1));
    // This pixel lies left of the corner that moved to x = 44, so the turned map no longer covers
    // it.
    QCOMPARE(f.Picture44.image().pixel(10, 10), white);
}

// The turn follows the figures' greatest tilt, not the angle of a box: box 1 stands at 10 degrees,
// yet with a greatest tilt of 0 both pictures are equal.
void TestSplSession::maximumTiltZeroLeavesTheMapUnturned()
{
    SplFixture f;
    f.design.angles(1) = entered(QStringLiteral("10"));
    // The number and its text are set by hand and together, so that they agree whichever of the
    // two the run reads.
    f.figures.maximumTilt = 0;
    f.figures.inclinaciomax = QStringLiteral("0");
    f.spl.open();
    f.spl.pressStart();
    QVERIFY(f.messages.shown.isEmpty());
    // The upper-right corner stays at the picture's right edge in row 0; a turn would have moved
    // it.
    QCOMPARE(f.spl.state().puntsdesti[1], QPoint(786, 0));
    QCOMPARE(f.Picture44.image(), f.Picture33.image());
}

void TestSplSession::refusedRunsComputeNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("alturamax");
    QTest::addColumn<QString>("message");
    // The greatest height stays at an ordinary 6 here and in the next row, so that the refusal
    // comes from the field named in the row.
    QTest::newRow("an angle typed as text") << "angle2"
                                            << "abc" << 6.0f
                                            << "The map needs a number in the distance to floor, in the "
                                               "resolution and in the angle of every box in use";
    QTest::newRow("array below the floor")
        << "Text13"
        << "-3" << 6.0f << "The array hangs too low for the map: its centre must lie above the floor";
    // The height is raised in the design and in the figures alike, since the test fills both by
    // hand.
    QTest::newRow("a huge height")
        << "Text13"
        << "90000" << 90000.0f
        << "The map would be too large to compute: lower the distance to floor or the "
           "elevations of the areas";
}

// A refused run must end as tidily as a good one: one warning, the pointer set back, the window
// hidden, and no grid or picture touched.
void TestSplSession::refusedRunsComputeNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(float, alturamax);
    QFETCH(QString, message);
    SplFixture f;
    // Text13 stands for the distance to the floor; any other field name means the angle of box 2.
    if (field == QLatin1String("Text13"))
        f.design.distanciaterra = entered(text);
    else
        f.design.angles(2) = entered(text);
    f.figures.alturamax = alturamax;
    f.spl.open();
    f.spl.pressStart();
    QCOMPARE(f.messages.texts(), QStringList{message});
    QCOMPARE(f.messages.shown.first().title, QStringLiteral("Warning"));
    // The check runs with the pointer already busy, so the refusal has to set it back itself.
    QCOMPARE(f.pointer.log, QStringList({"busy", "default"}));
    QVERIFY(!f.spl.shown());
    // Zero rows and an empty grid show that the refusal came before the grids were sized; a size
    // refused later could already have used the memory.
    QCOMPARE(f.spl.state().numfiles, qint16(0));
    QCOMPARE(f.spl.state().matriudB.cells().size(), std::size_t(0));
    QCOMPARE(paintedShare(f.Picture44.image()), 0.0);
}

void TestSplSession::theFirstMapIsALaterMapBitForBit_data()
{
    QTest::addColumn<int>("levelModel");
    QTest::addColumn<float>("alturamax");
    QTest::addColumn<int>("tilt");
    QTest::newRow("classic, tilted") << 0 << 6.0f << 4;
    // The untilted row with a greatest height of 30 in place of 6, so that the grids made ready
    // beforehand are too small and have to grow.
    QTest::newRow("classic, a grid taller than the first grids") << 0 << 30.0f << 0;
    QTest::newRow("box by box") << 1 << 6.0f << 4;
}

// The first run of a session writes into grids made ready for it, which must hold nothing of their own.
void TestSplSession::theFirstMapIsALaterMapBitForBit()
{
    QFETCH(int, levelModel);
    QFETCH(float, alturamax);
    QFETCH(int, tilt);
    SplFixture first;
    SplFixture later;
    // Both sessions get the same settings, so a difference can only come from what the grids held
    // before.
    for (SplFixture* f : {&first, &later}) {
        f->design.angles(1) = entered(tilt);
        f->figures.alturamax = alturamax;
        f->spl.chooseBand(20);
        f->spl.chooseLevelModel(levelModel);
    }
    // A map of another band first, so that the later map is computed in grids a map has used.
    later.spl.chooseBand(3);
    // Fills the later session's grids with the levels of band 3. Anything the second run failed to
    // overwrite would show up as a difference.
    later.spl.open();
    QVERIFY(later.spl.pressStart());
    later.spl.chooseBand(20);
    // Cleared as the side view's redraw before every run clears them.
    for (draw::DrawingSurface* picture : {&later.Picture1, &later.Picture33, &later.Picture44})
        picture->Cls();
    // The first session runs for the first time here, the later one for the second, both at band
    // 20.
    for (SplFixture* f : {&first, &later}) {
        f->spl.open();
        QVERIFY(f->spl.pressStart());
    }
    const spl::CalculatorState& a = first.spl.state();
    const spl::CalculatorState& b = later.spl.state();
    // The row count is compared first, so that a difference in size is reported as such and not as
    // unequal cells.
    QCOMPARE(a.numfiles, b.numfiles);
    QVERIFY(a.matriudB == b.matriudB);
    QVERIFY(a.matriuX == b.matriuX);
    QVERIFY(a.matriuY == b.matriuY);
    QVERIFY(a.matriuNField == b.matriuNField);
    QVERIFY(a.matriuforaarray == b.matriuforaarray);
    QVERIFY(a.matriuSPL == b.matriuSPL);
    QVERIFY(a.matriuangle == b.matriuangle);
    QCOMPARE(first.Picture44.image(), later.Picture44.image());
}

void TestSplSession::gridsHandedToTheSessionServeItsFirstMap_data()
{
    // The same rows on purpose, so that a case added for first maps also covers grids handed over.
    theFirstMapIsALaterMapBitForBit_data();
}

// The batch tool makes a first map's grids ready before its session is made and hands them over: the map is
// the one the session computes in grids of its own.
void TestSplSession::gridsHandedToTheSessionServeItsFirstMap()
{
    QFETCH(int, levelModel);
    QFETCH(float, alturamax);
    QFETCH(int, tilt);
    SplFixture handed;
    SplFixture own;
    // Handed over before anything else is asked of the session, as the batch tool does it.
    handed.spl.takeFirstGrids(session::startFirstGrids());
    // Grids handed once the session makes its own are not taken.
    own.spl.prepareFirstMap();
    own.spl.takeFirstGrids(session::startFirstGrids());
    for (SplFixture* f : {&handed, &own}) {
        f->design.angles(1) = entered(tilt);
        f->figures.alturamax = alturamax;
        f->spl.chooseBand(20);
        f->spl.chooseLevelModel(levelModel);
        f->spl.open();
        QVERIFY(f->spl.pressStart());
    }
    // Equal results cannot tell whose grids were used; they show that neither way of getting them
    // changes the map.
    const spl::CalculatorState& a = handed.spl.state();
    const spl::CalculatorState& b = own.spl.state();
    QCOMPARE(a.numfiles, b.numfiles);
    QCOMPARE(a.numcolumnes, b.numcolumnes);
    QVERIFY(a.matriudB == b.matriudB);
    QVERIFY(a.matriuSPL == b.matriuSPL);
    QVERIFY(a.matriuNField == b.matriuNField);
    QVERIFY(a.matriuforaarray == b.matriuforaarray);
    QCOMPARE(handed.Picture44.image(), own.Picture44.image());
}

void TestSplSession::anUnpaintedMapReadsAsAPaintedOne_data()
{
    QTest::addColumn<int>("levelModel");
    QTest::addColumn<int>("mapStyle");
    QTest::addColumn<int>("tilt");
    QTest::addColumn<double>("startHeight");
    // 212.4 is the height a painted run leaves on Picture44, so in this row the pictures already
    // stand where the run puts them. The other rows start from 100 or 150, which shows whether an
    // unpainted run sets the heights too.
    QTest::newRow("class bands, tilted") << 0 << 0 << 4 << 212.4;
    QTest::newRow("class bands, pictures at other heights") << 0 << 0 << 4 << 100.0;
    QTest::newRow("level points, untilted, other heights") << 0 << 1 << 0 << 150.0;
    QTest::newRow("box by box, other heights") << 1 << 0 << 4 << 100.0;
}

// A batch run that writes no picture computes its maps without painting them: what it prints and writes
// (the cells, the audience read through the frame, the turned corners, the colour scale) and the pictures'
// user frames are those a painted map leaves, also for a first map that finds the pictures at other heights.
void TestSplSession::anUnpaintedMapReadsAsAPaintedOne()
{
    QFETCH(int, levelModel);
    QFETCH(int, mapStyle);
    QFETCH(int, tilt);
    QFETCH(double, startHeight);
    SplFixture painted;
    SplFixture unpainted;
    // Set before the run; the other session keeps the default and paints.
    unpainted.spl.setPaintsMaps(false);
    for (SplFixture* f : {&painted, &unpainted}) {
        f->design.angles(1) = entered(tilt);
        f->spl.chooseBand(17);
        f->spl.chooseLevelModel(levelModel);
        f->spl.chooseMapStyle(mapStyle);
        for (draw::DrawingSurface* picture : {&f->Picture1, &f->Picture33, &f->Picture44})
            picture->setScaleHeight(startHeight);
        // A map is announced once whether or not it is painted, so listeners can depend on the
        // signal in both cases. The spy lives for one turn of the loop and so counts one session's
        // run.
        QSignalSpy announced(&f->spl, &session::SplSession::mapComputed);
        f->spl.open();
        QVERIFY(f->spl.pressStart());
        QCOMPARE(announced.count(), 1);
    }
    const spl::CalculatorState& a = painted.spl.state();
    const spl::CalculatorState& b = unpainted.spl.state();
    QVERIFY(a.matriudB == b.matriudB);
    QCOMPARE(a.puntsdesti, b.puntsdesti);
    QVERIFY(painted.spl.mapScale() == unpainted.spl.mapScale());
    // Both are tested before the next line dereferences them.
    QVERIFY(painted.spl.mapFrame() && unpainted.spl.mapFrame());
    QVERIFY(sameFrame(*unpainted.spl.mapFrame(), *painted.spl.mapFrame()));
    const std::vector<coverage::AudienceLevel> heard = painted.spl.audienceLevels();
    const std::vector<coverage::AudienceLevel> read = unpainted.spl.audienceLevels();
    // QCOMPARE leaves the test when the sizes differ, so the loop below cannot read past the
    // shorter list.
    QCOMPARE(read.size(), heard.size());
    for (std::size_t k = 0; k < heard.size(); ++k)
        QCOMPARE(read[k].level, heard[k].level);
    // Compared after runs that began at startHeight, so equal heights mean that the unpainted run
    // moved them as the painted one did.
    for (const auto& [p, u] : {std::pair(&painted.Picture1, &unpainted.Picture1),
                               std::pair(&painted.Picture33, &unpainted.Picture33),
                               std::pair(&painted.Picture44, &unpainted.Picture44)})
        QCOMPARE(u->ScaleHeight(), p->ScaleHeight());
    // Shows that the painting session did paint; without this the blank pictures checked next
    // would prove nothing.
    QVERIFY(paintedShare(painted.Picture44.image()) > 0.1);
    QCOMPARE(paintedShare(unpainted.Picture33.image()), 0.0);
    QCOMPARE(paintedShare(unpainted.Picture44.image()), 0.0);
}

// 2 is above the upper bound of 1, so the check disables the button. Pressing start then leaves
// the window open and the pointer alone, unlike a refused run, which goes busy and hides the
// window.
void TestSplSession::disabledStartDoesNothing()
{
    SplFixture f;
    f.spl.typeResolution(QStringLiteral("2"));
    f.spl.validateResolution();
    f.spl.open();
    f.spl.pressStart();
    QVERIFY(f.spl.shown());
    QVERIFY(f.pointer.log.isEmpty());
    QCOMPARE(f.spl.state().numfiles, qint16(0));
}

// Close ends the window without a run, but the band chosen stays in the list and in the state for
// the next opening.
void TestSplSession::closingKeepsTheBand()
{
    SplFixture f;
    f.spl.open();
    f.spl.chooseBand(20);
    f.spl.pressClose();
    QVERIFY(!f.spl.shown());
    // Nothing was computed or painted.
    QCOMPARE(f.spl.state().numfiles, qint16(0));
    QCOMPARE(paintedShare(f.Picture44.image()), 0.0);
    f.spl.open();
    QCOMPARE(f.spl.controls().Combo4Text, QStringLiteral("10000 Hz"));
    QCOMPARE(f.spl.state().frequencia, qint16(10000));
}

// The same calculator reached through the main window's session in place of the fixture, to show
// that the two are connected: the button asks for the window once, and the run paints the main
// window's own picture.
void TestSplSession::openedFromTheMainWindow()
{
    model::Design design;
    RecordingMessageSink messages;
    session::PrincipalSession principal(design, messages, english);
    QCOMPARE(principal.spl().state().frequencia, qint16(100));
    principal.typeText(QStringLiteral("Text13"), QStringLiteral("6"));
    principal.chooseBoxCount(7);
    // Filled in directly and after the calls above, so that these values are the ones the run
    // meets.
    eightBoxDesign(design);
    QSignalSpy requests(&principal, &session::PrincipalSession::splRequested);
    principal.pressSplCalculator();
    QCOMPARE(requests.count(), 1);
    QVERIFY(principal.spl().shown());
    QVERIFY(principal.Picture44().AutoRedraw());
    principal.spl().pressStart();
    QVERIFY(!principal.spl().shown());
    QVERIFY(messages.shown.isEmpty());
    // The same row count as the fixture's design gives, now from the design of the main session.
    QCOMPARE(principal.spl().state().numfiles, qint16(42));
    QVERIFY(paintedShare(principal.Picture44().image()) > 0.99);
}

// A box-by-box map computed on another thread keeps the hang of the design it was handed while the design
// moves on under it: its levels are that design's to the bit, as if it had worked the hang out alone.
void TestSplSession::aWorkerKeepsTheHangItWasHanded()
{
    SplFixture f;
    f.design.resolution = entered(QStringLiteral("1"));
    // A changed copy is put in through the document, not written into the design, so that the
    // document has a hang to share for this model.
    model::MapOptions options = f.design.options;
    options.levelModel = model::MapModel::BoxByBox;
    QVERIFY(f.document.setMapOptions(options).isDone());
    spl::MapRequest handed = f.spl.request();
    // A small map, 30 by 10, set before the request is copied so that both computations cover the
    // same cells.
    handed.mapRight = 30;
    handed.mapTop = 10;
    // The request holds the document's own hang and not an equal one, so a document that altered
    // it in place would change it under the worker.
    QCOMPARE(handed.hang, f.document.sharedHang());
    spl::MapRequest alone = handed;
    // Only this copy lets go of the hang and has to work it out from its own request; handed keeps
    // its hold.
    alone.hang.reset();

    spl::CalculatorState computed = stateAt(1000);
    // Starts as a failure, so the None checked later must have been written by the worker.
    spl::MapProblem problem = spl::MapProblem::NotANumber;
    // A thread of its own, joined: what it wrote is then seen, as the window's worker hands its map back.
    std::thread worker([&] { problem = coverage::computeBoxByBoxCells(computed, handed); });
    // Results are gathered here and checked after the join. A QVERIFY in the loop would return
    // with the thread still joinable, and destroying such a std::thread ends the program.
    bool picked = true;
    for (const char* splay : {"6", "3", "5"}) {
        picked = picked && f.document.pickAngle(2, QString::fromLatin1(splay)).isDone();
        // Called for each angle, so that the document's figures and hang move on several times
        // while the worker may be reading the old one.
        f.document.refreshFigures();
    }
    worker.join();
    QVERIFY(picked);
    QCOMPARE(problem, spl::MapProblem::None);
    // Two sides of the rule: the document now has another hang, and the one handed over still has
    // box 2 at 0 degrees, though the last angle picked was 5.
    QVERIFY(f.document.sharedHang() != handed.hang);
    QCOMPARE(handed.hang->aimed(2).inclination, 0.0);

    // Computed after the design has moved on, so it also shows that a request does not follow
    // later edits.
    spl::CalculatorState expected = stateAt(1000);
    QCOMPARE(coverage::computeBoxByBoxCells(expected, alone), spl::MapProblem::None);
    // Two empty grids would be equal as well, so there must be rows to compare.
    QVERIFY(expected.matriudB.rows() > 0);
    QVERIFY(computed.matriudB == expected.matriudB);
    // The design it left behind hears otherwise: box 2 turned 5 degrees down.
    spl::CalculatorState moved = stateAt(1000);
    spl::MapRequest now = f.spl.request();
    // The same extent as before, so the levels differ because of the hang and not because of the
    // size of the grid.
    now.mapRight = handed.mapRight;
    now.mapTop = handed.mapTop;
    QCOMPARE(coverage::computeBoxByBoxCells(moved, now), spl::MapProblem::None);
    QVERIFY(!(moved.matriudB == expected.matriudB));
}

// The pictures are read as images in memory, so the tests run without a display.
QTEST_GUILESS_MAIN(TestSplSession)
#include "tst_spl_session.moc"
