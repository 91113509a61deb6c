/*
 * Drives the real program through a lost session and compares the outcome with an ordinary one. A
 * changed and saved usual.ini is the reference; hall.ini gets the same change, its program is
 * killed, and the design restored by the next start must save to the same bytes. The slots run in
 * declaration order and build on one another: m_program, m_window and the two files in m_folder
 * carry the state from slot to slot, so a slot run alone lacks its starting point. The last one
 * goes on in the restored session and saves over a file changed on disk.
 */
#include "desktop_test.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

// A design changed and the program killed before it was saved: the next start offers the design back, and
// saving it writes what a save before the end would have written.
class TestRecoveryFlow : public DesktopTest
{
    Q_OBJECT

public:
    TestRecoveryFlow()
        : DesktopTest(QStringLiteral("recovery"))
    {
    }

private slots:
    void initTestCase();

    void changeSavedTheUsualWay();
    void changeKeptWhileUnsaved();
    void killedProgramLeavesTheCopy();
    void nextStartOffersTheDesign();
    void savedRestoredDesignIsTheUsualSave();
    void saveOverAChangedFileAsksFirst();

private:
    // Starts the program on the file in the test's folder and waits for its window.
    void open(const QString& name);
    // Types into "Project:" as a user does, and waits for the title's mark.
    void changeProjectName(const QString& name);
    // The recovery copies in the program's data folder.
    QStringList recoveryCopies() const;
};

namespace {

const QString caption = QStringLiteral("SPL MAPPING v.1.0");
const QString dash = QStringLiteral(" \u2013 ");
// In pixels this is (372, 497): (3240 + 2340) / 15 and (7320 + 142) / 15, rounded down.
const QPoint projectField = e2e::twipsCentre(2040 + 1200, 7080 + 240, 4680, 285); // Text15

} // namespace

void TestRecoveryFlow::initTestCase()
{
    // Both sessions must start from the same bytes, because the saved files are compared whole
    // later. QFile::copy refuses to replace a file, so the folder must not hold these names yet.
    QVERIFY(m_folder.isValid());
    for (const QString& name : {QStringLiteral("usual.ini"), QStringLiteral("hall.ini")})
        QVERIFY(QFile::copy(QStringLiteral(EXAMPLES_DIR "/arena.ini"), m_folder.filePath(name)));
    // Only the display starts here; the program is started by the slots, with a file or without
    // one.
    const QString failure = m_display.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestRecoveryFlow::open(const QString& name)
{
    const QString started = startOn(m_program, m_display, {name});
    QVERIFY2(started.isEmpty(), qPrintable(started));
    m_window = waitForWindow(name + dash + caption, 60000);
    QVERIFY2(!m_window.isEmpty(), qPrintable(QStringLiteral("no window for %1 appeared").arg(name)));
    const std::optional<QRect> place = m_display.geometry(m_window);
    // A window lower than its central area would make m_centralTop negative and put the clicks off
    // their fields. With a window 40 pixels higher than centralHeight, the central area begins 40
    // pixels below the window's top.
    QVERIFY(place && place->height() >= centralHeight);
    m_centralTop = place->height() - centralHeight;
    m_origin = QPoint(place->x(), place->y() + m_centralTop);
}

// The argument is the file name expected in the title, not the text typed. The text is always "
// North", added at the end, so a second call on the same design leaves "North North", which the
// last slot looks for.
void TestRecoveryFlow::changeProjectName(const QString& name)
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.click(at(projectField)));
    // The click leaves the caret wherever it hit the text; End makes both sessions append at the
    // same place.
    QVERIFY(m_display.key(QStringLiteral("End")));
    QVERIFY(m_display.type(QStringLiteral(" North")));
    QVERIFY2(!waitForWindow(QStringLiteral("*") + name + dash + caption).isEmpty(),
             "the title did not mark the change");
}

QStringList TestRecoveryFlow::recoveryCopies() const
{
    QStringList copies;
    // The search goes through subfolders, so it does not depend on where below the data folder the
    // copy lies. No match gives an empty list.
    QDirIterator it(dataFolder(), {QStringLiteral("recovery-*.ini")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        copies << it.next();
    return copies;
}

void TestRecoveryFlow::changeSavedTheUsualWay()
{
    open(QStringLiteral("usual.ini"));
    changeProjectName(QStringLiteral("usual.ini"));
    QVERIFY(m_display.key(QStringLiteral("ctrl+s")));
    // The title without its asterisk shows that the save is done; quitting earlier would end the
    // program with an unsaved design.
    QVERIFY2(!waitForWindow(QStringLiteral("usual.ini") + dash + caption).isEmpty(),
             "Save did not clear the mark");
    QVERIFY(m_display.key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program.waitForFinished(20000), "the program did not end");
    // Saved and ended cleanly: no copy is left behind.
    QCOMPARE(recoveryCopies(), QStringList());
}

void TestRecoveryFlow::changeKeptWhileUnsaved()
{
    open(QStringLiteral("hall.ini"));
    changeProjectName(QStringLiteral("hall.ini"));
    QStringList copies;
    // The copy may come some time after the change, so it is polled for up to 20 seconds, and the
    // loop ends at the first one found.
    for (const QDeadlineTimer deadline(20000); !deadline.hasExpired() && copies.isEmpty(); QTest::qWait(200))
        copies = recoveryCopies();
    QCOMPARE(copies.size(), 1);
    QVERIFY2(e2e::waitForFile(copies.first()).contains("North"), "the copy does not hold the change");
}

void TestRecoveryFlow::killedProgramLeavesTheCopy()
{
    // On Unix kill() sends SIGKILL, which the program cannot catch, so no exit code of its own can
    // save the design or remove the copy. CrashExit confirms that it ended this way.
    m_program.kill();
    QVERIFY(m_program.waitForFinished(10000));
    QCOMPARE(m_program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(recoveryCopies().size(), 1);
}

void TestRecoveryFlow::nextStartOffersTheDesign()
{
    // No file is named, so hall.ini can come back only through the recovery offer. Its title must
    // carry the asterisk: a restored design still counts as unsaved.
    const QString started = startOn(m_program, m_display, {});
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const QString question = waitForWindow(QStringLiteral("SPL MAPPING"), 60000);
    QVERIFY2(!question.isEmpty(), "the start offered nothing");
    QVERIFY(m_display.focus(question));
    QVERIFY(m_display.key(QStringLiteral("alt+r")));
    QVERIFY(m_display.waitForNoWindow(e2e::exactName(QStringLiteral("SPL MAPPING"))));
    m_window = waitForWindow(QStringLiteral("*hall.ini") + dash + caption, 20000);
    QVERIFY2(!m_window.isEmpty(), "the restored design is not hall.ini, changed");
}

void TestRecoveryFlow::savedRestoredDesignIsTheUsualSave()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("ctrl+s")));
    QVERIFY2(!waitForWindow(QStringLiteral("hall.ini") + dash + caption).isEmpty(),
             "Save did not clear the mark");
    QFile restored(m_folder.filePath(QStringLiteral("hall.ini")));
    QFile usual(m_folder.filePath(QStringLiteral("usual.ini")));
    QVERIFY(restored.open(QIODevice::ReadOnly) && usual.open(QIODevice::ReadOnly));
    // The names of the two files differ, so this also requires that a saved file does not contain
    // its own name.
    QCOMPARE(restored.readAll(), usual.readAll());
}

void TestRecoveryFlow::saveOverAChangedFileAsksFirst()
{
    // Another program changes the file the window saved.
    const QString path = m_folder.filePath(QStringLiteral("hall.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.write("Note=theirs\r\n") > 0);
    file.close();
    changeProjectName(QStringLiteral("hall.ini"));
    QVERIFY(m_display.key(QStringLiteral("ctrl+s")));
    QString question = waitForWindow(QStringLiteral("SPL MAPPING"));
    QVERIFY2(!question.isEmpty(), "Save did not ask before overwriting the changed file");
    QVERIFY(m_display.focus(question));
    QVERIFY(m_display.key(QStringLiteral("Escape")));
    QVERIFY(m_display.waitForNoWindow(e2e::exactName(QStringLiteral("SPL MAPPING"))));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file already holds one "North" from the earlier save; only the doubled word tells that
    // this second change was written.
    QVERIFY2(!file.readAll().contains("North North"), "a cancelled save wrote the file");
    file.close();
    QVERIFY(!waitForWindow(QStringLiteral("*hall.ini") + dash + caption).isEmpty());

    // Cancelling must not count as accepting the other program's change, so a second save has to
    // put the question again.
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("ctrl+s")));
    question = waitForWindow(QStringLiteral("SPL MAPPING"));
    QVERIFY2(!question.isEmpty(), "Save did not ask again");
    QVERIFY(m_display.focus(question));
    QVERIFY(m_display.key(QStringLiteral("alt+o")));
    QVERIFY2(!waitForWindow(QStringLiteral("hall.ini") + dash + caption).isEmpty(), "Overwrite did not save");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll().contains("North North"), "Overwrite did not write the design");
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program.waitForFinished(20000), "the program did not end");
    QCOMPARE(recoveryCopies(), QStringList());
}

QTEST_GUILESS_MAIN(TestRecoveryFlow)
#include "tst_recovery_flow.moc"
