/*
 * Clicks and types into the real DATA, mechanical view and version windows and compares what they
 * show with the session behind them. Each test has its own WindowFixture, so no design or window
 * carries over from one to the next. The dialogs are looked up as descendants of the main window
 * once an action or button has opened them. Pointers to the DATA and version windows stay good
 * after closing, since those are only hidden, while the mechanical view is deleted. Several tests
 * note redrawCount() beforehand to show that closing a window redraws exactly once.
 */
#include "support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Serves the first opening and later ones alike. The trigger returns with the dialog still open,
// so the test can go on to work in it. The result is null when there is no dialog or it does not
// reach the screen in time, and callers check for that before using it.
QDialog* openDades(WindowFixture& f)
{
    f.find<QAction>("New")->trigger();
    auto* dades = f.window.findChild<QDialog*>(QStringLiteral("Dades"));
    if (dades && !QTest::qWaitForWindowExposed(dades))
        return nullptr;
    return dades;
}

// The counterpart of WindowFixture::find for a dialog, needed because names such as Command1 and
// Text1 occur in several windows. A null window, a missing name or a widget of another type all
// give a warning and null.
template <typename T> T* in(QWidget* window, const QString& name)
{
    T* child = window ? window->findChild<T*>(name) : nullptr;
    if (!child)
        qWarning("no control %s", qPrintable(name));
    return child;
}

} // namespace

// What only the widgets do about the DATA, mechanical view and version windows: how they are shown, that
// Enter presses their default button, that the mechanical view's "Close" destroys it.
class TestDesignWindows : public QObject
{
    Q_OBJECT

private slots:
    void newShowsDataModallyAndEnterPressesOk();
    void secondNewShowsTheNamesTypedBefore();
    void dataWindowsBoxTypeStartsTheDesign();
    void escapeDoesNotLeaveData();
    void viewCreatesTheMechanicalViewOnce();
    void mechanicalViewShowsTheSessionColumns();
    void mechanicalViewCloseDestroysIt();
    void infoShowsTheVersionModally();
};

void TestDesignWindows::newShowsDataModallyAndEnterPressesOk()
{
    WindowFixture f;
    QVERIFY(f.showActive());
    QDialog* dades = openDades(f);
    QVERIFY(dades);
    QCOMPARE(dades->windowTitle(), QStringLiteral("DATA"));
    QCOMPARE(dades->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), dades);
    // Its names and buttons as they always were, and the "Box type:" row below them.
    QCOMPARE(dades->size(), QSize(434, 97 + 28));
    // The title bar offers no close button, so the dialog is left through Ok or Close.
    QVERIFY(!(dades->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(in<QLabel>(dades, "Label1")->text(), QStringLiteral("PROJECT:"));
    QCOMPARE(in<QLabel>(dades, "Label2")->text(), QStringLiteral("CUSTOMER:"));
    QVERIFY(in<QPushButton>(dades, "Command1")->isDefault());
    QCOMPARE(in<QPushButton>(dades, "Command1")->text(), QStringLiteral("Ok"));
    QCOMPARE(in<QPushButton>(dades, "Command2")->text(), QStringLiteral("Close"));
    // Activation arrives from the window system some time after the dialog is shown, and the
    // typing below depends on keyboard focus.
    QTRY_VERIFY(dades->isActiveWindow());

    auto* project = in<QLineEdit>(dades, "Text1");
    auto* customer = in<QLineEdit>(dades, "Text2");
    QCOMPARE(project->text(), QString());
    project->setFocus();
    QTest::keyClicks(project, QStringLiteral("Arena"));
    customer->setFocus();
    QTest::keyClicks(customer, QStringLiteral("ACME"));
    // Return is pressed in the customer field, not on a button, so the dialog closes only if the
    // key reaches the default button, Ok.
    QTest::keyClick(customer, Qt::Key_Return);

    QVERIFY(!dades->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(f.find<QLineEdit>("Text15")->text(), QStringLiteral("Arena"));
    QCOMPARE(f.find<QLineEdit>("Text16")->text(), QStringLiteral("ACME"));
    QVERIFY(f.find<QLineEdit>("Text13")->isEnabled());
    QVERIFY(f.find<QWidget>("Combo3(0)")->isEnabled());
    // No distance to floor has been typed yet: Text13 is open for it while Combo2 is still
    // disabled.
    QVERIFY(!f.find<QWidget>("Combo2")->isEnabled());
    QVERIFY(f.find<QAction>("Save")->isEnabled());
}

// The DATA window offers the main window's types at the design's own; the one picked there with the keys is
// the new design's, and the main window's "Box type:" names it.
void TestDesignWindows::dataWindowsBoxTypeStartsTheDesign()
{
    WindowFixture f;
    QVERIFY(f.showActive());
    QDialog* dades = openDades(f);
    QVERIFY(dades);
    auto* list = in<QComboBox>(dades, "boxType");
    auto* main = f.find<QComboBox>("boxType");
    QCOMPARE(list->count(), main->count());
    QCOMPARE(list->currentText(), QStringLiteral("Classic 0.32 m"));
    QVERIFY(!main->isEnabled());
    list->setFocus();
    // Each key press moves one entry down from the classic box, so this test depends on the order
    // of the list: the medium box must be the second one after it.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), QStringLiteral("Medium 10-inch line box"));
    QTest::mouseClick(in<QPushButton>(dades, "Command1"), Qt::LeftButton);
    QVERIFY(!dades->isVisible());
    QCOMPARE(f.design.box.name, QStringLiteral("Medium 10-inch line box"));
    QCOMPARE(main->currentText(), QStringLiteral("Medium 10-inch line box"));
    QVERIFY(main->isEnabled());
    // Getting the same dialog back keeps the list pointer valid. The list now starts at the type
    // of the current design, not at the classic box again.
    QCOMPARE(openDades(f), dades);
    QCOMPARE(list->currentText(), QStringLiteral("Medium 10-inch line box"));
}

void TestDesignWindows::secondNewShowsTheNamesTypedBefore()
{
    WindowFixture f;
    QVERIFY(f.showActive());
    QDialog* dades = openDades(f);
    QVERIFY(dades);
    QTest::keyClicks(in<QLineEdit>(dades, "Text1"), QStringLiteral("Arena"));
    QTest::mouseClick(in<QPushButton>(dades, "Command1"), Qt::LeftButton);
    QVERIFY(!dades->isVisible());
    f.session.typeText(QStringLiteral("Text13"), QStringLiteral("10"));
    f.session.leaveField(13);
    // Taken after the distance has been entered, so the single redraw expected below covers only
    // the second New and its Close.
    const int redraws = f.session.redrawCount();

    QCOMPARE(openDades(f), dades); // the same window, only hidden in between
    QCOMPARE(in<QLineEdit>(dades, "Text1")->text(), QStringLiteral("Arena"));
    QTest::mouseClick(in<QPushButton>(dades, "Command2"), Qt::LeftButton);
    QVERIFY(!dades->isVisible());
    QCOMPARE(f.session.redrawCount(), redraws + 1);
    // Leaving by Close keeps the current design: the distance typed before is still there.
    QCOMPARE(f.find<QLineEdit>("Text13")->text(), QStringLiteral("10"));
    QVERIFY(f.find<QLineEdit>("Text1")->isEnabled());
}

void TestDesignWindows::escapeDoesNotLeaveData()
{
    WindowFixture f;
    QVERIFY(f.showActive());
    QDialog* dades = openDades(f);
    QVERIFY(dades);
    // A QDialog normally closes on Escape, but this one has to stay open.
    QTest::keyClick(in<QLineEdit>(dades, "Text1"), Qt::Key_Escape);
    QVERIFY(dades->isVisible());
    QVERIFY(!f.session.controls().Save.enabled);
    QTest::mouseClick(in<QPushButton>(dades, "Command2"), Qt::LeftButton);
    QVERIFY(!dades->isVisible());
    // Close, even without Ok, leaves a design that can be saved. Save was disabled for as long as
    // the first DATA window was open.
    QVERIFY(f.session.controls().Save.enabled);
}

void TestDesignWindows::viewCreatesTheMechanicalViewOnce()
{
    WindowFixture f;
    QVERIFY(f.showActive());
    // Looked up once, before the mechanical view exists, and used again for the second click. The
    // view has a Command1 of its own and is a descendant of the main window, so a later search by
    // name could meet either button.
    auto* view = f.find<QPushButton>("Command1");
    QTest::mouseClick(view, Qt::LeftButton);
    auto* mecanic = f.window.findChild<QDialog*>(QStringLiteral("Mecanic"));
    QVERIFY(mecanic);
    QVERIFY(QTest::qWaitForWindowExposed(mecanic));
    QCOMPARE(mecanic->windowTitle(), QStringLiteral("Mechanical View"));
    QCOMPARE(mecanic->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(mecanic->size(), QSize(294, 576));
    QVERIFY(in<QPushButton>(mecanic, "Command2")->isDefault());
    // The classic box has no rigging data: a line says so, and there is no panel beside the drawing.
    QCOMPARE(in<QLabel>(mecanic, "RiggingMessage")->text(),
             QStringLiteral("The box type has no rigging data"));
    QVERIFY(in<QLabel>(mecanic, "RiggingMessage")->isVisible());
    QVERIFY(!in<QWidget>(mecanic, "RiggingPanel")->isVisible());

    // The main window stays usable, and a second "VIEW" brings the same window forward.
    f.window.activateWindow();
    // The main window must really be in front first; otherwise the last check would pass without
    // the second click having raised the view.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QTest::mouseClick(view, Qt::LeftButton);
    // Counting all matches shows that no second view was made, which finding the first one could
    // not.
    QCOMPARE(f.window.findChildren<QDialog*>(QStringLiteral("Mecanic")).size(), 1);
    QCOMPARE(f.window.findChild<QDialog*>(QStringLiteral("Mecanic")), mecanic);
    QTRY_VERIFY(mecanic->isActiveWindow());
}

void TestDesignWindows::mechanicalViewShowsTheSessionColumns()
{
    WindowFixture f;
    f.openDesign();
    // Boxes count from 1 in the session and from 0 in the widget names: box 1 is shown in Text1(0)
    // and Text2(0), and box 16 is labelled by Label1(15).
    f.session.chooseAngle(1, 4);
    QVERIFY(f.showActive());
    QTest::mouseClick(f.find<QPushButton>("Command1"), Qt::LeftButton);
    auto* mecanic = f.window.findChild<QDialog*>(QStringLiteral("Mecanic"));
    QVERIFY(mecanic);
    auto* angle1 = in<QLineEdit>(mecanic, "Text1(0)");
    auto* inclination1 = in<QLineEdit>(mecanic, "Text2(0)");
    auto* angle5 = in<QLineEdit>(mecanic, "Text1(4)");
    QCOMPARE(in<QLabel>(mecanic, "Label1(15)")->text(), QStringLiteral("B16"));
    QCOMPARE(angle1->text(), QStringLiteral("4"));
    QCOMPARE(inclination1->text(), QStringLiteral("4"));
    // Read-only but enabled marks a box in use, whose value can be read but not typed over. The
    // field of an unused box, such as the fifth here, is disabled.
    QVERIFY(angle1->isReadOnly() && angle1->isEnabled());
    QVERIFY(inclination1->alignment() & Qt::AlignRight);
    QVERIFY(!angle5->isEnabled());

    f.session.chooseBoxCount(4);
    f.session.chooseAngle(5, 3);
    QVERIFY(!angle5->isEnabled()); // shown only after "Refresh"
    QTest::mouseClick(in<QPushButton>(mecanic, "Command2"), Qt::LeftButton);
    QVERIFY(angle5->isEnabled());
    QCOMPARE(angle5->text(), QStringLiteral("3"));
    // Text2 adds up the angles from the top box down: 4 for the first, 0 for the next three and 3
    // for the fifth make 7.
    QCOMPARE(in<QLineEdit>(mecanic, "Text2(4)")->text(), QStringLiteral("7"));

    f.session.menuNew();
    f.session.newDesignOk();
    // A new design resets the open view at once, with no click on Refresh, unlike the changes
    // above.
    QCOMPARE(angle5->text(), QStringLiteral("0"));
    QCOMPARE(in<QLineEdit>(mecanic, "Text2(4)")->text(), QStringLiteral("0"));
}

void TestDesignWindows::mechanicalViewCloseDestroysIt()
{
    WindowFixture f;
    QVERIFY(f.showActive());
    QTest::mouseClick(f.find<QPushButton>("Command1"), Qt::LeftButton);
    // QPointer turns null when the dialog is deleted, so it can still be tested afterwards, where
    // a plain pointer would dangle.
    QPointer<QDialog> mecanic = f.window.findChild<QDialog*>(QStringLiteral("Mecanic"));
    QVERIFY(mecanic);
    QVERIFY(QTest::qWaitForWindowExposed(mecanic));
    const int redraws = f.session.redrawCount();
    QTest::mouseClick(in<QPushButton>(mecanic, "Command1"), Qt::LeftButton);
    // Straight after the click the dialog may be deleted already or merely hidden, so both are
    // accepted here. The next check runs the event loop until it is really gone.
    QVERIFY(!mecanic || !mecanic->isVisible());
    QTRY_VERIFY(mecanic.isNull());
    QCOMPARE(f.session.redrawCount(), redraws + 1);
    // The session must let go of its side of the view as well, so that the next VIEW starts
    // afresh.
    QVERIFY(!f.session.mecanic());

    QTest::mouseClick(f.find<QPushButton>("Command1"), Qt::LeftButton);
    auto* again = f.window.findChild<QDialog*>(QStringLiteral("Mecanic"));
    QVERIFY(again);
    // The new pointer is not compared with the old one, because a new dialog may be given the same
    // address.
    QVERIFY(QTest::qWaitForWindowExposed(again));
}

void TestDesignWindows::infoShowsTheVersionModally()
{
    WindowFixture f;
    f.openDesign();
    QVERIFY(f.showActive());
    f.find<QAction>("Info")->trigger();
    auto* infor = f.window.findChild<QDialog*>(QStringLiteral("Infor"));
    QVERIFY(infor);
    QVERIFY(QTest::qWaitForWindowExposed(infor));
    QCOMPARE(infor->windowTitle(), QStringLiteral("Version"));
    QCOMPARE(infor->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), infor);
    QCOMPARE(infor->size(), QSize(380, 114));
    QCOMPARE(in<QLabel>(infor, "Label1")->text(), QStringLiteral("SPL MAPPING SOFTWARE"));
    QCOMPARE(in<QLabel>(infor, "Label2")->text(), QStringLiteral("Version 1.0 / May 2006"));
    QVERIFY(!in<QLabel>(infor, "Image1")->pixmap().isNull());
    auto* close = in<QPushButton>(infor, "Command1");
    QVERIFY(close->isDefault());
    const int redraws = f.session.redrawCount();
    // Noted while the version window is open, to show below that closing it redraws but leaves the
    // calculator button as it was.
    const bool calculator = f.find<QPushButton>("Command2")->isEnabled();

    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!infor->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(f.session.redrawCount(), redraws + 1);
    QCOMPARE(f.find<QPushButton>("Command2")->isEnabled(), calculator);

    // Only hidden: the next "&Info" shows the same window.
    f.find<QAction>("Info")->trigger();
    // The infor pointer is still used after the window was closed, which holds only because
    // closing hides it and the second trigger makes no other.
    QCOMPARE(f.window.findChildren<QDialog*>(QStringLiteral("Infor")).size(), 1);
    QVERIFY(infor->isVisible());
}

QTEST_MAIN(TestDesignWindows)
#include "tst_design_windows.moc"
