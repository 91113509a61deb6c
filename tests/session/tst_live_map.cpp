#include "session/busy_pointer.h"
#include "session/spl_session.h"
#include "spl/map_cells.h"
#include "support/map_designs.h"
#include "support/session_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

using Change = std::function<void(session::PrincipalSession&)>;

// Writes down each change of the pointer.
struct RecordingPointer final : session::BusyPointer
{
    void showBusy() override { log << QStringLiteral("busy"); }
    void showDefault() override { log << QStringLiteral("default"); }
    QStringList log;
};

// A design opened as a user opens one, its audience 20 m long, with Live map switched on.
struct LiveFixture : SessionFixture
{
    LiveFixture()
    {
        openDesign();
        session.enterField(4, QStringLiteral("20"));
        spl().setLiveMap(true);
    }
    session::SplSession& spl() { return session.spl(); }

    // Waits for a live map to be painted; false when none comes.
    static bool waitForLiveMap(QSignalSpy& painted) { return painted.wait(30000); }

    // What "SPL CALCULATOR" and then "START CALCULATOR" paint for the design as it stands.
    QImage startedMap()
    {
        session.pressSplCalculator();
        spl().pressStart();
        return session.Picture44().image();
    }
};

} // namespace

Q_DECLARE_METATYPE(Change)

// The map that follows every change while Live map is on: computed away from the window's thread, the
// newest design winning, refusals shown in a status line instead of a message.
class TestLiveMap : public QObject
{
    Q_OBJECT

private slots:
    void offByDefault();
    void eachChangeIsFollowedByTheStartedMap_data();
    void eachChangeIsFollowedByTheStartedMap();
    void aBurstOfChangesEndsWithTheLastDesignsMap();
    void theWindowShowsTheLastCompleteMapMeanwhile();
    void aRefusedDesignShowsWhyInTheStatus();
    void switchingOffDropsTheMapOnItsWay();
    void aCancelledComputationStopsAtARow();
    void cellsAreKeptOnlyWhileTheirInputsStay_data();
    void cellsAreKeptOnlyWhileTheirInputsStay();
    void heldCellsWaitForTheirRelease();
};

void TestLiveMap::offByDefault()
{
    SessionFixture f;
    f.openDesign();
    QVERIFY(!f.session.spl().liveMap());
    f.session.chooseAngle(1, 5);
    QVERIFY(!f.session.spl().liveMapBusy());
    QVERIFY(f.session.spl().liveMapStatus().isEmpty());
    QVERIFY(!f.session.spl().mapFrame());
}

void TestLiveMap::eachChangeIsFollowedByTheStartedMap_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("boxByBox"); // the map's model
    const Change angle = [](session::PrincipalSession& s) { s.chooseAngle(1, 5); };
    const Change boxCount = [](session::PrincipalSession& s) { s.chooseBoxCount(11); };
    QTest::newRow("an angle picked") << angle << false;
    QTest::newRow("a field left with a number")
        << Change([](session::PrincipalSession& s) { s.enterField(4, QStringLiteral("30")); }) << false;
    QTest::newRow("a box count picked") << boxCount << false;
    QTest::newRow("an area count picked")
        << Change([](session::PrincipalSession& s) { s.chooseAreaCount(1); }) << false;
    QTest::newRow("an angle picked, box by box") << angle << true;
    QTest::newRow("a box count picked, box by box") << boxCount << true;
    QTest::newRow("a box's gain typed, box by box") << Change([](session::PrincipalSession& s) {
        s.boxGains().enterCell(1, session::DriveField::Gain, QStringLiteral("-12"));
    }) << true;
    QTest::newRow("a box's polarity picked, box by box")
        << Change([](session::PrincipalSession& s) { s.boxGains().choosePolarity(1, true); }) << true;
}

void TestLiveMap::eachChangeIsFollowedByTheStartedMap()
{
    QFETCH(Change, change);
    QFETCH(bool, boxByBox);
    LiveFixture f;
    f.spl().chooseBand(*session::bandIndexOf(4000));
    if (boxByBox)
        f.spl().chooseLevelModel(1);
    QSignalSpy painted(&f.spl(), &session::SplSession::liveMapPainted);
    RecordingPointer pointer;
    f.spl().setBusyPointer(&pointer);
    change(f.session);
    QVERIFY(f.waitForLiveMap(painted));
    QCOMPARE(painted.count(), 1);
    QVERIFY(f.spl().mapFrame());
    QVERIFY(f.spl().liveMapStatus().isEmpty());
    // No message, no busy pointer, and the calculator window was neither shown nor hidden.
    QVERIFY(f.messages.shown.isEmpty());
    QVERIFY(pointer.log.isEmpty());
    QVERIFY(!f.spl().shown());
    const QImage live = f.session.Picture44().image();
    const spl::CalculatorState liveCells = f.spl().state();
    QCOMPARE(f.startedMap(), live);
    QVERIFY(f.spl().state().matriudB == liveCells.matriudB);
    QCOMPARE(f.spl().state().frequencia, qint16(4000));
}

void TestLiveMap::aBurstOfChangesEndsWithTheLastDesignsMap()
{
    LiveFixture f;
    QSignalSpy painted(&f.spl(), &session::SplSession::liveMapPainted);
    // Each pick starts a map and gives up the one before, which never shows.
    for (int index = 1; index <= 8; ++index)
        f.session.chooseAngle(1, index);
    QVERIFY(f.waitForLiveMap(painted));
    QCoreApplication::processEvents();
    QCOMPARE(painted.count(), 1);
    const QImage live = f.session.Picture44().image();
    QCOMPARE(f.startedMap(), live);
    // A different design would have painted a different map: the one shown is the last one's.
    f.session.chooseAngle(1, 1);
    QVERIFY(f.waitForLiveMap(painted));
    QVERIFY(f.session.Picture44().image() != live);
}

void TestLiveMap::theWindowShowsTheLastCompleteMapMeanwhile()
{
    LiveFixture f;
    QSignalSpy painted(&f.spl(), &session::SplSession::liveMapPainted);
    f.session.chooseAngle(1, 3);
    QVERIFY(f.waitForLiveMap(painted));
    const QImage complete = f.session.Picture44().image();
    QCOMPARE(f.session.shownMap(), complete);
    // A change redraws the side view over the map; its map is delivered on this thread's events alone, so
    // until they run it is on its way, and the window keeps showing the map before it.
    f.session.chooseAngle(1, 6);
    QVERIFY(f.spl().liveMapBusy());
    QVERIFY(f.session.Picture44().image() != complete);
    QCOMPARE(f.session.shownMap(), complete);
    // A change while that map is on its way gives it up and still shows the last complete map.
    f.session.chooseAngle(1, 7);
    QCOMPARE(f.session.shownMap(), complete);
    QVERIFY(f.waitForLiveMap(painted));
    QCOMPARE(f.session.shownMap(), f.session.Picture44().image());
    QCOMPARE(f.session.shownMap(), f.startedMap());
    // A change whose map cannot be computed shows the side view as it is redrawn, with no map.
    f.spl().typeResolution(QStringLiteral("a lot"));
    f.session.chooseAngle(1, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!f.spl().liveMapBusy(), 30000);
    QCOMPARE(f.session.shownMap(), f.session.Picture44().image());
    // With Live map off the window shows the side view's redraw at once.
    f.spl().setLiveMap(false);
    f.spl().typeResolution(QStringLiteral("0.3"));
    f.session.pressSplCalculator();
    f.spl().pressStart();
    f.session.chooseAngle(1, 4);
    QCOMPARE(f.session.shownMap(), f.session.Picture44().image());
}

void TestLiveMap::aRefusedDesignShowsWhyInTheStatus()
{
    LiveFixture f;
    QSignalSpy painted(&f.spl(), &session::SplSession::liveMapPainted);
    f.spl().typeResolution(QStringLiteral("a lot"));
    f.session.chooseAngle(1, 3);
    QTRY_VERIFY_WITH_TIMEOUT(!f.spl().liveMapBusy(), 30000);
    QCOMPARE(f.spl().liveMapStatus(),
             QStringLiteral("The map needs a number in the distance to floor, in the "
                            "resolution and in the angle of every box in use"));
    QCOMPARE(painted.count(), 0);
    QVERIFY(!f.spl().mapFrame());
    QVERIFY(f.messages.shown.isEmpty());
    // The next design that has a map clears the status.
    f.spl().typeResolution(QStringLiteral("0.3"));
    f.session.chooseAngle(1, 4);
    QVERIFY(f.waitForLiveMap(painted));
    QVERIFY(f.spl().liveMapStatus().isEmpty());
}

void TestLiveMap::switchingOffDropsTheMapOnItsWay()
{
    LiveFixture f;
    QSignalSpy painted(&f.spl(), &session::SplSession::liveMapPainted);
    f.session.chooseAngle(1, 6);
    f.spl().setLiveMap(false);
    QVERIFY(!f.spl().liveMapBusy());
    // The worker runs one map after the other: once the next one is painted, the dropped one is long done.
    f.spl().setLiveMap(true);
    f.session.chooseAngle(1, 2);
    QVERIFY(f.waitForLiveMap(painted));
    QCoreApplication::processEvents();
    QCOMPARE(painted.count(), 1);
}

void TestLiveMap::aCancelledComputationStopsAtARow()
{
    spl::MapRequest request = mapRequest(straightArray(8), 6, 6, 25);
    std::atomic<bool> cancelled{true};
    request.cancelled = &cancelled;
    spl::CalculatorState state = stateAt(1000);
    QVERIFY_THROWS_EXCEPTION(spl::MapCancelled, spl::computeMapCells(state, request));
    cancelled = false;
    QCOMPARE(spl::computeMapCells(state, request), spl::MapProblem::None);
    QVERIFY(state.numfiles > 0);
}

void TestLiveMap::cellsAreKeptOnlyWhileTheirInputsStay_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("kept"); // whether the shown map's cells serve the changed design
    // Box 1's tilt turns the classic map and enters its cells only as being tilted or not.
    QTest::newRow("box 1's tilt") << Change([](session::PrincipalSession& s) { s.chooseAngle(1, 6); })
                                  << true;
    // The audience's far end only moves the picture's scale.
    QTest::newRow("an area's length")
        << Change([](session::PrincipalSession& s) { s.enterField(4, QStringLiteral("30")); }) << true;
    QTest::newRow("box 1's tilt to none")
        << Change([](session::PrincipalSession& s) { s.chooseAngle(1, 0); }) << false;
    QTest::newRow("a splay") << Change([](session::PrincipalSession& s) { s.chooseAngle(5, 4); }) << false;
    QTest::newRow("an area's far end raised")
        << Change([](session::PrincipalSession& s) { s.enterField(3, QStringLiteral("14")); }) << false;
    QTest::newRow("the distance to floor")
        << Change([](session::PrincipalSession& s) { s.enterField(13, QStringLiteral("12")); }) << false;
    QTest::newRow("a box count") << Change([](session::PrincipalSession& s) { s.chooseBoxCount(9); })
                                 << false;
    // The calculator's own inputs, each followed by a tilt that alone would keep the cells.
    QTest::newRow("the band, and a tilt") << Change([](session::PrincipalSession& s) {
        s.spl().chooseBand(*session::bandIndexOf(2000));
        s.chooseAngle(1, 6);
    }) << false;
    QTest::newRow("the resolution, and a tilt") << Change([](session::PrincipalSession& s) {
        s.spl().typeResolution(QStringLiteral("0.5"));
        s.chooseAngle(1, 6);
    }) << false;
    QTest::newRow("air absorption, and a tilt") << Change([](session::PrincipalSession& s) {
        s.spl().checkAirAbsorption(true);
        s.chooseAngle(1, 6);
    }) << false;
    QTest::newRow("a run of the box-by-box model, and a tilt") << Change([](session::PrincipalSession& s) {
        s.spl().chooseLevelModel(1);
        s.chooseAngle(1, 6);
    }) << false;
}

// The live map of a changed design keeps the cells of the map shown exactly when none of their inputs
// changed, and in either case it is the map a fresh run paints, pixel for pixel and cell for cell.
void TestLiveMap::cellsAreKeptOnlyWhileTheirInputsStay()
{
    QFETCH(Change, change);
    QFETCH(bool, kept);
    LiveFixture f;
    f.spl().chooseBand(*session::bandIndexOf(8000));
    QSignalSpy painted(&f.spl(), &session::SplSession::liveMapPainted);
    // A tilted array curving from its third box on.
    f.session.chooseBoxCount(7);
    for (int box = 3; box <= 8; ++box)
        f.session.chooseAngle(box, 2);
    f.session.chooseAngle(1, 3);
    QVERIFY(f.waitForLiveMap(painted));
    const QImage before = f.session.Picture44().image();
    const int computed = f.spl().liveCellsComputed();
    change(f.session);
    QVERIFY(f.waitForLiveMap(painted));
    QCOMPARE(f.spl().liveCellsComputed(), kept ? computed : computed + 1);
    const QImage live = f.session.Picture44().image();
    QVERIFY(live != before);
    const spl::CalculatorState liveCells = f.spl().state();
    QCOMPARE(f.startedMap(), live);
    QVERIFY(f.spl().state().matriudB == liveCells.matriudB);
    QVERIFY(f.spl().state().matriugradient == liveCells.matriugradient);
    // A run of "START CALCULATOR" leaves its cells to the next live map as a live one does.
    const int started = f.spl().liveCellsComputed();
    f.session.chooseAngle(1, f.design.angles(1).value() == 0.0 ? 0 : 4);
    QVERIFY(f.waitForLiveMap(painted));
    QCOMPARE(f.spl().liveCellsComputed(),
             f.spl().mapOptions().levelModel == model::MapModel::Classic ? started : started + 1);
    QCOMPARE(f.startedMap(), f.session.Picture44().image());
}

// A map is started before the side view's redraw and painted over it, with its audience lines: cells that
// end while the redraw is under way (whose message box runs the events) wait until it is done.
void TestLiveMap::heldCellsWaitForTheirRelease()
{
    QThreadPool rowThreads;
    int delivered = 0;
    int rows = 0;
    session::LiveMap live(rowThreads,
                          [&](spl::MapProblem problem, spl::CalculatorState* cells, const spl::MapRequest&) {
                              delivered += problem == spl::MapProblem::None && cells ? 1 : 100;
                              rows = cells ? cells->numfiles : 0;
                          });
    live.setDeliveryHeld(true);
    live.start(mapRequest(straightArray(8), 6, 6, 25), stateAt(1000));
    QTRY_VERIFY_WITH_TIMEOUT(live.hasEnded(), 30000);
    QCoreApplication::processEvents();
    QCOMPARE(delivered, 0);
    QVERIFY(live.busy());
    live.setDeliveryHeld(false);
    QCOMPARE(delivered, 0);
    QCoreApplication::processEvents();
    QCOMPARE(delivered, 1);
    QVERIFY(rows > 0);
    QVERIFY(!live.busy());
    QVERIFY(!live.hasEnded());
    // Released, the next map is delivered as its cells end.
    live.start(mapRequest(straightArray(8), 6, 6, 25), stateAt(1000));
    QTRY_COMPARE_WITH_TIMEOUT(delivered, 2, 30000);
}

QTEST_GUILESS_MAIN(TestLiveMap)
#include "tst_live_map.moc"
