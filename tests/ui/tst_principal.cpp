/*
 * Checks the main window through its real widgets: the start-up look, picking and typing in lists,
 * closing, the coordinate readout, the length unit and the undo keys. Each test builds its own
 * window, brings the design to a known state through the session, then acts by key, mouse event or
 * menu action and compares the widgets with the design behind them. List positions passed to the
 * session and indexes in names such as Combo3(1) count from zero, while the design counts boxes
 * from one, so Combo3(1) belongs to box 2.
 */
#include "model/design.h"
#include "session/box_gains_session.h"
#include "session/length_unit_setting.h"
#include "session/principal_session.h"
#include "support/window_fixture.h"
#include "ui/principal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace {

using Fixture = WindowFixture;

} // namespace

// What only the widgets do: picking versus typing, the default button, closing, the start-up look.
class TestPrincipal : public QObject
{
    Q_OBJECT

private slots:
    void startsWithDesignInputsDisabled();
    void pickingWithArrowKeysRunsTheHandler();
    void typedListTextIsAPickOrPutBack_data();
    void typedListTextIsAPickOrPutBack();
    void enterPressesSplCalculator();
    void programCloseGoesAhead();
    void exitEndsTheEventLoop();
    void pointerMoveShowsTheReadout();
    void unitsMenuShowsFeetAndIsRemembered();
    void undoKeysReachTheDesignFromTheFocus_data();
    void undoKeysReachTheDesignFromTheFocus();
    void undoKeysReachTheDesignFromAnotherWindow();
};

void TestPrincipal::startsWithDesignInputsDisabled()
{
    Fixture f;
    // Being exposed is enough here; tests that send keys wait for an active window instead.
    QVERIFY(f.showExposed());
    QCOMPARE(f.window.windowTitle(), QStringLiteral("SPL MAPPING v.1.0"));
    QVERIFY(!(f.window.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(f.window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!f.find<QComboBox>("Combo2")->isEnabled());
    QCOMPARE(f.find<QComboBox>("Combo2")->count(), 16);
    QCOMPARE(f.find<QComboBox>("Combo2")->currentText(), QStringLiteral("1"));
    QCOMPARE(f.find<QComboBox>("Combo3(0)")->count(), 21);
    QCOMPARE(f.find<QComboBox>("Combo3(15)")->currentText(), QStringLiteral("0"));
    QVERIFY(!f.find<QLineEdit>("Text13")->isEnabled());
    // The tilt is the program's answer, never the user's: the field shows it and takes no typing.
    QVERIFY(f.find<QLineEdit>("Text14")->isReadOnly());
    QCOMPARE(f.find<QLineEdit>("Text1")->text(), QStringLiteral("0"));
    QVERIFY(f.find<QLineEdit>("Text15")->isEnabled());
    QVERIFY(!f.find<QPushButton>("Command2")->isEnabled());
    QVERIFY(f.find<QPushButton>("Command1")->isEnabled());
    QVERIFY(!f.find<QAction>("Save")->isEnabled());
    QVERIFY(f.find<QAction>("New")->isEnabled());
    // The map picture lies over the side view and reaches above the window's top edge.
    QWidget* map = f.find<QWidget>("Picture44");
    // The geometry is relative to the parent. With a top of -216 and a height of 488, the picture
    // ends 272 pixels below the parent's top edge.
    QCOMPARE(map->geometry(), QRect(224, -216, 786, 488));
    // Qt paints sibling widgets in the order of the children list, so a higher index means lying
    // on top.
    QVERIFY(map->parentWidget()->children().indexOf(map) >
            map->parentWidget()->children().indexOf(f.find<QWidget>("Picture1")));
}

void TestPrincipal::pickingWithArrowKeysRunsTheHandler()
{
    Fixture f;
    f.session.typeText(QStringLiteral("Text13"), QStringLiteral("10"));
    // Position 4 is five boxes, which enables the angle list of box 2.
    f.session.chooseBoxCount(4);
    QVERIFY(f.showActive());
    auto* list = f.find<QComboBox>("Combo3(1)");
    QVERIFY(list->isEnabled());
    list->setFocus();
    // Each key press picks an item and runs the handler: 0 to 1, then 1 to 2. The design must end
    // with the last pick.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(f.design.LastAngle(2), 2.0f);
    QCOMPARE(f.design.angles(2).text(), QStringLiteral("2"));
    // The same angle is expected as a number in this entry. The optional makes an entry that holds
    // no number differ from one that holds 0.
    QCOMPARE(f.design.anglescaixes(16).number(), std::optional<double>(2.0));
}

void TestPrincipal::typedListTextIsAPickOrPutBack_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    // The key travels as an int and is turned back into Qt::Key when it is pressed.
    QTest::addColumn<int>("leaveKey");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<float>("lastAngle2");
    QTest::addColumn<int>("boxes");
    // Box 2's angle list holds 0..6; the box count list 1..16. Four boxes at the start.
    QTest::newRow("item typed, Tab") << "Combo3(1)"
                                     << "5" << int(Qt::Key_Tab) << "5" << 5.0f << 4;
    QTest::newRow("item typed, Enter") << "Combo3(1)"
                                       << "3" << int(Qt::Key_Return) << "3" << 3.0f << 4;
    QTest::newRow("item typed with a leading blank") << "Combo3(1)"
                                                     << " 5" << int(Qt::Key_Tab) << "5" << 5.0f << 4;
    // 8 is a number but lies outside 0..6, so it is put back just like text that is no number.
    QTest::newRow("not an item") << "Combo3(1)"
                                 << "8" << int(Qt::Key_Tab) << "0" << 0.0f << 4;
    QTest::newRow("not a number") << "Combo3(1)"
                                  << "x" << int(Qt::Key_Tab) << "0" << 0.0f << 4;
    // Typing 8 boxes drew 1 and saved numcaixes=8 once: now the typed count is the count.
    QTest::newRow("box count typed") << "Combo2"
                                     << "8" << int(Qt::Key_Tab) << "8" << 0.0f << 8;
    QTest::newRow("box count beyond the list") << "Combo2"
                                               << "17" << int(Qt::Key_Tab) << "4" << 0.0f << 4;
}

// Types over the current entry, leaves with the given key, then compares the list, the design's
// text, the stored angle and the number of boxes. Rows for the box count expect the angle to stay
// 0, and rows for the angle expect four boxes to remain, so neither list may disturb the other.
void TestPrincipal::typedListTextIsAPickOrPutBack()
{
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(int, leaveKey);
    QFETCH(QString, shown);
    QFETCH(float, lastAngle2);
    QFETCH(int, boxes);
    Fixture f;
    f.openDesign();
    f.session.chooseBoxCount(3);
    QVERIFY(f.showActive());
    auto* combo = f.find<QComboBox>(list);
    QVERIFY(combo->isEnabled());
    combo->setFocus();
    // Without the selection the typed text would be added to the old entry: 5 typed at 0 could
    // become "05".
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), typed);
    QTest::keyClick(combo->lineEdit(), Qt::Key(leaveKey));
    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(list == QLatin1String("Combo2") ? f.design.boxCountText : f.design.angles(2).text(), shown);
    QCOMPARE(f.design.LastAngle(2), lastAngle2);
    QCOMPARE(f.design.anglescaixes(16).number(), std::optional<double>(lastAngle2));
    QCOMPARE(f.design.boxCount(), boxes);
    // Combo3(7) belongs to box 8, so in these rows it is enabled only when "8" was accepted as the
    // count.
    QCOMPARE(f.find<QComboBox>("Combo3(7)")->isEnabled(), boxes >= 8);
    // By default an editable QComboBox adds text confirmed with Enter as a new item, which would
    // raise this count.
    QCOMPARE(combo->count(),
             list == QLatin1String("Combo2") ? 16 : 7); // typed text is never added as an item
}

void TestPrincipal::enterPressesSplCalculator()
{
    Fixture f;
    f.session.typeText(QStringLiteral("Text13"), QStringLiteral("10"));
    // Position 0 is a single box.
    f.session.chooseBoxCount(0);
    QVERIFY(f.showActive());
    auto* button = f.find<QPushButton>("Command2");
    QVERIFY(button->isEnabled());
    // The spy watches the button itself, so the test holds whatever the calculation then makes of
    // the design.
    QSignalSpy clicks(button, &QPushButton::clicked);
    f.find<QLineEdit>("Text15")->setFocus();
    QTest::keyClick(f.find<QLineEdit>("Text15"), Qt::Key_Return);
    QCOMPARE(clicks.count(), 1);
}

void TestPrincipal::programCloseGoesAhead()
{
    Fixture f;
    QVERIFY(f.showExposed());
    // close() returns true only if the window accepted the close event. The title bar offers no
    // close button, but a close from the program must still work.
    QVERIFY(f.window.close());
    QVERIFY(!f.window.isVisible());
}

void TestPrincipal::exitEndsTheEventLoop()
{
    Fixture f;
    QVERIFY(f.showExposed());
    QEventLoop loop;
    bool ended = false;
    // A zero timer fires only once the loop below is running, so the action finds a loop to end.
    QTimer::singleShot(0, &f.window, [&] { f.find<QAction>("Exit")->trigger(); });
    // A way out if the action does nothing: after five seconds the loop ends with 1 instead of 0
    // and the test fails rather than hangs. The timer is tied to the loop and dies with it.
    QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
    ended = loop.exec() == 0;
    QVERIFY(ended);
}

void TestPrincipal::pointerMoveShowsTheReadout()
{
    Fixture f;
    QVERIFY(f.showExposed());
    auto* picture = f.find<QWidget>("Picture1");
    // Inside its two-pixel border, at the top left corner of the user frame: X is -18/100 of offsetmax.
    f.session.DibuixarGeneral();
    const QPointF at(2, 2);
    // Built by hand with no button pressed and sent straight to the picture, so the result does
    // not depend on where the real pointer is.
    QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &move);
    QCOMPARE(f.find<QLabel>("Label46")->text(), f.session.controls().Label46);
    QCOMPARE(f.find<QLabel>("Label47")->text(), f.session.controls().Label47);
    // The literal is needed because the two comparisons above would also hold if label and session
    // were both empty.
    QCOMPARE(f.find<QLabel>("Label47")->text(), QStringLiteral("1.00"));
}

void TestPrincipal::unitsMenuShowsFeetAndIsRemembered()
{
    const QTemporaryDir dir;
    // A file in a temporary directory keeps the user's own settings out of the test. The directory
    // is declared first, so it is removed only after the settings object is gone.
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    {
        // The inner scope ends the first window and its unit setting before the second window is
        // made; only the settings carry the choice across.
        Fixture f;
        session::LengthUnitSetting unit(&settings);
        f.window.setLengthUnitSetting(unit);
        QVERIFY(f.showExposed());
        QAction* metres = f.find<QAction>("UnitsMetres");
        QAction* feet = f.find<QAction>("UnitsFeet");
        QVERIFY(metres->isChecked());
        QVERIFY(!feet->isChecked());
        f.openDesign(QStringLiteral("10"));
        feet->trigger();
        QVERIFY(feet->isChecked());
        QVERIFY(!metres->isChecked());
        QCOMPARE(f.session.lengthUnit(), model::LengthUnit::Feet);
        // 10 m divided by 0.3048 m per foot is 32.808, shown with two decimals.
        QCOMPARE(f.find<QLineEdit>("Text13")->text(), QStringLiteral("32.81"));
        bool titled = false;
        for (const QGroupBox* frame : f.window.findChildren<QGroupBox*>())
            titled = titled || frame->title() == QLatin1String("Coordinates (ft)");
        QVERIFY(titled);
        // The design keeps its metres.
        QCOMPARE(f.design.distanciaterra.text(), QStringLiteral("10"));
    }
    settings.sync();
    // The next run opens in feet.
    Fixture again;
    session::LengthUnitSetting unit(&settings);
    again.window.setLengthUnitSetting(unit);
    QVERIFY(again.find<QAction>("UnitsFeet")->isChecked());
    QCOMPARE(again.session.lengthUnit(), model::LengthUnit::Feet);
    again.find<QAction>("UnitsMetres")->trigger();
    QCOMPARE(again.session.lengthUnit(), model::LengthUnit::Metres);
    // A new object reads the unit from the settings, which shows that the change back to metres
    // was stored and not merely kept in memory.
    QCOMPARE(session::LengthUnitSetting(&settings).unit(), model::LengthUnit::Metres);
}

void TestPrincipal::undoKeysReachTheDesignFromTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("reachesTheDesign");
    // Box 1's angle picked 0 → 1 with the arrow key; then the keys pressed where the focus is.
    QTest::newRow("the list just picked") << "Combo3(0)" << QString() << true;
    QTest::newRow("another list") << "Combo2" << QString() << true;
    QTest::newRow("a number field as accepted") << "Text13" << QString() << true;
    QTest::newRow("a name field") << "Text15" << QString() << true;
    // Typing not yet accepted is the field's own to take back.
    QTest::newRow("a number field being typed in") << "Text13"
                                                   << "7" << false;
    QTest::newRow("a list being typed in") << "Combo3(0)"
                                           << "4" << false;
}

// Picks an angle to have something to undo, moves the focus, optionally types, then presses
// Ctrl+Z. Either the design takes the pick back or the field takes back its own typing, never
// both.
void TestPrincipal::undoKeysReachTheDesignFromTheFocus()
{
    QFETCH(QString, focus);
    QFETCH(QString, typed);
    QFETCH(bool, reachesTheDesign);
    Fixture f;
    f.openDesign();
    f.session.chooseBoxCount(3);
    QVERIFY(f.showActive());
    auto* angle = f.find<QComboBox>("Combo3(0)");
    angle->setFocus();
    QTest::keyClick(angle, Qt::Key_Down);
    // Confirms that there is a step to undo; an angle still at 0 would make the later check
    // meaningless.
    QCOMPARE(f.design.LastAngle(1), 1.0f);
    QWidget* target = f.window.findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    auto* edit = qobject_cast<QLineEdit*>(target);
    // A target that is no line edit must be a list here, since the cast is used without a check. A
    // new row may name only these two kinds.
    if (!edit)
        edit = qobject_cast<QComboBox*>(target)->lineEdit();
    if (!typed.isEmpty()) {
        edit->selectAll();
        // Keys go to whichever widget has the focus, as they would for a user, and not to the edit
        // directly.
        QTest::keyClicks(QApplication::focusWidget(), typed);
    }
    // Taken after the typing, so that a difference later shows that the field undid its own text.
    const QString text = edit->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.design.LastAngle(1), reachesTheDesign ? 0.0f : 1.0f);
    if (!reachesTheDesign) {
        QVERIFY(edit->text() != text);
        return;
    }
    QCOMPARE(angle->currentText(), QStringLiteral("0"));
    // Tries both redo shortcuts, Ctrl+Shift+Z and Ctrl+Y. Each round ends with an undo, so the
    // second starts from the same state as the first.
    for (const QKeyCombination redo :
         {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z, Qt::ControlModifier | Qt::Key_Y}) {
        QTest::keyClick(QApplication::focusWidget(), redo.key(), redo.keyboardModifiers());
        QCOMPARE(f.design.LastAngle(1), 1.0f);
        QCOMPARE(angle->currentText(), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.design.LastAngle(1), 0.0f);
    }
}

// A gain changed in "Box Gains and Delays" is taken back and made again with the keys in that window; the
// calculator, modal, keeps them from the design while it is open.
void TestPrincipal::undoKeysReachTheDesignFromAnotherWindow()
{
    Fixture f;
    f.openDesign();
    f.session.chooseBoxCount(3);
    QVERIFY(f.showActive());
    f.find<QAction>("ToolsBoxGains")->trigger();
    auto* gains = f.find<QWidget>("BoxGains");
    QVERIFY(QTest::qWaitForWindowActive(gains));
    // The change goes through the session as if entered in the table, which gives the keys in that
    // window a step to take back.
    QVERIFY(f.session.boxGains().enterCell(2, session::DriveField::Gain, QStringLiteral("-3")).isDone());
    QCOMPARE(f.design.drives(2).gain, -3.0);
    auto* table = f.find<QWidget>("Drives");
    // The focus may reach the table a little after the window becomes active, so this check is
    // retried.
    QTRY_VERIFY(table->hasFocus());
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.design.drives(2).gain, 0.0);
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.design.drives(2).gain, -3.0);

    // An audience for the calculator to map.
    f.session.enterField(1, QStringLiteral("4"));
    f.session.enterField(4, QStringLiteral("20"));
    QVERIFY(f.session.pressSplCalculator().isDone());
    auto* calculator = f.find<QWidget>("SPL");
    QVERIFY(QTest::qWaitForWindowActive(calculator));
    // The position in the undo history. An undo would lower it by one, so an equal value after
    // Ctrl+Z shows that the key did not reach the design.
    const int step = f.session.history().index();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.session.history().index(), step);
}

QTEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
