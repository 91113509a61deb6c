#include "session/mecanic_session.h"
#include "support/rigged_box.h"
#include "support/session_fixture.h"

#include <QTest>

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

// A mechanical view that has drawn a straight hang of four boxes and then the rigging of the same hang of
// the rigged box: 4 x 50 kg and the 10 kg frame, 210 kg; its centre of gravity (4 x 50 x 0.2 + 10 x 0.4) /
// 210 = 0.2095 m along the frame, so pick point 2 at 0.2 m is the one proposed.
struct RiggedView
{
    model::Design design;
    session::MecanicSession view;

    explicit RiggedView(const model::BoxType& type = riggedBox(), const QLocale& locale = english,
                        int boxes = 4)
    {
        show(type, locale, boxes);
    }

    void show(const model::BoxType& type, const QLocale& locale, int boxes)
    {
        design.numcaixes = static_cast<qint16>(boxes - 1);
        view.PintarMecanic(design, model::hangGeometryOf(design), locale);
        view.showRigging(riggingOf(type, QList<double>(boxes, 0.0)), locale);
    }
};

} // namespace

// The mechanical view's rigging panel as data: what the choices show and what they redraw.
class TestMecanicRigging : public QObject
{
    Q_OBJECT

private slots:
    void classicTypeShowsOnlyTheMessage();
    void designOfARiggedTypeShowsThePanel();
    void panelStartsFromTheProposal();
    void pickListsFollowTheLocale_data();
    void pickListsFollowTheLocale();
    void twoPointsShowTheirLoads();
    void choosingRedrawsOverTheSameBoxes();
    void pickOutsideTheListsIsIgnored();
    void minimumSafetyFactor_data();
    void minimumSafetyFactor();
    void raisedMinimumWarnsWithTheBreakingLoad();
    void choicesOutliveARedrawOfTheSameFrame();
    void anotherFrameStartsAgain();
    void feetShowPoundsAndFeet();
};

void TestMecanicRigging::classicTypeShowsOnlyTheMessage()
{
    SessionFixture f;
    f.openDesign();
    f.session.chooseBoxCount(3);
    f.session.pressView();
    const session::MecanicSession* view = f.session.mecanic();
    QVERIFY(view);
    QVERIFY(!view->rigging().shown);
    QCOMPARE(view->rigging().message, QStringLiteral("The box type has no rigging data"));
    QVERIFY(view->rigging().figures.isEmpty());

    // The drawing is the boxes' alone, as it always was.
    session::MecanicSession plain;
    plain.PintarMecanic(f.design, model::hangGeometryOf(f.design), english);
    QCOMPARE(view->surface().image(), plain.surface().image());
    f.session.mecanicRefresh();
    QCOMPARE(view->surface().image(), plain.surface().image());
}

// The design's own box type: four straight boxes of the rigged box hang 210 kg; the report and the batch
// tool take the same mechanics and the view's choice.
void TestMecanicRigging::designOfARiggedTypeShowsThePanel()
{
    SessionFixture f;
    f.openDesign();
    f.design.box = riggedBox();
    f.session.chooseBoxCount(3);
    QVERIFY(f.session.hangMechanics());
    QCOMPARE(f.session.riggingChoice(), model::defaultRiggingChoice(*f.session.hangMechanics()));
    f.session.pressView();
    const session::MecanicSession* view = f.session.mecanic();
    QVERIFY(view->rigging().shown);
    QCOMPARE(view->rigging().figures.value(0), QStringLiteral("Total weight: 210.0 kg"));

    f.session.mecanicChooseRiggingMode(model::PickMode::TwoPoints);
    f.session.mecanicChoosePick(session::PickList::Rear, 3);
    QVERIFY(view->rigging().figures.contains(QStringLiteral("Two points: front 133.3 kg, rear 76.7 kg")));
    QCOMPARE(f.session.riggingChoice()->rear, 4);
    f.session.mecanicLeaveMinimumSafetyFactor(QStringLiteral("2"));
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral(
                                     "The minimum safety factor must be a number from 5 (the box type's own) "
                                     "to 100.")});
    QCOMPARE(f.session.riggingChoice()->minimumSafetyFactor, 5.0);

    // "Refresh" after the box count changed: the new hang, the same choice.
    f.session.chooseBoxCount(5);
    f.session.mecanicRefresh();
    QCOMPARE(view->rigging().figures.value(0), QStringLiteral("Total weight: 310.0 kg"));
    QCOMPARE(view->rigging().mode, model::PickMode::TwoPoints);
    QCOMPARE(view->rigging().rear, 3);
}

void TestMecanicRigging::panelStartsFromTheProposal()
{
    RiggedView r;
    const session::RiggingControls& c = r.view.rigging();
    QVERIFY(c.shown);
    QVERIFY(c.message.isEmpty());
    QCOMPARE(c.mode, model::PickMode::OnePoint);
    QCOMPARE(c.pickPoints.size(), 9);
    QCOMPARE(c.pick, 1);
    QCOMPARE(c.front, 0);
    QCOMPARE(c.rear, 8);
    QCOMPARE(c.minimumSafetyFactor, QStringLiteral("5"));
    QCOMPARE(c.figures.value(0), QStringLiteral("Total weight: 210.0 kg"));
    QCOMPARE(c.figures.value(2), QStringLiteral("One point: pick at 0.210 m from the frame's front"));
    QVERIFY(c.figures.value(3).startsWith(QStringLiteral("Use pick point 2: tilt ")));
}

void TestMecanicRigging::pickListsFollowTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("English") << english << "1: 0.100 m"
                             << "9: 0.900 m";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "1: 0,100 m"
                            << "9: 0,900 m";
}

void TestMecanicRigging::pickListsFollowTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, first);
    QFETCH(QString, last);
    RiggedView r(riggedBox(), locale);
    QCOMPARE(r.view.rigging().pickPoints.first(), first);
    QCOMPARE(r.view.rigging().pickPoints.last(), last);
}

// Front pick 1 at 0.1 m, rear pick 4 at 0.4 m: the moments about the front pick give the rear 210 x
// (0.2095 - 0.1) / 0.3 = 76.7 kg, the front the other 133.3 kg.
void TestMecanicRigging::twoPointsShowTheirLoads()
{
    RiggedView r;
    r.view.chooseRiggingMode(model::PickMode::TwoPoints);
    r.view.choosePick(session::PickList::Rear, 3);
    const session::RiggingControls& c = r.view.rigging();
    QCOMPARE(c.mode, model::PickMode::TwoPoints);
    QCOMPARE(c.rear, 3);
    QVERIFY2(c.figures.contains(QStringLiteral("Two points: front 133.3 kg, rear 76.7 kg")),
             qPrintable(c.figures.join(QLatin1Char('\n'))));
    QVERIFY(c.figures.contains(QStringLiteral("Utilisation: front 27 %, rear 15 % of WLL")));

    // A front pick behind the rear one carries no loads, and says why.
    r.view.choosePick(session::PickList::Front, 5);
    QVERIFY(r.view.rigging().figures.contains(
        QStringLiteral("Two points: the front pick must lie ahead of the rear pick")));
}

void TestMecanicRigging::choosingRedrawsOverTheSameBoxes()
{
    RiggedView r;
    session::MecanicSession boxesOnly;
    boxesOnly.PintarMecanic(r.design, model::hangGeometryOf(r.design), english);
    const QImage onePoint = r.view.surface().image();
    QVERIFY(onePoint != boxesOnly.surface().image());

    r.view.chooseRiggingMode(model::PickMode::TwoPoints);
    const QImage twoPoints = r.view.surface().image();
    QVERIFY(twoPoints != onePoint);
    r.view.chooseRiggingMode(model::PickMode::OnePoint);
    QCOMPARE(r.view.surface().image(), onePoint);

    // A new drawing of the boxes takes the rigging away with the old ones.
    r.view.PintarMecanic(r.design, model::hangGeometryOf(r.design), english);
    QCOMPARE(r.view.surface().image(), boxesOnly.surface().image());
}

void TestMecanicRigging::pickOutsideTheListsIsIgnored()
{
    RiggedView r;
    const QStringList figures = r.view.rigging().figures;
    r.view.choosePick(session::PickList::OnePoint, 9);
    r.view.choosePick(session::PickList::OnePoint, -1);
    r.view.choosePick(session::PickList::Front, 9);
    r.view.choosePick(session::PickList::Rear, -1);
    QCOMPARE(r.view.rigging().pick, 1);
    QCOMPARE(r.view.rigging().front, 0);
    QCOMPARE(r.view.rigging().rear, 8);
    QCOMPARE(r.view.rigging().figures, figures);

    // Without rigging data there is nothing to choose.
    session::MecanicSession classic;
    classic.showRigging(std::nullopt, english);
    classic.choosePick(session::PickList::OnePoint, 0);
    classic.chooseRiggingMode(model::PickMode::TwoPoints);
    QCOMPARE(classic.rigging().mode, model::PickMode::OnePoint);
    QVERIFY(!classic.leaveMinimumSafetyFactor(QStringLiteral("6")));
    QVERIFY(classic.rigging().figures.isEmpty());
}

void TestMecanicRigging::minimumSafetyFactor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("shown");
    QTest::newRow("raised") << "6.5" << true << "6.5";
    QTest::newRow("the type's own") << "5" << true << "5";
    QTest::newRow("the most") << "100" << true << "100";
    QTest::newRow("below the type's") << "4.9" << false << "5";
    QTest::newRow("above the most") << "100.5" << false << "5";
    QTest::newRow("not a number") << "six" << false << "5";
    QTest::newRow("empty") << "" << false << "5";
}

void TestMecanicRigging::minimumSafetyFactor()
{
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QString, shown);
    RiggedView r;
    const std::optional<QString> refusal = r.view.leaveMinimumSafetyFactor(typed);
    QCOMPARE(!refusal, taken);
    if (refusal)
        QCOMPARE(*refusal, QStringLiteral("The minimum safety factor must be a number from 5 (the box type's "
                                          "own) to 100."));
    QCOMPARE(r.view.rigging().minimumSafetyFactor, shown);
}

// Pick point 2 alone carries all 210 kg: 2000 kg breaking load / 210 kg = 9.5, enough for 5 but not for 10;
// the figures follow the locale, thousands grouped.
void TestMecanicRigging::raisedMinimumWarnsWithTheBreakingLoad()
{
    RiggedView r(riggedBox(500, 2000));
    const auto warned = [&r] {
        for (const QString& line : r.view.rigging().figures)
            if (line.startsWith(QStringLiteral("Warning: pick point 2 has a safety factor")))
                return true;
        return false;
    };
    QVERIFY(r.view.rigging().figures.contains(QStringLiteral("Safety factor: 9.5 (minimum 5.0)")));
    QVERIFY(!warned());
    QVERIFY(!r.view.leaveMinimumSafetyFactor(QStringLiteral("10")));
    QVERIFY(r.view.rigging().figures.contains(QStringLiteral("Safety factor: 9.5 (minimum 10.0)")));
    QVERIFY2(r.view.rigging().figures.contains(
                 QStringLiteral("Warning: pick point 2 has a safety factor of 9.5, below the minimum 10.0 "
                                "(breaking load 2,000.0 kg, load 210.0 kg)")),
             qPrintable(r.view.rigging().figures.join(QLatin1Char('\n'))));
}

void TestMecanicRigging::choicesOutliveARedrawOfTheSameFrame()
{
    RiggedView r;
    r.view.chooseRiggingMode(model::PickMode::TwoPoints);
    r.view.choosePick(session::PickList::Front, 2);
    r.view.choosePick(session::PickList::Rear, 6);
    r.view.choosePick(session::PickList::OnePoint, 7);
    QVERIFY(!r.view.leaveMinimumSafetyFactor(QStringLiteral("7")));
    r.show(riggedBox(), english, 6);
    const session::RiggingControls& c = r.view.rigging();
    QCOMPARE(c.mode, model::PickMode::TwoPoints);
    QCOMPARE(c.front, 2);
    QCOMPARE(c.rear, 6);
    QCOMPARE(c.minimumSafetyFactor, QStringLiteral("7"));
    // One point's pick follows the new hang's proposal: 6 x 50 x 0.2 + 10 x 0.4 over 310 kg is 0.206 m.
    QCOMPARE(c.pick, 1);
    QCOMPARE(c.figures.value(0), QStringLiteral("Total weight: 310.0 kg"));
}

void TestMecanicRigging::anotherFrameStartsAgain()
{
    RiggedView r;
    r.view.chooseRiggingMode(model::PickMode::TwoPoints);
    QVERIFY(!r.view.leaveMinimumSafetyFactor(QStringLiteral("7")));
    // Pick points from 0.2 m: eight of them, the rear at 0.9 m.
    r.show(riggedBox(500, std::nullopt, 16, 0.2), english, 4);
    const session::RiggingControls& c = r.view.rigging();
    QCOMPARE(c.mode, model::PickMode::OnePoint);
    QCOMPARE(c.pickPoints.size(), 8);
    QCOMPARE(c.pick, 0);
    QCOMPARE(c.rear, 7);
    QCOMPARE(c.minimumSafetyFactor, QStringLiteral("5"));

    r.view.showRigging(std::nullopt, english);
    QVERIFY(!r.view.rigging().shown);
    QCOMPARE(r.view.rigging().message, QStringLiteral("The box type has no rigging data"));
}

// View > Units reaches the open view: 210 kg is 463.0 lb, pick point 2 at 0.2 m lies 0.66 ft along the frame.
void TestMecanicRigging::feetShowPoundsAndFeet()
{
    SessionFixture f;
    f.openDesign();
    f.design.box = riggedBox();
    f.session.chooseBoxCount(3);
    f.session.pressView();
    const session::MecanicSession* view = f.session.mecanic();
    QVERIFY(view && view->rigging().shown);
    const QStringList metres = view->rigging().figures;
    const QString secondPick = view->rigging().pickPoints.value(1);
    QCOMPARE(secondPick, QStringLiteral("2: 0.200 m"));
    f.session.setLengthUnit(model::LengthUnit::Feet);
    QCOMPARE(view->rigging().figures.value(0), QStringLiteral("Total weight: 463.0 lb"));
    QCOMPARE(view->rigging().pickPoints.value(1), QStringLiteral("2: 0.66 ft"));
    f.session.setLengthUnit(model::LengthUnit::Metres);
    QCOMPARE(view->rigging().figures, metres);
    QCOMPARE(view->rigging().pickPoints.value(1), secondPick);
}

QTEST_GUILESS_MAIN(TestMecanicRigging)
#include "tst_mecanic_rigging.moc"
