/*
 * Checks the design as a document that can be changed, saved, loaded and lost. Tests save into a
 * temporary folder to get an unmodified starting point, make one change, and then look at
 * isModified, the window title, the file's bytes or the questions asked. The fixture's message
 * sink stands in for the user: answers and confirmations are filled before the call, and asked and
 * shown record what the session put forward. Several tests are driven by tables of rows, where a
 * row may even carry the action to perform as a function.
 */
#include "model/design.h"
#include "session/principal_session.h"
#include "session/recent_projects.h"
#include "support/file_bytes.h"
#include "support/session_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

using Fixture = SessionFixture;
using Step = std::function<void(Fixture&)>;

const QString caption = QStringLiteral("SPL MAPPING v.1.0");

} // namespace

// QtTest keeps table values in QVariant, which needs the type registered. The macro must stand
// outside any namespace and before addColumn and QFETCH use Step.
Q_DECLARE_METATYPE(Step)

// The design as a document: what counts as a change, the caption, the question before changes are lost and
// the list of recent projects.
class TestPrincipalDocument : public QObject
{
    Q_OBJECT

private slots:
    void changesMarkTheDesignModified_data();
    void changesMarkTheDesignModified();
    void captionNamesTheFileAndMarksChanges();
    void questionBeforeChangesAreLost_data();
    void questionBeforeChangesAreLost();
    void failedSaveKeepsTheQuestionsAction();
    void recentProjectsKeepTheLastFive();
    void missingRecentProjectIsTakenOff();
    void saveOverAFileChangedOnDiskAsks_data();
    void saveOverAFileChangedOnDiskAsks();
};

void TestPrincipalDocument::changesMarkTheDesignModified_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("modified");
    QTest::newRow("nothing done") << Step([](Fixture&) {}) << false;
    QTest::newRow("box count picked") << Step([](Fixture& f) { f.session.chooseBoxCount(3); }) << true;
    // Position 0 is the one box the design already has, so picking it changes nothing.
    QTest::newRow("same box count picked again")
        << Step([](Fixture& f) { f.session.chooseBoxCount(0); }) << false;
    QTest::newRow("angle picked") << Step([](Fixture& f) { f.session.chooseAngle(1, 4); }) << true;
    QTest::newRow("area count picked") << Step([](Fixture& f) { f.session.chooseAreaCount(2); }) << true;
    QTest::newRow("project name typed")
        << Step([](Fixture& f) { f.session.typeText(QStringLiteral("Text15"), QStringLiteral("Hall")); })
        << true;
    // What would be saved counts, so a distance typed and not yet left is not lost on Exit either.
    QTest::newRow("distance typed") << Step([](Fixture& f) {
        f.session.typeText(QStringLiteral("Text13"), QStringLiteral("12"));
    }) << true;
    // The comparison is with the saved values, not with a record of edits: 7 and then 0 again ends
    // where it began.
    QTest::newRow("field typed back to its value") << Step([](Fixture& f) {
        f.session.typeText(QStringLiteral("Text1"), QStringLiteral("7"));
        f.session.typeText(QStringLiteral("Text1"), QStringLiteral("0"));
        f.session.leaveField(1);
    }) << false;
    QTest::newRow("box gain set") << Step([](Fixture& f) {
        // QVERIFY returns from the lambda alone. A failure here is still recorded, but the test
        // function goes on to its last check.
        QVERIFY(f.session.setBoxDrive(1, {-3, 0, false}));
    }) << true;
    QTest::newRow("box polarity set and put back") << Step([](Fixture& f) {
        QVERIFY(f.session.setBoxDrive(1, {0, 0, true}));
        // Empty braces give the default drive, which equals the one the box had when it was saved.
        QVERIFY(f.session.setBoxDrive(1, {}));
    }) << false;
    QTest::newRow("drive of a box not in use refused") << Step([](Fixture& f) {
        // The design has one box, so box 2 is refused. The result then converts to false and
        // carries the reason, and the design stays unmodified.
        const session::ActionResult refused = f.session.setBoxDrive(2, {0, 5, false});
        QVERIFY(!refused);
        QCOMPARE(refused.reason(), QStringLiteral("Box 2 is not in use: the design has 1 box"));
    }) << false;
    // OK sets a new starting point for the comparison, so the design counts as unmodified although
    // the drive was never saved. The drive itself must go back to its default too.
    QTest::newRow("drive then New") << Step([](Fixture& f) {
        QVERIFY(f.session.setBoxDrive(1, {0, 5, false}));
        f.session.menuNew();
        f.session.newDesignOk();
        QVERIFY(f.session.design().drives(1).isDefault());
    }) << false;
    QTest::newRow("change then New") << Step([](Fixture& f) {
        f.session.chooseBoxCount(3);
        f.session.menuNew();
        f.session.newDesignOk();
    }) << false;
    QTest::newRow("change then DATA closed") << Step([](Fixture& f) {
        f.session.chooseBoxCount(3);
        f.session.menuNew();
        f.session.newDesignClose();
    }) << true;
}

void TestPrincipalDocument::changesMarkTheDesignModified()
{
    QFETCH(Step, step);
    QFETCH(bool, modified);
    Fixture f;
    f.openDesign();
    // Opening a design is a change from the new design "Ok" left.
    QVERIFY(f.session.isModified());
    f.session.menuNew();
    f.session.newDesignOk();
    f.openDesign();
    const QTemporaryDir dir;
    // Saving makes the present state the one later changes are measured against, so this must come
    // before step. The folder lives until the test returns, and the file with it.
    QVERIFY(f.session.saveAs(dir.filePath(QStringLiteral("hall.ini"))));
    QVERIFY(!f.session.isModified());
    step(f);
    QCOMPARE(f.session.isModified(), modified);
}

// The title follows the document's life: no design, new, changed, saved, changed again. The star
// comes first, and the file is shown by name without its folder.
void TestPrincipalDocument::captionNamesTheFileAndMarksChanges()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.ini"));
    Fixture f;
    // No design yet: the caption alone.
    QCOMPARE(f.session.windowTitle(), caption);
    f.session.menuNew();
    f.session.newDesignOk();
    QCOMPARE(f.session.windowTitle(), QStringLiteral("Untitled \u2013 ") + caption);
    // A new design that has no file yet is marked as one that has.
    f.openDesign();
    QCOMPARE(f.session.windowTitle(), QStringLiteral("*Untitled \u2013 ") + caption);
    QVERIFY(f.session.saveAs(path));
    QCOMPARE(f.session.windowTitle(), QStringLiteral("hall.ini \u2013 ") + caption);
    f.session.chooseBoxCount(2);
    QCOMPARE(f.session.windowTitle(), QStringLiteral("*hall.ini \u2013 ") + caption);

    Fixture loading;
    // This loads what the first session saved. The box count it picked afterwards was never
    // written, so the title has no star.
    loading.session.menuLoad(path);
    QCOMPARE(loading.session.projectPath(), path);
    QCOMPARE(loading.session.windowTitle(), QStringLiteral("hall.ini \u2013 ") + caption);
    loading.session.menuNew();
    loading.session.newDesignOk();
    QCOMPARE(loading.session.windowTitle(), QStringLiteral("Untitled \u2013 ") + caption);
    // New also lets go of the file, so the new design is not tied to hall.ini.
    QCOMPARE(loading.session.projectPath(), QString());
}

void TestPrincipalDocument::questionBeforeChangesAreLost_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<session::SaveAnswer>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<session::UnsavedChanges>("result");
    QTest::addColumn<bool>("savedIntoFile");
    using A = session::SaveAnswer;
    using R = session::UnsavedChanges;
    // The prepared answer is Cancel on purpose. If the question were asked by mistake, the result
    // would be Cancelled and the row would fail.
    QTest::newRow("nothing changed") << true << false << A::Cancel << QString() << R::Kept << false;
    QTest::newRow("discard") << true << true << A::Discard << "Save changes to hall.ini?" << R::Kept << false;
    QTest::newRow("cancel") << true << true << A::Cancel << "Save changes to hall.ini?" << R::Cancelled
                            << false;
    QTest::newRow("save into its file")
        << true << true << A::Save << "Save changes to hall.ini?" << R::Kept << true;
    // With no file to write to, the Save answer cannot be carried out here. ChooseFile tells the
    // caller that a name is needed first.
    QTest::newRow("save with no file yet")
        << false << true << A::Save << "Save changes to the new design?" << R::ChooseFile << false;
}

void TestPrincipalDocument::questionBeforeChangesAreLost()
{
    QFETCH(bool, hasFile);
    QFETCH(bool, modified);
    QFETCH(session::SaveAnswer, answer);
    QFETCH(QString, question);
    QFETCH(session::UnsavedChanges, result);
    QFETCH(bool, savedIntoFile);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.ini"));
    Fixture f;
    f.openDesign();
    if (hasFile)
        QVERIFY(f.session.saveAs(path));
    // Read before the change, so that the later comparison shows whether askToKeepChanges wrote to
    // the file.
    const QByteArray before = readBytes(path);
    if (modified)
        f.session.chooseBoxCount(4);
    f.messages.answers = {answer};

    QCOMPARE(f.session.askToKeepChanges(), result);
    // An empty question in the row means that none may be asked.
    QCOMPARE(f.messages.asked.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QCOMPARE(f.messages.asked.first().text, question);
        QCOMPARE(f.messages.asked.first().title, QStringLiteral("SPL MAPPING"));
    }
    QCOMPARE(readBytes(path) != before, savedIntoFile);
    if (savedIntoFile) {
        // The list position counts from 0 and the file holds the number of boxes: position 4 is
        // saved as 5.
        QVERIFY(readBytes(path).contains("numcaixes=5"));
        QVERIFY(!f.session.isModified());
    }
    QCOMPARE(f.messages.shown.size(), 0);
}

void TestPrincipalDocument::failedSaveKeepsTheQuestionsAction()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.ini"));
    Fixture f;
    f.openDesign();
    QVERIFY(f.session.saveAs(path));
    f.session.chooseBoxCount(4);
    // The file has become a folder: the save fails, says why, and the action that asked is given up.
    QVERIFY(QFile::remove(path));
    // A folder with the file's name makes writing fail whatever rights the user running the test
    // has.
    QVERIFY(QDir().mkdir(path));
    f.messages.answers = {session::SaveAnswer::Save};
    // Cancelled, not Kept: a caller that went on after a failed save would lose the changes.
    QCOMPARE(f.session.askToKeepChanges(), session::UnsavedChanges::Cancelled);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.session.isModified());
}

void TestPrincipalDocument::recentProjectsKeepTheLastFive()
{
    const QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("settings.ini"));
    QStringList files;
    for (int i = 1; i <= 7; ++i)
        files << dir.filePath(QStringLiteral("p%1.ini").arg(i));
    {
        // Declared before recent, so it is destroyed after the list that uses it. Leaving the
        // block also writes the settings out before they are opened again.
        QSettings settings(settingsPath, QSettings::IniFormat);
        session::RecentProjects recent(&settings);
        for (const QString& file : files)
            recent.add(file);
        recent.add(files.at(4)); // again: moves to the front, not listed twice
        // After seven additions the list is p7, p6, p5, p4, p3, with p1 and p2 pushed out. Adding
        // p5 again puts it in front and the others keep their order.
        QCOMPARE(recent.paths(), QStringList({files[4], files[6], files[5], files[3], files[2]}));
    }
    // The list outlives the run.
    QSettings settings(settingsPath, QSettings::IniFormat);
    const session::RecentProjects again(&settings);
    QCOMPARE(again.paths(), QStringList({files[4], files[6], files[5], files[3], files[2]}));
}

void TestPrincipalDocument::missingRecentProjectIsTakenOff()
{
    const QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.ini"));
    const QString gone = dir.filePath(QStringLiteral("gone.ini"));
    QFile file(kept);
    // Opening for writing creates the file. It stays empty, since stillThere is asked here only
    // whether the project exists.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    session::RecentProjects recent;
    recent.add(kept);
    recent.add(gone);
    RecordingMessageSink messages;
    // A project that is there gives no message, so the single message counted below belongs to the
    // missing one.
    QVERIFY(recent.stillThere(kept, messages));
    QVERIFY(!recent.stillThere(gone, messages));
    QCOMPARE(recent.paths(), QStringList{kept});
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown.first().text.contains(QDir::toNativeSeparators(gone)));
}

namespace {

// Sets the file's modification time back to what it was, so that only its size or bytes tell a change.
void setModified(const QString& path, const struct timespec& time)
{
    // The first entry is the access time and the second the modification time; both get the same
    // value.
    const struct timespec times[2] = {time, time};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Keeps the nanoseconds, so setModified can put back exactly the same time.
struct timespec modifiedTime(const QString& path)
{
    // The word struct is needed because a function named stat exists as well.
    struct stat info
    {
    };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mtim;
}

} // namespace

void TestPrincipalDocument::saveOverAFileChangedOnDiskAsks_data()
{
    // What another program does to the project file after it was loaded or saved here, whether the window
    // guards against it, whether the user goes ahead, and whether the save is then asked about and made.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("guarded");
    QTest::addColumn<bool>("goAhead");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");
    QTest::newRow("nothing changed") << "none" << true << false << false << true;
    // Size and time both match in this row, so only a comparison of the contents can notice the
    // change.
    QTest::newRow("a value changed, same size and time") << "bytes" << true << false << true << false;
    QTest::newRow("a line added") << "grown" << true << false << true << false;
    // Here the bytes are the same and the time alone differs, which is enough to ask.
    QTest::newRow("only touched") << "touched" << true << false << true << false;
    QTest::newRow("changed, and the user goes ahead") << "grown" << true << true << true << true;
    // With the file gone there is nothing of anyone else's to overwrite, so the save goes ahead
    // unasked.
    QTest::newRow("removed") << "removed" << true << false << false << true;
    // hall.ini has changed, but the save goes to other.ini and leaves it alone.
    QTest::newRow("saved under another name") << "elsewhere" << true << false << false << true;
    QTest::newRow("not guarded, as in the batch tool") << "grown" << false << false << false << true;
}

void TestPrincipalDocument::saveOverAFileChangedOnDiskAsks()
{
    QFETCH(QString, change);
    QFETCH(bool, guarded);
    QFETCH(bool, goAhead);
    QFETCH(bool, asked);
    QFETCH(bool, saved);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hall.ini"));
    Fixture f;
    f.session.setAsksBeforeOverwritingChanges(guarded);
    f.openDesign();
    QVERIFY(f.session.saveAs(path));
    // An unsaved change made after the save. It keeps the design modified if the save is refused,
    // and shows up as Text1=3 in the file if it is made.
    QVERIFY(f.session.enterField(1, QStringLiteral("3")).isDone());
    const QByteArray theirs = readBytes(path);
    const struct timespec time = modifiedTime(path);
    QString target = path;
    QByteArray left;
    if (change == QLatin1String("bytes")) {
        QByteArray changed = theirs;
        const qsizetype at = changed.indexOf("Text13=10");
        QVERIFY(at >= 0);
        // "Text13=" takes seven characters, so offset 8 is the second digit: 10 becomes 19 and the
        // length stays the same.
        changed[at + 8] = '9';
        writeBytes(path, changed);
        // Must follow the write, which sets a new modification time.
        setModified(path, time);
        left = changed;
    } else if (change == QLatin1String("grown") || change == QLatin1String("elsewhere")) {
        left = theirs + "Note=theirs\r\n";
        writeBytes(path, left);
        if (change == QLatin1String("elsewhere"))
            target = folder.filePath(QStringLiteral("other.ini"));
    } else if (change == QLatin1String("touched")) {
        left = theirs;
        setModified(path, {time.tv_sec - 60, time.tv_nsec});
    } else if (change == QLatin1String("removed")) {
        QVERIFY(QFile::remove(path));
    }
    // Prepared for every row, though it is used only where the session asks.
    f.messages.confirmations << goAhead;
    QCOMPARE(f.session.saveAs(target), saved);
    QCOMPARE(f.messages.asked.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(
            f.messages.asked.first().text,
            QStringLiteral("hall.ini has changed on disk since it was loaded or saved here. Overwrite it "
                           "with this design?"));
    // A refused save must leave the design modified, and one that was made must clear the mark,
    // under the new name as well.
    QCOMPARE(f.session.isModified(), !saved);
    // After a refusal the file still holds exactly what the other program left there.
    if (!saved)
        QCOMPARE(readBytes(path), left);
    else
        QVERIFY(QString::fromLatin1(readBytes(target)).contains(QStringLiteral("Text1=3\r\n")));
    QCOMPARE(f.messages.shown.size(), 0);
}

QTEST_GUILESS_MAIN(TestPrincipalDocument)
#include "tst_principal_document.moc"
