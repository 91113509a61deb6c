/*
 * Drives a session through its public calls and checks the undo history they leave. Each change in
 * a table of closures must add a single step, and undo, redo and a second undo must bring back
 * snapshots taken before and after it. A snapshot joins the design, the field texts, the bytes a
 * save would write and the window title, so a step that restores the model but not what is shown
 * or saved fails. The other tests cover a new design, merged keystrokes and the hang shared
 * between readers. They all start from the same four-box design, whose values several expected
 * undo texts quote.
 */
#include "io/project_file.h"
#include "model/design.h"
#include "session/box_gains_session.h"
#include "session/principal_session.h"
#include "session/probe_session.h"
#include "support/session_fixture.h"

#include <QTest>
#include <QUndoStack>

#include <functional>
#include <memory>

using Change = std::function<void(SessionFixture&)>;
// Lets a test table's column hold a callable, so each row can carry its own change.
Q_DECLARE_METATYPE(Change)

namespace {

// What a save would write now, over an empty file.
QByteArray savedBytes(const SessionFixture& f)
{
    const io::Result<QByteArray> bytes =
        io::writeProject(QByteArray(), f.session.design(), f.session.figures(), f.session.locale());
    // A failed write becomes a fixed marker, so a state that saves does not compare equal to one
    // that fails to.
    return bytes ? bytes.value() : QByteArray("<not saved>");
}

// An open design of four boxes over one area, every value a user would give it.
void openFourBoxes(SessionFixture& f)
{
    f.openDesign();
    f.session.chooseBoxCount(3);
    f.session.enterField(1, QStringLiteral("4"));
    f.session.enterField(4, QStringLiteral("20"));
    // These picks are the "from" values in the undo texts: box 1 at 2, box 2 at 3.
    f.session.chooseAngle(1, 2);
    f.session.chooseAngle(2, 3);
    f.session.chooseAngle(3, 1);
    f.session.setProbes({{QStringLiteral("Mix"), 12, 1.2}});
}

// A copy by value of what undo must restore. It has to own its data, since the session goes on
// changing after it is taken.
struct State
{
    model::Design design;
    QStringList texts;
    QByteArray bytes;
    QString title;
};

State stateOf(const SessionFixture& f)
{
    QStringList texts;
    // Fields are numbered from 1, so the loop runs from 1 to 16 inclusive.
    for (int n = 1; n <= 16; ++n)
        texts << f.session.fieldText(n);
    return {f.session.design(), texts, savedBytes(f), f.session.windowTitle()};
}

// A failed check returns from this helper only. The failure is recorded, but the calling test runs
// on to its next line.
void compareStates(const State& actual, const State& expected)
{
    QVERIFY(actual.design == expected.design);
    QCOMPARE(actual.texts, expected.texts);
    QCOMPARE(actual.bytes, expected.bytes);
    QCOMPARE(actual.title, expected.title);
}

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void everyChangeIsOneStep_data();
    void everyChangeIsOneStep();
    void newAndLoadStartAFreshHistory();
    void typingIntoANameIsOneStep();
    void everyReaderReadsTheHangOfTheDesignShown();
};

void TestUndo::everyChangeIsOneStep_data()
{
    // The column names and types must match the QFETCH calls in the test, and each row streams the
    // change before its text.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("undoText");
    QTest::newRow("a pick") << Change([](SessionFixture& f) { f.session.chooseAngle(2, 5); })
                            << QStringLiteral("Undo Box 2 angle 3 \u2192 5");
    QTest::newRow("box 1's tilt") << Change([](SessionFixture& f) { f.session.chooseAngle(1, 0); })
                                  << QStringLiteral("Undo Box 1 angle 2 \u2192 0");
    QTest::newRow("the distance to floor")
        << Change([](SessionFixture& f) { f.session.setDistance(QStringLiteral("12.5")); })
        << QStringLiteral("Undo Distance to floor 10 \u2192 12.5");
    // A distance the stack does not fit is still recorded as a step like any other, not refused.
    QTest::newRow("a distance too low for the stack")
        << Change([](SessionFixture& f) { f.session.setDistance(QStringLiteral("1")); })
        << QStringLiteral("Undo Distance to floor 10 \u2192 1");
    QTest::newRow("an area's field") << Change([](SessionFixture& f) {
        f.session.setAreaField(1, model::AreaField::Length, QStringLiteral("30"));
    }) << QStringLiteral("Undo Area 1 length 20 \u2192 30");
    QTest::newRow("the box count") << Change([](SessionFixture& f) { f.session.chooseBoxCount(7); })
                                   << QStringLiteral("Undo Num. of Boxes 4 \u2192 8");
    QTest::newRow("the area count") << Change([](SessionFixture& f) { f.session.chooseAreaCount(2); })
                                    << QStringLiteral("Undo Number of areas 1 \u2192 3");
    // The names come from the built-in list, so the row holds when a type is renamed. It does rely
    // on the first type being the one in use at the start.
    QTest::newRow("the box type") << Change([](SessionFixture& f) { f.session.chooseBoxType(1); })
                                  << QStringLiteral("Undo Box type %1 \u2192 %2")
                                         .arg(model::builtInBoxTypes().at(0).name,
                                              model::builtInBoxTypes().at(1).name);
    // Several angles change in one call, yet the history must grow by one step, not by one for
    // each box.
    QTest::newRow("an auto splay's angles") << Change([](SessionFixture& f) {
        f.session.applyAngles(4.0, {1, 2, 6});
    }) << QStringLiteral("Undo Auto Splay");
    QTest::newRow("a box's gain") << Change([](SessionFixture& f) {
        f.session.boxGains().enterCell(3, session::DriveField::Gain, QStringLiteral("-4.5"));
    }) << QStringLiteral("Undo Box 3 gain 0 \u2192 -4.5");
    QTest::newRow("a box's delay") << Change([](SessionFixture& f) {
        f.session.boxGains().enterCell(2, session::DriveField::Delay, QStringLiteral("1.5"));
    }) << QStringLiteral("Undo Box 2 delay 0 \u2192 1.5");
    QTest::newRow("a box's polarity")
        << Change([](SessionFixture& f) { f.session.boxGains().choosePolarity(4, true); })
        << QStringLiteral("Undo Box 4 polarity + \u2192 -");
    QTest::newRow("a map option") << Change([](SessionFixture& f) { f.session.spl().chooseMapStyle(1); })
                                  << QStringLiteral("Undo Map options");
    QTest::newRow("the names") << Change([](SessionFixture& f) {
        f.session.setNames(QStringLiteral("Hall"), QStringLiteral("City"));
    }) << QStringLiteral("Undo Project name");
    // The design already has the probe "Mix", but the new one is still named "Probe 1".
    QTest::newRow("a probe added") << Change([](SessionFixture& f) { f.session.probes().add(); })
                                   << QStringLiteral("Undo Probe \"Probe 1\" added");
    // Row 0 is "Mix". An edit in column 1 is told as a move, while one in column 0 is told as a
    // rename with both names.
    QTest::newRow("a probe moved") << Change([](SessionFixture& f) {
        f.session.probes().editCell(0, 1, QStringLiteral("14.5"));
    }) << QStringLiteral("Undo Probe \"Mix\" moved");
    QTest::newRow("a probe renamed") << Change([](SessionFixture& f) {
        f.session.probes().editCell(0, 0, QStringLiteral("FOH"));
    }) << QStringLiteral("Undo Probe name Mix \u2192 FOH");
    QTest::newRow("a probe removed") << Change([](SessionFixture& f) {
        // Choosing the row must not add a step of its own, or the count would grow by two.
        f.session.probes().chooseRow(0);
        f.session.probes().remove();
    }) << QStringLiteral("Undo Probe \"Mix\" removed");
}

// Do, undo and redo each leave the design, the fields' texts, the saved bytes and the title as they were.
void TestUndo::everyChangeIsOneStep()
{
    QFETCH(Change, change);
    QFETCH(QString, undoText);
    SessionFixture f;
    openFourBoxes(f);
    QUndoStack& history = f.session.history();
    // Building the design may already have filled the history, so the test counts from here rather
    // than from zero.
    const int steps = history.count();
    const State before = stateOf(f);
    change(f);
    const State after = stateOf(f);
    // Guards the rest: a change that did nothing would make the comparisons after undo pass
    // without proving anything.
    QVERIFY(!(after.design == before.design));
    QCOMPARE(history.count(), steps + 1);
    // The stack holds the text without the "Undo" prefix, so it is put in front here to match the
    // table.
    QCOMPARE(QStringLiteral("Undo %1").arg(history.undoText()), undoText);

    // Read after the change, so that the change's own redraws cannot satisfy the check on the
    // undo.
    const int redraws = f.session.redrawCount();
    history.undo();
    compareStates(stateOf(f), before);
    QVERIFY(f.session.redrawCount() > redraws);
    history.redo();
    compareStates(stateOf(f), after);
    // Undoing a second time shows that redo left the step able to be undone again.
    history.undo();
    compareStates(stateOf(f), before);
}

void TestUndo::newAndLoadStartAFreshHistory()
{
    SessionFixture f;
    openFourBoxes(f);
    // Without a step to lose, the check after New would prove nothing.
    QVERIFY(f.session.history().canUndo());
    f.session.menuNew();
    f.session.newDesignOk();
    QVERIFY(!f.session.history().canUndo());
    QVERIFY(!f.session.isModified());
    // A change after New must mark the design modified, and undoing it must clear the mark again.
    f.session.setDistance(QStringLiteral("9"));
    QVERIFY(f.session.isModified());
    f.session.history().undo();
    // Back at the state New left: nothing to save.
    QVERIFY(!f.session.isModified());
}

void TestUndo::typingIntoANameIsOneStep()
{
    SessionFixture f;
    openFourBoxes(f);
    const int steps = f.session.history().count();
    // Each call passes the whole text so far, as a text box reports it after each key.
    for (const char* typed : {"H", "Ha", "Hal", "Hall"})
        f.session.typeText(QStringLiteral("Text15"), QString::fromLatin1(typed));
    QCOMPARE(f.session.history().count(), steps + 1);
    f.session.history().undo();
    // One undo goes back past all four texts to the empty name, not just from "Hall" to "Hal".
    QCOMPARE(f.session.design().projecte, QString());
}

// The redraw, the map a calculator would compute and the document read one hang; an undo brings back the one
// of the design it puts back, built again for neither.
void TestUndo::everyReaderReadsTheHangOfTheDesignShown()
{
    SessionFixture f;
    openFourBoxes(f);
    // Holding the pointer keeps this hang alive, so a later one cannot reuse its address and pass
    // for it.
    const std::shared_ptr<const model::HangGeometry> before = f.session.document().sharedHang();
    // Compares pointers, not contents: a reader with an equal hang of its own would fail.
    const auto readBy = [&f](const std::shared_ptr<const model::HangGeometry>& hang) {
        QCOMPARE(f.session.figures().hang, hang);
        QCOMPARE(f.session.spl().request().hang, hang);
        QCOMPARE(f.session.document().sharedHang(), hang);
    };
    readBy(before);

    f.session.chooseAngle(2, 6);
    const std::shared_ptr<const model::HangGeometry> after = f.session.document().sharedHang();
    QVERIFY(after != before);
    readBy(after);
    // Taken once both hangs exist. Undo and redo must then find them again, leaving this count
    // unchanged.
    const int built = f.session.document().hangBuilds();
    f.session.history().undo();
    readBy(before);
    f.session.history().redo();
    readBy(after);
    QCOMPARE(f.session.document().hangBuilds(), built);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
