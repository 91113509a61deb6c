/*
 * Drives a session the way the probe window would and checks what comes out. Each test builds its
 * own ProbeFixture, so nothing carries over from one to the next, and acts through the session or
 * its probes(). The outcome is then read in up to three places: the probes in the design, the
 * texts and enabled states in controls(), and the messages told to the user. Most expected numbers
 * follow from the fixture's hang and area, so a change there moves them. Level figures need the
 * box-by-box model chosen and the window open, so tests that want them call chooseLevelModel(1)
 * and open() first.
 */
#include "draw/probe_markers.h"
#include "draw/side_view_scale.h"
#include "field/hang_input.h"
#include "model/length_unit.h"
#include "model/locale_number.h"
#include "session/probe_session.h"
#include "support/session_fixture.h"

#include <QTest>

#include <algorithm>
#include <cmath>

// Test data columns hold their values through Qt's metatype system, so the enum is made known to
// it for the "unit" column below. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(model::LengthUnit)

namespace {

// Eight boxes hung 10 m up, box 1 tilted 4 degrees and each next one 2 more, over one area from 5 to 25 m out
// rising from the floor to 2 m.
struct ProbeFixture : SessionFixture
{
    ProbeFixture()
    {
        openDesign();
        // The argument is one less than the number of boxes: 7 gives the eight that the loop goes
        // through.
        session.chooseBoxCount(7);
        // chooseAngle takes a position in the box's list, not degrees, so the position is looked
        // up by its text. Boxes count from 1 and Combo3 from 0. Box 8 ends up tilted 4 + 7 × 2 =
        // 18 degrees.
        for (int box = 1; box <= 8; ++box)
            session.chooseAngle(
                box, static_cast<int>(session.controls().Combo3[std::size_t(box - 1)].items.indexOf(
                         box == 1 ? QStringLiteral("4") : QStringLiteral("2"))));
        // Field 1 is where the area starts and field 4 its length, so it ends at 5 + 20 = 25 m;
        // fields 2 and 3 are the heights of its two ends.
        for (const auto& [field, text] : {std::pair{1, "5"}, {2, "0"}, {3, "2"}, {4, "20"}})
            session.enterField(field, QString::fromLatin1(text));
        // Tests compare the whole list of messages, so whatever the set-up told must be gone
        // before they begin.
        messages.shown.clear();
    }

    session::ProbeSession& probes() { return session.probes(); }
    const session::ProbeControls& controls() { return session.probes().controls(); }

    // Picture1's user point of a place in metres, as the last redraw scaled the side view.
    QPointF sideViewPoint(double x, double y)
    {
        // Built anew on each call from the figures the session holds at that moment, so a point
        // worked out before a change to the design should not be used after it.
        const draw::SideViewScale scale =
            draw::SideViewScale::of(session.figures().offsetmax, session.figures().alturamax,
                                    {session.Picture1(), session.Picture33(), session.Picture44()});
        return {scale.sideX(x), scale.sideY(y)};
    }
};

// Counts exact matches only. A pixel blended with its background at a marker's edge is left out,
// which is why callers ask for more than 10 and not for an exact number.
int pixelsOf(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

} // namespace

// The probe window's rules on its session: the table and its edits, placing by a click, the figures that
// follow the design, the classic model's sweep and the markers in the side view.
class TestProbeSession : public QObject
{
    Q_OBJECT

private slots:
    void addPutsAProbeOnTheAudienceAtEarHeight();
    // Qt Test runs a slot once for each row that the slot of the same name ending in _data has
    // made, so the two names must stay paired.
    void clickPlacesAProbe_data();
    void clickPlacesAProbe();
    void editsAreCheckedAndARefusalKeepsTheProbe_data();
    void editsAreCheckedAndARefusalKeepsTheProbe();
    void aHangLoweredOntoAProbeIsToldInTheUnit_data();
    void aHangLoweredOntoAProbeIsToldInTheUnit();
    void aNinthProbeCannotBeAdded();
    void figuresFollowASplay();
    void classicModelSaysWhatItNeedsAndSweepsItsBands();
    void markersComeAndGoWithTheProbes();
    void newDesignHasNoProbes();
};

void TestProbeSession::addPutsAProbeOnTheAudienceAtEarHeight()
{
    ProbeFixture f;
    f.probes().open();
    f.probes().add();
    QCOMPARE(f.design.probes.size(), std::size_t{1});
    QCOMPARE(f.design.probes[0].name, QStringLiteral("Probe 1"));
    // The middle of the area: 5 m plus half of its 20 m.
    QCOMPARE(f.design.probes[0].x, 15.0);
    QCOMPARE(f.design.probes[0].y, 2.2); // the area's middle at 1 m, and a seated ear above it
    QCOMPARE(f.controls().rows.size(), std::size_t{1});
    QCOMPARE(f.controls().rows[0].x, QStringLiteral("15"));
    QCOMPARE(f.controls().rows[0].y, QStringLiteral("2.2"));
    QVERIFY(f.session.isModified());
    f.probes().add();
    QCOMPARE(f.design.probes[1].name, QStringLiteral("Probe 2"));
    // Counted from 0, so this is the second probe: adding one also makes it the current one.
    QCOMPARE(f.controls().current, 1);
}

void TestProbeSession::clickPlacesAProbe_data()
{
    QTest::addColumn<bool>("snap");
    QTest::addColumn<double>("x"); // metres clicked
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("placedY");
    // The area rises 2 m over 20 m, 0.1 m for each metre. At x = 10 it is (10 - 5) × 0.1 = 0.5 m
    // high, and the ear 1.2 m above that, so a click at 3 m comes down to 1.7 m.
    QTest::newRow("snapped onto the area at ear height") << true << 10.0 << 3.0 << 0.5 + 1.2;
    QTest::newRow("snapped from below the line") << true << 20.0 << 0.5 << 1.5 + 1.2;
    // The ear line is at 1.7 m here, so the click is 6.3 m above it and keeps its own height.
    QTest::newRow("too high above the area to snap") << true << 10.0 << 8.0 << 8.0;
    QTest::newRow("beyond the area's far end") << true << 27.0 << 3.0 << 3.0;
    QTest::newRow("snap off") << false << 10.0 << 3.0 << 3.0;
}

void TestProbeSession::clickPlacesAProbe()
{
    QFETCH(bool, snap);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, placedY);
    ProbeFixture f;
    f.probes().open();
    f.probes().checkSnap(snap);
    // Without "Place probe" a click is the side view's.
    QVERIFY(!f.session.clickPicture1(f.sideViewPoint(x, y)));
    QVERIFY(f.design.probes.empty());
    f.probes().pressPlace();
    QVERIFY(f.controls().placing);
    // One press serves one click: the click is taken, and placing is off again straight after.
    QVERIFY(f.session.clickPicture1(f.sideViewPoint(x, y)));
    QVERIFY(!f.controls().placing);
    QCOMPARE(f.design.probes.size(), std::size_t{1});
    // Where the readout said, to the centimetre.
    QVERIFY2(std::abs(f.design.probes[0].x - x) <= 0.005, qPrintable(QString::number(f.design.probes[0].x)));
    QVERIFY2(std::abs(f.design.probes[0].y - placedY) <= 0.005,
             qPrintable(QString::number(f.design.probes[0].y)));
}

void TestProbeSession::editsAreCheckedAndARefusalKeepsTheProbe_data()
{
    QTest::addColumn<bool>("feet"); // View > Units "Feet"
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<QString>("shown");   // the cell's text afterwards
    QTest::newRow("a new name") << false << 0 << "Mix" << QString() << "Mix";
    // A name of nothing but spaces counts as no name.
    QTest::newRow("no name") << false << 0 << "  "
                             << "A probe needs a name"
                             << "Probe 1";
    QTest::newRow("x moved") << false << 1 << "22.5" << QString() << "22.5";
    QTest::newRow("x that is no number") << false << 1 << "far"
                                         << "The x of probe \"Probe 1\" must be a number of metres"
                                         << "15";
    // With the probe moved to x = 0 by the test, this height falls beside the acoustic centre of
    // box 1, a little below the 10 m the hang is set at.
    QTest::newRow("y at box 1") << false << 2 << "9.84"
                                << "Probe \"Probe 1\" lies within 0.1 m of box 1's acoustic centre, where a "
                                   "level has no meaning: place it "
                                   "farther from the box"
                                << "2.2";
    // 22.5 m / 0.3048 = 73.82 ft. The unchanged cells below follow in the same way: 15 m reads
    // 49.21 and 2.2 m reads 7.22.
    QTest::newRow("x moved, in feet") << true << 1 << "73.82" << QString() << "73.82";
    QTest::newRow("x that is no number, in feet") << true << 1 << "far"
                                                  << "The x of probe \"Probe 1\" must be a number of feet"
                                                  << "49.21";
    // 9.84 m, and 0.1 m to the hundredth of a foot.
    QTest::newRow("y at box 1, in feet")
        << true << 2 << "32.28"
        << "Probe \"Probe 1\" lies within 0.33 ft of box 1's acoustic centre, where a level has no meaning: "
           "place it farther from the box"
        << "7.22";
}

void TestProbeSession::editsAreCheckedAndARefusalKeepsTheProbe()
{
    QFETCH(bool, feet);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    ProbeFixture f;
    if (feet)
        f.session.setLengthUnit(model::LengthUnit::Feet);
    f.probes().open();
    f.probes().add();
    // A height is only too close to box 1 when the probe is also under the hang; at the x of 15 m
    // that add() gives, the same height would be taken.
    if (column == 2)
        QVERIFY(f.probes().editCell(0, 1, QStringLiteral("0")));
    const session::ActionResult result = f.probes().editCell(0, column, text);
    QCOMPARE(result.isDone(), message.isEmpty());
    // Compares the full list, so a refusal must be told exactly once and an edit that is taken
    // must tell nothing.
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    const session::ProbeRow& row = f.controls().rows[0];
    QCOMPARE(column == 0 ? row.name : column == 1 ? row.x : row.y, shown);
}

void TestProbeSession::aHangLoweredOntoAProbeIsToldInTheUnit_data()
{
    QTest::addColumn<model::LengthUnit>("unit");
    QTest::addColumn<QString>("distance"); // to floor, a metre lower than the fixture's, in the unit
    QTest::addColumn<QString>("within");
    QTest::newRow("metres") << model::LengthUnit::Metres << "9"
                            << "0.1 m";
    // 9 m / 0.3048 = 29.5276 ft, so both rows lower the hang to the same height.
    QTest::newRow("feet") << model::LengthUnit::Feet << "29.5276"
                          << "0.33 ft";
}

// A probe the design already holds is not refused when the hang moves onto it: the window says why its
// figures are gone, in the unit the lengths are read in, until the probe or the hang moves again.
void TestProbeSession::aHangLoweredOntoAProbeIsToldInTheUnit()
{
    QFETCH(model::LengthUnit, unit);
    QFETCH(QString, distance);
    QFETCH(QString, within);
    ProbeFixture f;
    f.session.setLengthUnit(unit);
    // The classic model gives no figures here at all, so without this the first check on them
    // would fail before the hang moves.
    f.session.spl().chooseLevelModel(1);
    f.probes().open();
    // The centre is taken from the design's own geometry, so the test holds wherever the box type
    // puts it.
    const field::Source box1 = field::sourcesOf(model::hangGeometryOf(f.design)).at(0);
    // One metre straight below the centre, so lowering the hang by one metre brings box 1 onto the
    // probe.
    QVERIFY(f.session.setProbes({{QStringLiteral("Under"), box1.x, box1.y - 1}}));
    QVERIFY(f.probes().figures());
    QCOMPARE(f.controls().notice, QString());
    QVERIFY(f.session.enterField(13, distance));
    QVERIFY(!f.probes().figures());
    QCOMPARE(f.controls().notice,
             QStringLiteral("Probe \"Under\" lies within ") + within +
                 QStringLiteral(" of box 1's acoustic centre, where a level has no meaning: place it farther "
                                "from the box"));
    QCOMPARE(f.controls().arrivals.size(), std::size_t{0});
    // Zero is the floor in metres and in feet alike, so one text serves both rows; the probe is
    // then far enough from box 1 for its figures to return.
    QVERIFY(f.probes().editCell(0, 2, QStringLiteral("0")));
    QVERIFY(f.probes().figures());
    QCOMPARE(f.controls().notice, QString());
}

void TestProbeSession::aNinthProbeCannotBeAdded()
{
    ProbeFixture f;
    f.probes().open();
    for (int n = 0; n < model::mostProbes; ++n) {
        QVERIFY(f.controls().add.enabled);
        f.probes().add();
    }
    QCOMPARE(f.design.probes.size(), std::size_t(model::mostProbes));
    QVERIFY(!f.controls().add.enabled);
    QVERIFY(!f.controls().place.enabled);
    // setProbes is called directly, past the disabled button, to show that the session keeps the
    // limit itself. The refused list leaves the eight probes in place, as the count after remove()
    // confirms.
    std::vector<model::Probe> nine = f.design.probes;
    nine.push_back({QStringLiteral("Nine"), 12, 2});
    QVERIFY(!f.session.setProbes(nine));
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("A design may have 8 probes at most")});
    f.probes().remove();
    QCOMPARE(f.design.probes.size(), std::size_t(model::mostProbes - 1));
    QVERIFY(f.controls().add.enabled);
}

// Box by box, every probe has its curve, arrivals and bands, and a splay changed moves them.
void TestProbeSession::figuresFollowASplay()
{
    ProbeFixture f;
    f.session.spl().chooseLevelModel(1);
    f.probes().open();
    f.probes().add();
    f.probes().add();
    QVERIFY(f.probes().figures());
    QCOMPARE(f.controls().notice, QString());
    QCOMPARE(f.probes().plot().curves.size(), std::size_t{2});
    QCOMPARE(f.probes().plot().curves[0].points.size(), std::size_t(field::responseFrequencyCount));
    // One arrival for each of the fixture's eight boxes. Two probes are in the design, so the list
    // covers a single probe and not both.
    QCOMPARE(f.controls().arrivals.size(), std::size_t{8});
    QCOMPARE(f.controls().bands.size(), std::size_t(field::probeBandCount));
    QVERIFY(f.controls().spread.startsWith(QLatin1String("Arrival spread: ")));
    QVERIFY(f.controls().exportPlot.enabled);
    // The first curve is the one the others are measured against, so less itself it is 0 at every
    // frequency. QCOMPARE against 0.0 leaves no tolerance.
    f.probes().chooseRelative(true);
    const coverage::ResponsePlot relative = f.probes().plot();
    for (const QPointF& point : relative.curves[0].points)
        QCOMPARE(point.y(), 0.0);
    // Copied by value, since the splay change below brings new figures and the old ones are needed
    // for the comparison.
    const std::array<double, field::responseFrequencyCount> before =
        f.probes().figures()->responses[1].single;
    f.session.chooseAngle(
        5, static_cast<int>(f.session.controls().Combo3[4].items.indexOf(QStringLiteral("6"))));
    QVERIFY(f.probes().figures());
    QVERIFY(f.probes().figures()->responses[1].single != before);
    // Closed, the window computes nothing.
    f.probes().close();
    f.session.chooseAngle(5, 0);
    QVERIFY(!f.probes().figures());
}

void TestProbeSession::classicModelSaysWhatItNeedsAndSweepsItsBands()
{
    ProbeFixture f;
    f.probes().open();
    f.probes().add();
    QCOMPARE(f.controls().notice, session::classicProbeNotice());
    QVERIFY(!f.probes().figures());
    QVERIFY(f.controls().arrivals.empty());
    QVERIFY(!f.controls().exportPlot.enabled);
    // The button stays enabled although no map is there yet; the refusal comes as a message when
    // the sweep is asked for.
    QVERIFY(f.controls().classicBands.enabled);
    // Before a map there is nothing to sweep from.
    QVERIFY(!f.probes().startClassicBands());
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral("The classic band levels need a map: start the calculator first")});
    // The calculator has to be opened and started before the sweep is accepted.
    QVERIFY(f.session.pressSplCalculator());
    QVERIFY(f.session.spl().pressStart());
    QVERIFY(f.probes().startClassicBands());
    QVERIFY(f.controls().sweeping);
    // The sweep goes on while events are processed. This keeps the event loop turning and moves on
    // as soon as sweeping ends, or fails after 120 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!f.controls().sweeping, 120000);
    QCOMPARE(f.controls().sweepDone, field::probeBandCount);
    QCOMPARE(f.controls().bands.size(), std::size_t(field::probeBandCount));
    for (const session::BandRow& row : f.controls().bands) {
        // The cell is text in the session's locale, so it is read back with the same one. A cell
        // that is no number gives an empty optional and fails too; the wide range checks for a
        // plausible level, not an exact one.
        const std::optional<double> level = model::parseNumber(row.level, f.session.locale());
        QVERIFY2(level && *level > 60 && *level < 140, qPrintable(row.band + QLatin1Char(' ') + row.level));
    }
}

// With no probe the pictures are the redraw's own; a probe adds its marker in its colour, and taking it away
// gives the very picture back.
void TestProbeSession::markersComeAndGoWithTheProbes()
{
    ProbeFixture f;
    const QImage before = f.session.Picture1().image();
    // Were the marker's colour already in the picture, the counts further down would prove
    // nothing.
    QCOMPARE(pixelsOf(before, draw::probeColour(0)), 0);
    f.probes().open();
    f.probes().add();
    const QImage marked = f.session.Picture1().image();
    QVERIFY(pixelsOf(marked, draw::probeColour(0)) > 10);
    // Moved, the marker leaves its old place.
    QVERIFY(f.probes().editCell(0, 1, QStringLiteral("8")));
    QVERIFY(f.session.Picture1().image() != marked);
    f.probes().remove();
    // The whole image is compared, so a single pixel left over from the marker fails the test.
    QCOMPARE(f.session.Picture1().image(), before);
    // A redraw with probes draws them again.
    f.probes().add();
    // The area becomes 22 m long, which makes the session redraw the side view.
    f.session.enterField(4, QStringLiteral("22"));
    QVERIFY(pixelsOf(f.session.Picture1().image(), draw::probeColour(0)) > 10);
}

void TestProbeSession::newDesignHasNoProbes()
{
    ProbeFixture f;
    // The window is not opened here: add() puts the probe into the design all the same.
    f.probes().add();
    QVERIFY(!f.design.probes.empty());
    f.session.menuNew();
    f.session.newDesignOk();
    QVERIFY(f.design.probes.empty());
}

// The generated main sets up the application object that the pictures and the sweep's event loop
// rely on. The moc file is included after it because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(TestProbeSession)
#include "tst_probe_session.moc"
