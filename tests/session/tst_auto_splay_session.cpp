/*
 * Drives the auto-splay session with the calls its window would make, and checks what reaches the
 * design. A test types a design in, sets bands, target and limits, starts the search and waits for
 * the worker through the event loop. The proposal then shows up in two places: as texts in
 * controls(), and as angles with their figures in result(). Applying goes back through the
 * design's angle lists, so the tests compare the proposal with the design, the coverage plot and
 * freshly computed figures. Settings have to be made before the search starts, and Apply is
 * refused after a cancelled search.
 */
#include "coverage/auto_splay.h"
#include "session/auto_splay_session.h"
#include "support/session_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// Six boxes hanging straight 5 m up over one area from 3 m to 18 m rising to 1 m, typed as a user types it.
struct HangingDesign : SessionFixture
{
    // The order follows a user's: the design must be open before its box count and fields can be
    // filled in.
    HangingDesign()
    {
        // The text 5 is the hanging height in metres.
        openDesign(QStringLiteral("5"));
        // The choice is a list position counted from 0, so 5 means six boxes. The sizes and loops
        // of 6 in the tests rest on this.
        session.chooseBoxCount(5);
        // Field 1 is the start of the area and field 4 its length, so 3 and 15 give an end at 3 +
        // 15 = 18 m. Fields 2 and 3 are the heights at the two ends, 0 and 1 m.
        for (const auto& [field, text] : {std::pair{1, "3"}, {4, "15"}, {2, "0"}, {3, "1"}}) {
            session.typeText(QStringLiteral("Text%1").arg(field), QString::fromLatin1(text));
            session.leaveField(field);
        }
    }

    session::AutoSplaySession& optimiser() { return session.autoSplay(); }

    // Box 1's tilt comes first, then the splays of boxes 2 and up. The proposal's texts have the
    // same order, so the two lists can be compared directly.
    QStringList angleTexts() const
    {
        QStringList texts;
        for (int box = 1; box <= design.boxCount(); ++box)
            texts << design.angles(box).text();
        return texts;
    }

    // The search on its worker, to its end.
    void optimise()
    {
        // QVERIFY and QTRY_VERIFY leave the function with a plain return when they fail, so this
        // helper has to return void.
        QVERIFY(optimiser().pressOptimise().isDone());
        // The press returns while the search is still going, with running already set.
        QVERIFY(optimiser().controls().running);
        // The wait keeps processing events, so that what the worker reports can reach the session.
        // It ends as soon as running clears, or fails after 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!optimiser().controls().running, 60000);
    }
};

} // namespace

// The auto-splay window's state: the search on a worker, its proposal, and applying it through the lists.
class TestAutoSplaySession : public QObject
{
    Q_OBJECT

private slots:
    void applyPicksEachProposedAngle();
    void cancelLeavesTheDesignUntouched();
    void keptTiltAndLargestSplayBindTheProposal();
    void largestSplaysAreTheTypes_data();
    void largestSplaysAreTheTypes();
    void halfDegreeLargestSplayBindsTheProposal();
    void targetAndModelReachTheSearch();
    void noProposalWhereNoHangLandsEveryBox();
    void shadedGainsAreAppliedAsTheBoxesGains();
    void refusedSearchesSayWhy_data();
    void refusedSearchesSayWhy();
};

// Follows one proposal the whole way: search, plot, coverage window, Apply, and the same figures
// computed anew from the changed design.
void TestAutoSplaySession::applyPicksEachProposedAngle()
{
    HangingDesign d;
    // Choice 2 takes the bands from the typed list, so it goes together with typeBandList.
    d.optimiser().chooseBands(2);
    d.optimiser().typeBandList(QStringLiteral("1000, 4000"));
    d.optimise();
    // A reference, not a copy: the same controls are read again after Apply to see current and the
    // button change.
    const session::AutoSplayControls& c = d.optimiser().controls();
    QVERIFY(c.Apply.enabled);
    QCOMPARE(c.current, d.angleTexts());
    // One tilt and five splays for six boxes.
    QCOMPARE(c.proposed.size(), 6);
    // If the proposal equalled the present angles, the checks after Apply would pass without
    // anything having been applied.
    QVERIFY(c.proposed != c.current);
    QVERIFY(c.before.startsWith(QStringLiteral("Spread ")) && c.after.startsWith(QStringLiteral("Spread ")));
    // Copied out, because it is still needed after Apply and after the coverage window has been
    // used.
    const coverage::ScoredAngles best = *d.optimiser().result()->best;
    // The search may not propose something less even than the design it started from.
    QVERIFY(best.figures.spread <= d.optimiser().result()->before->spread);
    // The one area's average before, thin, and after, bold.
    const coverage::LevelPlot& plot = d.optimiser().plot();
    QCOMPARE(plot.curves.size(), std::size_t(2));
    QCOMPARE(plot.curves[0].band, QStringLiteral("Before"));
    QVERIFY(!plot.curves[0].bold);
    QCOMPARE(plot.curves[1].band, QStringLiteral("After"));
    QVERIFY(plot.curves[1].bold);
    // Both limits start far outside real levels, so the first point replaces them both.
    double lowest = 1e9;
    double highest = -1e9;
    for (const std::vector<QPointF>& run : plot.curves[1].runs)
        for (const QPointF& p : run) {
            lowest = std::min(lowest, p.y());
            highest = std::max(highest, p.y());
        }
    // The spread is the highest minus the lowest level of the averaged curve: one running from 92
    // to 95.5 dB would have a spread of 3.5. The small tolerance absorbs rounding in the plotted
    // points.
    QVERIFY(std::fabs(highest - lowest - best.figures.spread) < 1e-4);
    // The coverage window offers the same curves once a map is shown.
    d.session.pressSplCalculator();
    d.session.spl().pressStart();
    // The variable has the same name as the namespace. coverage::AutoSplay further down still
    // compiles, because a name before :: is looked up only among namespaces, types and templates.
    session::CoverageSession& coverage = d.session.coverage();
    QVERIFY(coverage.available());
    QCOMPARE(coverage.plotChoices().last(), QStringLiteral("Auto splay: before and after"));
    // The auto-splay plot is the last choice, so its position is the size less one.
    coverage.choosePlot(static_cast<int>(coverage.plotChoices().size()) - 1);
    QCOMPARE(coverage.plot().curves.size(), std::size_t(2));
    QCOMPARE(coverage.plot().curves[1].band, QStringLiteral("After"));

    QSignalSpy closing(&d.optimiser(), &session::AutoSplaySession::closeRequested);
    // Taken just before Apply, so that the redraws of the steps above do not count.
    const int redraws = d.session.redrawCount();
    QVERIFY(d.optimiser().pressApply().isDone());
    QCOMPARE(d.angleTexts(), c.proposed);
    // The column of present angles is brought up to date by Apply itself, without a new search.
    QCOMPARE(c.current, c.proposed);
    // With the proposal in the design there is nothing left to apply.
    QVERIFY(!c.Apply.enabled);
    QCOMPARE(closing.count(), 1);
    QVERIFY(d.session.redrawCount() > redraws);
    // Each angle went through its list: the running sums and the last choices follow the picks.
    double sum = best.angles.tilt;
    QCOMPARE(d.design.LastAngle(1), float(best.angles.tilt));
    // Box 1 has the tilt, so the splays begin with box 2 at position 0 and end with box 6 at
    // position 4.
    for (int box = 2; box <= 6; ++box) {
        const double splay = best.angles.splays[static_cast<std::size_t>(box - 2)];
        // Each box's inclination is the tilt plus the splays down to it: a tilt of 2 with splays 1
        // and 3 gives 3 for box 2 and 6 for box 3.
        sum += splay;
        QCOMPARE(d.design.LastAngle(box), float(splay));
        QCOMPARE(*d.design.anglescaixes(box).number(), sum);
    }
    // The applied design's figures are the proposal's.
    const coverage::AutoSplay again(d.session.spl().request(), {{1000, 4000}});
    // The bands must be the ones searched, since the figures depend on them.
    QCOMPARE(again.current()->spread, best.figures.spread);
    QCOMPARE(again.current()->mean, best.figures.mean);
}

// Covers both meanings of the Cancel button: stopping a running search, and closing the window
// when none runs.
void TestAutoSplaySession::cancelLeavesTheDesignUntouched()
{
    HangingDesign d;
    const QStringList before = d.angleTexts();
    const int redraws = d.session.redrawCount();
    QVERIFY(d.optimiser().pressOptimise().isDone());
    // Cancelling only asks the worker to stop, so the test still has to wait for running to clear.
    d.optimiser().pressCancel();
    QTRY_VERIFY_WITH_TIMEOUT(!d.optimiser().controls().running, 60000);
    // A cancelled search does leave a result, marked as cancelled, but no proposal to apply.
    QVERIFY(d.optimiser().result()->cancelled);
    QVERIFY(!d.optimiser().controls().Apply.enabled);
    QVERIFY(d.optimiser().controls().proposed.isEmpty());
    QVERIFY(!d.optimiser().pressApply().isDone());
    // Cancel once nothing runs closes the window, and still nothing changes.
    QSignalSpy closing(&d.optimiser(), &session::AutoSplaySession::closeRequested);
    d.optimiser().pressCancel();
    QCOMPARE(closing.count(), 1);
    QCOMPARE(d.angleTexts(), before);
    // An unchanged redraw count shows that the design was not altered and then put back.
    QCOMPARE(d.session.redrawCount(), redraws);
}

void TestAutoSplaySession::keptTiltAndLargestSplayBindTheProposal()
{
    HangingDesign d;
    // A tilt whose box 1 reaches the audience, so that a proposal can land every box.
    d.session.chooseAngle(1, 16);
    d.optimiser().setKeepTilt(true);
    // Position 1 in a list that begins at 1 degree is 2 degrees, which leaves 0, 1 and 2 as
    // possible splays.
    d.optimiser().chooseMaxSplay(1);
    d.optimise();
    const session::AutoSplayControls& c = d.optimiser().controls();
    QCOMPARE(c.proposed.first(), QStringLiteral("16"));
    // The first entry is the tilt, which the largest splay does not limit.
    for (const QString& splay : c.proposed.mid(1))
        QVERIFY2(splay == QLatin1String("0") || splay == QLatin1String("1") || splay == QLatin1String("2"),
                 qPrintable(splay));
    QVERIFY(d.optimiser().pressApply().isDone());
    QCOMPARE(d.design.angles(1).text(), QStringLiteral("16"));
}

void TestAutoSplaySession::largestSplaysAreTheTypes_data()
{
    QTest::addColumn<QString>("type");
    // The first three entries show where the list begins and its step; with the count they also
    // fix its end.
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("kept"); // what a choice of 4 degrees before the change shows after it
    QTest::newRow("classic: 1 to 6") << QStringLiteral("Classic 0.32 m") << QStringList{"1", "2", "3"} << 6
                                     << QStringLiteral("4");
    QTest::newRow("compact: 1 to 10") << QStringLiteral("Compact 8-inch line box")
                                      << QStringList{"1", "2", "3"} << 10 << QStringLiteral("4");
    // Half degrees from 0.5 to 10 make 20 entries.
    QTest::newRow("medium: half degrees to 10")
        << QStringLiteral("Medium 10-inch line box") << QStringList{"0.5", "1", "1.5"} << 20
        << QStringLiteral("4");
}

// The list offers the design's type's splays above 0; its largest is the default, and stays the largest
// over a change of type, while another choice stays where the new type has it.
void TestAutoSplaySession::largestSplaysAreTheTypes()
{
    QFETCH(QString, type);
    QFETCH(QStringList, first);
    QFETCH(int, count);
    QFETCH(QString, kept);
    HangingDesign d;
    // Looked up by name, so the test does not depend on the order of the box types.
    const int index = static_cast<int>(d.session.controls().boxType.items.indexOf(type));
    QVERIFY(d.session.chooseBoxType(index).isDone());
    d.optimiser().open();
    const session::AutoSplayControls& c = d.optimiser().controls();
    QCOMPARE(c.MaxSplay.items.mid(0, 3), first);
    QCOMPARE(c.MaxSplay.items.size(), count);
    // Nothing has been chosen yet, so this is the default.
    QCOMPARE(c.MaxSplay.items.at(c.maxSplayChoice), c.MaxSplay.items.last());

    // 4 degrees chosen, then the classic box and back.
    d.optimiser().chooseMaxSplay(static_cast<int>(c.MaxSplay.items.indexOf(QStringLiteral("4"))));
    // The choice has to be carried over by its value. In the half-degree list 4 is at position 7,
    // which the six entries of the classic list do not have; there it is at position 3.
    QVERIFY(d.session.chooseBoxType(0).isDone());
    d.optimiser().open();
    QCOMPARE(c.MaxSplay.items.at(c.maxSplayChoice), QStringLiteral("4"));
    QVERIFY(d.session.chooseBoxType(index).isDone());
    d.optimiser().open();
    QCOMPARE(c.MaxSplay.items.at(c.maxSplayChoice), kept);
}

// 4.5 degrees picked in the list of a half-degree type bounds every splay of the proposal.
void TestAutoSplaySession::halfDegreeLargestSplayBindsTheProposal()
{
    HangingDesign d;
    const int medium = static_cast<int>(
        d.session.controls().boxType.items.indexOf(QStringLiteral("Medium 10-inch line box")));
    QVERIFY(d.session.chooseBoxType(medium).isDone());
    // The position of 16 is looked up by its text, because this box type has its own list of
    // angles.
    d.session.chooseAngle(
        1, static_cast<int>(d.session.controls().Combo3[0].items.indexOf(QStringLiteral("16"))));
    // Opening fills the list for the new type; 4.5 can only be found in it after that.
    d.optimiser().open();
    d.optimiser().setKeepTilt(true);
    d.optimiser().chooseMaxSplay(
        static_cast<int>(d.optimiser().controls().MaxSplay.items.indexOf(QStringLiteral("4.5"))));
    d.optimise();
    const session::AutoSplayControls& c = d.optimiser().controls();
    // Checked first, because first() must not be called on an empty list.
    QVERIFY(!c.proposed.isEmpty());
    QCOMPARE(c.proposed.first(), QStringLiteral("16"));
    for (const QString& splay : c.proposed.mid(1)) {
        const double degrees = splay.toDouble();
        // Doubling turns a half-degree step into a whole number: 4.5 gives 9 with remainder 0,
        // while 4.25 would give 8.5 and fail.
        QVERIFY2(degrees >= 0 && degrees <= 4.5 && std::fmod(degrees * 2, 1.0) == 0, qPrintable(splay));
    }
}

void TestAutoSplaySession::targetAndModelReachTheSearch()
{
    HangingDesign d;
    QCOMPARE(d.optimiser().controls().Model, QStringLiteral("Judged by the box-by-box model"));
    QVERIFY(d.optimiser().controls().EveryBoxOnAudience);
    d.optimiser().chooseBands(2);
    d.optimiser().typeBandList(QStringLiteral("1000, 4000"));
    // Choice 2 is the target of -3 dB per doubling, as the summary below spells out.
    d.optimiser().chooseTarget(2);
    d.optimise();
    const coverage::ScoredAngles best = *d.optimiser().result()->best;
    QCOMPARE(best.figures.landed, 6);
    QVERIFY2(d.optimiser().controls().after.endsWith(QStringLiteral("6 of 6 boxes on the audience")),
             qPrintable(d.optimiser().controls().after));
    QVERIFY(!d.optimiser().controls().geometric.isEmpty());
    const QString summary = d.optimiser().summary();
    QVERIFY2(summary.startsWith(QStringLiteral("Auto splay over 1000, 4000 Hz by the box-by-box model: ")),
             qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral(", target -3 dB/doubling, Q90-Q10 ")), qPrintable(summary));
    // The figures are judged against -3 dB per doubling: the proposal's own figures at that target.
    const coverage::AutoSplay judge(d.session.spl().request(), {{1000, 4000}, false, 6, -3});
    // The proposal has not been applied, so the design still holds the old angles; the proposed
    // ones are passed in to be scored.
    QCOMPARE(judge.figures(best.angles)->spread, best.figures.spread);
}

// Off by default, the shading leaves the boxes' gains alone; on, Apply sets the gains it shows.
void TestAutoSplaySession::shadedGainsAreAppliedAsTheBoxesGains()
{
    HangingDesign d;
    d.session.chooseAngle(1, 16);
    QVERIFY(!d.optimiser().controls().ShadeGains);
    d.optimise();
    QVERIFY(d.optimiser().controls().gains.isEmpty());
    QVERIFY(d.optimiser().pressApply().isDone());
    for (int box = 1; box <= 6; ++box)
        QVERIFY(d.design.drives(box).isDefault());
    d.optimiser().setShadeGains(true);
    d.optimise();
    const session::AutoSplayControls& c = d.optimiser().controls();
    QVERIFY2(c.gains.startsWith(QStringLiteral("Gains: ")) && c.gains.endsWith(QStringLiteral(" dB")),
             qPrintable(c.gains));
    // Cuts off the 7 characters of the label and the 3 of the unit: "Gains: 0 -1.5 dB" becomes "0"
    // and "-1.5".
    const QStringList gains = c.gains.mid(7).chopped(3).split(QLatin1Char(' '));
    QCOMPARE(gains.size(), 6);
    QVERIFY(d.optimiser().pressApply().isDone());
    for (int box = 1; box <= 6; ++box)
        QCOMPARE(d.design.drives(box).gain, gains[box - 1].toDouble());
    QVERIFY(d.optimiser().summary().contains(QStringLiteral(", gains ")));
}

void TestAutoSplaySession::noProposalWhereNoHangLandsEveryBox()
{
    HangingDesign d;
    // An audience 1 m deep at 3 m: box 1 would need more than its largest tilt to reach it.
    d.session.typeText(QStringLiteral("Text4"), QStringLiteral("1"));
    d.session.leaveField(4);
    const QStringList before = d.angleTexts();
    d.optimiser().chooseBands(0);
    // Messages from setting up the design would otherwise be counted with the one from the search.
    d.messages.shown.clear();
    d.optimise();
    // The search did finish and has a result; only its best proposal is empty.
    QVERIFY(!d.optimiser().result()->best);
    QVERIFY(!d.optimiser().controls().Apply.enabled);
    QCOMPARE(d.messages.texts(),
             QStringList{"No proposal lands every box on the audience: allow misses or widen the splays"});
    QCOMPARE(d.angleTexts(), before);
    // With misses allowed the same search proposes angles, and says how many boxes miss.
    d.optimiser().setEveryBoxOnAudience(false);
    d.optimise();
    QVERIFY(d.optimiser().result()->best);
    QVERIFY(d.optimiser().result()->best->figures.landed < 6);
    QVERIFY(d.optimiser().controls().Apply.enabled);
}

void TestAutoSplaySession::refusedSearchesSayWhy_data()
{
    // Names the state that the test builds before it presses the button.
    QTest::addColumn<QString>("situation");
    // Only the beginning of the reason, as the test compares with startsWith.
    QTest::addColumn<QString>("message");
    QTest::newRow("no design") << "none"
                               << "Auto splay needs an open design";
    QTest::newRow("the stack reaches the floor") << "low"
                                                 << "Nothing is searched: too low height of array";
    QTest::newRow("a band that is not in the list") << "band"
                                                    << "Auto splay cannot start: there is no band";
    QTest::newRow("a target steeper than -6 dB per doubling")
        << "steep"
        << "Auto splay cannot start: the target is a number of dB per doubling from -6 to 0";
    QTest::newRow("a target that is not a number")
        << "word"
        << "Auto splay cannot start: the target is a number of dB per doubling from -6 to 0";
}

void TestAutoSplaySession::refusedSearchesSayWhy()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    // The plain fixture, since one of the situations needs a session with no design open.
    SessionFixture f;
    if (situation != QLatin1String("none"))
        f.openDesign(QStringLiteral("3"));
    if (situation == QLatin1String("low")) {
        // Sixteen boxes no longer fit under 3 m: the count is refused but stays chosen.
        f.session.chooseBoxCount(15);
    }
    session::AutoSplaySession& optimiser = f.session.autoSplay();
    if (situation == QLatin1String("band")) {
        optimiser.chooseBands(2);
        optimiser.typeBandList(QStringLiteral("1000, 1100"));
    }
    if (situation == QLatin1String("steep") || situation == QLatin1String("word")) {
        optimiser.chooseTarget(3);
        // The typed target counts only with choice 3, which opens its field for input.
        QVERIFY(optimiser.controls().TargetField.enabled);
        optimiser.typeTarget(situation == QLatin1String("steep") ? QStringLiteral("-6.5")
                                                                 : QStringLiteral("flat"));
    }
    f.messages.shown.clear();
    const session::ActionResult result = optimiser.pressOptimise();
    QVERIFY(!result.isDone());
    QVERIFY2(result.reason().startsWith(message), qPrintable(result.reason()));
    // The reason is shown to the user once, in the same words that the caller gets.
    QCOMPARE(f.messages.texts(), QStringList{result.reason()});
    QVERIFY(!optimiser.controls().running);
    QVERIFY(!optimiser.result());
}

// No test needs a GUI, but the waits need the event loop of the core application that this macro
// creates.
QTEST_GUILESS_MAIN(TestAutoSplaySession)
#include "tst_auto_splay_session.moc"
