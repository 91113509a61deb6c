/*
 * Types texts into the numbered fields of a session and checks what refusing, accepting and
 * leaving them does to the messages, the redraw count, the controls and the design. The tests rest
 * on two separate steps: validateField judges a text and reports a refusal, while leaveField takes
 * a number over and redraws. Text13, the distance to floor, must also leave room for the stack of
 * boxes, and that is checked on leaving. Each test builds its own SessionFixture, so nothing
 * carries over between tests or data rows.
 */
#include "support/session_fixture.h"

#include <QTest>

namespace {

// The messages are compared whole, so the leading blank counts: fields 1, 3, 4 and 5 are refused
// with it, field 2 and fields 6 to 13 without.
const QString withBlank = QStringLiteral(" The value must be a number");
const QString withoutBlank = QStringLiteral("The value must be a number");
const QString tooLow = QStringLiteral(" Too low height of array. Enter new distance to floor");

// typeText takes a control's name while validateField and leaveField take its number; this turns
// 13 into "Text13".
QString fieldName(int n)
{
    return QStringLiteral("Text%1").arg(n);
}

} // namespace

class TestFieldValidation : public QObject
{
    Q_OBJECT

private slots:
    void validate_data();
    void validate();
    void leavingAnAreaFieldRedraws();
    void leaveIgnoresATextThatIsNotANumber();
    void correctedRefusalBringsTheCalculatorBack();
    void correctionDoesNotBringBackACalculatorTheStackKeepsOff();
    void distanceToFloor_data();
    void distanceToFloor();
    void distanceFailingAfterPassingTakesOnlyTheCalculator();
};

void TestFieldValidation::validate_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty when accepted
    QTest::addColumn<bool>("disablesCalculator");
    QTest::newRow("Text1 abc") << 1 << "abc" << withBlank << true;
    QTest::newRow("Text2 empty") << 2 << "" << withoutBlank << true;
    QTest::newRow("Text3 blanks") << 3 << "   " << withBlank << true;
    QTest::newRow("Text4 abc") << 4 << "abc" << withBlank << true;
    QTest::newRow("Text5 abc") << 5 << "abc" << withBlank << true;
    // A refusal in fields 6 to 12 is reported but leaves the calculator on, unlike one in fields 1
    // to 5 or 13.
    for (int n = 6; n <= 12; ++n)
        QTest::newRow(qPrintable(QStringLiteral("Text%1 abc").arg(n))) << n << "abc" << withoutBlank << false;
    QTest::newRow("Text13 abc") << 13 << "abc" << withoutBlank << true;
    QTest::newRow("Text1 two decimal points") << 1 << "1.2.3" << withBlank << true;
    QTest::newRow("Text6 hexadecimal") << 6 << "0x10" << withoutBlank << false;
    // An empty message marks an accepted text: a grouping comma, blanks around the number and a
    // signed exponent (-1.5e2 is -150) pass, while "1.2.3" and "0x10" above do not.
    QTest::newRow("Text1 thousands separator") << 1 << "1,000" << QString() << false;
    QTest::newRow("Text13 blanks around") << 13 << " 2.5 " << QString() << false;
    QTest::newRow("Text6 signed exponent") << 6 << "-1.5e2" << QString() << false;
}

void TestFieldValidation::validate()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, disablesCalculator);
    SessionFixture f;
    f.openDesign();
    f.session.chooseAreaCount(2);
    // Without this check, a calculator already off would let the refusing rows pass for the wrong
    // reason.
    QVERIFY(f.session.controls().Command2.enabled);
    f.messages.shown.clear();
    const int redraws = f.session.redrawCount();

    f.session.typeText(fieldName(field), text);
    const bool accepted = f.session.validateField(field);

    QCOMPARE(accepted, message.isEmpty());
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(f.messages.shown.first().title, QStringLiteral("Warning"));
        QCOMPARE(f.messages.shown.first().icon, session::MessageIcon::Critical);
    }
    QCOMPARE(f.session.controls().Command2.enabled, !disablesCalculator);
    // Even a refused text stays in the field as typed, and validation alone must not redraw,
    // whether it accepts or refuses.
    QCOMPARE(f.session.fieldText(field), text);
    QCOMPARE(f.session.redrawCount(), redraws);
}

void TestFieldValidation::leavingAnAreaFieldRedraws()
{
    SessionFixture f;
    f.openDesign();
    // From the last field back, so that no area's near end is ever above its far end on the way.
    for (int n = 12; n >= 1; --n) {
        // Counted anew for every field, so one that redraws twice cannot make up for one that does
        // not redraw.
        const int redraws = f.session.redrawCount();
        f.session.typeText(fieldName(n), QStringLiteral("3"));
        f.session.leaveField(n);
        QCOMPARE(f.session.redrawCount(), redraws + 1);
    }
    QVERIFY(f.messages.shown.isEmpty());
}

void TestFieldValidation::leaveIgnoresATextThatIsNotANumber()
{
    SessionFixture f;
    f.openDesign();
    const int redraws = f.session.redrawCount();
    // No validateField comes first: leaving by itself neither reports such a text nor redraws for
    // it.
    f.session.typeText(QStringLiteral("Text1"), QStringLiteral("abc"));
    f.session.leaveField(1);
    f.session.typeText(QStringLiteral("Text13"), QStringLiteral("abc"));
    f.session.leaveField(13);
    QCOMPARE(f.session.redrawCount(), redraws);
    QVERIFY(f.messages.shown.isEmpty());
}

void TestFieldValidation::correctedRefusalBringsTheCalculatorBack()
{
    SessionFixture f;
    f.openDesign();
    QVERIFY(f.session.controls().Command2.enabled);
    f.session.typeText(QStringLiteral("Text1"), QStringLiteral("abc"));
    QVERIFY(!f.session.validateField(1));
    QVERIFY(!f.session.controls().Command2.enabled);

    // Corrected and left: the stack still fits, so the calculator is back without leaving the distance.
    const int redraws = f.session.redrawCount();
    f.session.typeText(QStringLiteral("Text1"), QStringLiteral("5"));
    QVERIFY(f.session.validateField(1));
    f.session.leaveField(1);
    QCOMPARE(f.session.redrawCount(), redraws + 1);
    QVERIFY(f.session.controls().Command2.enabled);

    f.session.typeText(QStringLiteral("Text4"), QString());
    QVERIFY(!f.session.validateField(4));
    QVERIFY(!f.session.controls().Command2.enabled);
    // Another field left meanwhile brings nothing back; only the refused one's correction does.
    f.session.leaveField(6);
    QVERIFY(!f.session.controls().Command2.enabled);
    f.session.typeText(QStringLiteral("Text4"), QStringLiteral("20"));
    // Here leaveField alone, with no validateField before it, lifts the refusal.
    f.session.leaveField(4);
    QVERIFY(f.session.controls().Command2.enabled);
    QCOMPARE(f.messages.texts(), QStringList({" The value must be a number", " The value must be a number"}));
}

void TestFieldValidation::correctionDoesNotBringBackACalculatorTheStackKeepsOff()
{
    SessionFixture f;
    f.openDesign(QStringLiteral("3"));
    f.session.chooseBoxCount(9); // ten boxes, 3.2 m, under a 3 m distance
    // The calculator is off for the stack's height before any text is refused, so lifting the
    // refusal below removes only the second of two reasons.
    QVERIFY(!f.session.controls().Command2.enabled);
    f.session.typeText(QStringLiteral("Text1"), QStringLiteral("abc"));
    QVERIFY(!f.session.validateField(1));
    f.session.typeText(QStringLiteral("Text1"), QStringLiteral("5"));
    f.session.leaveField(1);
    QVERIFY(!f.session.controls().Command2.enabled);
}

void TestFieldValidation::distanceToFloor_data()
{
    QTest::addColumn<QString>("distance");
    QTest::addColumn<bool>("passes");
    // At 3.2 m for ten boxes, five come to 1.6 m, which lies between the first two distances.
    QTest::newRow("1.5 under five boxes") << "1.5" << false;
    QTest::newRow("1.7 over five boxes") << "1.7" << true;
    // Read as 1 instead of 1000, this distance would fail the check.
    QTest::newRow("a thousand metres with a separator") << "1,000" << true;
}

void TestFieldValidation::distanceToFloor()
{
    QFETCH(QString, distance);
    QFETCH(bool, passes);
    SessionFixture f;
    f.session.menuNew();
    f.session.newDesignOk();
    // Five boxes, as a project file would set them; the lists are still closed in a new design.
    f.design.numcaixes = 4;
    // numcaixes is one less than the number of boxes: 4 goes with the text 5.
    f.design.boxCountText = QStringLiteral("5");
    const int redraws = f.session.redrawCount();

    f.session.typeText(QStringLiteral("Text13"), distance);
    // 1.5 is a valid number, so validation accepts it in the failing row too; the height is judged
    // by leaveField.
    QVERIFY(f.session.validateField(13));
    f.session.leaveField(13);

    const session::PrincipalControls& c = f.session.controls();
    QCOMPARE(f.messages.texts(), passes ? QStringList() : QStringList{tooLow});
    QCOMPARE(c.Command2.enabled, passes);
    QCOMPARE(f.session.redrawCount(), redraws + (passes ? 1 : 0));
    for (int n : {1, 2, 3, 4})
        QCOMPARE(c.text(n).enabled, passes);
    for (int n = 5; n <= 12; ++n)
        QVERIFY(!c.text(n).enabled);
    QCOMPARE(c.Combo1.enabled, passes);
    QCOMPARE(c.Combo2.enabled, passes);
    QVERIFY(c.Combo3[0].enabled); // opened by the new design already
    // Five boxes use entries 0 to 4 of Combo3; the later ones stay closed even when the distance
    // passes.
    for (int i = 1; i < 16; ++i)
        QCOMPARE(c.Combo3[static_cast<std::size_t>(i)].enabled, passes && i <= 4);
    // The design takes the distance even when it fails the check, and as typed, comma included.
    QCOMPARE(f.design.distanciaterra.text(), distance);
}

void TestFieldValidation::distanceFailingAfterPassingTakesOnlyTheCalculator()
{
    SessionFixture f;
    f.openDesign(QStringLiteral("1.7"));
    f.design.numcaixes = 4;
    // The box count was set directly in the design, so leaving the distance again runs the check
    // for five boxes: 1.7 m is enough for their 1.6 m.
    f.session.leaveField(13);
    QVERIFY(f.session.controls().Command2.enabled);
    const int redraws = f.session.redrawCount();
    f.session.typeText(QStringLiteral("Text13"), QStringLiteral("1.5"));
    f.session.leaveField(13);
    QCOMPARE(f.messages.texts(), QStringList{tooLow});
    QVERIFY(!f.session.controls().Command2.enabled);
    QCOMPARE(f.session.redrawCount(), redraws);
    // What a passing check opened stays open; the user is to enter a larger distance.
    QVERIFY(f.session.controls().Text1.enabled);
    QCOMPARE(f.design.distanciaterra.text(), QStringLiteral("1.5"));
}

QTEST_GUILESS_MAIN(TestFieldValidation)
#include "tst_field_validation.moc"
