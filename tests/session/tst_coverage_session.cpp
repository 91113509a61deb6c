/*
 * Tests the coverage figures that go with the sound map: parsing a list of bands, sweeping those
 * bands on a worker, tabulating and exporting the levels, and reading the level under the pointer.
 * The fixture types in a small design, and a test then runs a map at one band, which is what makes
 * figures available; an edit that redraws the side view takes them away again. Sweeps end
 * asynchronously, so the tests run the event loop until sweeping() turns false before they look at
 * results. Several tests compare against a fresh run or an earlier picture instead of stored
 * numbers.
 */
#include "session/band_list.h"
#include "session/coverage_session.h"
#include "support/file_bytes.h"
#include "support/mapped_design.h"
#include "support/session_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The constructor types in the design but computes nothing: until map is called there is no map,
// and some tests rely on that state.
struct MappedDesign : SessionFixture
{
    MappedDesign() { typeSmallDesign(session); }
    void map(int hz) { mapAt(session, hz); }
};

// Drops the points and keeps the levels in their order, so that two runs can be compared value by
// value. A point without a level stays in the list as an empty optional, which equals only another
// empty one.
std::vector<std::optional<float>> levelsOf(const std::vector<coverage::AudienceLevel>& levels)
{
    std::vector<std::optional<float>> only;
    for (const coverage::AudienceLevel& l : levels)
        only.push_back(l.level);
    return only;
}

} // namespace

// The coverage window's state: the shown map's figures, sweeps on a worker and the exports.
class TestCoverageSession : public QObject
{
    Q_OBJECT

private slots:
    void bandLists_data();
    void bandLists();
    void followsTheShownMap();
    void workerSweepGivesTheRunsOwnLevels();
    void cancelledSweepKeepsWhatWasShown();
    void refusedSweepsSayWhy_data();
    void refusedSweepsSayWhy();
    void exportsWriteWhatIsShown();
    void pointerShowsTheLevelUnderIt();
    void areaWithoutPointsKeepsItsRow();
    void repeatedBandsAreSweptOnce();
    void pointerLevelFollowsTheShownMap();
    void raysOverTheMapComeAndGo();
};

void TestCoverageSession::bandLists_data()
{
    // The column "named" is the text that the error must contain; left empty, it means that no
    // error is expected.
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<int>>("bands");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("repeats");
    QTest::newRow("octaves") << "octaves" << std::vector<int>{125, 250, 500, 1000, 2000, 4000, 8000} << ""
                             << "";
    QTest::newRow("a comma list with blanks") << " 125, 1000 ,4000" << std::vector<int>{125, 1000, 4000} << ""
                                              << "";
    // One unknown band voids the whole list: 125 is valid here, yet no bands come back.
    QTest::newRow("a band not in the list") << "125,1100" << std::vector<int>{} << "\"1100\""
                                            << "";
    QTest::newRow("not a number") << "125,lots" << std::vector<int>{} << "\"lots\""
                                  << "";
    QTest::newRow("empty list") << " , " << std::vector<int>{} << "empty"
                                << "";
    // 2000 appears three times and 500 twice, so the bands are 2000, 500 and 4000, in the order
    // typed and not by frequency; the note names the two repeated ones once each.
    QTest::newRow("repeats merged in the order of first appearance")
        << "2000, 500,2000,500 , 2000,4000" << std::vector<int>{2000, 500, 4000} << ""
        << "2000, 500 Hz given more than once, computed once";
    // The error wins over the repeat: although 500 is given twice, the note on repeats stays
    // empty.
    QTest::newRow("a repeat before a band not in the list") << "500,500,99" << std::vector<int>{} << "\"99\""
                                                            << "";
}

void TestCoverageSession::bandLists()
{
    QFETCH(QString, text);
    QFETCH(std::vector<int>, bands);
    QFETCH(QString, named);
    QFETCH(QString, repeats);
    const session::BandList list = session::parseBandList(text);
    QCOMPARE(list.bands, bands);
    QCOMPARE(list.repeats, repeats);
    // An error has to be there exactly when the row names one. The check after it holds for an
    // empty "named" whatever the error is, since every string contains the empty one.
    QCOMPARE(list.error.isEmpty(), named.isEmpty());
    QVERIFY2(list.error.contains(named), qPrintable(list.error));
    QCOMPARE(session::parseBandList(QStringLiteral("thirds")).bands, session::bandTable());
}

void TestCoverageSession::followsTheShownMap()
{
    MappedDesign f;
    session::CoverageSession& coverage = f.session.coverage();
    // The design is typed in but no map has been run yet.
    QVERIFY(!coverage.available());
    f.map(1000);
    QVERIFY(coverage.available());
    QCOMPARE(coverage.bands().size(), std::size_t(1));
    QCOMPARE(coverage.bands()[0].hz, 1000);
    QCOMPARE(levelsOf(coverage.bands()[0].levels), levelsOf(f.session.spl().audienceLevels()));
    QCOMPARE(coverage.plotChoices(), QStringList{QStringLiteral("1000 Hz")});
    QCOMPARE(coverage.table().size(), std::size_t(1));
    QCOMPARE(coverage.table()[0].figures.points, int(coverage.bands()[0].levels.size()));
    // A redraw of the side view paints over the map: the figures go with it.
    f.session.typeText(QStringLiteral("Text4"), QStringLiteral("22"));
    // Typing and then leaving the field is the edit that leads to the redraw.
    f.session.leaveField(4);
    QVERIFY(!coverage.available());
    QVERIFY(coverage.table().empty());
}

void TestCoverageSession::workerSweepGivesTheRunsOwnLevels()
{
    MappedDesign swept;
    swept.map(1000);
    QVERIFY(swept.session.coverage().startSweep(QStringLiteral("500, 2000, 4000")));
    // The macro runs the event loop while it polls, which lets the sweep's results arrive; it
    // gives up after 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!swept.session.coverage().sweeping(), 60000);
    const session::CoverageSession& coverage = swept.session.coverage();
    QCOMPARE(coverage.bands().size(), std::size_t(3));
    QCOMPARE(coverage.sweepDone(), 3);
    // Each band's levels are those of a run of the calculator at that band, bit for bit, whether the
    // worker computed it or the calculator did.
    for (std::size_t i = 0; i < 3; ++i) {
        // A new design for each band, so the calculator's run cannot pick up anything from the
        // sweep.
        MappedDesign single;
        single.map(coverage.bands()[i].hz);
        QCOMPARE(levelsOf(coverage.bands()[i].levels), levelsOf(single.session.spl().audienceLevels()));
    }
    // The shown map is the last band's.
    QCOMPARE(swept.session.spl().controls().Combo4Text, QStringLiteral("4000 Hz"));
    QCOMPARE(levelsOf(coverage.average()), levelsOf(coverage::energyAverage(coverage.bands())));
    // Several bands add the choices "All bands" and "Average" around the bands themselves; a
    // single band, as in the test above, offers just its own name.
    QCOMPARE(coverage.plotChoices(), (QStringList{"All bands", "500 Hz", "2000 Hz", "4000 Hz", "Average"}));
    // One audience area over three bands gives three rows, and the average adds the fourth at the
    // end.
    QCOMPARE(coverage.table().size(), std::size_t(4));
    QCOMPARE(coverage.table().back().band, QStringLiteral("Average"));
}

void TestCoverageSession::cancelledSweepKeepsWhatWasShown()
{
    MappedDesign f;
    f.map(1000);
    session::CoverageSession& coverage = f.session.coverage();
    QVERIFY(coverage.startSweep(QStringLiteral("thirds")));
    // Cancelled right after the start, before the event loop has run again. The test waits for the
    // sweep to end rather than expecting that at once.
    coverage.cancelSweep();
    QTRY_VERIFY_WITH_TIMEOUT(!coverage.sweeping(), 60000);
    // The map at 1000 Hz from before the sweep is still the one shown, in the figures and in the
    // band control alike, and cancelling brings up no message.
    QCOMPARE(coverage.bands().size(), std::size_t(1));
    QCOMPARE(coverage.bands()[0].hz, 1000);
    QCOMPARE(f.session.spl().controls().Combo4Text, QStringLiteral("1000 Hz"));
    QVERIFY(f.messages.shown.isEmpty());
}

void TestCoverageSession::refusedSweepsSayWhy_data()
{
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("said");
    // The list itself is valid in this row, so the absent map is the sole ground for refusing.
    QTest::newRow("no map yet") << false << "octaves"
                                << "needs a map";
    QTest::newRow("unknown band") << true << "125,99"
                                  << "\"99\"";
    QTest::newRow("empty list") << true << ""
                                << "empty";
}

void TestCoverageSession::refusedSweepsSayWhy()
{
    QFETCH(bool, mapped);
    QFETCH(QString, list);
    QFETCH(QString, said);
    MappedDesign f;
    if (mapped)
        f.map(1000);
    QVERIFY(!f.session.coverage().startSweep(list));
    QVERIFY(!f.session.coverage().sweeping());
    // A refusal is told to the user once, and no sweep is left running.
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY2(f.messages.shown[0].text.contains(said), qPrintable(f.messages.shown[0].text));
}

void TestCoverageSession::exportsWriteWhatIsShown()
{
    MappedDesign f;
    f.map(1000);
    const session::CoverageSession& coverage = f.session.coverage();
    QTemporaryDir folder;
    const QString svg = folder.filePath(QStringLiteral("plot.svg"));
    // An empty description means that the file was written; comparing it with an empty string
    // prints the error text if the test fails.
    QCOMPARE(coverage.writePlot(svg).description(), QString());
    const QByteArray drawing = readBytes(svg);
    QVERIFY(drawing.contains("<svg") && drawing.contains("<path"));
    const QString png = folder.filePath(QStringLiteral("plot.png"));
    QCOMPARE(coverage.writePlot(png).description(), QString());
    QCOMPARE(QImage(png).size(), QSize(960, 600));
    const QString table = folder.filePath(QStringLiteral("table.csv"));
    QCOMPARE(coverage.writeTable(table).description(), QString());
    const QList<QByteArray> rows = readBytes(table).split('\n');
    QCOMPARE(rows[0], QByteArray("area,band_hz,points,min_db,max_db,mean_db,spread_db,beyond"));
    // The row starts with area 1, band 1000 and 107 points, in the order of the heading above.
    QVERIFY2(rows[1].startsWith("1,1000,107,"), rows[1].constData());
    // A folder in the file's place: the error names the path, and nothing is left behind.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("taken.svg")));
    const io::Status failure = coverage.writePlot(folder.filePath(QStringLiteral("taken.svg")));
    QVERIFY(!failure && failure.description().contains(QStringLiteral("taken.svg")));
    // The file name's ending picks the format: .svg and .png are written above, while .pdf is
    // refused before a file comes into being.
    QVERIFY(!coverage.writePlot(folder.filePath(QStringLiteral("plot.pdf"))));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("plot.pdf"))));
}

void TestCoverageSession::pointerShowsTheLevelUnderIt()
{
    MappedDesign f;
    // An en dash is shown wherever there is no level to read.
    const QString none = QStringLiteral("\u2013");
    f.session.pointerOverPicture44({40, 100});
    QCOMPARE(f.session.controls().pointerLevel, none);
    f.map(1000);
    // Over an audience point the pointer reads what the audience's figures read there.
    const coverage::AudienceLevel point = f.session.spl().audienceLevels().at(50);
    // A copy, so it can still turn points into map units after the map has been drawn over.
    const coverage::MapFrame frame = *f.session.spl().mapFrame();
    f.session.pointerOverPicture44(frame.toMapUnits(point.point.x, point.point.y));
    QCOMPARE(f.session.controls().pointerLevel,
             QLocale(QLocale::English, QLocale::UnitedStates).toString(double(*point.level), 'f', 1) + " dB");
    // Above the map's top edge there is no map to read.
    f.session.pointerOverPicture44({40, -5});
    QCOMPARE(f.session.controls().pointerLevel, none);
    // Nor once the side view has been drawn over it.
    f.session.pointerOverPicture44(frame.toMapUnits(point.point.x, point.point.y));
    f.session.typeText(QStringLiteral("Text4"), QStringLiteral("22"));
    f.session.leaveField(4);
    // The pointer is moved to the same place again, where a level was read while the map was
    // there.
    f.session.pointerOverPicture44(frame.toMapUnits(point.point.x, point.point.y));
    QCOMPARE(f.session.controls().pointerLevel, none);
}

void TestCoverageSession::areaWithoutPointsKeepsItsRow()
{
    MappedDesign f;
    typeAreaWithoutPoints(f.session);
    f.map(1000);
    const std::vector<session::CoverageRow> table = f.session.coverage().table();
    QCOMPARE(table.size(), std::size_t(2));
    QCOMPARE(table[0].area, 1);
    // The first area keeps its row with no points in it, so the second is still numbered 2.
    QVERIFY(!table[0].figures.hasPoints());
    QCOMPARE(table[1].area, 2);
    QVERIFY(table[1].figures.points > 0);
    QTemporaryDir folder;
    const QString levels = folder.filePath(QStringLiteral("levels.csv"));
    QCOMPARE(f.session.coverage().writeLevels(levels).description(), QString());
    const QList<QByteArray> rows = readBytes(levels).split('\n');
    // An area without points gets one line with the band and the area filled in and the remaining
    // three fields empty.
    QCOMPARE(rows[1], QByteArray("1000,1,,,"));
    QVERIFY2(rows[2].startsWith("1000,2,"), rows[2].constData());
    // The heading, the empty area's line, one line for each point of area 2, and the empty piece
    // that split leaves after the last line break. With 107 points that would make 110.
    QCOMPARE(rows.size(), 1 + 1 + table[1].figures.points + 1);
}

void TestCoverageSession::repeatedBandsAreSweptOnce()
{
    MappedDesign f;
    f.map(1000);
    session::CoverageSession& coverage = f.session.coverage();
    QVERIFY(coverage.startSweep(QStringLiteral("2000,500,2000,2000")));
    // The total is already that of the merged list: four entries typed, two bands to compute.
    QCOMPARE(coverage.sweepTotal(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!coverage.sweeping(), 60000);
    QCOMPARE(coverage.bands().size(), std::size_t(2));
    // The results keep the order in which the bands were first typed, 2000 before 500.
    QCOMPARE(coverage.bands()[0].hz, 2000);
    QCOMPARE(coverage.bands()[1].hz, 500);
    QCOMPARE(f.messages.texts(), QStringList{"The sweep: 2000 Hz given more than once, computed once"});
}

void TestCoverageSession::pointerLevelFollowsTheShownMap()
{
    MappedDesign f;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const auto levelText = [&english](const coverage::AudienceLevel& point) {
        return english.toString(double(*point.level), 'f', 1) + QStringLiteral(" dB");
    };
    f.map(1000);
    const coverage::AudienceLevel at1000 = f.session.spl().audienceLevels().at(50);
    // The place of audience point 50 in map units. The pointer rests here through the change of
    // band and the redraw below.
    const QPointF resting = f.session.spl().mapFrame()->toMapUnits(at1000.point.x, at1000.point.y);
    f.session.pointerOverPicture44(resting);
    QCOMPARE(f.session.controls().pointerLevel, levelText(at1000));
    // Made after the first reading, so it records only the changes that follow.
    QSignalSpy readout(&f.session, &session::PrincipalSession::readoutChanged);

    // Another band's map under a pointer that has not moved: its level there, not the last band's.
    f.map(4000);
    const coverage::AudienceLevel at4000 = f.session.spl().audienceLevels().at(50);
    // Guards the next check: if both bands rounded to the same text, a readout that was never
    // updated would pass unnoticed.
    QVERIFY(levelText(at4000) != levelText(at1000));
    QCOMPARE(f.session.controls().pointerLevel, levelText(at4000));
    QVERIFY(!readout.isEmpty());

    // The map drawn over: nothing is read there any more.
    readout.clear();
    f.session.enterField(4, QStringLiteral("22"));
    QCOMPARE(f.session.controls().pointerLevel, QStringLiteral("\u2013"));
    // Clearing the spy first makes this an exact count: one edit, one change of the readout.
    QCOMPARE(readout.size(), 1);

    // A live map of a higher hang, on a grid of other rows than the last started map: read on its own grid,
    // as the audience's figures are.
    QSignalSpy painted(&f.session.spl(), &session::SplSession::liveMapPainted);
    f.session.spl().setLiveMap(true);
    // The row count of the last started map, kept to prove below that the live map has another
    // grid.
    const qint16 startedRows = f.session.spl().state().numfiles;
    f.session.enterField(13, QStringLiteral("9"));
    // wait accepts only a signal that comes while it runs the event loop, so the live map is
    // expected after enterField has returned, within 30 seconds.
    QVERIFY(painted.wait(30000));
    QVERIFY(f.session.spl().state().numfiles != startedRows);
    const coverage::AudienceLevel live = f.session.spl().audienceLevels().at(50);
    // The frame is asked for anew, since the live map's grid is not the one that the resting
    // position was worked out on.
    f.session.pointerOverPicture44(f.session.spl().mapFrame()->toMapUnits(live.point.x, live.point.y));
    QCOMPARE(f.session.controls().pointerLevel, levelText(live));
}

void TestCoverageSession::raysOverTheMapComeAndGo()
{
    MappedDesign f;
    f.map(1000);
    // QImage copies share their pixels until one is written to, so this stays the plain map while
    // the picture is drawn on.
    const QImage map = f.session.Picture44().image();
    QVERIFY(!f.session.raysOverMap());
    f.session.setRaysOverMap(true);
    const QImage rays = f.session.Picture44().image();
    // The rays' red drawn over the map's colours.
    int changed = 0;
    int red = 0;
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            if (rays.pixel(x, y) != map.pixel(x, y)) {
                ++changed;
                // The comparison adds 1 or 0, so red counts those changed pixels that are exactly
                // pure red and can never exceed changed.
                red += rays.pixel(x, y) == qRgb(255, 0, 0);
            }
    // Lower bounds and not exact counts: enough to show that rays were drawn, without tying the
    // test to each pixel of a line.
    QVERIFY2(changed > 500 && red > 100,
             qPrintable(QStringLiteral("%1 changed, %2 red").arg(changed).arg(red)));
    // Off: the map as it was painted.
    f.session.setRaysOverMap(false);
    QCOMPARE(f.session.Picture44().image(), map);
    // A map painted while on carries them at once.
    f.session.setRaysOverMap(true);
    f.map(1000);
    // The same design at the same band gives the same map, so the picture must match the earlier
    // one with rays pixel for pixel.
    QCOMPARE(f.session.Picture44().image(), rays);
    // Once a redraw has cleared the map there is nothing to put back.
    f.session.enterField(4, QStringLiteral("22"));
    // Taken while the rays are still switched on; switching them off must not bring the old map
    // back over the redrawn side view.
    const QImage cleared = f.session.Picture44().image();
    f.session.setRaysOverMap(false);
    QCOMPARE(f.session.Picture44().image(), cleared);
}

QTEST_MAIN(TestCoverageSession)
#include "tst_coverage_session.moc"
