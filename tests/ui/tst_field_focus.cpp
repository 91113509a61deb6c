/*
 * Drives the number fields of the main window with synthetic keys, clicks and wheel turns, and
 * checks what an attempt to leave a field does to the focus, the messages and the redraw count.
 * Most tests start from TypedField, which leaves typed but not yet accepted text in one focused
 * field; the test then tries to leave it and compares the state with what was noted just before.
 * The window has to be active before any focus check, because hasFocus() is true only in an active
 * window. The last test swaps the recording sink for ModalBoxSink, so that refusals run through a
 * nested event loop.
 */
#include "support/window_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace {

// The two texts differ only in the leading blank, and the comparisons are exact. Text1 is expected
// to report with the blank; Text2, Text6 and Text13 without it.
const QString withBlank = QStringLiteral(" The value must be a number");
const QString withoutBlank = QStringLiteral("The value must be a number");

QString fieldName(int n)
{
    return QStringLiteral("Text%1").arg(n);
}

// A design opened with all three areas in use, shown with the keyboard in the given field holding text.
struct TypedField
{
    // Owns the window that field points into, so the pointer is good only as long as this object
    // lives.
    WindowFixture f;
    QLineEdit* field = nullptr;

    // Reports failure by returning false, because the QVERIFY macros can end only the function
    // they stand in. Callers wrap the call in QVERIFY, so that a test stops before using a null or
    // unfocused field.
    bool start(int n, const QString& text)
    {
        f.openDesign();
        // The argument counts from zero: 2 means three areas, 0 means one.
        f.session.chooseAreaCount(2);
        // Drops whatever opening the design reported, so that tests can compare the whole list
        // with the messages they expect.
        f.messages.shown.clear();
        if (!f.showActive())
            return false;
        field = f.find<QLineEdit>(fieldName(n));
        if (!field || !field->isEnabled())
            return false;
        field->setFocus();
        // Sending an empty string would press no key at all, so the old text is removed with
        // Delete. That works only because entering the field selects its content; without the
        // selection the text would remain and the check below would fail.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        // The session must have followed the typing too, although nothing has been accepted yet.
        // This is the state each test starts from.
        return field->hasFocus() && field->text() == text && f.session.fieldText(n) == text;
    }
};

// Shows each message as a real modal window with its own event loop, as the program does, closes it once it
// has taken the keyboard from the main window, and gives the keyboard back to that window.
struct ModalBoxSink final : session::MessageSink
{
    // Blocks its caller until the box is closed and, if there is an owner, until the owner is
    // active again or the wait runs out. Focus and activation events are therefore delivered while
    // the code that reported the message is still running.
    void show(const session::Message& message) override
    {
        QDialog box(owner);
        box.setWindowTitle(message.title);
        // The timer repeats because the box becomes active at some unknown time after exec() has
        // shown it. It is started before exec(), which does not return until the box closes.
        QTimer poll;
        int polls = 0;
        QObject::connect(&poll, &QTimer::timeout, &box, [&] {
            // An active box is accepted without counting the poll. Otherwise 400 polls of 5 ms
            // give it about two seconds, and the 401st closes it so that the test cannot hang.
            if (box.isActiveWindow() || ++polls > 400)
                box.accept();
        });
        poll.start(5);
        box.exec();
        texts << message.text;
        // After a timeout polls is 401, which records false. The value is taken here because the
        // timer goes on ticking during the wait below and may still raise the count.
        activated << (polls <= 400);
        // The window manager hands the keyboard back at once, before the handler that showed the box is done.
        if (owner) {
            owner->activateWindow();
            // If the box never became active the entry is already false, and the wait is skipped.
            activated.last() = activated.last() && QTest::qWaitForWindowActive(owner);
        }
    }
    // Not owned. It must be set before the first message if the box is to have a parent and the
    // keyboard is to be handed back; with null both are left out.
    QWidget* owner = nullptr;
    QStringList texts;
    // One entry for each message, in step with texts: true if the box became active and the owner,
    // if any, did so afterwards.
    QList<bool> activated;
};

struct ModalBoxWindow
{
    // The order of these members matters: the session is built from the design and the sink, and
    // the window from the session. Destruction runs the other way, so the window goes first.
    model::Design design;
    ModalBoxSink messages;
    // A fixed locale keeps number formats independent of the machine that runs the test.
    session::PrincipalSession session{design, messages, QLocale(QLocale::English, QLocale::UnitedStates)};
    ui::Principal window{session};
};

} // namespace

// What only the widgets do about the number fields: the focus, the selection, the click kept back, Enter.
class TestFieldFocus : public QObject
{
    Q_OBJECT

private slots:
    void enteringAFieldSelectsAll_data();
    void enteringAFieldSelectsAll();
    void refusedTabKeepsTheFocus_data();
    void refusedTabKeepsTheFocus();
    void refusedClickDoesNotReachTheControl_data();
    void refusedClickDoesNotReachTheControl();
    void refusedWheelDoesNotPickFromAList();
    void acceptedLeaveRunsBeforeTheClick();
    void leavingTheDistanceOpensTheDesign();
    void correctedFieldLeavesAndRedraws();
    void anotherWindowAMenuOrAPopupChecksNothing();
    void disablingTheFocusedFieldChecksNothing();
    void enterChecksTheFieldFirst_data();
    void enterChecksTheFieldFirst();
    void refusalHoldsAcrossARealMessageBox();
};

void TestFieldFocus::enteringAFieldSelectsAll_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("byClick");
    // This row also relies on Text4 coming straight after Text1 in the tab order.
    QTest::newRow("Tab from Text1 to Text4") << "Text1"
                                             << "Text4" << false;
    QTest::newRow("click from Text1 into Text3") << "Text1"
                                                 << "Text3" << true;
    QTest::newRow("click from the project into Text13") << "Text15"
                                                        << "Text13" << true;
    QTest::newRow("click from a list into Text7") << "Combo2"
                                                  << "Text7" << true;
}

void TestFieldFocus::enteringAFieldSelectsAll()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, byClick);
    WindowFixture f;
    f.openDesign();
    f.session.chooseAreaCount(2);
    f.session.typeText(to, QStringLiteral("12.75"));
    QVERIFY(f.showActive());
    auto* source = f.find<QWidget>(from);
    auto* target = f.find<QLineEdit>(to);
    source->setFocus();
    // A click is the harder case: a plain QLineEdit puts the cursor where it was pressed and drops
    // the selection, so the window has to select the text in spite of that.
    if (byClick)
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() / 2, target->height() / 2));
    else
        QTest::keyClick(source, Qt::Key_Tab);
    QVERIFY(target->hasFocus());
    QCOMPARE(target->selectedText(), QStringLiteral("12.75"));
    QCOMPARE(target->selectionStart(), 0);
    QVERIFY(f.messages.shown.isEmpty());
    // Typing replaces the whole text.
    QTest::keyClicks(target, QStringLiteral("3"));
    // The number is cut from the name: "Text13" gives 13. Had the selection been lost, the 3 would
    // have been inserted into 12.75 instead of replacing it.
    QCOMPARE(f.session.fieldText(to.mid(4).toInt()), QStringLiteral("3"));
}

void TestFieldFocus::refusedTabKeepsTheFocus_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Whether the refusal is expected to switch off "SPL CALCULATOR" as well; among these rows
    // only Text6 leaves it alone.
    QTest::addColumn<bool>("disablesCalculator");
    QTest::newRow("abc in Text1") << 1 << "abc" << withBlank << true;
    QTest::newRow("abc in Text6") << 6 << "abc" << withoutBlank << false;
    QTest::newRow("empty Text2") << 2 << "" << withoutBlank << true;
    QTest::newRow("abc in Text13") << 13 << "abc" << withoutBlank << true;
}

void TestFieldFocus::refusedTabKeepsTheFocus()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, disablesCalculator);
    TypedField t;
    QVERIFY(t.start(field, text));
    auto* calculator = t.f.find<QPushButton>("Command2");
    // Without this check, a calculator disabled from the start would pass for one disabled by the
    // refusal.
    QVERIFY(calculator->isEnabled());
    const int redraws = t.f.session.redrawCount();
    // Created after start(), so that the focus given there is not among the recorded gains.
    FocusInRecorder focusIns;

    QTest::keyClick(t.field, Qt::Key_Tab);

    QCOMPARE(t.f.messages.texts(), QStringList{message});
    QVERIFY(t.field->hasFocus());
    QCOMPARE(t.field->text(), text);
    QCOMPARE(calculator->isEnabled(), !disablesCalculator);
    QCOMPARE(t.f.session.redrawCount(), redraws);
    // The next control in the tab order never heard of the focus.
    focusIns.gained.remove(t.field);
    // With the field itself taken out, nothing may be left. This catches a focus that went to the
    // next control and came straight back, which hasFocus() alone would miss.
    QCOMPARE(focusIns.gained.size(), 0);

    // The field refuses for as long as its text is not a number.
    QTest::keyClick(t.field, Qt::Key_Backtab);
    QCOMPARE(t.f.messages.shown.size(), 2);
    QVERIFY(t.field->hasFocus());
}

void TestFieldFocus::refusedClickDoesNotReachTheControl_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("VIEW") << "Command1";
    QTest::newRow("SPL CALCULATOR") << "Command2";
    QTest::newRow("box count list") << "Combo2";
    QTest::newRow("box 1 angle list") << "Combo3(0)";
    QTest::newRow("another number field") << "Text4";
    QTest::newRow("project field") << "Text15";
}

// Clicks the same control twice: first with "abc" in the field, when the click must have no
// effect, then with a number, when it must work. The second half shows that the first was not
// passing because the click missed.
void TestFieldFocus::refusedClickDoesNotReachTheControl()
{
    QFETCH(QString, target);
    TypedField t;
    // A field whose refusal leaves "SPL CALCULATOR" enabled, so that only the refusal can hold its click.
    QVERIFY(t.start(6, QStringLiteral("abc")));
    QSignalSpy views(&t.f.session, &session::PrincipalSession::mecanicRequested);
    QSignalSpy calculators(&t.f.session, &session::PrincipalSession::splRequested);
    auto* control = t.f.find<QWidget>(target);
    // A disabled control would ignore the click anyway and prove nothing about the refusal.
    QVERIFY(control->isEnabled());
    const QString textBefore =
        target.startsWith(QLatin1String("Text")) ? t.f.find<QLineEdit>(target)->text() : QString();
    const int redraws = t.f.session.redrawCount();
    FocusInRecorder focusIns;

    // A list opens its popup from its arrow.
    const QPoint where = qobject_cast<QComboBox*>(control)
                             ? QPoint(control->width() - 4, control->height() / 2)
                             : control->rect().center();
    QTest::mouseClick(control, Qt::LeftButton, {}, where);

    QCOMPARE(t.f.messages.texts(), QStringList{withoutBlank});
    QVERIFY(t.f.find<QPushButton>("Command2")->isEnabled());
    QVERIFY(t.field->hasFocus());
    QCOMPARE(t.field->text(), QStringLiteral("abc"));
    focusIns.gained.remove(t.field);
    QCOMPARE(focusIns.gained.size(), 0);
    QCOMPARE(views.count(), 0);
    QCOMPARE(calculators.count(), 0);
    QVERIFY(!t.f.session.mecanic());
    if (auto* list = qobject_cast<QComboBox*>(control))
        QVERIFY(!list->view()->isVisible());
    if (auto* other = qobject_cast<QLineEdit*>(control))
        QCOMPARE(other->text(), textBefore);
    QCOMPARE(t.f.session.redrawCount(), redraws);

    // The next click, once the field holds a number, goes through as usual.
    t.field->selectAll();
    // The selection makes the 8 replace "abc"; otherwise the text would become "abc8" and be
    // refused again.
    QTest::keyClicks(t.field, QStringLiteral("8"));
    QTest::mouseClick(control, Qt::LeftButton, {}, where);
    // Counts only the earlier refusal, since the accepted click may bring a message of its own,
    // such as the calculator's check of the audience length.
    QCOMPARE(t.f.messages.texts().count(withoutBlank), 1);
    QVERIFY(!t.field->hasFocus());
    QCOMPARE(views.count(), target == QLatin1String("Command1") ? 1 : 0);
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        QVERIFY(list->view()->isVisible());
        list->hidePopup();
    } else {
        // "VIEW" then gives the keyboard to the mechanical view; within the main window the focus is on it.
        QCOMPARE(t.f.window.focusWidget(), control);
    }
}

void TestFieldFocus::refusedWheelDoesNotPickFromAList()
{
    TypedField t;
    QVERIFY(t.start(1, QStringLiteral("abc")));
    auto* list = t.f.find<QComboBox>("Combo2");
    // The test depends on this policy: with it, a wheel turn over the list asks for the focus just
    // as a click does.
    QCOMPARE(list->focusPolicy(), Qt::WheelFocus);
    const QPoint centre = list->rect().center();
    // An angle delta of -120 is one notch downwards, which would normally move the list from "1"
    // to "2".
    QWheelEvent turn(centre, list->mapToGlobal(centre), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Qt moves the focus for a wheel event only if the event counts as coming from the window
    // system, which one built by hand does not.
    QSpontaneKeyEvent::setSpontaneous(&turn);
    // notify() is called directly because sendEvent() would clear the spontaneous mark again.
    qApp->notify(list, &turn);
    QCOMPARE(t.f.messages.texts(), QStringList{withBlank});
    QVERIFY(t.field->hasFocus());
    QCOMPARE(t.f.design.boxCountText, QStringLiteral("1"));
    QCOMPARE(t.f.design.numcaixes, qint16(0));
}

void TestFieldFocus::acceptedLeaveRunsBeforeTheClick()
{
    TypedField t;
    QVERIFY(t.start(1, QStringLiteral("5")));
    const int redraws = t.f.session.redrawCount();
    // Stays -1 if the signal never comes, which no redraw count can equal.
    int redrawsAtClick = -1;
    connect(&t.f.session, &session::PrincipalSession::mecanicRequested, this,
            [&] { redrawsAtClick = t.f.session.redrawCount(); });
    auto* view = t.f.find<QPushButton>("Command1");
    QTest::mouseClick(view, Qt::LeftButton);
    QVERIFY(t.f.messages.shown.isEmpty());
    // Read inside the signal handler, so the redraw for the accepted 5 had already happened when
    // the click took effect. The other order would give the old count here.
    QCOMPARE(redrawsAtClick, redraws + 1);
    QCOMPARE(t.f.session.redrawCount(), redraws + 1);
    QVERIFY(t.f.session.mecanic());
}

void TestFieldFocus::leavingTheDistanceOpensTheDesign()
{
    WindowFixture f;
    f.session.menuNew();
    f.session.newDesignOk();
    // numcaixes is one less than the number of boxes, so 4 stands for five boxes. That is why
    // Combo3(4) is enabled at the end and Combo3(5) is not.
    f.design.numcaixes = 4;
    QVERIFY(f.showActive());
    auto* distance = f.find<QLineEdit>("Text13");
    distance->setFocus();
    QTest::keyClicks(distance, QStringLiteral("1.5"));
    QTest::keyClick(distance, Qt::Key_Tab);
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral(" Too low height of array. Enter new distance to floor")});
    QVERIFY(!f.find<QLineEdit>("Text1")->isEnabled());
    QVERIFY(!f.find<QPushButton>("Command2")->isEnabled());

    distance->setFocus();
    // The old text must be selected here, or typing would yield "1.51.7" instead of 1.7.
    QTest::keyClicks(distance, QStringLiteral("1.7"));
    QTest::keyClick(distance, Qt::Key_Tab);
    // Still the one message from 1.5; the second distance is accepted silently.
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.find<QLineEdit>("Text1")->isEnabled());
    QVERIFY(f.find<QComboBox>("Combo2")->isEnabled());
    QVERIFY(f.find<QComboBox>("Combo3(4)")->isEnabled());
    QVERIFY(!f.find<QComboBox>("Combo3(5)")->isEnabled());
    QVERIFY(f.find<QPushButton>("Command2")->isEnabled());
}

void TestFieldFocus::correctedFieldLeavesAndRedraws()
{
    TypedField t;
    QVERIFY(t.start(1, QStringLiteral("abc")));
    QTest::keyClick(t.field, Qt::Key_Tab);
    QCOMPARE(t.f.messages.shown.size(), 1);
    // Noted after the refusal, so that the one extra redraw belongs to the corrected value alone.
    const int redraws = t.f.session.redrawCount();
    t.field->selectAll();
    QTest::keyClicks(t.field, QStringLiteral("5"));
    QTest::keyClick(t.field, Qt::Key_Tab);
    QVERIFY(!t.field->hasFocus());
    QCOMPARE(t.f.session.redrawCount(), redraws + 1);
    // The refusal took the calculator away; the correction brings it back, the stack still fitting.
    QVERIFY(t.f.find<QPushButton>("Command2")->isEnabled());
    QCOMPARE(t.f.messages.shown.size(), 1);
}

void TestFieldFocus::anotherWindowAMenuOrAPopupChecksNothing()
{
    TypedField t;
    // "abc" would be refused by any check, so an empty message list at the end proves that none
    // was made.
    QVERIFY(t.start(1, QStringLiteral("abc")));
    const int redraws = t.f.session.redrawCount();

    // Another window takes the keyboard, and gives it back.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    t.f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.f.window));
    QVERIFY(t.field->hasFocus());

    // A menu opens and closes.
    auto* file = t.f.window.menuBar()->findChild<QMenu*>();
    QVERIFY(file);
    // popup() returns at once, whereas exec() would block the test until the menu closed.
    file->popup(t.f.window.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    QTest::keyClick(file, Qt::Key_Escape);
    QTRY_VERIFY(!file->isVisible());
    QTRY_VERIFY(t.field->hasFocus());

    // A list's popup takes the keyboard into a window of its own, and gives it back.
    auto* list = t.f.find<QComboBox>("Combo2");
    list->showPopup();
    QWidget* popup = list->view()->window();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QTRY_VERIFY(!t.field->hasFocus());
    QTest::keyClick(list->view(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());

    QVERIFY(t.f.messages.shown.isEmpty());
    QCOMPARE(t.f.session.redrawCount(), redraws);
    QTRY_VERIFY(t.field->hasFocus());
    QCOMPARE(t.field->text(), QStringLiteral("abc"));
    // Coming back is no entering either: what was typed is not selected for overtyping.
    QVERIFY(!t.field->hasSelectedText());
}

// Choosing fewer areas disables the third area's fields, the focused one too; the focus the window moves on
// from it is no leaving by the user, so the text it holds is not checked.
void TestFieldFocus::disablingTheFocusedFieldChecksNothing()
{
    TypedField t;
    // Text9 belongs to the third area, so cutting the areas down to one disables it while it has
    // the focus.
    QVERIFY(t.start(9, QStringLiteral("abc")));
    t.f.session.chooseAreaCount(0);
    QTRY_VERIFY(!t.field->isEnabled());
    QVERIFY(!t.field->hasFocus());
    QVERIFY(t.f.messages.shown.isEmpty());
    QCOMPARE(t.field->text(), QStringLiteral("abc"));
}

void TestFieldFocus::enterChecksTheFieldFirst_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("extraRedraws");
    QTest::addColumn<bool>("calculatorAfter");
    const QString noLength = QStringLiteral("Audience area lenght is 0");
    QTest::newRow("abc in Text1") << 1 << "abc" << QStringList{withBlank} << 0 << false;
    QTest::newRow("abc in Text6") << 6 << "abc" << QStringList{withoutBlank} << 0 << true;
    QTest::newRow("empty Text13") << 13 << "" << QStringList{withoutBlank} << 0 << false;
    // A number goes on to the click: its redraw, then its own check of the audience length.
    QTest::newRow("0 in Text1") << 1 << "0" << QStringList{noLength} << 1 << true;
}

// Enter works "SPL CALCULATOR" without moving the focus, so no leaving of the field triggers the
// check; it has to be made before the click is handled.
void TestFieldFocus::enterChecksTheFieldFirst()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(int, extraRedraws);
    QFETCH(bool, calculatorAfter);
    TypedField t;
    QVERIFY(t.start(field, text));
    QSignalSpy calculators(&t.f.session, &session::PrincipalSession::splRequested);
    const int redraws = t.f.session.redrawCount();

    QTest::keyClick(t.field, Qt::Key_Return);

    QCOMPARE(t.f.messages.texts(), messages);
    QCOMPARE(t.f.session.redrawCount(), redraws + extraRedraws);
    // Zero in each row: either the field is refused, or the number is accepted and the audience
    // check stops the request.
    QCOMPARE(calculators.count(), 0);
    QVERIFY(t.field->hasFocus());
    QCOMPARE(t.field->text(), text);
    QCOMPARE(t.f.find<QPushButton>("Command2")->isEnabled(), calculatorAfter);
}

void TestFieldFocus::refusalHoldsAcrossARealMessageBox()
{
    ModalBoxWindow w;
    w.messages.owner = &w.window;
    w.session.menuNew();
    w.session.newDesignOk();
    w.session.typeText(QStringLiteral("Text13"), QStringLiteral("10"));
    // Accepts the distance as if the user had left the field, before the window is shown.
    w.session.leaveField(13);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    auto* field = w.window.findChild<QLineEdit*>(QStringLiteral("Text6"));
    auto* distance = w.window.findChild<QLineEdit*>(QStringLiteral("Text13"));
    auto* view = w.window.findChild<QPushButton*>(QStringLiteral("Command1"));
    w.session.chooseAreaCount(1);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    QSignalSpy views(&w.session, &session::PrincipalSession::mecanicRequested);
    const int redraws = w.session.redrawCount();
    FocusInRecorder focusIns;

    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(w.window.isActiveWindow());
    QVERIFY(field->hasFocus());
    QTest::mouseClick(view, Qt::LeftButton);
    QVERIFY(w.window.isActiveWindow());
    QVERIFY(field->hasFocus());
    QTest::mouseClick(distance, Qt::LeftButton);
    QVERIFY(w.window.isActiveWindow());
    QVERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(w.window.isActiveWindow());

    // One message for each attempt: Tab, the click on "VIEW", the click on Text13, and Enter. A
    // second check set off by the box taking or returning the keyboard would make the list longer.
    QCOMPARE(w.messages.texts, QStringList(4, QStringLiteral("The value must be a number")));
    QCOMPARE(w.messages.activated, QList<bool>(4, true));
    QVERIFY(field->hasFocus());
    QCOMPARE(field->text(), QStringLiteral("abc"));
    QCOMPARE(views.count(), 0);
    QCOMPARE(w.session.redrawCount(), redraws);
    // Looks only for the two clicked controls, because the field itself may gain the focus again
    // after each box.
    QVERIFY(!focusIns.gained.contains(view));
    QVERIFY(!focusIns.gained.contains(distance));
}

// Creates main() with a QApplication. The .moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(TestFieldFocus)
#include "tst_field_focus.moc"
