/*
 * Drives a session as the main window's controls would and checks the state it leaves in the
 * design, the controls and the figures. Choosing from a list runs the handler behind it, with its
 * shifts and checks, while typeText changes only the text, so many tests type first and then
 * choose. Counts are passed and held from 0 but shown from 1. Angles are relative to the box
 * above, and inclinations are their running sums, which is why one choice moves every box below.
 * The clearance check decides whether an edit reaches the redraw, and the figures keep the last
 * redrawn state otherwise.
 */
#include "model/design.h"
#include "session/principal_session.h"
#include "support/session_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <utility>

namespace {

// The leading space belongs to the message, and the tests compare the whole text.
const QString tooLow = QStringLiteral(" Too low height of array. Enter new distance to floor");

// A session over its own design, as the main window holds it, with the inclinations read as numbers.
struct Fixture : SessionFixture
{
    // Puts box k at index k - 1. An inclination that holds no number becomes -999, far from any
    // value the tests expect.
    std::vector<double> inclinations() const
    {
        std::vector<double> values;
        for (int k = 1; k <= 16; ++k)
            values.push_back(design.anglescaixes(k).number().value_or(-999));
        return values;
    }
};

} // namespace

class TestPrincipalSession : public QObject
{
    Q_OBJECT

private slots:
    void startUpState();
    void startUpDrawsTheAxesAsBackground();
    void clearanceCheck_data();
    void clearanceCheck();
    void unredrawnEditKeepsTheFigures_data();
    void unredrawnEditKeepsTheFigures();
    void boxCountEnablesAngleLists();
    void raisingAndLoweringAnAngleShiftsTheBoxesBelow();
    void firstBoxAngleTiltsEveryBox();
    void areaCountSwitchesGroupsAndKeepsValues();
    void typingIntoAListChangesOnlyItsText();
    void closeRequests();
};

// The expected state before a design is opened or created: the calculation fields and lists are
// locked, while the two name fields and the menu entries that lead to a design are available.
void TestPrincipalSession::startUpState()
{
    Fixture f;
    const session::PrincipalControls& c = f.session.controls();
    QCOMPARE(f.design.numcaixes, qint16(0));
    QCOMPARE(f.design.seleccio, 0.0f);
    QCOMPARE(f.session.figures().alturamax, 0.0f);
    QCOMPARE(f.session.figures().offsetmax, 0.0f);
    for (int n = 1; n <= 14; ++n)
        QCOMPARE(f.session.fieldText(n), QStringLiteral("0"));
    QCOMPARE(c.Combo1.items, QStringList({"1", "2", "3"}));
    QCOMPARE(c.Combo2.items.size(), 16);
    QCOMPARE(c.Combo2.items.last(), QStringLiteral("16"));
    // Box 1 offers 0 to 20 degrees, the boxes below it only 0 to 6.
    QCOMPARE(c.Combo3[0].items.size(), 21);
    QCOMPARE(c.Combo3[0].items.last(), QStringLiteral("20"));
    QCOMPARE(c.Combo3[1].items.size(), 7);
    QCOMPARE(f.design.boxCountText, QStringLiteral("1"));
    QCOMPARE(f.design.areaCountText, QStringLiteral("1"));
    QVERIFY(!c.Combo1.enabled);
    QVERIFY(!c.Combo2.enabled);
    for (const session::ListState& list : c.Combo3)
        QVERIFY(!list.enabled);
    for (int n = 1; n <= 14; ++n)
        QVERIFY2(!c.text(n).enabled, qPrintable(QStringLiteral("Text%1").arg(n)));
    QVERIFY(c.Text15.enabled);
    QVERIFY(c.Text16.enabled);
    QVERIFY(c.Text14.readOnly);
    QVERIFY(!c.Frame3.enabled);
    QVERIFY(!c.Frame4.enabled);
    QVERIFY(!c.Command2.enabled);
    QVERIFY(!c.Save.enabled);
    QVERIFY(c.Command1.enabled && c.New.enabled && c.Load.enabled && c.Exit.enabled && c.Info.enabled);
    QCOMPARE(f.inclinations(), std::vector<double>(16, 0.0));
    QVERIFY(f.messages.shown.isEmpty());
}

void TestPrincipalSession::startUpDrawsTheAxesAsBackground()
{
    Fixture f;
    draw::ImageSurface& picture = f.session.Picture1();
    QVERIFY(!picture.AutoRedraw());
    QVERIFY(!f.session.Picture33().AutoRedraw());
    QVERIFY(!f.session.Picture44().AutoRedraw());
    // The floor line runs at y = 110 and the vertical axis at x = 18 in the picture's own units.
    // Each is probed at a point away from where they cross.
    const QPoint onFloorLine = picture.toPixels({60, 110}).toPoint();
    const QPoint onVerticalAxis = picture.toPixels({18, 50}).toPoint();
    QCOMPARE(picture.image().pixel(onFloorLine), 0xff000000);
    QCOMPARE(picture.image().pixel(onVerticalAxis), 0xff000000);
    // Drawn while retained, the axes survive a clear made while retained drawing is off.
    picture.Cls();
    QCOMPARE(picture.image().pixel(onFloorLine), 0xff000000);
}

void TestPrincipalSession::clearanceCheck_data()
{
    QTest::addColumn<QString>("distance");
    QTest::addColumn<bool>("passes");
    // Each box takes 0.32 m, so five need 1.6 m. At 1.5 the clearance is about -0.1 and the check
    // fails.
    QTest::newRow("1.5 under five boxes") << "1.5" << false;
    // 0.32 held as a single is a hair less than 0.32, so five boxes fit exactly 1.6 m.
    QTest::newRow("exactly 1.6") << "1.6" << true;
    // Five of those singles exactly: no clearance at all, which is too little.
    QTest::newRow("a clearance of exactly 0") << "1.599999964237213134765625" << false;
    QTest::newRow("1.7") << "1.7" << true;
    QTest::newRow("negative") << "-3" << false;
}

void TestPrincipalSession::clearanceCheck()
{
    QFETCH(QString, distance);
    QFETCH(bool, passes);
    Fixture f;
    // The distance has to be typed before the count is chosen, because choosing the count runs the
    // check against the distance.
    f.session.typeText(QStringLiteral("Text13"), distance);
    f.session.chooseBoxCount(4);
    // The count is taken over even when the check fails. Only Command2 and the message depend on
    // the result.
    QCOMPARE(f.design.numcaixes, qint16(4));
    QCOMPARE(f.design.boxCountText, QStringLiteral("5"));
    QCOMPARE(f.session.controls().Command2.enabled, passes);
    QCOMPARE(f.messages.texts(), passes ? QStringList() : QStringList{tooLow});
    // The clearance must be above 0, not equal to it, which is what separates the two rows near
    // 1.6.
    QCOMPARE(f.session.clearance() > 0, passes);
}

void TestPrincipalSession::unredrawnEditKeepsTheFigures_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Redrawn at 0.1 m the highest point would be area 1's far end at 2 m and the tilt 0.
    QTest::newRow("distance failing the clearance") << 13 << "0.1" << tooLow;
    // Read as 0 the far end would be 5 m away.
    QTest::newRow("length that is no number") << 4 << "x"
                                              << " The value must be a number";
}

// The map and the pointer read the figures of the last redraw: an edit that is not redrawn leaves them.
void TestPrincipalSession::unredrawnEditKeepsTheFigures()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Fixture f;
    f.openDesign(QStringLiteral("10"));
    // Each entry has to succeed by itself, so the figures below come from a complete redraw with
    // distance 5, length 20 and far height 2.
    for (const auto& [n, value] : {std::pair{1, "5"}, {4, "20"}, {3, "2"}})
        QVERIFY(f.session.enterField(n, QString::fromLatin1(value)).isDone());
    QCOMPARE(f.session.figures().alturamax, 10.0f);
    QCOMPARE(f.session.figures().offsetmax, 25.0f);
    // atan((10 - 0.16) / 25) is 21.5 degrees.
    QCOMPARE(f.session.fieldText(14), QStringLiteral("21"));
    // Taken after the valid entries, so that an unchanged count proves the failing edit did not
    // redraw, even if a redraw would have given the same figures.
    const int redraws = f.session.redrawCount();
    f.messages.shown.clear();

    QVERIFY(!f.session.enterField(field, text).isDone());
    QCOMPARE(f.messages.texts(), QStringList{message});
    // The rejected text stays in the field for the user to correct. The field and the figures
    // therefore disagree until the next successful redraw.
    QCOMPARE(f.session.fieldText(field), text);
    QCOMPARE(f.session.redrawCount(), redraws);
    QCOMPARE(f.session.figures().alturamax, 10.0f);
    QCOMPARE(f.session.figures().offsetmax, 25.0f);
    QCOMPARE(f.session.fieldText(14), QStringLiteral("21"));
}

void TestPrincipalSession::boxCountEnablesAngleLists()
{
    Fixture f;
    // 10 m leaves room for all sixteen boxes, which need 5.12 m, so the clearance check does not
    // interfere.
    f.session.typeText(QStringLiteral("Text13"), QStringLiteral("10"));
    f.session.chooseBoxCount(3);
    const session::PrincipalControls& c = f.session.controls();
    QVERIFY(!c.Combo3[0].enabled); // box 1's list keeps its state
    for (int i = 1; i < 16; ++i)
        QCOMPARE(c.Combo3[static_cast<std::size_t>(i)].enabled, i <= 3);
    // Goes up to the full count and then back to one box, since lists must be switched off again
    // as well as on.
    f.session.chooseBoxCount(15);
    for (int i = 1; i < 16; ++i)
        QVERIFY(c.Combo3[static_cast<std::size_t>(i)].enabled);
    f.session.chooseBoxCount(0);
    for (int i = 1; i < 16; ++i)
        QVERIFY(!c.Combo3[static_cast<std::size_t>(i)].enabled);
}

void TestPrincipalSession::raisingAndLoweringAnAngleShiftsTheBoxesBelow()
{
    Fixture f;
    // Angle 1 for box 2 puts boxes 2 to 16 at 1. Angle 2 for box 3 then lifts boxes 3 to 16 to 3.
    f.session.chooseAngle(2, 1);
    f.session.chooseAngle(3, 2);
    std::vector<double> before = f.inclinations();
    QCOMPARE(before[0], 0.0);
    QCOMPARE(before[1], 1.0);
    QCOMPARE(before[2], 3.0);
    QCOMPARE(before[15], 3.0);
    // Only the difference is passed on: going from 2 to 5 adds 3, so boxes 3 to 16 move from 3 to
    // 6 and boxes 1 and 2 stay.
    f.session.chooseAngle(3, 5);
    std::vector<double> raised = f.inclinations();
    for (int k = 1; k <= 16; ++k)
        QCOMPARE(raised[std::size_t(k - 1)], before[std::size_t(k - 1)] + (k >= 3 ? 3.0 : 0.0));
    QCOMPARE(f.design.LastAngle(3), 5.0f);
    QCOMPARE(f.design.angles(3).text(), QStringLiteral("5"));
    // Choosing the old angle again must undo the shift exactly. This works only if the last angle
    // was updated by the choice before.
    f.session.chooseAngle(3, 2);
    QCOMPARE(f.inclinations(), before);
    QCOMPARE(f.design.LastAngle(3), 2.0f);
}

void TestPrincipalSession::firstBoxAngleTiltsEveryBox()
{
    Fixture f;
    f.session.chooseAngle(1, 10);
    QCOMPARE(f.inclinations(), std::vector<double>(16, 10.0));
    // Box 1's inclination is held as the chosen text.
    QVERIFY(f.design.anglescaixes(1).isText());
    QCOMPARE(f.design.anglescaixes(1).text(QLocale::c()), QStringLiteral("10"));
    // Boxes 2 to 16 go to 10 + 4 = 14. Lowering box 1 from 10 to 7 then brings them to 11, and
    // raising it to 12 brings them to 16, always 4 more than box 1.
    f.session.chooseAngle(2, 4);
    f.session.chooseAngle(1, 7);
    std::vector<double> expected(16, 11.0);
    expected[0] = 7.0;
    QCOMPARE(f.inclinations(), expected);
    f.session.chooseAngle(1, 12);
    expected.assign(16, 16.0);
    expected[0] = 12.0;
    QCOMPARE(f.inclinations(), expected);
}

void TestPrincipalSession::areaCountSwitchesGroupsAndKeepsValues()
{
    Fixture f;
    f.session.chooseAreaCount(2);
    const session::PrincipalControls& c = f.session.controls();
    QVERIFY(c.Frame3.enabled && c.Text5.enabled && c.Text8.enabled);
    QVERIFY(c.Frame4.enabled && c.Text9.enabled && c.Text12.enabled);
    QCOMPARE(f.design.seleccio, 2.0f);
    // Text9 is the distance of area 3 and Text7 the far height of area 2. Both are typed while
    // their groups are enabled and must outlast the time these are switched off.
    f.session.typeText(QStringLiteral("Text9"), QStringLiteral("40"));
    f.session.typeText(QStringLiteral("Text7"), QStringLiteral("3.5"));
    f.session.chooseAreaCount(0);
    QVERIFY(!c.Frame3.enabled && !c.Text5.enabled);
    QVERIFY(!c.Frame4.enabled && !c.Text12.enabled);
    QCOMPARE(f.design.seleccio, 0.0f);
    f.session.chooseAreaCount(1);
    QVERIFY(c.Frame3.enabled && !c.Frame4.enabled);
    f.session.chooseAreaCount(2);
    QCOMPARE(f.design.arees(3).distancia.text(), QStringLiteral("40"));
    QCOMPARE(f.design.arees(2).elevacioz2.text(), QStringLiteral("3.5"));
    QCOMPARE(f.design.areaCountText, QStringLiteral("3"));
}

void TestPrincipalSession::typingIntoAListChangesOnlyItsText()
{
    Fixture f;
    f.session.chooseAngle(2, 1);
    // Combo3(1) belongs to box 2. Typing replaces the shown text, but the last angle stays 1 and
    // no box moves, so the next choice still measures its shift from the state before the typing.
    f.session.typeText(QStringLiteral("Combo3(1)"), QStringLiteral("5"));
    f.session.typeText(QStringLiteral("Combo2"), QStringLiteral("9"));
    QCOMPARE(f.design.angles(2).text(), QStringLiteral("5"));
    QCOMPARE(f.design.LastAngle(2), 1.0f);
    QCOMPARE(f.inclinations()[1], 1.0);
    QCOMPARE(f.design.boxCountText, QStringLiteral("9"));
    QCOMPARE(f.design.numcaixes, qint16(0));
}

void TestPrincipalSession::closeRequests()
{
    Fixture f;
    // A close from the window's own command is refused, while one from another source is accepted.
    QVERIFY(!f.session.acceptsClose(session::CloseSource::WindowCommand));
    QVERIFY(f.session.acceptsClose(session::CloseSource::Other));
    QSignalSpy exits(&f.session, &session::PrincipalSession::exitRequested);
    // The session does not close anything itself. It emits exitRequested once, and its owner has
    // to act on that.
    f.session.menuExit();
    QCOMPARE(exits.count(), 1);
}

QTEST_GUILESS_MAIN(TestPrincipalSession)
#include "tst_principal_session.moc"
