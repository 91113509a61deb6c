/*
 * Checks how an unsaved design outlives the program that held it. A window's edits mark a write as
 * pending, the copy writes the session's state to a file named after process and window, and a
 * later session offers what it finds left behind. The tests play the end of a program by renaming
 * the copy to a process number no system gives out, because copies of a running process do not
 * count as left behind. They then look at the folder, at the messages and questions gathered by
 * the fixture, and at the bytes a later save writes. Writing happens on a thread of its own, so a
 * test waits for it before it reads a file.
 */
#include "io/ini_store.h"
#include "io/project_file.h"
#include "session/box_gains_session.h"
#include "session/principal_session.h"
#include "session/recovery_copy.h"
#include "support/file_bytes.h"
#include "support/file_system_limits.h"
#include "support/session_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

// A main-window session with its recovery copy in the test's folder, as the program makes them.
struct Window : SessionFixture
{
    // The base class is built first, so session and messages exist when the copy takes them, and
    // the copy is destroyed before them. The lambda holds this, so a Window must stay where it was
    // made.
    Window(const QString& folder, int number)
        : copy(
              folder, number, [this] { return session::recoveryState(session); }, messages)
    {
        // From here on an accepted edit marks a write as pending by itself; the tests that enter a
        // field rely on it and do not call noteChange.
        session::followDocument(copy, session.document());
    }

    // What the copy's interval ends in, and the write done.
    void keepNow()
    {
        // The order matters: writeNow hands the state over, and waitForWrites returns once the
        // writer is through. Without the wait a test could read the file before it is there, or
        // read the earlier one.
        copy.writeNow();
        copy.waitForWrites();
    }

    // Declared in the derived struct, so it goes before the session that its callback reads.
    session::RecoveryCopy copy;
};

// The name a copy carries once the program that kept it has gone: a process number no system gives out.
QString orphanName(const QString& folder, int window = 1)
{
    // With the default window the name is recovery-2147483647-1.ini, INT_MAX standing where a live
    // copy has its process number.
    return QDir(folder).filePath(QStringLiteral("recovery-%1-%2.ini").arg(INT_MAX).arg(window));
}

// The window's copy left behind as by a program killed while it kept it.
QString leaveBehind(Window& window)
{
    // The orphan is named for window 1 whatever number the window has, so a folder can take one at
    // a time: QFile::rename does not replace an existing file. After the rename nothing lies at
    // the window's own path, so destroying the window leaves the orphan alone. A failed rename
    // gives an empty string, which the callers check.
    const QString orphan = orphanName(window.copy.folder());
    if (!QFile::rename(window.copy.path(), orphan))
        return {};
    return orphan;
}

// The starting points of restoreGivesTheDesignBack. Whichever is chosen, the test also changes
// field 1, the box count and an angle; all but Untitled are saved to hall.ini before that.
enum class Edit {
    Untitled,      // a new design, never saved
    SavedProject,  // a saved project, then changed
    UnheldLetters, // a project name a project file cannot hold
    BoxType,       // a box type other than the classic one and the box-by-box model
};

} // namespace
// Needed for a test table to hold an Edit. The macro specialises a Qt template, so it stands
// outside the unnamed namespace and ahead of the first addColumn<Edit>.
Q_DECLARE_METATYPE(Edit)

class TestRecoveryCopy : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared, and calls a slot ending in _data
    // first to fill the table of the test it is named after.
    void keptWhileModified();
    void everyAcceptedEditKeepsACopy_data();
    void everyAcceptedEditKeepsACopy();
    void goesWhenNothingIsUnsaved_data();
    void goesWhenNothingIsUnsaved();
    void editALoadWouldRefuseKeepsTheEarlierCopy();
    void restoreGivesTheDesignBack_data();
    void restoreGivesTheDesignBack();
    void restoredDesignAsksBeforeOverwritingAChangedFile();
    void declinedCopyIsRemoved();
    void unreadableCopyIsSetAside_data();
    void unreadableCopyIsSetAside();
    void eachWindowKeepsItsOwn();
    void aCopyIsClaimedOnce();
    void failureToWriteIsShownOnce();
    void failedWriteKeepsTheEarlierCopy_data();
    void failedWriteKeepsTheEarlierCopy();
};

// Follows one edit from pending to written: opening a design leaves no file, entering a field only
// announces a write, and keepNow turns that into a file which reads back with the new text.
void TestRecoveryCopy::keptWhileModified()
{
    QTemporaryDir folder;
    Window window(folder.path(), 1);
    window.openDesign();
    QVERIFY(!QFileInfo::exists(window.copy.path()));
    QVERIFY(window.session.enterField(1, QStringLiteral("3")).isDone());
    QVERIFY(window.copy.writePending());
    window.keepNow();
    QVERIFY(!window.copy.writePending());
    const io::Result<session::RecoveredDesign> kept =
        session::readRecoveryCopy(readBytes(window.copy.path()), window.session.locale());
    QVERIFY2(kept.ok(), qPrintable(kept.description()));
    QCOMPARE(kept.value().project.texts(1), QStringLiteral("3"));
    // The design was never saved, so the copy names no project. QString compares null and empty as
    // equal, so either passes.
    QCOMPARE(kept.value().projectPath, QString());
}

void TestRecoveryCopy::everyAcceptedEditKeepsACopy_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("a box's gain") << "gain";
    QTest::newRow("a box's polarity") << "polarity";
    QTest::newRow("an undo") << "undo";
    QTest::newRow("a redo") << "redo";
}

// Whatever window an edit comes from, the history's steps included, a saved design changed again is kept:
// the copy holds what a save would write now.
void TestRecoveryCopy::everyAcceptedEditKeepsACopy()
{
    QFETCH(QString, edit);
    QTemporaryDir folder;
    // The test does not make this subfolder, so the first write has to find a way to a folder that
    // is not there yet. It also keeps the copies apart from hall.ini.
    Window window(QDir(folder.path()).filePath(QStringLiteral("recovery")), 1);
    window.openDesign();
    QVERIFY(window.session.enterField(1, QStringLiteral("3")).isDone());
    QVERIFY(window.session.saveAs(folder.filePath(QStringLiteral("hall.ini"))));
    // A redo needs a step that was undone, and a saved state that differs from what the redo
    // brings. So the 3 is taken back and the earlier text saved; redoing the 3 then makes the
    // design modified again. For the undo row the save with the 3 is enough, since undoing leads
    // away from it.
    if (edit == QLatin1String("redo")) {
        window.session.history().undo();
        QVERIFY(window.session.saveToProjectFile());
    }
    // The entry above announced a write and the save made it needless. Waiting lets whatever is
    // still under way finish, so that the missing file is a settled state and the copy found later
    // can only come from the edit under test.
    window.copy.waitForWrites();
    QVERIFY(!window.copy.writePending());
    QVERIFY(!QFileInfo::exists(window.copy.path()));

    if (edit == QLatin1String("gain"))
        QVERIFY(window.session.boxGains().enterCell(1, session::DriveField::Gain, QStringLiteral("-3")));
    else if (edit == QLatin1String("polarity"))
        QVERIFY(window.session.boxGains().choosePolarity(1, true));
    else if (edit == QLatin1String("undo"))
        window.session.history().undo();
    else
        window.session.history().redo();
    QVERIFY(window.session.isModified());
    QVERIFY(window.copy.writePending());
    window.keepNow();
    const io::Result<session::RecoveredDesign> kept =
        session::readRecoveryCopy(readBytes(window.copy.path()), window.session.locale());
    QVERIFY2(kept.ok(), qPrintable(kept.description()));
    // The copy is applied to a fresh design and its figures are worked out from that design, not
    // borrowed from the window. The comparison is of what a save would write for the two.
    model::Design design;
    kept.value().project.applyTo(design, window.session.locale());
    QVERIFY(io::sameSavedForm(design, model::designFigures(design, window.session.locale()), window.design,
                              window.session.figures(), window.session.locale()));
}

void TestRecoveryCopy::goesWhenNothingIsUnsaved_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("saved") << "save";
    QTest::newRow("another project loaded") << "load";
    QTest::newRow("a new design") << "new";
    QTest::newRow("the edit taken back") << "undo";
    QTest::newRow("the window's clean end") << "exit";
}

// Each action starts from a modified design whose copy is on disk, and must end with the file
// gone, no write pending and no message shown.
void TestRecoveryCopy::goesWhenNothingIsUnsaved()
{
    QFETCH(QString, action);
    QTemporaryDir folder;
    Window window(QDir(folder.path()).filePath(QStringLiteral("recovery")), 1);
    window.openDesign();
    const QString other = folder.filePath(QStringLiteral("other.ini"));
    // The load row opens this same file again: it brings back the text field 1 had at the save, so
    // the design is unmodified afterwards.
    QVERIFY(window.session.saveAs(other));
    // The undo row types this text back into the field and does not use the history, so being
    // unmodified has to follow from the content, not from the number of steps taken.
    const QString original = window.design.numberField(1).text();
    QVERIFY(window.session.enterField(1, QStringLiteral("3")).isDone());
    window.keepNow();
    QVERIFY(QFileInfo::exists(window.copy.path()));
    if (action == QLatin1String("save"))
        QVERIFY(window.session.saveToProjectFile());
    else if (action == QLatin1String("load"))
        QVERIFY(window.session.menuLoad(other).isDone());
    else if (action == QLatin1String("new")) {
        // New takes two calls: the menu entry first, then the OK that answers it.
        window.session.menuNew();
        window.session.newDesignOk();
    } else if (action == QLatin1String("undo"))
        QVERIFY(window.session.enterField(1, original).isDone());
    else
        window.copy.discard();
    window.copy.waitForWrites();
    // A clean end discards the copy while the design still holds its unsaved 3, so this row alone
    // may stay modified.
    QVERIFY(action == QLatin1String("exit") || !window.session.isModified());
    QVERIFY(!QFileInfo::exists(window.copy.path()));
    QVERIFY(!window.copy.writePending());
    QCOMPARE(window.messages.shown.size(), 0);
}

// A copy that could not be loaded again would be worthless, so a design with letters in a number
// field must not replace the last good copy. The field is typed into but not left, and the bytes
// on disk stay those with the 3.
void TestRecoveryCopy::editALoadWouldRefuseKeepsTheEarlierCopy()
{
    QTemporaryDir folder;
    Window window(folder.path(), 1);
    window.openDesign();
    QVERIFY(window.session.enterField(1, QStringLiteral("3")).isDone());
    window.keepNow();
    const QByteArray before = readBytes(window.copy.path());
    window.session.typeText(QStringLiteral("Text2"), QStringLiteral("abc"));
    // Announced by hand, so that the test does not rest on typed letters being reported before the
    // field is left.
    window.copy.noteChange();
    window.keepNow();
    QCOMPARE(readBytes(window.copy.path()), before);
}

void TestRecoveryCopy::restoreGivesTheDesignBack_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("a new design never saved") << Edit::Untitled;
    QTest::newRow("a saved project changed") << Edit::SavedProject;
    QTest::newRow("letters a project file cannot hold") << Edit::UnheldLetters;
    QTest::newRow("a box type and the box-by-box model") << Edit::BoxType;
}

// The whole way round: a window edits, keeps and ends, a second one restores, and its save must
// equal byte for byte what the first window would have saved.
void TestRecoveryCopy::restoreGivesTheDesignBack()
{
    QFETCH(Edit, edit);
    QTemporaryDir folder;
    const QString copies = folder.filePath(QStringLiteral("recovery"));
    const QString project = folder.filePath(QStringLiteral("hall.ini"));
    // Held by pointer so that it can be destroyed before the second window starts, as one run of
    // the program ends before the next begins. Both use window number 1 and the same folder.
    auto before = std::make_unique<Window>(copies, 1);
    before->openDesign();
    if (edit != Edit::Untitled)
        QVERIFY(before->session.saveAs(project));
    QVERIFY(before->session.enterField(1, QStringLiteral("2.5")).isDone());
    QVERIFY(before->session.chooseBoxCount(5).isDone());
    before->session.chooseAngle(2, 4);
    if (edit == Edit::UnheldLetters) {
        before->session.typeText(QStringLiteral("Text15"), QStringLiteral("Sala \u03a9"));
        before->session.leaveField(15);
    }
    // The other rows leave both choices alone; the comparisons of box and options after the
    // restore show whether they came through.
    if (edit == Edit::BoxType) {
        QVERIFY(before->session.chooseBoxType(1).isDone());
        before->session.spl().chooseLevelModel(1);
    }
    before->keepNow();
    const QString orphan = leaveBehind(*before);
    QVERIFY(!orphan.isEmpty());
    // What a save just before the end would have written, into a copy of the project as it was.
    const QString expectedPath = folder.filePath(QStringLiteral("expected.ini"));
    // An untitled design has no file to start from, so its expected file is written from nothing,
    // as its save to saved.ini is later on.
    if (edit != Edit::Untitled)
        QVERIFY(QFile::copy(project, expectedPath));
    // Taken by value, since the window that owns them is destroyed before they are compared.
    const model::Design design = before->design;
    const model::DesignFigures figures = before->session.figures();
    // NearestLetters stands for the answer the restored window gives when asked to save as plain
    // letters, so the omega in the project name ends up the same in both files.
    QVERIFY(io::saveProject(expectedPath, design, figures, before->session.locale(),
                            io::UnheldCharacters::NearestLetters));
    const QString expectedTitle = before->session.windowTitle();
    before.reset();

    Window after(copies, 1);
    // Answers are queued before the question comes; this one accepts the restore.
    after.messages.confirmations << true;
    // Read before the offer, because a successful restore removes the orphan and its time with it.
    // The question shows hours and minutes only, such as 14:05.
    const QDateTime kept = QFileInfo(orphan).lastModified();
    QVERIFY(session::offerRecovery(after.session, after.copy));
    QCOMPARE(after.messages.asked.size(), 1);
    QCOMPARE(
        after.messages.asked.first().text,
        QStringLiteral("Restore the unsaved design from %1?").arg(kept.toString(QStringLiteral("HH:mm"))));
    QVERIFY(
        io::sameSavedForm(after.design, after.session.figures(), design, figures, after.session.locale()));
    // Compared directly as well, because the saved form is not enough for the name: a project file
    // cannot hold the omega, yet the restored design must.
    QCOMPARE(after.design.projecte, design.projecte);
    QCOMPARE(after.design.box, design.box);
    QCOMPARE(after.design.options, design.options);
    QVERIFY(after.session.isModified());
    QCOMPARE(after.session.windowTitle(), expectedTitle);
    QCOMPARE(after.session.projectPath(), edit == Edit::Untitled ? QString() : project);
    QVERIFY(!QFileInfo::exists(orphan));
    // The test does not call keepNow here, so the offer itself must have put the restored design
    // under the new window's own name. Should this program be killed too, the design is still on
    // disk.
    QVERIFY(QFileInfo::exists(after.copy.path()));

    // Only this row is asked a second question, so only it gets a second answer.
    if (edit == Edit::UnheldLetters)
        after.messages.confirmations << true; // "Save as plain letters"
    const QString saved = edit == Edit::Untitled ? folder.filePath(QStringLiteral("saved.ini")) : project;
    QVERIFY(after.session.saveAs(saved));
    QCOMPARE(readBytes(saved), readBytes(expectedPath));
    after.copy.waitForWrites();
    QVERIFY(!QFileInfo::exists(after.copy.path()));
}

// The second window never loaded hall.ini itself. That the file is no longer the one the design
// was saved to has to come through the recovery, otherwise a save would overwrite the other
// person's line unasked.
void TestRecoveryCopy::restoredDesignAsksBeforeOverwritingAChangedFile()
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("hall.ini"));
    {
        Window before(folder.path(), 1);
        before.openDesign();
        QVERIFY(before.session.saveAs(project));
        QVERIFY(before.session.enterField(1, QStringLiteral("3")).isDone());
        before.keepNow();
        QVERIFY(!leaveBehind(before).isEmpty());
    }
    // Changed by someone else after the program that kept the copy saved it.
    const QByteArray theirs = readBytes(project) + "Note=theirs\r\n";
    writeBytes(project, theirs);
    Window after(folder.path(), 1);
    after.session.setAsksBeforeOverwritingChanges(true);
    // The first answer accepts the restore, the second refuses the overwrite; the save then
    // returns false, the file keeps its bytes and the design stays modified.
    after.messages.confirmations << true << false;
    QVERIFY(session::offerRecovery(after.session, after.copy));
    QVERIFY(!after.session.saveToProjectFile());
    QCOMPARE(after.messages.asked.size(), 2);
    QVERIFY(after.messages.asked.last().text.startsWith(QStringLiteral("hall.ini has changed on disk")));
    QCOMPARE(readBytes(project), theirs);
    QVERIFY(after.session.isModified());
}

void TestRecoveryCopy::declinedCopyIsRemoved()
{
    QTemporaryDir folder;
    {
        Window before(folder.path(), 1);
        before.openDesign();
        QVERIFY(before.session.enterField(1, QStringLiteral("3")).isDone());
        before.keepNow();
        QVERIFY(!leaveBehind(before).isEmpty());
    }
    Window after(folder.path(), 1);
    after.messages.confirmations << false;
    QVERIFY(!session::offerRecovery(after.session, after.copy));
    QCOMPARE(after.messages.asked.size(), 1);
    QVERIFY(!after.session.isModified());
    // The list covers files of any name, so it also rules out a copy set aside or one kept by the
    // new window.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

void TestRecoveryCopy::unreadableCopyIsSetAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    // The length is given because the first byte is zero, at which a plain C string would end and
    // leave the empty row over again. The 16 counts the 15 bytes written here and the literal's
    // closing zero.
    QTest::newRow("binary") << QByteArray("\x00\xff\x01\x02[Default]\r\n", 16);
    QTest::newRow("a project without the copy's section") << QByteArray("[Default]\r\nText1=6\r\n");
    // This one has the copy's section, so it gets past that test and fails only on the letters in
    // a number field.
    QTest::newRow("a value no load takes") << QByteArray("[Recovery]\r\nFile=\r\n[Default]\r\nText1=abc\r\n");
}

// What cannot be read is neither offered nor thrown away: no question, one message with the new
// place, and the same bytes under another name.
void TestRecoveryCopy::unreadableCopyIsSetAside()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    const QString orphan = orphanName(folder.path());
    writeBytes(orphan, bytes);
    Window after(folder.path(), 1);
    QVERIFY(!session::offerRecovery(after.session, after.copy));
    QCOMPARE(after.messages.asked.size(), 0);
    QVERIFY(!QFileInfo::exists(orphan));
    // The test does not know the new name, so it takes the one file left in the folder and expects
    // the message to contain its path.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files);
    QCOMPARE(left.size(), 1);
    const QString aside = folder.filePath(left.first());
    QCOMPARE(readBytes(aside), bytes);
    QCOMPARE(after.messages.shown.size(), 1);
    QVERIFY2(after.messages.shown.first().text.contains(QDir::toNativeSeparators(aside)),
             qPrintable(after.messages.shown.first().text));
    // Set aside, it is not offered again.
    QVERIFY(session::orphanedRecoveryCopies(folder.path()).isEmpty());
}

// Two windows of one process share the folder and differ in the window number of the file name, so
// neither writes over nor discards the other's copy.
void TestRecoveryCopy::eachWindowKeepsItsOwn()
{
    QTemporaryDir folder;
    Window first(folder.path(), 1);
    Window second(folder.path(), 2);
    QVERIFY(first.copy.path() != second.copy.path());
    for (Window* window : {&first, &second}) {
        window->openDesign();
        QVERIFY(window->session.enterField(1, window == &first ? QStringLiteral("3") : QStringLiteral("4"))
                    .isDone());
        window->keepNow();
    }
    QCOMPARE(session::readRecoveryCopy(readBytes(first.copy.path()), first.session.locale())
                 .value()
                 .project.texts(1),
             QStringLiteral("3"));
    QCOMPARE(session::readRecoveryCopy(readBytes(second.copy.path()), second.session.locale())
                 .value()
                 .project.texts(1),
             QStringLiteral("4"));
    // The copies of a program still running are no orphans, its own included.
    QVERIFY(session::orphanedRecoveryCopies(folder.path()).isEmpty());
    second.copy.discard();
    QVERIFY(QFileInfo::exists(first.copy.path()));
}

// Restoring uses the orphan up. The first window then has a copy under this running process's
// number, which the second must not take for one left behind: it is asked nothing, though a yes
// lies ready.
void TestRecoveryCopy::aCopyIsClaimedOnce()
{
    QTemporaryDir folder;
    {
        Window before(folder.path(), 1);
        before.openDesign();
        QVERIFY(before.session.enterField(1, QStringLiteral("3")).isDone());
        before.keepNow();
        QVERIFY(!leaveBehind(before).isEmpty());
    }
    Window first(folder.path(), 1);
    Window second(folder.path(), 2);
    first.messages.confirmations << true;
    second.messages.confirmations << true;
    QVERIFY(session::offerRecovery(first.session, first.copy));
    QVERIFY(!session::offerRecovery(second.session, second.copy));
    QCOMPARE(second.messages.asked.size(), 0);
    QVERIFY(QFileInfo::exists(first.copy.path()));
}

void TestRecoveryCopy::failureToWriteIsShownOnce()
{
    QTemporaryDir folder;
    Window window(folder.path(), 1);
    // A folder where the copy should be: no write can take its place.
    QVERIFY(QDir().mkpath(window.copy.path()));
    window.openDesign();
    // Two different texts give two failing writes, and only the first may show a message.
    for (const QString& text : {QStringLiteral("3"), QStringLiteral("4")}) {
        QVERIFY(window.session.enterField(1, text).isDone());
        window.keepNow();
        // Runs what the failed write has queued for this thread, so that a second message on its
        // way would be counted below.
        QCoreApplication::processEvents();
    }
    QCOMPARE(window.messages.shown.size(), 1);
    QVERIFY2(window.messages.shown.first().text.startsWith(
                 QStringLiteral("The recovery copy of the unsaved design cannot be kept: ")),
             qPrintable(window.messages.shown.first().text));
    // The failing write must not clear away what stands at its path.
    QVERIFY(QFileInfo(window.copy.path()).isDir());
}

void TestRecoveryCopy::failedWriteKeepsTheEarlierCopy_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("a full disk") << "full";
    QTest::newRow("a file-size limit") << "limit";
}

void TestRecoveryCopy::failedWriteKeepsTheEarlierCopy()
{
    QFETCH(QString, fault);
    QTemporaryDir folder;
    // Made for both rows but used by one. It outlives the windows, which live inside keepTwice, so
    // no copy is still in use when it goes.
    const SmallTmpfs disk;
    if (fault == QLatin1String("full") && !disk.mounted())
        QSKIP(qPrintable(disk.reason()));
    const QString copies =
        fault == QLatin1String("full") ? disk.filePath(QStringLiteral("recovery")) : folder.path();
    // The design kept once, then grown past what the disk or the limit lets a file hold.
    const auto keepTwice = [&](const std::function<void()>& before) {
        // Problems are returned as text because QVERIFY leaves with a plain return, which a lambda
        // with a result cannot do. Such a text lacks the expected opening words, so the last check
        // fails and prints it.
        Window window(copies, 1);
        window.openDesign();
        if (!window.session.enterField(1, QStringLiteral("3")).isDone())
            return QByteArray("not entered");
        window.keepNow();
        const QByteArray first = readBytes(window.copy.path());
        // Runs between the two writes: the first must fit, and only then is the disk filled.
        before();
        window.session.typeText(QStringLiteral("Text15"), QString(8000, QLatin1Char('x')));
        window.keepNow();
        QCoreApplication::processEvents();
        // Looking for the 3 as well guards against two empty reads, which would be equal without
        // any copy having been kept.
        if (readBytes(window.copy.path()) != first || !first.contains("Text1=3"))
            return QByteArray("the earlier copy was not kept");
        return window.messages.texts().join(QLatin1Char('|')).toUtf8();
    };
    // The second branch is a lambda called on the spot, so the limit is touched only in the row
    // that needs it.
    const QString message =
        QString::fromUtf8(fault == QLatin1String("full") ? keepTwice([&] { disk.fill(); }) : [&] {
            // Lowered for this process alone and for the copy's writes alone, not in a forked child: the
            // copy's writer is a thread, which a child of a process with threads may not start under every
            // sanitizer. The soft limit goes back up to the hard limit it was under.
            struct rlimit before;
            ::getrlimit(RLIMIT_FSIZE, &before);
            // By default this signal ends the process when a write goes past the limit. Ignored,
            // it lets the write fail with an error that the copy can report.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit is lowered, to 4096 bytes; a process without privileges could
            // not raise a lowered hard limit again. The 8000 letters cannot fit, while the first
            // copy, written under the same limit, has to.
            const struct rlimit lowered = {4096, before.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &lowered);
            // Nothing to do between the writes, as the limit already holds. The window is gone
            // when this returns, so none of its writes meets the restored limit.
            const QByteArray answer = keepTwice([] {});
            ::setrlimit(RLIMIT_FSIZE, &before);
            // Put back after the limit, since with the default action in place a write beyond 4096
            // bytes would end the test program.
            std::signal(SIGXFSZ, oldHandler);
            return answer;
        }());
    const QString reason = fault == QLatin1String("full")
                               ? QStringLiteral("The disk is full")
                               : QStringLiteral("The file is larger than this system allows");
    // Texts are joined with a bar, so a message without one is a single message: one failure,
    // shown once, with its reason at the end.
    QVERIFY2(message.startsWith(QStringLiteral("The recovery copy of the unsaved design cannot be kept: ")) &&
                 message.endsWith(reason) && !message.contains(QLatin1Char('|')),
             qPrintable(message));
}

// Runs with a QCoreApplication, which the processEvents calls need, and without a display.
QTEST_GUILESS_MAIN(TestRecoveryCopy)
#include "tst_recovery_copy.moc"
